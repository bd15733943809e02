// Makes the four toolkit classes creatable by class id in every process that loads this library.
#include "connector.h"
#include "mappers.h"
#include "reader.h"
#include "serializer.h"
#include "soaptk.h"
#include "objbase.h"

namespace platform {

PLATFORM_API void RegisterSoapClasses() {
    RegisterBuiltinClass(CLSID_HttpConnector30, &soaptk::Connector::Create);
    RegisterBuiltinClass(CLSID_SoapSerializer30, &soaptk::Serializer::Create);
    RegisterBuiltinClass(CLSID_SoapReader30, &soaptk::Reader::Create);
    RegisterBuiltinClass(CLSID_SoapTypeMapperFactory30, &soaptk::TypeMapperFactory::Create);
}

namespace {

[[maybe_unused]] const bool registered = [] {
    RegisterSoapClasses();
    return true;
}();

}  // namespace

}  // namespace platform
