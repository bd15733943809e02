// The services of CPrintmatch on one fingerprint: sanity check, best probes, self-similarity.
#include <new>
#include <string>

#include "afp_arguments.h"
#include "objbase.h"
#include "printmatch_object.h"

namespace printmatch {
namespace {

// These strings are shared by several members, so a given failure reads the same whichever entry
// point the caller used.
constexpr char16_t kMissingAfp[] = u"Missing AFP";
constexpr char16_t kMissingReturn[] = u"Missing return";
constexpr char16_t kInvalidLength[] = u"Invalid AFP length";
constexpr char16_t kInvalidArray[] = u"Invalid AFP array: a fingerprint array has one dimension of bytes";
constexpr char16_t kNoProbes[] = u"Could not create array of probes to return";

// Only a non-negative length that fits the engine's 32-bit byte count is read.
bool ValidLength(int64_t length) { return length >= 0 && length <= UINT32_MAX; }

// Widens byte by byte, which works because the text holds only fixed ASCII words and decimal
// digits; tick 3 with bitcount 40 gives Corrupt AFP at tick # 3 - bitcount 40.
std::u16string CorruptText(int32_t tick, int64_t bits) {
    const std::string text = "Corrupt AFP at tick # " + std::to_string(tick) + " - bitcount " + std::to_string(bits);
    return std::u16string(text.begin(), text.end());
}

}  // namespace

HRESULT CPrintmatch::SanityCheck(const BYTE* afp, int64_t length) {
    if (!afp) return Fail(kMissingAfp, E_POINTER);
    // The length must also be a multiple of 6, so 12 passes while 13 or -6 is refused before the
    // engine is called.
    if (!ValidLength(length) || length % 6 != 0) return Fail(kInvalidLength, E_INVALIDARG);
    const SanityResult result = FastEngine().SanityCheck(Bytes{afp, static_cast<uint32_t>(length)});
    // Only a corrupt status is an error; every other status returns S_OK with no error info.
    if (result.status != SanityStatus::kCorrupt) return S_OK;
    // Building the message allocates and may throw; a throw returns E_FAIL without the tick and
    // bitcount text.
    try {
        return Fail(CorruptText(result.tickNumber, result.bitCount).c_str(), E_FAIL);
    } catch (...) {
        return E_FAIL;
    }
}

// The LONG length widens to int64_t, so a negative length stays negative and ValidLength refuses
// it.
STDMETHODIMP CPrintmatch::SanityCheckBytes(BYTE* afp, LONG afpLengthInBytes) { return SanityCheck(afp, afpLengthInBytes); }

// The length is the BSTR's byte length, so the fingerprint bytes are read as stored rather than as
// characters.
STDMETHODIMP CPrintmatch::SanityCheckBSTR(BSTR afp) { return SanityCheck(BstrBytes(afp), SysStringByteLen(afp)); }

STDMETHODIMP CPrintmatch::SanityCheckArray(SAFEARRAY* source) {
    const ArrayBytes bytes(source);
    // Only a malformed array is refused here; any other status goes on with the array's data and
    // size, and SanityCheck's null and length rules decide.
    if (bytes.status() == E_INVALIDARG) return Fail(kInvalidArray, E_INVALIDARG);
    return SanityCheck(bytes.data(), bytes.size());
}

STDMETHODIMP CPrintmatch::GetBestProbesAsBytes(BYTE* afp, LONG afpLengthInBytes, LONG maxProbesBack, LONG** probes,
                                               LONG* numberOfProbes) {
    // Each out is written where it is given; an empty fingerprint needs no bytes behind it.
    if (probes) *probes = nullptr;
    if (numberOfProbes) *numberOfProbes = 0;
    // A null pointer is accepted only with length 0, and unlike SanityCheck, any non-negative
    // length is read, whether or not it is a multiple of 6.
    if (!afp && afpLengthInBytes != 0) return Fail(kMissingAfp, E_POINTER);
    if (!ValidLength(afpLengthInBytes)) return Fail(kInvalidLength, E_INVALIDARG);
    try {
        const ProbesResult result =
            FastEngine().BestProbes(Bytes{afp, static_cast<uint32_t>(afpLengthInBytes)}, maxProbesBack);
        // A result flagged tooMany is reported as out of memory, and no count is written.
        if (result.tooMany) return Fail(kNoProbes, E_OUTOFMEMORY);
        if (probes) {
            // The copy comes from the task allocator; GetBestProbesAsBytesForScript frees it with
            // CoTaskMemFree.
            LONG* block = TaskArrayOf(result.probes);
            if (!block) return Fail(kNoProbes, E_OUTOFMEMORY);
            *probes = block;
        }
        // The count is written even when no array was asked for.
        if (numberOfProbes) *numberOfProbes = static_cast<LONG>(result.probes.size());
        return S_OK;
    } catch (...) {
        return Fail(kNoProbes, E_OUTOFMEMORY);
    }
}

STDMETHODIMP CPrintmatch::GetBestProbesAsArray(SAFEARRAY* source, LONG maxProbesBack, SAFEARRAY** probes) {
    if (probes) *probes = nullptr;
    const ArrayBytes bytes(source);
    if (bytes.status() == E_POINTER) return Fail(kMissingAfp, E_POINTER);
    if (bytes.status() != S_OK) return Fail(kInvalidArray, E_INVALIDARG);
    // The input is still checked when no output is given, but the engine is not run.
    if (!probes) return S_OK;  // nothing asked for
    try {
        const ProbesResult result =
            FastEngine().BestProbes(Bytes{bytes.data(), static_cast<uint32_t>(bytes.size())}, maxProbesBack);
        if (result.tooMany) return Fail(kNoProbes, E_OUTOFMEMORY);
        // The vector has one VT_I4 element per probe, with lower bound 0.
        SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(result.probes.size()));
        if (!array) return Fail(kNoProbes, E_OUTOFMEMORY);
        *probes = array;
        void* data = nullptr;
        if (FAILED(SafeArrayAccessData(array, &data))) {
            return Fail(u"SafeArrryAccessData failed on returning probes", E_FAIL);
        }
        auto* values = static_cast<LONG*>(data);
        for (size_t i = 0; i < result.probes.size(); ++i) values[i] = result.probes[i];
        SafeArrayUnaccessData(array);
        return S_OK;
    } catch (...) {
        return Fail(kNoProbes, E_OUTOFMEMORY);
    }
}

