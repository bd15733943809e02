// The IDispatch forms of the members that take byte pointers or return LONG** arrays: byte safe
// arrays in, bounded by their own size, and safe arrays of longs out.
#include "afp_arguments.h"
#include "objbase.h"
#include "printmatch_object.h"

namespace printmatch {
namespace {

// A script caller's fingerprint: the array's bytes, of which the given length must lie within.
// A null array is passed on as a null fingerprint, which the member reports as missing.
class ScriptBytes {
public:
    // Holds the array's bytes and the caller's length without judging them; nothing is reported
    // until Check runs, and every member here calls Check before it reads data().
    ScriptBytes(SAFEARRAY* array, LONG length) : bytes_(array), length_(length) {}
    HRESULT Check() const {
        // An array that is not a one-dimensional byte array is refused outright, whatever the
        // length.
        if (bytes_.status() == E_INVALIDARG) {
            return AtlReportError(CLSID_Printmatch, u"Invalid AFP array: a fingerprint array has one dimension of bytes",
                                  IID_IPrintmatch, E_INVALIDARG);
        }
        // The length is measured only against an array that was read; a length equal to the size
        // passes, so a 12-byte array takes 12 and refuses 13.
        if (bytes_.status() == S_OK && length_ > bytes_.size()) {
            return AtlReportError(CLSID_Printmatch, u"Invalid AFP length: it runs past the end of the array",
                                  IID_IPrintmatch, E_INVALIDARG);
        }
        // Any status other than the two refused above passes here, leaving the called member to
        // judge the data pointer.
        return S_OK;
    }
    // Read only after Check has succeeded.
    BYTE* data() const { return bytes_.data(); }

private:
    ArrayBytes bytes_;
    // The caller's length, kept only to test against the array; each member passes its own length
    // argument on to the byte form.
    LONG length_;
};

// The first fingerprint that fails decides both the result and the error info it leaves.
HRESULT CheckBoth(const ScriptBytes& source, const ScriptBytes& target) {
    // Target is checked only when source passes, so a bad source reports its own error even when
    // target is also bad.
    const HRESULT hr = source.Check();
    return FAILED(hr) ? hr : target.Check();
}

// Zeroes each out-parameter that is given and skips null ones, so one failure path serves
// whichever outputs a script supplied; details is emptied only when passed, which the forms
// without details never do.
void ClearOut(LONG* a, LONG* b, LONG* c, LONG* d, ULONG* score, VARIANT* details = nullptr) {
    for (LONG* p : {a, b, c, d}) {
        if (p) *p = 0;
    }
    if (score) *score = 0;
    // VariantInit makes it VT_EMPTY without freeing anything it held.
    if (details) VariantInit(details);
}

// Moves a task-allocator array of count longs into a VARIANT; keeps a failing result.
HRESULT HandOver(HRESULT hr, LONG* details, LONG count, VARIANT* out) {
    HRESULT converted = S_OK;
    // With no VARIANT to fill, nothing is converted, and the array is still freed below.
    if (out) converted = VariantArrayOf(details, count, out);
    // Freed on every path, including after a failed comparison; CoTaskMemFree on a null pointer
    // does nothing.
    CoTaskMemFree(details);
    // A failed conversion outranks the comparison's own result, so a comparison that returned S_OK
    // still reports E_OUTOFMEMORY here.
    if (FAILED(converted)) {
        return AtlReportError(CLSID_Printmatch, u"Could not create array of match details to return",
                              IID_IPrintmatch, E_OUTOFMEMORY);
    }
    return hr;
}

// Runs a comparison on two script fingerprints once both pass their checks; a failed check
// clears the outputs and leaves its error info.
template <typename Compare>
HRESULT CompareChecked(const ScriptBytes& source, const ScriptBytes& target, LONG* matchSourceTickOffset,
                       LONG* matchSourceTicks, LONG* matchTargetTickOffset, LONG* matchTargetTicks, ULONG* score,
                       Compare compare) {
    // The comparison lambda does not run at all unless both checks pass, so the byte form never
    // gets a length longer than its array.
    if (const HRESULT hr = CheckBoth(source, target); FAILED(hr)) {
        ClearOut(matchSourceTickOffset, matchSourceTicks, matchTargetTickOffset, matchTargetTicks, score);
        return hr;
    }
    // On success the comparison writes the outputs itself, and its result is returned unchanged.
    return compare();
}

// The same for the forms that return match details: the comparison is given the target tick count
// and the task-allocator array to fill, and the array comes back as a safe array of longs.
template <typename Compare>
HRESULT CompareCheckedWithDetails(const ScriptBytes& source, const ScriptBytes& target, LONG* matchSourceTickOffset,
                                  LONG* matchSourceTicks, LONG* matchTargetTickOffset, LONG* matchTargetTicks,
                                  ULONG* score, VARIANT* matchDetails, Compare compare) {
    if (const HRESULT hr = CheckBoth(source, target); FAILED(hr)) {
        ClearOut(matchSourceTickOffset, matchSourceTicks, matchTargetTickOffset, matchTargetTicks, score, matchDetails);
        return hr;
    }
    // Starts null so that HandOver has nothing to free when the comparison allocates nothing.
    LONG* details = nullptr;
    // The target tick count is collected here because it is also the number of longs in details;
    // ticks = 5 yields a five-element array.
    LONG ticks = 0;
    // An array is asked for only when the script passed a VARIANT, so no details are allocated for
    // a call that has nowhere to put them.
    const HRESULT hr = compare(&ticks, matchDetails ? &details : nullptr);
    // Copied out even when the comparison failed, carrying whatever value it left in ticks.
    if (matchTargetTicks) *matchTargetTicks = ticks;
    return HandOver(hr, details, ticks, matchDetails);
}

}  // namespace

STDMETHODIMP CPrintmatch::CompareBytesForScript(SAFEARRAY* source, LONG sourceLengthInBytes, SAFEARRAY* target,
                                                LONG targetLengthInBytes, LONG sourceProbeOffset, ULONG minPursueScore,
                                                ULONG minAcceptScore, LONG minMatchingTicks,
                                                ULONG lowFreqMaxBitsFilter, LONG lowFreqNonLowMinTicks,
                                                LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                                                LONG* matchTargetTickOffset, LONG* matchTargetTicks, ULONG* score) {
    // Both wrappers are built first so that the lambda reads the same data pointers CheckBoth
    // checked; capturing by reference holds because the lambda runs before CompareChecked returns.
    const ScriptBytes src(source, sourceLengthInBytes), tgt(target, targetLengthInBytes);
    return CompareChecked(src, tgt, matchSourceTickOffset, matchSourceTicks, matchTargetTickOffset, matchTargetTicks,
                          score, [&] {
                              // The script's lengths, not the array sizes, are passed on, so only
                              // the first sourceLengthInBytes bytes of source take part.
                              return CompareBytes(src.data(), sourceLengthInBytes, tgt.data(), targetLengthInBytes,
                                                  sourceProbeOffset, minPursueScore, minAcceptScore, minMatchingTicks,
                                                  lowFreqMaxBitsFilter, lowFreqNonLowMinTicks, matchSourceTickOffset,
                                                  matchSourceTicks, matchTargetTickOffset, matchTargetTicks, score);
                          });
}

STDMETHODIMP CPrintmatch::CompareBytesReturnDetailsForScript(
    SAFEARRAY* source, LONG sourceLengthInBytes, SAFEARRAY* target, LONG targetLengthInBytes, LONG sourceProbeOffset,
    ULONG minPursueScore, ULONG minAcceptScore, LONG minMatchingTicks, ULONG lowFreqMaxBitsFilter,
    LONG lowFreqNonLowMinTicks, LONG* matchSourceTickOffset, LONG* matchSourceTicks, LONG* matchTargetTickOffset,
    LONG* matchTargetTicks, VARIANT* matchDetails, ULONG* score) {
    const ScriptBytes src(source, sourceLengthInBytes), tgt(target, targetLengthInBytes);
    // The lambda gets the local tick count and details slot in place of matchTargetTicks and the
    // VARIANT; the other outputs go straight to the byte form.
    return CompareCheckedWithDetails(src, tgt, matchSourceTickOffset, matchSourceTicks, matchTargetTickOffset,
                                     matchTargetTicks, score, matchDetails, [&](LONG* ticks, LONG** details) {
                                         return CompareBytesReturnDetails(
                                             src.data(), sourceLengthInBytes, tgt.data(), targetLengthInBytes,
                                             sourceProbeOffset, minPursueScore, minAcceptScore, minMatchingTicks,
                                             lowFreqMaxBitsFilter, lowFreqNonLowMinTicks, matchSourceTickOffset,
                                             matchSourceTicks, matchTargetTickOffset, ticks, details, score);
                                     });
}

STDMETHODIMP CPrintmatch::SanityCheckBytesForScript(SAFEARRAY* afp, LONG afpLengthInBytes) {
    const ScriptBytes bytes(afp, afpLengthInBytes);
    // Unlike the comparison forms, this member has no output to clear.
    if (const HRESULT hr = bytes.Check(); FAILED(hr)) return hr;
    // SanityCheckBytes then applies its own rules, such as refusing a null pointer and a length
    // that is not a multiple of 6.
    return SanityCheckBytes(bytes.data(), afpLengthInBytes);
}

STDMETHODIMP CPrintmatch::GetBestProbesAsBytesForScript(SAFEARRAY* afp, LONG afpLengthInBytes, LONG maxProbesBack,
                                                        VARIANT* probes, LONG* numberOfProbes) {
    // Outputs are reset first so that every early return leaves VT_EMPTY and a zero count.
    if (probes) VariantInit(probes);
    if (numberOfProbes) *numberOfProbes = 0;
    const ScriptBytes bytes(afp, afpLengthInBytes);
    if (const HRESULT hr = bytes.Check(); FAILED(hr)) return hr;
    LONG* block = nullptr;
    LONG count = 0;
    // A block is always requested, so on success the byte form allocates one and it is freed
    // below.
    const HRESULT hr = GetBestProbesAsBytes(bytes.data(), afpLengthInBytes, maxProbesBack, &block, &count);
    // Copied before the result is tested; GetBestProbesAsBytes zeroes the count before it can
    // fail, so a failure leaves 0.
    if (numberOfProbes) *numberOfProbes = count;
    if (FAILED(hr)) return hr;
    HRESULT converted = S_OK;
    // With count 3 the VARIANT gets a three-element array of longs.
    if (probes) converted = VariantArrayOf(block, count, probes);
    // The task-allocator block is freed whether or not the copy worked.
    CoTaskMemFree(block);
    if (FAILED(converted)) return Fail(u"Could not create array of probes to return", E_OUTOFMEMORY);
    return hr;
}

STDMETHODIMP CPrintmatch::UnorderedCompareBytesForScript(SAFEARRAY* source, LONG sourceLengthInBytes,
                                                         SAFEARRAY* target, LONG targetLengthInBytes,
                                                         LONG sourceProbeOffset, ULONG minAcceptScore,
                                                         LONG minMatchingTicks, ULONG lowFreqMaxBitsFilter,
                                                         LONG lowFreqNonLowMinTicks, LONG aMaxUnorderedDisorder,
                                                         LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                                                         LONG* matchTargetTickOffset, LONG* matchTargetTicks,
                                                         ULONG* score) {
    // The unordered form has no pursue score, and aMaxUnorderedDisorder is passed through
    // unchanged.
    const ScriptBytes src(source, sourceLengthInBytes), tgt(target, targetLengthInBytes);
    return CompareChecked(
        src, tgt, matchSourceTickOffset, matchSourceTicks, matchTargetTickOffset, matchTargetTicks, score, [&] {
            return UnorderedCompareBytes(src.data(), sourceLengthInBytes, tgt.data(), targetLengthInBytes,
                                         sourceProbeOffset, minAcceptScore, minMatchingTicks, lowFreqMaxBitsFilter,
                                         lowFreqNonLowMinTicks, aMaxUnorderedDisorder, matchSourceTickOffset,
                                         matchSourceTicks, matchTargetTickOffset, matchTargetTicks, score);
        });
}

STDMETHODIMP CPrintmatch::UnorderedCompareBytesReturnDetailsForScript(
    SAFEARRAY* source, LONG sourceLengthInBytes, SAFEARRAY* target, LONG targetLengthInBytes, LONG sourceProbeOffset,
    ULONG minAcceptScore, LONG minMatchingTicks, ULONG lowFreqMaxBitsFilter, LONG lowFreqNonLowMinTicks,
    LONG aMaxUnorderedDisorder, LONG* matchSourceTickOffset, LONG* matchSourceTicks, LONG* matchTargetTickOffset,
    LONG* matchTargetTicks, VARIANT* matchDetails, ULONG* score) {
    const ScriptBytes src(source, sourceLengthInBytes), tgt(target, targetLengthInBytes);
    return CompareCheckedWithDetails(src, tgt, matchSourceTickOffset, matchSourceTicks, matchTargetTickOffset,
                                     matchTargetTicks, score, matchDetails, [&](LONG* ticks, LONG** details) {
                                         return UnorderedCompareBytesReturnDetails(
                                             src.data(), sourceLengthInBytes, tgt.data(), targetLengthInBytes,
                                             sourceProbeOffset, minAcceptScore, minMatchingTicks, lowFreqMaxBitsFilter,
                                             lowFreqNonLowMinTicks, aMaxUnorderedDisorder, matchSourceTickOffset,
                                             matchSourceTicks, matchTargetTickOffset, ticks, details, score);
                                     });
}

STDMETHODIMP CPrintmatch::CalculateSelfSimilarityOfBytesForScript(SAFEARRAY* source, LONG sourceLengthInBytes,
                                                                  ULONG minAcceptScore, ULONG* repetitions) {
    // Zeroed before the check so that a refused array still leaves 0; SelfSimilarity later checks
    // the same arguments again.
    if (repetitions) *repetitions = 0;
    const ScriptBytes bytes(source, sourceLengthInBytes);
    if (const HRESULT hr = bytes.Check(); FAILED(hr)) return hr;
    return CalculateSelfSimilarityOfBytes(bytes.data(), sourceLengthInBytes, minAcceptScore, repetitions);
}

STDMETHODIMP CPrintmatch::CompareBytesByBitCountReturnDetailsForScript(
    SAFEARRAY* source, LONG sourceLengthInBytes, SAFEARRAY* target, LONG targetLengthInBytes, LONG sourceProbeOffset,
    ULONG minAcceptScore, LONG minMatchingTicks, ULONG lowFreqNonLowBitCount, LONG lowFreqNonLowMinTicks,
    LONG* matchSourceTickOffset, LONG* matchSourceTicks, LONG* matchTargetTickOffset, LONG* matchTargetTicks,
    VARIANT* matchDetails, ULONG* score) {
    // The accept score is passed twice, as both pursue and accept score, so this behaves like the
    // pursue form called with minPursueScore equal to minAcceptScore.
    return CompareBytesByBitCountWithPursueReturnDetailsForScript(
        source, sourceLengthInBytes, target, targetLengthInBytes, sourceProbeOffset, minAcceptScore, minAcceptScore,
        minMatchingTicks, lowFreqNonLowBitCount, lowFreqNonLowMinTicks, matchSourceTickOffset, matchSourceTicks,
        matchTargetTickOffset, matchTargetTicks, matchDetails, score);
}

STDMETHODIMP CPrintmatch::UnorderedCompareBytesByBitCountReturnDetailsForScript(
    SAFEARRAY* source, LONG sourceLengthInBytes, SAFEARRAY* target, LONG targetLengthInBytes, LONG sourceProbeOffset,
    ULONG aMinAcceptBlockBitCount, LONG minMatchingTicks, ULONG lowFreqNonLowBitCount, LONG lowFreqNonLowMinTicks,
    LONG aMaxUnorderedDisorder, LONG* matchSourceTickOffset, LONG* matchSourceTicks, LONG* matchTargetTickOffset,
    LONG* matchTargetTicks, VARIANT* matchDetails, ULONG* score) {
    // aMinAcceptBlockBitCount takes the place of an accept score and is passed through as given.
    const ScriptBytes src(source, sourceLengthInBytes), tgt(target, targetLengthInBytes);
    return CompareCheckedWithDetails(src, tgt, matchSourceTickOffset, matchSourceTicks, matchTargetTickOffset,
                                     matchTargetTicks, score, matchDetails, [&](LONG* ticks, LONG** details) {
                                         return UnorderedCompareBytesByBitCountReturnDetails(
                                             src.data(), sourceLengthInBytes, tgt.data(), targetLengthInBytes,
                                             sourceProbeOffset, aMinAcceptBlockBitCount, minMatchingTicks,
                                             lowFreqNonLowBitCount, lowFreqNonLowMinTicks, aMaxUnorderedDisorder,
                                             matchSourceTickOffset, matchSourceTicks, matchTargetTickOffset, ticks,
                                             details, score);
                                     });
}

STDMETHODIMP CPrintmatch::CompareBytesByBitCountForScript(SAFEARRAY* source, LONG sourceLengthInBytes,
                                                          SAFEARRAY* target, LONG targetLengthInBytes,
                                                          LONG sourceProbeOffset, ULONG minAcceptScore,
                                                          LONG minMatchingTicks, ULONG lowFreqNonLowBitCount,
                                                          LONG lowFreqNonLowMinTicks, LONG* matchSourceTickOffset,
                                                          LONG* matchSourceTicks, LONG* matchTargetTickOffset,
                                                          LONG* matchTargetTicks, ULONG* score) {
    // Reuses minAcceptScore as the pursue score in the same way, for the form without details.
    return CompareBytesByBitCountWithPursueForScript(source, sourceLengthInBytes, target, targetLengthInBytes,
                                                     sourceProbeOffset, minAcceptScore, minAcceptScore,
                                                     minMatchingTicks, lowFreqNonLowBitCount, lowFreqNonLowMinTicks,
                                                     matchSourceTickOffset, matchSourceTicks, matchTargetTickOffset,
                                                     matchTargetTicks, score);
}

STDMETHODIMP CPrintmatch::CompareBytesByBitCountWithPursueForScript(
    SAFEARRAY* source, LONG sourceLengthInBytes, SAFEARRAY* target, LONG targetLengthInBytes, LONG sourceProbeOffset,
    ULONG minPursueScore, ULONG minAcceptScore, LONG minMatchingTicks, ULONG lowFreqNonLowBitCount,
    LONG lowFreqNonLowMinTicks, LONG* matchSourceTickOffset, LONG* matchSourceTicks, LONG* matchTargetTickOffset,
    LONG* matchTargetTicks, ULONG* score) {
    const ScriptBytes src(source, sourceLengthInBytes), tgt(target, targetLengthInBytes);
    return CompareChecked(
        src, tgt, matchSourceTickOffset, matchSourceTicks, matchTargetTickOffset, matchTargetTicks, score, [&] {
            return CompareBytesByBitCountWithPursue(src.data(), sourceLengthInBytes, tgt.data(), targetLengthInBytes,
                                                    sourceProbeOffset, minPursueScore, minAcceptScore, minMatchingTicks,
                                                    lowFreqNonLowBitCount, lowFreqNonLowMinTicks, matchSourceTickOffset,
                                                    matchSourceTicks, matchTargetTickOffset, matchTargetTicks, score);
        });
}

STDMETHODIMP CPrintmatch::CompareBytesByBitCountWithPursueReturnDetailsForScript(
    SAFEARRAY* source, LONG sourceLengthInBytes, SAFEARRAY* target, LONG targetLengthInBytes, LONG sourceProbeOffset,
    ULONG minPursueScore, ULONG minAcceptScore, LONG minMatchingTicks, ULONG lowFreqNonLowBitCount,
    LONG lowFreqNonLowMinTicks, LONG* matchSourceTickOffset, LONG* matchSourceTicks, LONG* matchTargetTickOffset,
    LONG* matchTargetTicks, VARIANT* matchDetails, ULONG* score) {
    const ScriptBytes src(source, sourceLengthInBytes), tgt(target, targetLengthInBytes);
    return CompareCheckedWithDetails(src, tgt, matchSourceTickOffset, matchSourceTicks, matchTargetTickOffset,
                                     matchTargetTicks, score, matchDetails, [&](LONG* ticks, LONG** details) {
                                         return CompareBytesByBitCountWithPursueReturnDetails(
                                             src.data(), sourceLengthInBytes, tgt.data(), targetLengthInBytes,
                                             sourceProbeOffset, minPursueScore, minAcceptScore, minMatchingTicks,
                                             lowFreqNonLowBitCount, lowFreqNonLowMinTicks, matchSourceTickOffset,
                                             matchSourceTicks, matchTargetTickOffset, ticks, details, score);
                                     });
}

}  // namespace printmatch
