// The save forms of CSonitrakClipkeeper: each turns its arguments into SaveCore's segment list.
#include <optional>
#include <vector>

#include "clipkeeper_object.h"
#include "name_rules.h"
#include "save_folder.h"

namespace clipkeeper {

namespace {

// A locked one-dimensional safe array of elements of `size` bytes: data and element count.
class ArrayData {
public:
    // result_ keeps the first failure. A null array gives E_POINTER, a wrong rank or element size
    // gives E_INVALIDARG, and otherwise the result is that of SafeArrayAccessData. On any failure
    // data_ stays null and count_ stays 0, so callers must test result() before using data() or
    // count(). For example, a 4-byte LONG array passed where DATEs are expected is refused,
    // because 4 is not 8.
    ArrayData(SAFEARRAY* array, UINT size) : array_(array) {
        if (!array) {
            result_ = E_POINTER;
            return;
        }
        // Rank and element size are tested before locking, so a refused array never needs
        // unlocking.
        if (SafeArrayGetDim(array) != 1 || SafeArrayGetElemsize(array) != size) {
            result_ = E_INVALIDARG;
            return;
        }
        // The element count is read only once the lock has succeeded.
        result_ = SafeArrayAccessData(array, &data_);
        if (SUCCEEDED(result_)) {
            locked_ = true;
            // Only the element count of the single dimension is kept. The lower bound plays no
            // part, because data_ points at the first element whatever its index.
            count_ = array->rgsabound[0].cElements;
        }
    }
    // Unlocks only an array this object locked. Pointers taken from data() are good only while
    // this ArrayData lives.
    ~ArrayData() {
        if (locked_) SafeArrayUnaccessData(array_);
    }
    // A copy would unlock the same array a second time.
    ArrayData(const ArrayData&) = delete;
    ArrayData& operator=(const ArrayData&) = delete;

