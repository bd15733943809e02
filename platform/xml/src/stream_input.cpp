// Reading a stream handed to load(): any object answering IStream or ISequentialStream.
#include "document.h"
#include "xml_dom.h"
#include "xml_stream.h"

namespace platform::xml {

namespace {

constexpr ULONG kChunkBytes = 64 * 1024;

// The object's ISequentialStream: through IStream when it has one, so that a stream answering
// only IStream works too.
ISequentialStream* SequentialOf(IUnknown* unknown) {
    IStream* stream = nullptr;
    if (SUCCEEDED(unknown->QueryInterface(IID_IStream, reinterpret_cast<void**>(&stream))) && stream) return stream;
    ISequentialStream* sequential = nullptr;
    if (SUCCEEDED(unknown->QueryInterface(IID_ISequentialStream, reinterpret_cast<void**>(&sequential))))
        return sequential;
    return nullptr;
}

}  // namespace

HRESULT ReadStream(IUnknown* unknown, std::string& bytes) {
    ISequentialStream* stream = SequentialOf(unknown);
    if (!stream) return E_NOINTERFACE;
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
