// A .bmp file as bitmap resources and LoadImage take it.
#include "bitmap_resource.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::BitmapResource bitmap;
    std::string error;
    platform::BitmapFromBmpBytes(data, size, bitmap, error);
    return 0;
}