    HRESULT result() const { return result_; }
    // T must match the element size checked in the constructor, and the caller has to keep the two
    // in step.
    template <class T>
    T* data() const {
        return static_cast<T*>(data_);
    }
    // The count as a LONG; arrays past LONG_MAX elements are refused.
    LONG count() const { return count_ > 0x7FFFFFFFu ? -1 : static_cast<LONG>(count_); }

private:
    SAFEARRAY* array_;
    void* data_ = nullptr;
    ULONG count_ = 0;
    bool locked_ = false;
    HRESULT result_ = S_OK;
};

// A null BSTR becomes an empty string. The length comes from SysStringLen, so characters after an
// embedded null are kept.
std::u16string Text(BSTR s) { return s ? std::u16string(s, SysStringLen(s)) : std::u16string(); }

// Counts bytes, not characters: a three-character BSTR gives 6. The BSTR forms send exactly these
// bytes as the request.
LONG ByteLength(BSTR s) { return static_cast<LONG>(SysStringByteLen(s)); }

}  // namespace

STDMETHODIMP CSonitrakClipkeeper::SaveAs(BSTR server, LONG channelID, DATE startTime, DATE endTime, BSTR fileName) {
    // The one segment's duration comes from the two times, and no request bytes are sent.
    const LONG seconds = SecondsBetween(startTime, endTime);
    // A count of 1 tells SaveCore to read just one element through each of these pointers to
    // locals.
    return SaveCore(server, nullptr, 0, channelID, 1, &startTime, &seconds, Text(fileName));
}

STDMETHODIMP CSonitrakClipkeeper::EncryptedSaveAs(BSTR server, BSTR encryptedRequest, DATE startTime,
                                                  LONG secondsOfAudio, BSTR fileName) {
    // No channel argument exists here, so 0 goes in the channel slot.
    return SaveCore(server, reinterpret_cast<const BYTE*>(encryptedRequest), ByteLength(encryptedRequest), 0, 1,
                    &startTime, &secondsOfAudio, Text(fileName));
}

STDMETHODIMP CSonitrakClipkeeper::get_DisplayErrors(VARIANT_BOOL* pVal) {
    // Refuses a null out-pointer before writing.
    if (!pVal) return E_POINTER;
    *pVal = displayErrors_;
    return S_OK;
}

STDMETHODIMP CSonitrakClipkeeper::put_DisplayErrors(VARIANT_BOOL newVal) {
    // Any nonzero value is stored as VARIANT_TRUE, so a script passing 1 reads back VARIANT_TRUE.
    displayErrors_ = newVal ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

STDMETHODIMP CSonitrakClipkeeper::EncryptedSaveVideoAs(BSTR server, BSTR encryptedRequest, LONG stationId,
                                                       DATE startTime, LONG secondsOfAudio, BSTR fileName) {
    // stationId takes the channel slot, and the file name goes through unchanged.
    return SaveCore(server, reinterpret_cast<const BYTE*>(encryptedRequest), ByteLength(encryptedRequest), stationId,
                    1, &startTime, &secondsOfAudio, Text(fileName));
}

STDMETHODIMP CSonitrakClipkeeper::EncryptedSaveStillsAs(BSTR server, BSTR encryptedRequest, LONG stationId,
                                                        DATE startTime, LONG secondsOfAudio, BSTR fileName) {
    // Forwards to the byte form, which applies StillsName to the file name.
    return EncryptedBytesSaveStillsAs(server, reinterpret_cast<BYTE*>(encryptedRequest), ByteLength(encryptedRequest),
                                      stationId, startTime, secondsOfAudio, fileName);
}

STDMETHODIMP CSonitrakClipkeeper::EncryptedSaveVideoAndStillsAs(BSTR server, BSTR encryptedRequest, LONG stationId,
                                                                DATE startTime, LONG secondsOfAudio, BSTR fileName) {
    // Forwards to the byte form, which applies AllName to the file name.
    return EncryptedBytesSaveVideoAndStillsAs(server, reinterpret_cast<BYTE*>(encryptedRequest),
                                              ByteLength(encryptedRequest), stationId, startTime, secondsOfAudio,
                                              fileName);
}

STDMETHODIMP CSonitrakClipkeeper::EncryptedBytesSaveAs(BSTR server, BYTE* encryptedRequest,
                                                       LONG encryptedRequestLength, LONG channelID, DATE startTime,
                                                       LONG secondsOfAudio, BSTR fileName) {
    return SaveCore(server, encryptedRequest, encryptedRequestLength, channelID, 1, &startTime, &secondsOfAudio,
                    Text(fileName));
}

STDMETHODIMP CSonitrakClipkeeper::EncryptedBytesSaveVideoAs(BSTR server, BYTE* encryptedRequest,
                                                            LONG encryptedRequestLength, LONG channelID,
                                                            DATE startTime, LONG secondsOfAudio, BSTR fileName) {
    // Same body as EncryptedBytesSaveAs, with the file name unchanged.
    return EncryptedBytesSaveAs(server, encryptedRequest, encryptedRequestLength, channelID, startTime, secondsOfAudio,
                                fileName);
}

STDMETHODIMP CSonitrakClipkeeper::EncryptedBytesSaveStillsAs(BSTR server, BYTE* encryptedRequest,
                                                             LONG encryptedRequestLength, LONG channelID,
                                                             DATE startTime, LONG secondsOfAudio, BSTR fileName) {
    // Differs from EncryptedBytesSaveAs only in passing the name through StillsName.
    return SaveCore(server, encryptedRequest, encryptedRequestLength, channelID, 1, &startTime, &secondsOfAudio,
                    StillsName(Text(fileName)));
}

STDMETHODIMP CSonitrakClipkeeper::EncryptedBytesSaveVideoAndStillsAs(BSTR server, BYTE* encryptedRequest,
                                                                     LONG encryptedRequestLength, LONG channelID,
                                                                     DATE startTime, LONG secondsOfAudio,
                                                                     BSTR fileName) {
    // Differs from EncryptedBytesSaveAs only in passing the name through AllName.
    return SaveCore(server, encryptedRequest, encryptedRequestLength, channelID, 1, &startTime, &secondsOfAudio,
                    AllName(Text(fileName)));
}

// Runs `save` with a byte array's data and its element count, or the length a script gave, which
// the array must hold.
template <class Save>
HRESULT CSonitrakClipkeeper::WithBytes(SAFEARRAY* array, std::optional<LONG> length, Save save) {
    // Locks the bytes for the whole of this call, including the call to save.
    ArrayData bytes(array, 1);
    HRESULT hr = bytes.result();
    // Only the script forms pass a length. Given a 10-byte array, a length of 12 or -1 gives
    // E_INVALIDARG, while a length of 4 passes just the first 4 bytes.
    if (SUCCEEDED(hr) && length && (*length < 0 || *length > bytes.count())) hr = E_INVALIDARG;
    // A null array, a wrong rank or size, a failed lock and an out-of-range length all report the
    // same message with their own HRESULT.
    if (FAILED(hr)) return ReportError("Invalid encrypted request array", hr);
    // With no length given, the array's element count is used.
    return save(bytes.data<BYTE>(), length ? *length : bytes.count());
}

STDMETHODIMP CSonitrakClipkeeper::EncryptedArraySaveAs(BSTR server, SAFEARRAY* encryptedRequest, LONG channelID,
                                                       DATE startTime, LONG secondsOfAudio, BSTR fileName) {
    // The lambda captures by reference and runs inside WithBytes while the array is still locked.
    return WithBytes(encryptedRequest, std::nullopt, [&](BYTE* bytes, LONG count) {
        return EncryptedBytesSaveAs(server, bytes, count, channelID, startTime, secondsOfAudio, fileName);
    });
}

STDMETHODIMP CSonitrakClipkeeper::EncryptedArraySaveVideoAs(BSTR server, SAFEARRAY* encryptedRequest, LONG channelID,
                                                            DATE startTime, LONG secondsOfAudio, BSTR fileName) {
    // Same body as EncryptedArraySaveAs.
    return EncryptedArraySaveAs(server, encryptedRequest, channelID, startTime, secondsOfAudio, fileName);
}

STDMETHODIMP CSonitrakClipkeeper::EncryptedArraySaveStillsAs(BSTR server, SAFEARRAY* encryptedRequest,
                                                             LONG channelID, DATE startTime, LONG secondsOfAudio,
                                                             BSTR fileName) {
    return WithBytes(encryptedRequest, std::nullopt, [&](BYTE* bytes, LONG count) {
        return EncryptedBytesSaveStillsAs(server, bytes, count, channelID, startTime, secondsOfAudio, fileName);
    });
}

STDMETHODIMP CSonitrakClipkeeper::EncryptedArraySaveVideoAndStillsAs(BSTR server, SAFEARRAY* encryptedRequest,
                                                                     LONG channelID, DATE startTime,
                                                                     LONG secondsOfAudio, BSTR fileName) {
    return WithBytes(encryptedRequest, std::nullopt, [&](BYTE* bytes, LONG count) {
        return EncryptedBytesSaveVideoAndStillsAs(server, bytes, count, channelID, startTime, secondsOfAudio, fileName);
    });
}

HRESULT CSonitrakClipkeeper::PlaylistSave(BSTR server, LONG channel, const DATE* starts, LONG startsLength,
                                          const LONG* durations, LONG durationsLength, BSTR fileName,
                                          const BYTE* request, LONG requestLength) {
    // The checks run in this order. Lengths of 3 and 2 fail as different sizes. Lengths of 0 and
    // 0, or -1 and -1 from an oversized ArrayData, fail as an empty list. Only then are the
    // pointers tested.
    if (startsLength != durationsLength)
        return ReportError("Playlist start times and durations are different sizes", E_INVALIDARG);
    if (startsLength <= 0) return ReportError("Empty play list", E_INVALIDARG);
    if (!starts || !durations) return ReportError("Playlist start times or durations missing", E_POINTER);
    // startsLength segments go to SaveCore, each pairing starts[i] with durations[i].
    return SaveCore(server, request, requestLength, channel, startsLength, starts, durations, Text(fileName));
}

STDMETHODIMP CSonitrakClipkeeper::SaveConformantPlaylistAs(BSTR server, LONG channelID, DATE* startTimes,
                                                           LONG startTimesLength, LONG* durationsInSeconds,
                                                           LONG durationsLength, BSTR fileName) {
    // No request bytes are sent.
    return PlaylistSave(server, channelID, startTimes, startTimesLength, durationsInSeconds, durationsLength, fileName,
                        nullptr, 0);
}

STDMETHODIMP CSonitrakClipkeeper::SaveArrayPlaylistAs(BSTR server, LONG channelID, SAFEARRAY* startTimes,
                                                      SAFEARRAY* durationsInSeconds, BSTR fileName) {
    // Both arrays are built and locked before either is tested, so each destructor releases
    // whichever one did lock.
    ArrayData starts(startTimes, sizeof(DATE)), durations(durationsInSeconds, sizeof(LONG));
    // When both arrays fail, the start times' HRESULT is the one reported.
    if (FAILED(starts.result()) || FAILED(durations.result()))
        return ReportError("Invalid playlist array", FAILED(starts.result()) ? starts.result() : durations.result());
    // Lengths come from the element counts, and PlaylistSave still requires the two to match.
    return PlaylistSave(server, channelID, starts.data<DATE>(), starts.count(), durations.data<LONG>(),
                        durations.count(), fileName, nullptr, 0);
}

STDMETHODIMP CSonitrakClipkeeper::SaveEncryptedConformantPlaylistAs(BSTR server, LONG channelID, DATE* startTimes,
                                                                    LONG startTimesLength, LONG* durationsInSeconds,
                                                                    LONG durationsLength, BSTR fileName,
                                                                    BYTE* encryptedRequests,
                                                                    LONG encryptedRequestsLength) {
    return PlaylistSave(server, channelID, startTimes, startTimesLength, durationsInSeconds, durationsLength, fileName,
                        encryptedRequests, encryptedRequestsLength);
}

STDMETHODIMP CSonitrakClipkeeper::SaveEncryptedArrayPlaylistAs(BSTR server, LONG channelID, SAFEARRAY* startTimes,
                                                               SAFEARRAY* durationsInSeconds, BSTR fileName,
                                                               SAFEARRAY* encryptedRequests) {
    // The time arrays stay locked across the WithBytes call below, so all three are locked
    // together while the playlist is saved.
    ArrayData starts(startTimes, sizeof(DATE)), durations(durationsInSeconds, sizeof(LONG));
    if (FAILED(starts.result()) || FAILED(durations.result()))
        return ReportError("Invalid playlist array", FAILED(starts.result()) ? starts.result() : durations.result());
    return WithBytes(encryptedRequests, std::nullopt, [&](BYTE* bytes, LONG count) {
        // count is the byte array's full element count.
        return PlaylistSave(server, channelID, starts.data<DATE>(), starts.count(), durations.data<LONG>(),
                            durations.count(), fileName, bytes, count);
    });
}

// ---- script forms: the safe array bounds the length the script gives ----------------------------

namespace {

// The array's data when it holds at least `length` elements of `size` bytes.
HRESULT Bounded(const ArrayData& array, LONG length) {
    // A failed lock or type check passes through unchanged.
    if (FAILED(array.result())) return array.result();
    // For 5 elements, lengths 0 to 5 pass, while 6 and -1 fail. An oversized array has a count of
    // -1, so every length fails.
    return length >= 0 && length <= array.count() ? S_OK : E_INVALIDARG;
}

}  // namespace

STDMETHODIMP CSonitrakClipkeeper::EncryptedBytesSaveAsForScript(BSTR server, SAFEARRAY* encryptedRequest,
                                                                LONG encryptedRequestLength, LONG channelID,
                                                                DATE startTime, LONG secondsOfAudio, BSTR fileName) {
    // The script's length, once checked, becomes the count given to the byte form.
    return WithBytes(encryptedRequest, encryptedRequestLength, [&](BYTE* bytes, LONG count) {
        return EncryptedBytesSaveAs(server, bytes, count, channelID, startTime, secondsOfAudio, fileName);
    });
}

STDMETHODIMP CSonitrakClipkeeper::EncryptedBytesSaveStillsAsForScript(BSTR server, SAFEARRAY* encryptedRequest,
                                                                      LONG encryptedRequestLength, LONG channelID,
                                                                      DATE startTime, LONG secondsOfAudio,
                                                                      BSTR fileName) {
    return WithBytes(encryptedRequest, encryptedRequestLength, [&](BYTE* bytes, LONG count) {
        return EncryptedBytesSaveStillsAs(server, bytes, count, channelID, startTime, secondsOfAudio, fileName);
    });
}

STDMETHODIMP CSonitrakClipkeeper::EncryptedBytesSaveVideoAndStillsAsForScript(BSTR server, SAFEARRAY* encryptedRequest,
                                                                              LONG encryptedRequestLength,
                                                                              LONG channelID, DATE startTime,
                                                                              LONG secondsOfAudio, BSTR fileName) {
    return WithBytes(encryptedRequest, encryptedRequestLength, [&](BYTE* bytes, LONG count) {
        return EncryptedBytesSaveVideoAndStillsAs(server, bytes, count, channelID, startTime, secondsOfAudio, fileName);
    });
}

STDMETHODIMP CSonitrakClipkeeper::SaveConformantPlaylistAsForScript(BSTR server, LONG channelID, SAFEARRAY* startTimes,
                                                                    LONG startTimesLength,
                                                                    SAFEARRAY* durationsInSeconds,
                                                                    LONG durationsLength, BSTR fileName) {
    ArrayData starts(startTimes, sizeof(DATE)), durations(durationsInSeconds, sizeof(LONG));
    // The durations are tested only when the start times pass, so the first failure is the one
    // reported.
    HRESULT hr = Bounded(starts, startTimesLength);
    if (SUCCEEDED(hr)) hr = Bounded(durations, durationsLength);
    if (FAILED(hr)) return ReportError("Invalid playlist array", hr);
    // The script's lengths go on instead of the element counts. Arrays of 10 elements with lengths
    // 3 and 3 give a 3-segment playlist.
    return PlaylistSave(server, channelID, starts.data<DATE>(), startTimesLength, durations.data<LONG>(),
                        durationsLength, fileName, nullptr, 0);
}

STDMETHODIMP CSonitrakClipkeeper::SaveEncryptedConformantPlaylistAsForScript(
    BSTR server, LONG channelID, SAFEARRAY* startTimes, LONG startTimesLength, SAFEARRAY* durationsInSeconds,
    LONG durationsLength, BSTR fileName, SAFEARRAY* encryptedRequests, LONG encryptedRequestsLength) {
    // All three arrays are locked before any check and stay locked until PlaylistSave returns.
    ArrayData starts(startTimes, sizeof(DATE)), durations(durationsInSeconds, sizeof(LONG)), bytes(encryptedRequests, 1);
    HRESULT hr = Bounded(starts, startTimesLength);
    if (SUCCEEDED(hr)) hr = Bounded(durations, durationsLength);
    // The request bytes are checked last, after both time arrays.
    if (SUCCEEDED(hr)) hr = Bounded(bytes, encryptedRequestsLength);
    if (FAILED(hr)) return ReportError("Invalid playlist array", hr);
    return PlaylistSave(server, channelID, starts.data<DATE>(), startTimesLength, durations.data<LONG>(),
                        durationsLength, fileName, bytes.data<BYTE>(), encryptedRequestsLength);
}

// ---- conversion, safety, names --------------------------------------------------------------

STDMETHODIMP CSonitrakClipkeeper::ConvertToPCM(BSTR fileName) {
    std::u16string name;
    // The name is resolved before any conversion, so the same confinement applies here as
    // ResolveName applies elsewhere. A failure returns ResolveName's HRESULT, already reported.
    const HRESULT hr = ResolveName(Text(fileName), &name);
    if (FAILED(hr)) return hr;
    return ConvertFile(name);
}

STDMETHODIMP CSonitrakClipkeeper::GetInterfaceSafetyOptions(REFIID riid, DWORD* pdwSupportedOptions,
                                                            DWORD* pdwEnabledOptions) {
    // Both out-pointers are tested before anything is written.
    if (!pdwSupportedOptions || !pdwEnabledOptions) return E_POINTER;
    CComPtr<IUnknown> asked;
    // The riid only has to be an interface this object answers to. CComPtr releases the reference
    // that QueryInterface adds.
    if (FAILED(GetUnknown()->QueryInterface(riid, reinterpret_cast<void**>(&asked)))) {
        *pdwSupportedOptions = *pdwEnabledOptions = 0;
        // Both outputs are zeroed before this refusal.
        return E_NOINTERFACE;
    }
    *pdwSupportedOptions = INTERFACESAFE_FOR_UNTRUSTED_CALLER;
    *pdwEnabledOptions = safetyOptions_;
    // Only INTERFACESAFE_FOR_UNTRUSTED_CALLER is ever offered. The enabled state is one field,
    // shared by every interface the object answers to.
    return S_OK;
}

STDMETHODIMP CSonitrakClipkeeper::SetInterfaceSafetyOptions(REFIID riid, DWORD dwOptionSetMask, DWORD dwEnabledOptions) {
    CComPtr<IUnknown> asked;
    if (FAILED(GetUnknown()->QueryInterface(riid, reinterpret_cast<void**>(&asked)))) return E_NOINTERFACE;
    // A mask with any other bit set gives E_FAIL and changes nothing.
    if (dwOptionSetMask & ~static_cast<DWORD>(INTERFACESAFE_FOR_UNTRUSTED_CALLER)) return E_FAIL;
    // Only the masked bits change. For example, with safetyOptions_ = 1, mask = 1 and enabled = 0,
    // the result is (1 & ~1) | (0 & 1) = 0.
    safetyOptions_ = (safetyOptions_ & ~dwOptionSetMask) | (dwEnabledOptions & dwOptionSetMask);
    return S_OK;
}

HRESULT CSonitrakClipkeeper::ResolveName(const std::u16string& given, std::u16string* resolved) {
    // With the untrusted-caller option off, the given name is used exactly as passed.
    if (!(safetyOptions_ & INTERFACESAFE_FOR_UNTRUSTED_CALLER)) {
        *resolved = given;
        return S_OK;
    }
    const std::u16string folder = SaveFolder();
    // Builds the name inside the save folder from the given one.
    const auto confined = ConfinedName(folder, given);
    // When ConfinedName yields nothing, access is refused with E_ACCESSDENIED.
    if (!confined)
        return ReportError("File name must be a name inside the save folder: no absolute path and no \"..\" leaving it",
                           E_ACCESSDENIED);
    // The folder for the confined name is created before the name is handed back, and a failure
    // there is reported with its own HRESULT.
    const HRESULT hr = EnsureFolderFor(*confined);
    if (FAILED(hr)) return ReportError("Could not create the save folder", hr);
    *resolved = *confined;
    return S_OK;
}

}  // namespace clipkeeper
