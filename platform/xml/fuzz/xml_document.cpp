// A document loaded by the DOM from the fuzzer's bytes as they are (see document_checks.h).
#include <cstddef>
#include <cstdint>

#include "document_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    xmlfuzz::LoadAndCheck(data, size);
    return 0;
}
