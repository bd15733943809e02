/*
 * Declares the binary and scripting contract of the fingerprint comparer: one dispatch interface
 * of twenty-one methods, its ids, and a module of named constants. The methods form families. They
 * differ in how the fingerprints are passed (a byte pointer with a length, a BSTR, or a byte safe
 * array), in whether a match must keep order, in the score kind (block score or common-bit count),
 * and in whether per-match details come back. A caller checks each fingerprint with a SanityCheck
 * method. It may then take probe offsets from GetBestProbes and call a compare method. Finally it
 * reads the matched window from the four tick offset and length outputs and the score.
 */
#pragma once
// Printmatch, the fingerprint comparer: the automation interface IPrintmatch, the class and type
// library ids, and the published values of the type library's "Printmatch Constants" module.
//
// A fingerprint (AFP) is a byte string of 6-byte ticks, 10 ticks a second; callers check one
// with SanityCheckBytes before comparing it. Match details and probe arrays returned through
// LONG** are allocated with CoTaskMemAlloc and freed by the caller with CoTaskMemFree.
#include "oaidl.h"

// Methods are laid out in vtable order, numbered 1 to 21 by the comments below. Reordering or
// inserting one changes the binary layout every compiled caller uses, so new methods can only go
// at the end. A 30-second AFP at 10 ticks a second and 6 bytes a tick is 300 ticks, or 1800 bytes,
// in each byte-length argument.
struct IPrintmatch : IDispatch {
    // 1: CompareBytesReturnDetails without details.
    STDMETHOD(CompareBytes)(BYTE* source, LONG sourceLengthInBytes, BYTE* target, LONG targetLengthInBytes,
                            LONG sourceProbeOffset, ULONG minPursueScore, ULONG minAcceptScore, LONG minMatchingTicks,
                            ULONG lowFreqMaxBitsFilter, LONG lowFreqNonLowMinTicks, LONG* matchSourceTickOffset,
                            LONG* matchSourceTicks, LONG* matchTargetTickOffset, LONG* matchTargetTicks,
                            ULONG* score) = 0;
    // 2: the same on the raw bytes of two BSTRs.
    STDMETHOD(CompareBSTR)(BSTR source, BSTR target, LONG sourceProbeTickOffset, ULONG minPursueScore,
                           ULONG minAcceptScore, LONG minMatchingTicks, ULONG lowFreqMaxBitsFilter,
                           LONG lowFreqNonLowMinTicks, LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                           LONG* matchTargetTickOffset, LONG* matchTargetTicks, ULONG* score) = 0;
    // 3: the same on two one-dimensional byte safe arrays.
    STDMETHOD(CompareArrays)(SAFEARRAY* source, SAFEARRAY* target, LONG sourceProbeTickOffset, ULONG minPursueScore,
                             ULONG minAcceptScore, LONG minMatchingTicks, ULONG lowFreqMaxBitsFilter,
                             LONG lowFreqNonLowMinTicks, LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                             LONG* matchTargetTickOffset, LONG* matchTargetTicks, ULONG* score) = 0;
    // 4: ordered comparison by block score.
    STDMETHOD(CompareBytesReturnDetails)(BYTE* source, LONG sourceLengthInBytes, BYTE* target,
                                         LONG targetLengthInBytes, LONG sourceProbeOffset, ULONG minPursueScore,
                                         ULONG minAcceptScore, LONG minMatchingTicks, ULONG lowFreqMaxBitsFilter,
                                         LONG lowFreqNonLowMinTicks, LONG* matchSourceTickOffset,
                                         LONG* matchSourceTicks, LONG* matchTargetTickOffset, LONG* matchTargetTicks,
                                         LONG** matchDetails, ULONG* score) = 0;
    // 5-7: S_OK when every tick has 0 or 8 bits set.
    STDMETHOD(SanityCheckBytes)(BYTE* afp, LONG afpLengthInBytes) = 0;
    // Checks a fingerprint handed over as the bytes of a BSTR, as CompareBSTR takes it, and not as
    // text.
    STDMETHOD(SanityCheckBSTR)(BSTR afp) = 0;
    // Checks a fingerprint handed over as a one-dimensional byte safe array, the form
    // CompareArrays takes.
    STDMETHOD(SanityCheckArray)(SAFEARRAY* source) = 0;
    // 8-9: tick positions to use as explicit probe offsets.
    STDMETHOD(GetBestProbesAsBytes)(BYTE* afp, LONG afpLengthInBytes, LONG maxProbesBack, LONG** probes,
                                    LONG* numberOfProbes) = 0;
    // The safe-array form of GetBestProbesAsBytes. The probes come back as a safe array the caller
    // destroys with SafeArrayDestroy, not as a CoTaskMemAlloc block with a separate count.
    STDMETHOD(GetBestProbesAsArray)(SAFEARRAY* source, LONG maxProbesBack, SAFEARRAY** probes) = 0;
    // 10-12: unordered comparison by block score.
    STDMETHOD(UnorderedCompareBytes)(BYTE* source, LONG sourceLengthInBytes, BYTE* target, LONG targetLengthInBytes,
                                     LONG sourceProbeOffset, ULONG minAcceptScore, LONG minMatchingTicks,
                                     ULONG lowFreqMaxBitsFilter, LONG lowFreqNonLowMinTicks,
                                     LONG aMaxUnorderedDisorder, LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                                     LONG* matchTargetTickOffset, LONG* matchTargetTicks, ULONG* score) = 0;
    // Like the other unordered forms, this takes only an accept score, no pursue score, plus
    // aMaxUnorderedDisorder, which the ordered forms lack.
    STDMETHOD(UnorderedCompareArrays)(SAFEARRAY* source, SAFEARRAY* target, LONG sourceProbeTickOffset,
                                      ULONG minAcceptScore, LONG minMatchingTicks, ULONG lowFreqMaxBitsFilter,
                                      LONG lowFreqNonLowMinTicks, LONG aMaxUnorderedDisorder,
                                      LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                                      LONG* matchTargetTickOffset, LONG* matchTargetTicks, ULONG* score) = 0;
    // The matchDetails block is allocated with CoTaskMemAlloc and must be freed by the caller with
    // CoTaskMemFree, as with CompareBytesReturnDetails.
    STDMETHOD(UnorderedCompareBytesReturnDetails)(BYTE* source, LONG sourceLengthInBytes, BYTE* target,
                                                  LONG targetLengthInBytes, LONG sourceProbeOffset,
                                                  ULONG minAcceptScore, LONG minMatchingTicks,
                                                  ULONG lowFreqMaxBitsFilter, LONG lowFreqNonLowMinTicks,
                                                  LONG aMaxUnorderedDisorder, LONG* matchSourceTickOffset,
                                                  LONG* matchSourceTicks, LONG* matchTargetTickOffset,
                                                  LONG* matchTargetTicks, LONG** matchDetails, ULONG* score) = 0;
    // 13-14: how often the opening block recurs.
    STDMETHOD(CalculateSelfSimilarityOfBytes)(BYTE* source, LONG sourceLengthInBytes, ULONG minAcceptScore,
                                              ULONG* repetitions) = 0;
    // The safe-array form of CalculateSelfSimilarityOfBytes, taking the same one-dimensional byte
    // array as CompareArrays.
    STDMETHOD(CalculateSelfSimilarityOfArray)(SAFEARRAY* source, ULONG minAcceptScore, ULONG* repetitions) = 0;
    // 15-21: comparisons by common-bit count (scores 0 to 128).
    STDMETHOD(CompareBytesByBitCountReturnDetails)(BYTE* source, LONG sourceLengthInBytes, BYTE* target,
                                                   LONG targetLengthInBytes, LONG sourceProbeOffset,
                                                   ULONG minAcceptScore, LONG minMatchingTicks,
                                                   ULONG lowFreqNonLowBitCount, LONG lowFreqNonLowMinTicks,
                                                   LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                                                   LONG* matchTargetTickOffset, LONG* matchTargetTicks,
                                                   LONG** matchDetails, ULONG* score) = 0;
    // The bit-count forms take lowFreqNonLowBitCount where the block-score forms take
    // lowFreqMaxBitsFilter. Their defaults differ accordingly: kAfpDefaultLowFreqNonLowBitCount is
    // 43, while kAfpDefaultLowFreqMaxBitsFilter is 3.
    STDMETHOD(CompareArraysByBitCount)(SAFEARRAY* source, SAFEARRAY* target, LONG sourceProbeTickOffset,
                                       ULONG minAcceptScore, LONG minMatchingTicks, ULONG lowFreqNonLowBitCount,
                                       LONG lowFreqNonLowMinTicks, LONG* matchSourceTickOffset,
                                       LONG* matchSourceTicks, LONG* matchTargetTickOffset, LONG* matchTargetTicks,
                                       ULONG* score) = 0;
    // The unordered bit-count forms name their accept threshold aMinAcceptBlockBitCount. It is
    // compared against the common-bit score of 0 to 128, not against a block score.
    STDMETHOD(UnorderedCompareArraysByBitCount)(SAFEARRAY* source, SAFEARRAY* target, LONG sourceProbeTickOffset,
                                                ULONG aMinAcceptBlockBitCount, LONG minMatchingTicks,
                                                ULONG lowFreqNonLowBitCount, LONG lowFreqNonLowMinTicks,
                                                LONG aMaxUnorderedDisorder, LONG* matchSourceTickOffset,
                                                LONG* matchSourceTicks, LONG* matchTargetTickOffset,
                                                LONG* matchTargetTicks, ULONG* score) = 0;
    // Combines the unordered bit-count comparison with the CoTaskMemAlloc details block of the
    // ReturnDetails forms; the caller frees matchDetails with CoTaskMemFree.
    STDMETHOD(UnorderedCompareBytesByBitCountReturnDetails)(BYTE* source, LONG sourceLengthInBytes, BYTE* target,
                                                            LONG targetLengthInBytes, LONG sourceProbeOffset,
                                                            ULONG aMinAcceptBlockBitCount, LONG minMatchingTicks,
                                                            ULONG lowFreqNonLowBitCount, LONG lowFreqNonLowMinTicks,
                                                            LONG aMaxUnorderedDisorder, LONG* matchSourceTickOffset,
                                                            LONG* matchSourceTicks, LONG* matchTargetTickOffset,
                                                            LONG* matchTargetTicks, LONG** matchDetails,
                                                            ULONG* score) = 0;
    // The plain ordered bit-count comparison: no pursue score and no details. It sits at position
    // 19, after the methods it is simpler than, because vtable order cannot be rearranged.
    STDMETHOD(CompareBytesByBitCount)(BYTE* source, LONG sourceLengthInBytes, BYTE* target, LONG targetLengthInBytes,
                                      LONG sourceProbeOffset, ULONG minAcceptScore, LONG minMatchingTicks,
                                      ULONG lowFreqNonLowBitCount, LONG lowFreqNonLowMinTicks,
                                      LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                                      LONG* matchTargetTickOffset, LONG* matchTargetTicks, ULONG* score) = 0;
    // Adds minPursueScore to CompareBytesByBitCount, giving the bit-count family the
    // pursue-then-accept pair the ordered block-score methods take.
    STDMETHOD(CompareBytesByBitCountWithPursue)(BYTE* source, LONG sourceLengthInBytes, BYTE* target,
                                                LONG targetLengthInBytes, LONG sourceProbeOffset,
                                                ULONG minPursueScore, ULONG minAcceptScore, LONG minMatchingTicks,
                                                ULONG lowFreqNonLowBitCount, LONG lowFreqNonLowMinTicks,
                                                LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                                                LONG* matchTargetTickOffset, LONG* matchTargetTicks,
                                                ULONG* score) = 0;
    // The fullest bit-count form, with both a pursue score and a details block. As with every
    // LONG** details output, the caller frees the block with CoTaskMemFree.
    STDMETHOD(CompareBytesByBitCountWithPursueReturnDetails)(BYTE* source, LONG sourceLengthInBytes, BYTE* target,
                                                             LONG targetLengthInBytes, LONG sourceProbeOffset,
                                                             ULONG minPursueScore, ULONG minAcceptScore,
                                                             LONG minMatchingTicks, ULONG lowFreqNonLowBitCount,
                                                             LONG lowFreqNonLowMinTicks, LONG* matchSourceTickOffset,
                                                             LONG* matchSourceTicks, LONG* matchTargetTickOffset,
                                                             LONG* matchTargetTicks, LONG** matchDetails,
                                                             ULONG* score) = 0;
};
// The id a caller passes to QueryInterface, or to CoCreateInstance with CLSID_Printmatch, to
// obtain the vtable above.
PLATFORM_INTERFACE_ID(IPrintmatch, "165997B2-5E89-45DA-ACE4-0FDA6CDA1268");

