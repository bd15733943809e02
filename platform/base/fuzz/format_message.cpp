// Message texts with inserts (%1 .. %99, !printf forms!, %0, %n ...) formatted with an argument
// array. Every argument points at one string, so each insert form finds a valid argument.
#include "fuzz_support.h"
#include "winmemory.h"
#include "winmessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char16_t kInsert[] = u"insert";
    static DWORD_PTR arguments[100];
    for (auto& argument : arguments) argument = reinterpret_cast<DWORD_PTR>(kInsert);
    const std::u16string wide = fuzzing::WideText(data, size);
    const std::string narrow = fuzzing::Text(data, size);
    constexpr DWORD kFlags = FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY;
    LPWSTR allocated = nullptr;
    if (FormatMessageW(kFlags | FORMAT_MESSAGE_ALLOCATE_BUFFER, wide.c_str(), 0, 0, reinterpret_cast<LPWSTR>(&allocated),
                       0, reinterpret_cast<va_list*>(arguments)))
        LocalFree(allocated);
    WCHAR wideBuffer[64];
    FormatMessageW(kFlags, wide.c_str(), 0, 0, wideBuffer, 64, reinterpret_cast<va_list*>(arguments));
    FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_IGNORE_INSERTS, wide.c_str(), 0, 0, wideBuffer, 64, nullptr);
    char narrowBuffer[64];
    FormatMessageA(kFlags, narrow.c_str(), 0, 0, narrowBuffer, 64, reinterpret_cast<va_list*>(arguments));
    return 0;
}
