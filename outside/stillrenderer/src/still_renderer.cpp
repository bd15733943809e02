/*
 * A renderer filter that writes each MJPG sample's bytes unchanged to a numbered file. SetFileName
 * stores the base name, and only while stopped. OnStartStreaming resets the count. DoRenderSample
 * names each file from written_+1, writes it, and counts it only once the write has succeeded.
 * nameLock_ guards fileName_ and written_ between the streaming thread and the interface callers.
 */
#include "still_renderer.h"

#include <new>

#include "objbase.h"
#include "winfile.h"
#include "winlasterror.h"

namespace stillrenderer {

namespace {

// Compares the last four characters to ".jpg" with ASCII case folding, so "X.JPG" and "x.Jpg"
// match. Names shorter than four characters never match.
bool EndsWithJpg(const std::u16string& name) {
    if (name.size() < 4) return false;
    const std::u16string tail = name.substr(name.size() - 4);
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    const char16_t ext[] = u".jpg";
    for (int i = 0; i < 4; ++i)
        if (lower(tail[static_cast<size_t>(i)]) != ext[i]) return false;
    return true;
}

}  // namespace

std::u16string StillFileName(const std::u16string& name, long index) {
    const bool jpg = EndsWithJpg(name);
    // With a .jpg suffix in any case, that suffix is kept as the extension, so "x.JPG" with index
    // 12 gives "x_0012.JPG". "x" gives "x_0012.jpg".
    const std::u16string base = jpg ? name.substr(0, name.size() - 4) : name;
    const std::u16string ext = jpg ? name.substr(name.size() - 4) : u".jpg";
    std::string digits = std::to_string(index);
    // Pads to at least four digits. Larger indexes keep all their digits: 12345 gives "_12345".
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    // The digits are ASCII, so they are widened one char at a time into UTF-16.
    return base + u"_" + std::u16string(digits.begin(), digits.end()) + ext;
}

CStillRenderer::CStillRenderer(LPUNKNOWN pUnk, HRESULT* phr)
    : CBaseRenderer(CLSID_NFStillRenderer, "NF Still Renderer", pUnk, phr) {}

CUnknown* WINAPI CStillRenderer::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) {
    // With nothrow, new returns null on failure, so an out-of-memory error is reported through phr
    // instead of as an exception.
    auto* filter = new (std::nothrow) CStillRenderer(pUnk, phr);
    if (!filter && phr) *phr = E_OUTOFMEMORY;
    return filter;
}

HRESULT STDMETHODCALLTYPE CStillRenderer::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IStillRenderer) return GetInterface(static_cast<IStillRenderer*>(this), ppv);
    return CBaseRenderer::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CStillRenderer::CheckMediaType(const CMediaType* pmt) {
    if (!pmt) return E_POINTER;
    return pmt->majortype == MEDIATYPE_Video && pmt->subtype == MEDIASUBTYPE_MJPG ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CStillRenderer::OnStartStreaming() {
    CAutoLock lock(&nameLock_);
    written_ = 0;
    return S_OK;
}

HRESULT CStillRenderer::DoRenderSample(IMediaSample* pSample) {
    BYTE* data = nullptr;
    pSample->GetPointer(&data);
    const long length = pSample->GetActualDataLength();
    // An empty sample writes no file and does not advance the numbering.
    if (length <= 0) return S_OK;  // no still in this sample
    std::u16string path;
    {
        CAutoLock lock(&nameLock_);
        if (fileName_.empty()) return E_UNEXPECTED;
        // The name is built under the lock, and the lock is released before file I/O, so a slow
        // disk never blocks GetStillCount.
        path = StillFileName(fileName_, written_ + 1);
    }
    HRESULT hr = S_OK;
    // CREATE_ALWAYS replaces a file left by an earlier run with the same name. Share mode 0 keeps
    // others out while writing.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        hr = HRESULT_FROM_WIN32(GetLastError());
    } else {
        DWORD wrote = 0;
        // A short write counts as a failure, just like a failed call.
        if (!WriteFile(file, data, static_cast<DWORD>(length), &wrote, nullptr) || wrote != static_cast<DWORD>(length))
            hr = HRESULT_FROM_WIN32(GetLastError());
        CloseHandle(file);
    }
    // A still that could not be kept is refused: the source that delivered it ends the stream
    // and reports the failure, so the save fails rather than completes.
    if (FAILED(hr)) return hr;
    // Counting only after a successful write means GetStillCount reports complete files, and a
    // failed still's number is reused by the next sample.
    CAutoLock lock(&nameLock_);
    ++written_;
    return S_OK;
}

STDMETHODIMP CStillRenderer::GetStillCount(long* count) {
    if (!count) return E_POINTER;
    CAutoLock lock(&nameLock_);
    *count = written_;
    return S_OK;
}

STDMETHODIMP CStillRenderer::SetFileName(LPCWSTR fileName) {
    if (!fileName) return E_POINTER;
    if (!*fileName) return E_INVALIDARG;
    // Takes the filter's interface lock first so that the state cannot change between this check
    // and the store. nameLock_ is always taken second.
    CAutoLock state(&m_InterfaceLock);
    if (m_State != State_Stopped) return VFW_E_WRONG_STATE;
    CAutoLock lock(&nameLock_);
    fileName_ = fileName;
    return S_OK;
}

}  // namespace stillrenderer