// The class id of the comparer object that implements IPrintmatch.
DEFINE_GUID_TEXT(CLSID_Printmatch, "A460137F-4BD9-4573-926E-4F958CD028AC");
// The type library holding IPrintmatch and the "Printmatch Constants" module whose values follow.
DEFINE_GUID_TEXT(LIBID_PrintmatchLib, "56A0CE63-21E0-4E92-8D74-CCA9CC32BA5A");

// A versioned ProgID, suffix .2, for callers that must bind to this version of the class.
inline constexpr char16_t kPrintmatchProgId[] = u"Northfold.Printmatch.2";
// By COM convention, the version-independent ProgID resolves to the current versioned
// registration, so callers that don't care about the version use it.
inline constexpr char16_t kPrintmatchVersionIndependentProgId[] = u"Northfold.Printmatch";

// The "Printmatch Constants" module. Script callers read the same values by name through the
// object's IDispatch (member ids 0x40000000 to 0x40000015, in this order).
namespace PrintmatchConstants {
// The bit pattern 0x80000000 read as a 32-bit LONG is -2147483648, the most negative value, which
// no real pass count can be. Member id 0x40000000 reads it, and each following constant takes the
// next id in order, ending at 0x40000015. Inserting or reordering a constant here would shift the
// names scripts resolve.
inline constexpr LONG INFINITE_PASSES = static_cast<LONG>(0x80000000u);
// The largest finite pass count, 7, as opposed to the INFINITE_PASSES marker above.
inline constexpr LONG MAX_PASSES = 7;
// Matches the 10 ticks a second of an AFP. With 6-byte ticks, one second of fingerprint is 60
// bytes and one tick spans 100 ms.
inline constexpr LONG kTicksPerSecond_AFP = 10;
// The tick rate of the HDFP kind: 25 a second, one tick every 40 ms, two and a half times the AFP
// rate.
inline constexpr LONG kTicksPerSecond_HDFP = 25;
// The default stride length, given as a whole number, not a fraction like the thresholds below.
inline constexpr LONG kAfpDefaultStrideLength = 300;
// The default pursue threshold, 0.7, lies below the default accept threshold of 0.8. The methods
// take both scores as ULONGs, while these defaults are fractions.
inline constexpr double kAfpDefaultPursueThreshold = 0.7;
inline constexpr double kAfpDefaultAcceptThreshold = 0.8;
// The default accept fraction, 0.75, sits alongside the 0.8 accept threshold.
inline constexpr double kAfpDefaultAcceptFraction = 0.75;
// Short fingerprints get stricter defaults: 0.9 for both threshold and fraction, against 0.8 and
// 0.75 for ordinary ones.
inline constexpr double kAfpDefaultShortFingerprintAcceptThreshold = 0.9;
inline constexpr double kAfpDefaultShortFingerprintAcceptFraction = 0.9;
// The cross-check verified defaults are 0.9 and 0.9, rising to 0.92 and 0.95 for short
// fingerprints below.
inline constexpr double kAfpDefaultXCheckVerifiedThreshold = 0.9;
inline constexpr double kAfpDefaultXCheckVerifiedFraction = 0.9;
inline constexpr double kAfpDefaultXCheckShortFingerprintVerifiedThreshold = 0.92;
inline constexpr double kAfpDefaultXCheckShortFingerprintVerifiedFraction = 0.95;
// The minimum duration fraction for a cross-check is 0.6, raised to 0.9 for short fingerprints.
inline constexpr double kAfpDefaultCrosscheckMinDurationFraction = 0.6;
inline constexpr double kAfpDefaultCrosscheckShortMinDurationFraction = 0.9;
// The low-frequency maximum match fraction, 0.75, used with the low-frequency filter defaults
// further down.
inline constexpr double kAfpDefaultLowFreqMaxMatchFraction = 0.75;
// The length at or below which a fingerprint counts as short for the Short defaults above; the
// value is 150.
inline constexpr LONG kAfpDefaultShortFingerprintLength = 150;
// The default for the lowFreqMaxBitsFilter argument of the block-score comparisons.
inline constexpr LONG kAfpDefaultLowFreqMaxBitsFilter = 3;
// The default for the lowFreqNonLowMinTicks argument that both comparison families take.
inline constexpr LONG kAfpDefaultLowFreqNonLowMinLength = 10;
// The scale constant, 1000, published with the module like every other member.
inline constexpr LONG kAfpScale = 1000;
// The default for the lowFreqNonLowBitCount argument of the bit-count comparisons, whose scores
// run from 0 to 128.
inline constexpr LONG kAfpDefaultLowFreqNonLowBitCount = 43;
}  // namespace PrintmatchConstants
