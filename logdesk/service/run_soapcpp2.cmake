# Runs soapcpp2 on the service description and leaves exactly SOAPC_PARTS serializer files
# soapC_001.cpp .. soapC_NNN.cpp (empty ones when the generator made fewer), so the build
# knows its outputs before the generator has run.
#   cmake -DSOAPCPP2=... -DDESCRIPTION=... -DOUT=... -DSOAPC_PARTS=N -P run_soapcpp2.cmake
function(part_name number out)
  set(name "${number}")
  string(LENGTH "${name}" len)
  while(len LESS 3)
    set(name "0${name}")
    string(LENGTH "${name}" len)
  endwhile()
  set(${out} "${name}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(
  COMMAND ${SOAPCPP2} -2 -x -f40 -d ${OUT} ${DESCRIPTION}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "soapcpp2 failed on ${DESCRIPTION}:\n${output}")
endif()
math(EXPR over "${SOAPC_PARTS} + 1")
part_name(${over} over_name)
if(EXISTS ${OUT}/soapC_${over_name}.cpp)
  message(FATAL_ERROR "soapcpp2 made more than ${SOAPC_PARTS} serializer files; raise SOAPC_PARTS")
endif()
foreach(i RANGE 1 ${SOAPC_PARTS})
  part_name(${i} name)
  if(NOT EXISTS ${OUT}/soapC_${name}.cpp)
    file(WRITE ${OUT}/soapC_${name}.cpp "// no serializers in this part\n")
  endif()
endforeach()
