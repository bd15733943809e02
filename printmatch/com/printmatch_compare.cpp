// The comparisons of CPrintmatch: every form checks the fingerprints it is handed, runs the
// engine and writes the outputs.
#include <new>

#include "afp_arguments.h"
#include "objbase.h"
#include "printmatch_object.h"

namespace printmatch {
namespace {

// The texts passed to Fail together with an HRESULT. kInvalidArray is reported only by
// CompareArraysAs, when either safe array is of the wrong kind.
constexpr char16_t kMissingAfp[] = u"Missing AFP";
constexpr char16_t kInvalidLength[] = u"Invalid AFP length";
constexpr char16_t kInvalidArray[] = u"Invalid AFP array: a fingerprint array has one dimension of bytes";
constexpr char16_t kInvalidOffset[] = u"Invalid source probe tick offset";
constexpr char16_t kNoDetails[] = u"Could not create array of match details to return";

// Builds the request for the block-score forms. lowFreqMaxBitsFilter is filled in, while
// lowFreqNonLowBitCount keeps CompareRequest's default. maxDisorder defaults to 0, which is what
// the ordered forms pass. source and target are left for Compare to fill in.
CompareRequest BlockScoreRequest(LONG offset, ULONG minPursueScore, ULONG minAcceptScore, LONG minMatchingTicks,
                                 ULONG lowFreqMaxBitsFilter, LONG lowFreqNonLowMinTicks, LONG maxDisorder = 0) {
    CompareRequest r;
    r.sourceProbeOffset = offset;
    r.minPursueScore = minPursueScore;
    r.minAcceptScore = minAcceptScore;
    r.minMatchingTicks = minMatchingTicks;
    r.lowFreqMaxBitsFilter = lowFreqMaxBitsFilter;
    r.lowFreqNonLowMinTicks = lowFreqNonLowMinTicks;
    r.maxUnorderedDisorder = maxDisorder;
    return r;
}

// The bit-count counterpart of BlockScoreRequest: it sets lowFreqNonLowBitCount and leaves
// lowFreqMaxBitsFilter at its default.
CompareRequest BitCountRequest(LONG offset, ULONG minPursueScore, ULONG minAcceptScore, LONG minMatchingTicks,
                               ULONG lowFreqNonLowBitCount, LONG lowFreqNonLowMinTicks, LONG maxDisorder = 0) {
    CompareRequest r;
    r.sourceProbeOffset = offset;
    r.minPursueScore = minPursueScore;
    r.minAcceptScore = minAcceptScore;
    r.minMatchingTicks = minMatchingTicks;
    r.lowFreqNonLowBitCount = lowFreqNonLowBitCount;
    r.lowFreqNonLowMinTicks = lowFreqNonLowMinTicks;
    r.maxUnorderedDisorder = maxDisorder;
    return r;
}

// Every output pointer is optional; a null one is simply skipped.
void Write(LONG* out, LONG value) {
    if (out) *out = value;
}

}  // namespace

// The ordered comparisons keep no pair list without matchSourceTicks, so they leave the caller's
// details pointer as it was; the unordered ones write it whenever it is given.
CPrintmatch::MatchOutputs CPrintmatch::DetailsOnlyWhereWritten(Form form, MatchOutputs out) {
    // For example, CompareBytesReturnDetails given matchDetails but a null matchSourceTicks drops
    // details here. Compare then neither clears nor fills the caller's pointer, and it passes
    // wantDetails as false.
    const bool ordered = form == Form::kOrdered || form == Form::kOrderedBitCount;
    if (ordered && !out.sourceTicks) out.details = nullptr;
    return out;
}

// Puts zero into each output that was given, and null into the details slot, so that no block is
// left for the caller to free.
void CPrintmatch::ClearMatch(const MatchOutputs& out) {
    Write(out.sourceTickOffset, 0);
    Write(out.sourceTicks, 0);
    Write(out.targetTickOffset, 0);
    Write(out.targetTicks, 0);
    if (out.details) *out.details = nullptr;
    if (out.score) *out.score = 0;
}

HRESULT CPrintmatch::Compare(Form form, const BYTE* source, int64_t sourceLength, const BYTE* target,
                             int64_t targetLength, CompareRequest request, const MatchOutputs& asked) {
    // All later reads and writes use out, not asked, so the details rule above holds for the
    // clearing, for the request flags and for the final writes.
    const MatchOutputs out = DetailsOnlyWhereWritten(form, asked);
    // Whatever happens, the outputs say "no match" until a result replaces them.
    ClearMatch(out);

    // The lengths bound every read: a missing or negative one is refused, never taken unsigned.
    if (!source || !target) return Fail(kMissingAfp, E_POINTER);
    // Bytes carries a uint32_t length, so anything larger is refused rather than truncated. For
    // example, 5,000,000,000 would otherwise wrap to 705,032,704 and read a different span.
    if (sourceLength < 0 || targetLength < 0 || sourceLength > UINT32_MAX || targetLength > UINT32_MAX) {
        return Fail(kInvalidLength, E_INVALIDARG);
    }
    request.source = Bytes{source, static_cast<uint32_t>(sourceLength)};
    request.target = Bytes{target, static_cast<uint32_t>(targetLength)};
    // These flags follow from which outputs survived DetailsOnlyWhereWritten, so the request never
    // asks for details that will not be written.
    request.wantSourceTicks = out.sourceTicks != nullptr;
    request.wantDetails = out.details != nullptr;

    CompareResult result;
    try {
        // The engine is fetched inside the try, so an exception from fetching it is turned into an
        // HRESULT as well.
        const Engine& engine = FastEngine();
        switch (form) {
            case Form::kOrdered: result = engine.CompareOrdered(request); break;
            case Form::kOrderedBitCount: result = engine.CompareOrderedByBitCount(request); break;
            case Form::kUnordered: result = engine.CompareUnordered(request); break;
            case Form::kUnorderedBitCount: result = engine.CompareUnorderedByBitCount(request); break;
        }
    } catch (const std::bad_alloc&) {
        return Fail(u"Not enough memory to compare the fingerprints", E_OUTOFMEMORY);
    } catch (...) {
        return Fail(u"The fingerprints could not be compared", E_UNEXPECTED);
    }
    // An invalid probe offset is the only engine status treated as an error here; every other
    // status goes on to write the best candidate.
    if (result.status == CompareStatus::kInvalidProbeOffset) return Fail(kInvalidOffset, E_INVALIDARG);

    // The details block is allocated before any output is written, so a failed allocation leaves
    // the outputs cleared. Empty details give a null pointer and no allocation. The caller owns
    // the block, which comes from CoTaskMemAlloc and is freed with CoTaskMemFree.
    LONG* details = nullptr;
    if (out.details && !result.details.empty()) {
        details = TaskArrayOf(result.details);
        if (!details) return Fail(kNoDetails, E_OUTOFMEMORY);
    }
    Write(out.sourceTickOffset, result.best.sourceBegin);
    Write(out.sourceTicks, result.best.sourceTicks);
    Write(out.targetTickOffset, result.best.targetBegin);
    Write(out.targetTicks, result.best.targetTicks);
    if (out.details) *out.details = details;
    if (out.score) *out.score = static_cast<ULONG>(result.best.score);
    // kMatch gives S_OK. Any other status that is not an error gives S_FALSE, but the outputs
    // still hold result.best, so a caller must check the HRESULT before trusting them as a match.
    return result.status == CompareStatus::kMatch ? S_OK : S_FALSE;
}

HRESULT CPrintmatch::CompareArraysAs(Form form, SAFEARRAY* source, SAFEARRAY* target, const CompareRequest& request,
                                     const MatchOutputs& out) {
    // Both arrays are locked before either is checked. The destructors unlock them when this
    // method returns, after Compare has finished reading.
    const ArrayBytes src(source);
    const ArrayBytes tgt(target);
    for (const ArrayBytes* array : {&src, &tgt}) {
        // Only E_INVALIDARG stops the call here. A null array has status E_POINTER and data()
        // null, so Compare reports Missing AFP with E_POINTER. The outputs are cleared here
        // because Compare, which would clear them, is not reached.
        if (array->status() == E_INVALIDARG) {
            ClearMatch(DetailsOnlyWhereWritten(form, out));
            return Fail(kInvalidArray, E_INVALIDARG);
        }
    }
    // size() is 64-bit, so Compare's range check is what bounds it.
    return Compare(form, src.data(), src.size(), tgt.data(), tgt.size(), request, out);
}

STDMETHODIMP CPrintmatch::CompareBytes(BYTE* source, LONG sourceLengthInBytes, BYTE* target, LONG targetLengthInBytes,
                                       LONG sourceProbeOffset, ULONG minPursueScore, ULONG minAcceptScore,
                                       LONG minMatchingTicks, ULONG lowFreqMaxBitsFilter, LONG lowFreqNonLowMinTicks,
                                       LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                                       LONG* matchTargetTickOffset, LONG* matchTargetTicks, ULONG* score) {
    // The same as the details form, with a null details pointer, so no block is allocated.
    return CompareBytesReturnDetails(source, sourceLengthInBytes, target, targetLengthInBytes, sourceProbeOffset,
                                     minPursueScore, minAcceptScore, minMatchingTicks, lowFreqMaxBitsFilter,
                                     lowFreqNonLowMinTicks, matchSourceTickOffset, matchSourceTicks,
                                     matchTargetTickOffset, matchTargetTicks, nullptr, score);
}

STDMETHODIMP CPrintmatch::CompareBSTR(BSTR source, BSTR target, LONG sourceProbeTickOffset, ULONG minPursueScore,
                                      ULONG minAcceptScore, LONG minMatchingTicks, ULONG lowFreqMaxBitsFilter,
                                      LONG lowFreqNonLowMinTicks, LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                                      LONG* matchTargetTickOffset, LONG* matchTargetTicks, ULONG* score) {
    // The length is SysStringByteLen, a byte count rather than a character count, so the BSTR
    // serves as a raw byte buffer. A null BSTR gives a null pointer and is refused as Missing AFP.
    return Compare(Form::kOrdered, BstrBytes(source), SysStringByteLen(source), BstrBytes(target),
                   SysStringByteLen(target),
                   BlockScoreRequest(sourceProbeTickOffset, minPursueScore, minAcceptScore, minMatchingTicks,
                                     lowFreqMaxBitsFilter, lowFreqNonLowMinTicks),
                   {matchSourceTickOffset, matchSourceTicks, matchTargetTickOffset, matchTargetTicks, nullptr, score});
}

STDMETHODIMP CPrintmatch::CompareArrays(SAFEARRAY* source, SAFEARRAY* target, LONG sourceProbeTickOffset,
                                        ULONG minPursueScore, ULONG minAcceptScore, LONG minMatchingTicks,
                                        ULONG lowFreqMaxBitsFilter, LONG lowFreqNonLowMinTicks,
                                        LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                                        LONG* matchTargetTickOffset, LONG* matchTargetTicks, ULONG* score) {
    // Takes no details argument, so the details slot is passed as null.
    return CompareArraysAs(Form::kOrdered, source, target,
                           BlockScoreRequest(sourceProbeTickOffset, minPursueScore, minAcceptScore, minMatchingTicks,
                                             lowFreqMaxBitsFilter, lowFreqNonLowMinTicks),
                           {matchSourceTickOffset, matchSourceTicks, matchTargetTickOffset, matchTargetTicks, nullptr,
                            score});
}

STDMETHODIMP CPrintmatch::CompareBytesReturnDetails(BYTE* source, LONG sourceLengthInBytes, BYTE* target,
                                                    LONG targetLengthInBytes, LONG sourceProbeOffset,
                                                    ULONG minPursueScore, ULONG minAcceptScore, LONG minMatchingTicks,
                                                    ULONG lowFreqMaxBitsFilter, LONG lowFreqNonLowMinTicks,
                                                    LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                                                    LONG* matchTargetTickOffset, LONG* matchTargetTicks,
                                                    LONG** matchDetails, ULONG* score) {
    // Of the ordered block-score forms, this is the only one here that can hand back details, and
    // only when matchSourceTicks is also given.
    return Compare(Form::kOrdered, source, sourceLengthInBytes, target, targetLengthInBytes,
                   BlockScoreRequest(sourceProbeOffset, minPursueScore, minAcceptScore, minMatchingTicks,
                                     lowFreqMaxBitsFilter, lowFreqNonLowMinTicks),
                   {matchSourceTickOffset, matchSourceTicks, matchTargetTickOffset, matchTargetTicks, matchDetails,
                    score});
}

STDMETHODIMP CPrintmatch::UnorderedCompareBytes(BYTE* source, LONG sourceLengthInBytes, BYTE* target,
                                                LONG targetLengthInBytes, LONG sourceProbeOffset, ULONG minAcceptScore,
                                                LONG minMatchingTicks, ULONG lowFreqMaxBitsFilter,
                                                LONG lowFreqNonLowMinTicks, LONG aMaxUnorderedDisorder,
                                                LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                                                LONG* matchTargetTickOffset, LONG* matchTargetTicks, ULONG* score) {
    // Forwards with null details, as CompareBytes does for the ordered form.
    return UnorderedCompareBytesReturnDetails(source, sourceLengthInBytes, target, targetLengthInBytes,
                                              sourceProbeOffset, minAcceptScore, minMatchingTicks,
                                              lowFreqMaxBitsFilter, lowFreqNonLowMinTicks, aMaxUnorderedDisorder,
                                              matchSourceTickOffset, matchSourceTicks, matchTargetTickOffset,
                                              matchTargetTicks, nullptr, score);
}

STDMETHODIMP CPrintmatch::UnorderedCompareArrays(SAFEARRAY* source, SAFEARRAY* target, LONG sourceProbeTickOffset,
                                                 ULONG minAcceptScore, LONG minMatchingTicks,
                                                 ULONG lowFreqMaxBitsFilter, LONG lowFreqNonLowMinTicks,
                                                 LONG aMaxUnorderedDisorder, LONG* matchSourceTickOffset,
                                                 LONG* matchSourceTicks, LONG* matchTargetTickOffset,
                                                 LONG* matchTargetTicks, ULONG* score) {
    // The unordered forms take no pursue score, so 0 is passed in its place, and the disorder
    // limit is passed through.
    return CompareArraysAs(Form::kUnordered, source, target,
                           BlockScoreRequest(sourceProbeTickOffset, 0, minAcceptScore, minMatchingTicks,
                                             lowFreqMaxBitsFilter, lowFreqNonLowMinTicks, aMaxUnorderedDisorder),
                           {matchSourceTickOffset, matchSourceTicks, matchTargetTickOffset, matchTargetTicks, nullptr,
                            score});
}

STDMETHODIMP CPrintmatch::UnorderedCompareBytesReturnDetails(
    BYTE* source, LONG sourceLengthInBytes, BYTE* target, LONG targetLengthInBytes, LONG sourceProbeOffset,
    ULONG minAcceptScore, LONG minMatchingTicks, ULONG lowFreqMaxBitsFilter, LONG lowFreqNonLowMinTicks,
    LONG aMaxUnorderedDisorder, LONG* matchSourceTickOffset, LONG* matchSourceTicks, LONG* matchTargetTickOffset,
    LONG* matchTargetTicks, LONG** matchDetails, ULONG* score) {
    // In the unordered form, details are written whenever matchDetails is given, whether or not
    // matchSourceTicks is.
    return Compare(Form::kUnordered, source, sourceLengthInBytes, target, targetLengthInBytes,
                   BlockScoreRequest(sourceProbeOffset, 0, minAcceptScore, minMatchingTicks, lowFreqMaxBitsFilter,
                                     lowFreqNonLowMinTicks, aMaxUnorderedDisorder),
                   {matchSourceTickOffset, matchSourceTicks, matchTargetTickOffset, matchTargetTicks, matchDetails,
                    score});
}

STDMETHODIMP CPrintmatch::CompareBytesByBitCountReturnDetails(
    BYTE* source, LONG sourceLengthInBytes, BYTE* target, LONG targetLengthInBytes, LONG sourceProbeOffset,
    ULONG minAcceptScore, LONG minMatchingTicks, ULONG lowFreqNonLowBitCount, LONG lowFreqNonLowMinTicks,
    LONG* matchSourceTickOffset, LONG* matchSourceTicks, LONG* matchTargetTickOffset, LONG* matchTargetTicks,
    LONG** matchDetails, ULONG* score) {
    // Without a pursue argument, minAcceptScore is passed as both the pursue and the accept score.
    return CompareBytesByBitCountWithPursueReturnDetails(
        source, sourceLengthInBytes, target, targetLengthInBytes, sourceProbeOffset, minAcceptScore, minAcceptScore,
        minMatchingTicks, lowFreqNonLowBitCount, lowFreqNonLowMinTicks, matchSourceTickOffset, matchSourceTicks,
        matchTargetTickOffset, matchTargetTicks, matchDetails, score);
}

STDMETHODIMP CPrintmatch::CompareArraysByBitCount(SAFEARRAY* source, SAFEARRAY* target, LONG sourceProbeTickOffset,
                                                  ULONG minAcceptScore, LONG minMatchingTicks,
                                                  ULONG lowFreqNonLowBitCount, LONG lowFreqNonLowMinTicks,
                                                  LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                                                  LONG* matchTargetTickOffset, LONG* matchTargetTicks, ULONG* score) {
    // As in the bytes form, the accept score also serves as the pursue score.
    return CompareArraysAs(Form::kOrderedBitCount, source, target,
                           BitCountRequest(sourceProbeTickOffset, minAcceptScore, minAcceptScore, minMatchingTicks,
                                           lowFreqNonLowBitCount, lowFreqNonLowMinTicks),
                           {matchSourceTickOffset, matchSourceTicks, matchTargetTickOffset, matchTargetTicks, nullptr,
                            score});
}

STDMETHODIMP CPrintmatch::UnorderedCompareArraysByBitCount(SAFEARRAY* source, SAFEARRAY* target,
                                                           LONG sourceProbeTickOffset, ULONG aMinAcceptBlockBitCount,
                                                           LONG minMatchingTicks, ULONG lowFreqNonLowBitCount,
                                                           LONG lowFreqNonLowMinTicks, LONG aMaxUnorderedDisorder,
                                                           LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                                                           LONG* matchTargetTickOffset, LONG* matchTargetTicks,
                                                           ULONG* score) {
    // The pursue score is 0 as in the other unordered forms, and aMinAcceptBlockBitCount is the
    // accept score.
    return CompareArraysAs(Form::kUnorderedBitCount, source, target,
                           BitCountRequest(sourceProbeTickOffset, 0, aMinAcceptBlockBitCount, minMatchingTicks,
                                           lowFreqNonLowBitCount, lowFreqNonLowMinTicks, aMaxUnorderedDisorder),
                           {matchSourceTickOffset, matchSourceTicks, matchTargetTickOffset, matchTargetTicks, nullptr,
                            score});
}

STDMETHODIMP CPrintmatch::UnorderedCompareBytesByBitCountReturnDetails(
    BYTE* source, LONG sourceLengthInBytes, BYTE* target, LONG targetLengthInBytes, LONG sourceProbeOffset,
    ULONG aMinAcceptBlockBitCount, LONG minMatchingTicks, ULONG lowFreqNonLowBitCount, LONG lowFreqNonLowMinTicks,
    LONG aMaxUnorderedDisorder, LONG* matchSourceTickOffset, LONG* matchSourceTicks, LONG* matchTargetTickOffset,
    LONG* matchTargetTicks, LONG** matchDetails, ULONG* score) {
    // The only bit-count form here that can return unordered details.
    return Compare(Form::kUnorderedBitCount, source, sourceLengthInBytes, target, targetLengthInBytes,
                   BitCountRequest(sourceProbeOffset, 0, aMinAcceptBlockBitCount, minMatchingTicks,
                                   lowFreqNonLowBitCount, lowFreqNonLowMinTicks, aMaxUnorderedDisorder),
                   {matchSourceTickOffset, matchSourceTicks, matchTargetTickOffset, matchTargetTicks, matchDetails,
                    score});
}

STDMETHODIMP CPrintmatch::CompareBytesByBitCount(BYTE* source, LONG sourceLengthInBytes, BYTE* target,
                                                 LONG targetLengthInBytes, LONG sourceProbeOffset,
                                                 ULONG minAcceptScore, LONG minMatchingTicks,
                                                 ULONG lowFreqNonLowBitCount, LONG lowFreqNonLowMinTicks,
                                                 LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                                                 LONG* matchTargetTickOffset, LONG* matchTargetTicks, ULONG* score) {
    // Chains through the details form, and then the pursue form, with null details.
    return CompareBytesByBitCountReturnDetails(source, sourceLengthInBytes, target, targetLengthInBytes,
                                               sourceProbeOffset, minAcceptScore, minMatchingTicks,
                                               lowFreqNonLowBitCount, lowFreqNonLowMinTicks, matchSourceTickOffset,
                                               matchSourceTicks, matchTargetTickOffset, matchTargetTicks, nullptr,
                                               score);
}

STDMETHODIMP CPrintmatch::CompareBytesByBitCountWithPursue(BYTE* source, LONG sourceLengthInBytes, BYTE* target,
                                                           LONG targetLengthInBytes, LONG sourceProbeOffset,
                                                           ULONG minPursueScore, ULONG minAcceptScore,
                                                           LONG minMatchingTicks, ULONG lowFreqNonLowBitCount,
                                                           LONG lowFreqNonLowMinTicks, LONG* matchSourceTickOffset,
                                                           LONG* matchSourceTicks, LONG* matchTargetTickOffset,
                                                           LONG* matchTargetTicks, ULONG* score) {
    // Forwards with null details, so this form never allocates a details block.
    return CompareBytesByBitCountWithPursueReturnDetails(
        source, sourceLengthInBytes, target, targetLengthInBytes, sourceProbeOffset, minPursueScore, minAcceptScore,
        minMatchingTicks, lowFreqNonLowBitCount, lowFreqNonLowMinTicks, matchSourceTickOffset, matchSourceTicks,
        matchTargetTickOffset, matchTargetTicks, nullptr, score);
}

STDMETHODIMP CPrintmatch::CompareBytesByBitCountWithPursueReturnDetails(
    BYTE* source, LONG sourceLengthInBytes, BYTE* target, LONG targetLengthInBytes, LONG sourceProbeOffset,
    ULONG minPursueScore, ULONG minAcceptScore, LONG minMatchingTicks, ULONG lowFreqNonLowBitCount,
    LONG lowFreqNonLowMinTicks, LONG* matchSourceTickOffset, LONG* matchSourceTicks, LONG* matchTargetTickOffset,
    LONG* matchTargetTicks, LONG** matchDetails, ULONG* score) {
    // The ordered bit-count forms all end here. Details are returned only when both matchDetails
    // and matchSourceTicks are given.
    return Compare(Form::kOrderedBitCount, source, sourceLengthInBytes, target, targetLengthInBytes,
                   BitCountRequest(sourceProbeOffset, minPursueScore, minAcceptScore, minMatchingTicks,
                                   lowFreqNonLowBitCount, lowFreqNonLowMinTicks),
                   {matchSourceTickOffset, matchSourceTicks, matchTargetTickOffset, matchTargetTicks, matchDetails,
                    score});
}

}  // namespace printmatch
