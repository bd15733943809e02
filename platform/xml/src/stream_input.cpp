// Reading a reply stream handed to load(): any object answering IStream or ISequentialStream.
// Both begin with ISequentialStream's Read and Write after IUnknown, so Read is reached the same
// way through either interface; nothing else of the stream is used.
#include "document.h"
#include "xml_dom.h"

namespace platform::xml {

// Not in an unnamed namespace: the compiler would then see that nothing here overrides Read
// and turn the call into a pure-virtual call.
struct SequentialStream : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
    virtual HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;
};

namespace {

constexpr GUID kIidStream = ::platform::guid_from_text("0000000C-0000-0000-C000-000000000046");
constexpr GUID kIidSequentialStream = ::platform::guid_from_text("0C733A30-2A1C-11CE-ADE5-00AA0044773D");

constexpr ULONG kChunkBytes = 64 * 1024;

}  // namespace

HRESULT ReadStream(IUnknown* unknown, std::string& bytes) {
    SequentialStream* stream = nullptr;
    if (FAILED(unknown->QueryInterface(kIidStream, reinterpret_cast<void**>(&stream))) || !stream) {
        stream = nullptr;
        if (FAILED(unknown->QueryInterface(kIidSequentialStream, reinterpret_cast<void**>(&stream))) || !stream)
            return E_NOINTERFACE;
    }
    HRESULT result = S_OK;
    try {
        bytes.clear();
        for (;;) {
            const std::size_t used = bytes.size();
            bytes.resize(used + kChunkBytes);
            ULONG got = 0;
            const HRESULT hr = stream->Read(bytes.data() + used, kChunkBytes, &got);
            if (got > kChunkBytes) got = 0;  // never trust a count beyond what was asked
            bytes.resize(used + got);
            if (FAILED(hr)) {
                result = hr;
                break;
            }
            // One byte past the cap is enough to refuse the document later.
            if (got == 0 || bytes.size() > kMaxXmlDocumentBytes) break;
        }
    } catch (...) {
        result = E_OUTOFMEMORY;
    }
    stream->Release();
    return result;
}

}  // namespace platform::xml