HRESULT CPrintmatch::SelfSimilarity(const BYTE* source, int64_t length, ULONG minAcceptScore, ULONG* repetitions) {
    // The count is written only once the arguments have passed their checks.
    if (!repetitions) return Fail(kMissingReturn, E_POINTER);
    if (!source) return Fail(kMissingAfp, E_POINTER);
    if (!ValidLength(length) || length % 6 != 0) return Fail(kInvalidLength, E_INVALIDARG);
    *repetitions = 0;
    // Zeroed just before this so that a thrown exception leaves 0.
    try {
        *repetitions = FastEngine().SelfSimilarity(Bytes{source, static_cast<uint32_t>(length)}, minAcceptScore);
    } catch (const std::bad_alloc&) {
        return Fail(u"Not enough memory to compare the fingerprint with itself", E_OUTOFMEMORY);
    } catch (...) {
        return Fail(u"The fingerprint could not be compared with itself", E_UNEXPECTED);
    }
    return S_OK;
}

STDMETHODIMP CPrintmatch::CalculateSelfSimilarityOfBytes(BYTE* source, LONG sourceLengthInBytes, ULONG minAcceptScore,
                                                         ULONG* repetitions) {
    return SelfSimilarity(source, sourceLengthInBytes, minAcceptScore, repetitions);
}

STDMETHODIMP CPrintmatch::CalculateSelfSimilarityOfArray(SAFEARRAY* source, ULONG minAcceptScore, ULONG* repetitions) {
    // Checked before the array so that a missing return is reported first, even when the array is
    // also bad.
    if (!repetitions) return Fail(kMissingReturn, E_POINTER);
    const ArrayBytes bytes(source);
    if (bytes.status() == E_INVALIDARG) return Fail(kInvalidArray, E_INVALIDARG);
    return SelfSimilarity(bytes.data(), bytes.size(), minAcceptScore, repetitions);
}

}  // namespace printmatch
