/*
 * A free-threaded in-process automation object that hands fingerprint comparisons, sanity checks,
 * probe selection and self-similarity counts to the engine. Each operation comes in up to three
 * input shapes: BYTE pointer with explicit length, BSTR, or SAFEARRAY, plus an IDispatch form for
 * scripts. The private section holds the shared steps. Compare takes byte pointers with 64-bit
 * lengths, a CompareRequest, a Form that picks one of four comparison families, and a MatchOutputs
 * bundle of the caller's out-pointers. The class has no data members, so calls share no state
 * beyond the COM reference count, and no call order is required.
 */
#pragma once
// CPrintmatch: the stateless automation object around the comparison engine. Every method
// validates what it is handed, runs the engine and writes the outputs; failures go through the
// thread's error info with the class id of CPrintmatch and the interface id of IPrintmatch.
#include "atlbase.h"
#include "atlcom.h"
#include "dispatch_members.h"
#include "engine.h"

namespace printmatch {

// Registration of the class, both ProgIDs, the AppID, the type library and the interface.
extern const char kPrintmatchClassScript[];

// CComObjectRootEx<CComMultiThreadModel> makes reference counting interlocked, which the
// registered ThreadingModel of Free requires, because calls may arrive on any thread at once.
// CComCoClass binds the class to CLSID_Printmatch and supplies the static Error used by Fail.
// ISupportErrorInfoImpl reports IID_IPrintmatch as the interface whose failures carry error info.
// IDispatch comes from platform::IDispatchImpl over IPrintmatchScriptForms with the
// kPrintmatchMembers table.
class ATL_NO_VTABLE CPrintmatch
    : public CComObjectRootEx<CComMultiThreadModel>,
      public CComCoClass<CPrintmatch, &CLSID_Printmatch>,
      public ISupportErrorInfoImpl<&IID_IPrintmatch>,
      public platform::IDispatchImpl<IPrintmatchScriptForms, &IID_IPrintmatch, kPrintmatchMembers> {
public:
    // Registers the class from kPrintmatchClassScript in the module source, which writes both
    // ProgIDs and the CLSID key. The AppID, type library and interface keys live in the
    // module-level script instead. Both scripts name the same type library GUID, so changing it
    // means editing both.
    DECLARE_REGISTRY_SCRIPT(kPrintmatchClassScript)
    DECLARE_PROTECT_FINAL_CONSTRUCT()
    DECLARE_GET_CONTROLLING_UNKNOWN()

    BEGIN_COM_MAP(CPrintmatch)
    COM_INTERFACE_ENTRY(IPrintmatch)
    COM_INTERFACE_ENTRY(IDispatch)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    // IPrintmatch
    STDMETHOD(CompareBytes)(BYTE* source, LONG sourceLengthInBytes, BYTE* target, LONG targetLengthInBytes,
                            LONG sourceProbeOffset, ULONG minPursueScore, ULONG minAcceptScore, LONG minMatchingTicks,
                            ULONG lowFreqMaxBitsFilter, LONG lowFreqNonLowMinTicks, LONG* matchSourceTickOffset,
                            LONG* matchSourceTicks, LONG* matchTargetTickOffset, LONG* matchTargetTicks,
                            ULONG* score) override;
    // Returns the same outputs as CompareBytes, but each fingerprint arrives as a BSTR with no
    // separate length parameter.
    STDMETHOD(CompareBSTR)(BSTR source, BSTR target, LONG sourceProbeTickOffset, ULONG minPursueScore,
                           ULONG minAcceptScore, LONG minMatchingTicks, ULONG lowFreqMaxBitsFilter,
                           LONG lowFreqNonLowMinTicks, LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                           LONG* matchTargetTickOffset, LONG* matchTargetTicks, ULONG* score) override;
    // Takes the fingerprints as SAFEARRAYs, which carry their own bounds, so this form has no
    // length parameters. CompareArraysAs is the private step with this same pair of SAFEARRAY
    // inputs plus a Form.
    STDMETHOD(CompareArrays)(SAFEARRAY* source, SAFEARRAY* target, LONG sourceProbeTickOffset, ULONG minPursueScore,
                             ULONG minAcceptScore, LONG minMatchingTicks, ULONG lowFreqMaxBitsFilter,
                             LONG lowFreqNonLowMinTicks, LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                             LONG* matchTargetTickOffset, LONG* matchTargetTicks, ULONG* score) override;
    // Adds matchDetails, a LONG** out-parameter of the same type as the details field of
    // MatchOutputs. Members without ReturnDetails in their name have no such parameter.
    STDMETHOD(CompareBytesReturnDetails)(BYTE* source, LONG sourceLengthInBytes, BYTE* target,
                                         LONG targetLengthInBytes, LONG sourceProbeOffset, ULONG minPursueScore,
                                         ULONG minAcceptScore, LONG minMatchingTicks, ULONG lowFreqMaxBitsFilter,
                                         LONG lowFreqNonLowMinTicks, LONG* matchSourceTickOffset,
                                         LONG* matchSourceTicks, LONG* matchTargetTickOffset, LONG* matchTargetTicks,
                                         LONG** matchDetails, ULONG* score) override;
    // Has no out-parameter, so the check's verdict reaches the caller only through the HRESULT and
    // the thread's error info.
    STDMETHOD(SanityCheckBytes)(BYTE* afp, LONG afpLengthInBytes) override;
    // The BSTR form of SanityCheckBytes; the length comes from the BSTR itself.
    STDMETHOD(SanityCheckBSTR)(BSTR afp) override;
    // The SAFEARRAY form; like the other sanity checks, it reports only through its HRESULT.
    STDMETHOD(SanityCheckArray)(SAFEARRAY* source) override;
    // Writes two outputs: a LONG pointer into probes and a LONG into numberOfProbes. The script
    // form replaces the pointer with a VARIANT.
    STDMETHOD(GetBestProbesAsBytes)(BYTE* afp, LONG afpLengthInBytes, LONG maxProbesBack, LONG** probes,
                                    LONG* numberOfProbes) override;
    // Returns the probes as a SAFEARRAY and has no count parameter, because a SAFEARRAY carries
    // its own bounds.
    STDMETHOD(GetBestProbesAsArray)(SAFEARRAY* source, LONG maxProbesBack, SAFEARRAY** probes) override;
    // The unordered family drops minPursueScore and adds aMaxUnorderedDisorder just before the
    // outputs. Every unordered member shares that shape.
    STDMETHOD(UnorderedCompareBytes)(BYTE* source, LONG sourceLengthInBytes, BYTE* target, LONG targetLengthInBytes,
                                     LONG sourceProbeOffset, ULONG minAcceptScore, LONG minMatchingTicks,
                                     ULONG lowFreqMaxBitsFilter, LONG lowFreqNonLowMinTicks,
                                     LONG aMaxUnorderedDisorder, LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                                     LONG* matchTargetTickOffset, LONG* matchTargetTicks, ULONG* score) override;
    // The SAFEARRAY form of UnorderedCompareBytes, so it has no length parameters.
    STDMETHOD(UnorderedCompareArrays)(SAFEARRAY* source, SAFEARRAY* target, LONG sourceProbeTickOffset,
                                      ULONG minAcceptScore, LONG minMatchingTicks, ULONG lowFreqMaxBitsFilter,
                                      LONG lowFreqNonLowMinTicks, LONG aMaxUnorderedDisorder,
                                      LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                                      LONG* matchTargetTickOffset, LONG* matchTargetTicks, ULONG* score) override;
    // UnorderedCompareBytes plus the LONG** matchDetails output.
    STDMETHOD(UnorderedCompareBytesReturnDetails)(BYTE* source, LONG sourceLengthInBytes, BYTE* target,
                                                  LONG targetLengthInBytes, LONG sourceProbeOffset,
                                                  ULONG minAcceptScore, LONG minMatchingTicks,
                                                  ULONG lowFreqMaxBitsFilter, LONG lowFreqNonLowMinTicks,
                                                  LONG aMaxUnorderedDisorder, LONG* matchSourceTickOffset,
                                                  LONG* matchSourceTicks, LONG* matchTargetTickOffset,
                                                  LONG* matchTargetTicks, LONG** matchDetails, ULONG* score) override;
    // Takes one fingerprint and a single threshold. Its only result is repetitions, which lies
    // outside MatchOutputs and so matches the private SelfSimilarity rather than Compare.
    STDMETHOD(CalculateSelfSimilarityOfBytes)(BYTE* source, LONG sourceLengthInBytes, ULONG minAcceptScore,
                                              ULONG* repetitions) override;
    // The SAFEARRAY form of CalculateSelfSimilarityOfBytes.
    STDMETHOD(CalculateSelfSimilarityOfArray)(SAFEARRAY* source, ULONG minAcceptScore, ULONG* repetitions) override;
    // The bit-count family takes lowFreqNonLowBitCount where the score family takes
    // lowFreqMaxBitsFilter. Without WithPursue in its name, a bit-count member also has no
    // minPursueScore.
    STDMETHOD(CompareBytesByBitCountReturnDetails)(BYTE* source, LONG sourceLengthInBytes, BYTE* target,
                                                   LONG targetLengthInBytes, LONG sourceProbeOffset,
                                                   ULONG minAcceptScore, LONG minMatchingTicks,
                                                   ULONG lowFreqNonLowBitCount, LONG lowFreqNonLowMinTicks,
                                                   LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                                                   LONG* matchTargetTickOffset, LONG* matchTargetTicks,
                                                   LONG** matchDetails, ULONG* score) override;
    STDMETHOD(CompareArraysByBitCount)(SAFEARRAY* source, SAFEARRAY* target, LONG sourceProbeTickOffset,
                                       ULONG minAcceptScore, LONG minMatchingTicks, ULONG lowFreqNonLowBitCount,
                                       LONG lowFreqNonLowMinTicks, LONG* matchSourceTickOffset,
                                       LONG* matchSourceTicks, LONG* matchTargetTickOffset, LONG* matchTargetTicks,
                                       ULONG* score) override;
    // Takes aMinAcceptBlockBitCount in the position where the other unordered members take
    // minAcceptScore, and adds aMaxUnorderedDisorder.
    STDMETHOD(UnorderedCompareArraysByBitCount)(SAFEARRAY* source, SAFEARRAY* target, LONG sourceProbeTickOffset,
                                                ULONG aMinAcceptBlockBitCount, LONG minMatchingTicks,
                                                ULONG lowFreqNonLowBitCount, LONG lowFreqNonLowMinTicks,
                                                LONG aMaxUnorderedDisorder, LONG* matchSourceTickOffset,
                                                LONG* matchSourceTicks, LONG* matchTargetTickOffset,
                                                LONG* matchTargetTicks, ULONG* score) override;
    STDMETHOD(UnorderedCompareBytesByBitCountReturnDetails)(BYTE* source, LONG sourceLengthInBytes, BYTE* target,
                                                            LONG targetLengthInBytes, LONG sourceProbeOffset,
                                                            ULONG aMinAcceptBlockBitCount, LONG minMatchingTicks,
                                                            ULONG lowFreqNonLowBitCount, LONG lowFreqNonLowMinTicks,
                                                            LONG aMaxUnorderedDisorder, LONG* matchSourceTickOffset,
                                                            LONG* matchSourceTicks, LONG* matchTargetTickOffset,
                                                            LONG* matchTargetTicks, LONG** matchDetails,
                                                            ULONG* score) override;
    STDMETHOD(CompareBytesByBitCount)(BYTE* source, LONG sourceLengthInBytes, BYTE* target, LONG targetLengthInBytes,
                                      LONG sourceProbeOffset, ULONG minAcceptScore, LONG minMatchingTicks,
                                      ULONG lowFreqNonLowBitCount, LONG lowFreqNonLowMinTicks,
                                      LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                                      LONG* matchTargetTickOffset, LONG* matchTargetTicks, ULONG* score) override;
    // WithPursue brings minPursueScore back into the bit-count parameter list, in the same
    // position the ordered score members use.
    STDMETHOD(CompareBytesByBitCountWithPursue)(BYTE* source, LONG sourceLengthInBytes, BYTE* target,
                                                LONG targetLengthInBytes, LONG sourceProbeOffset,
                                                ULONG minPursueScore, ULONG minAcceptScore, LONG minMatchingTicks,
                                                ULONG lowFreqNonLowBitCount, LONG lowFreqNonLowMinTicks,
                                                LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                                                LONG* matchTargetTickOffset, LONG* matchTargetTicks,
                                                ULONG* score) override;
    STDMETHOD(CompareBytesByBitCountWithPursueReturnDetails)(BYTE* source, LONG sourceLengthInBytes, BYTE* target,
                                                             LONG targetLengthInBytes, LONG sourceProbeOffset,
                                                             ULONG minPursueScore, ULONG minAcceptScore,
                                                             LONG minMatchingTicks, ULONG lowFreqNonLowBitCount,
                                                             LONG lowFreqNonLowMinTicks, LONG* matchSourceTickOffset,
                                                             LONG* matchSourceTicks, LONG* matchTargetTickOffset,
                                                             LONG* matchTargetTicks, LONG** matchDetails,
                                                             ULONG* score) override;

    // IPrintmatchScriptForms (the IDispatch forms of the members above)
    STDMETHOD(CompareBytesForScript)(SAFEARRAY* source, LONG sourceLengthInBytes, SAFEARRAY* target,
                                     LONG targetLengthInBytes, LONG sourceProbeOffset, ULONG minPursueScore,
                                     ULONG minAcceptScore, LONG minMatchingTicks, ULONG lowFreqMaxBitsFilter,
                                     LONG lowFreqNonLowMinTicks, LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                                     LONG* matchTargetTickOffset, LONG* matchTargetTicks, ULONG* score) override;
    // Every member that takes a BYTE pointer has exactly one ForScript counterpart (twelve pairs).
    // The BSTR and SAFEARRAY members have none, as those types already travel through IDispatch.
    // Script forms keep the explicit length beside each SAFEARRAY. They return details in a
    // VARIANT in place of a LONG**.
    STDMETHOD(CompareBytesReturnDetailsForScript)(SAFEARRAY* source, LONG sourceLengthInBytes, SAFEARRAY* target,
                                                  LONG targetLengthInBytes, LONG sourceProbeOffset,
                                                  ULONG minPursueScore, ULONG minAcceptScore, LONG minMatchingTicks,
                                                  ULONG lowFreqMaxBitsFilter, LONG lowFreqNonLowMinTicks,
                                                  LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                                                  LONG* matchTargetTickOffset, LONG* matchTargetTicks,
                                                  VARIANT* matchDetails, ULONG* score) override;
    STDMETHOD(SanityCheckBytesForScript)(SAFEARRAY* afp, LONG afpLengthInBytes) override;
    // Returns the probes through a VARIANT, which an IDispatch caller can receive where it could
    // not receive a raw LONG pointer.
    STDMETHOD(GetBestProbesAsBytesForScript)(SAFEARRAY* afp, LONG afpLengthInBytes, LONG maxProbesBack,
                                             VARIANT* probes, LONG* numberOfProbes) override;
    STDMETHOD(UnorderedCompareBytesForScript)(SAFEARRAY* source, LONG sourceLengthInBytes, SAFEARRAY* target,
                                              LONG targetLengthInBytes, LONG sourceProbeOffset, ULONG minAcceptScore,
                                              LONG minMatchingTicks, ULONG lowFreqMaxBitsFilter,
                                              LONG lowFreqNonLowMinTicks, LONG aMaxUnorderedDisorder,
                                              LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                                              LONG* matchTargetTickOffset, LONG* matchTargetTicks,
                                              ULONG* score) override;
    STDMETHOD(UnorderedCompareBytesReturnDetailsForScript)(SAFEARRAY* source, LONG sourceLengthInBytes,
                                                           SAFEARRAY* target, LONG targetLengthInBytes,
                                                           LONG sourceProbeOffset, ULONG minAcceptScore,
                                                           LONG minMatchingTicks, ULONG lowFreqMaxBitsFilter,
                                                           LONG lowFreqNonLowMinTicks, LONG aMaxUnorderedDisorder,
                                                           LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                                                           LONG* matchTargetTickOffset, LONG* matchTargetTicks,
                                                           VARIANT* matchDetails, ULONG* score) override;
    // Keeps the explicit length parameter of CalculateSelfSimilarityOfBytes even though the input
    // is now a SAFEARRAY.
    STDMETHOD(CalculateSelfSimilarityOfBytesForScript)(SAFEARRAY* source, LONG sourceLengthInBytes,
                                                       ULONG minAcceptScore, ULONG* repetitions) override;
    STDMETHOD(CompareBytesByBitCountReturnDetailsForScript)(SAFEARRAY* source, LONG sourceLengthInBytes,
                                                            SAFEARRAY* target, LONG targetLengthInBytes,
                                                            LONG sourceProbeOffset, ULONG minAcceptScore,
                                                            LONG minMatchingTicks, ULONG lowFreqNonLowBitCount,
                                                            LONG lowFreqNonLowMinTicks, LONG* matchSourceTickOffset,
                                                            LONG* matchSourceTicks, LONG* matchTargetTickOffset,
                                                            LONG* matchTargetTicks, VARIANT* matchDetails,
                                                            ULONG* score) override;
    // Pairs with UnorderedCompareBytesByBitCountReturnDetails, the only other member taking both
    // aMinAcceptBlockBitCount and details.
    STDMETHOD(UnorderedCompareBytesByBitCountReturnDetailsForScript)(
        SAFEARRAY* source, LONG sourceLengthInBytes, SAFEARRAY* target, LONG targetLengthInBytes,
        LONG sourceProbeOffset, ULONG aMinAcceptBlockBitCount, LONG minMatchingTicks, ULONG lowFreqNonLowBitCount,
        LONG lowFreqNonLowMinTicks, LONG aMaxUnorderedDisorder, LONG* matchSourceTickOffset, LONG* matchSourceTicks,
        LONG* matchTargetTickOffset, LONG* matchTargetTicks, VARIANT* matchDetails, ULONG* score) override;
    STDMETHOD(CompareBytesByBitCountForScript)(SAFEARRAY* source, LONG sourceLengthInBytes, SAFEARRAY* target,
                                               LONG targetLengthInBytes, LONG sourceProbeOffset, ULONG minAcceptScore,
                                               LONG minMatchingTicks, ULONG lowFreqNonLowBitCount,
                                               LONG lowFreqNonLowMinTicks, LONG* matchSourceTickOffset,
                                               LONG* matchSourceTicks, LONG* matchTargetTickOffset,
                                               LONG* matchTargetTicks, ULONG* score) override;
    STDMETHOD(CompareBytesByBitCountWithPursueForScript)(SAFEARRAY* source, LONG sourceLengthInBytes,
                                                         SAFEARRAY* target, LONG targetLengthInBytes,
                                                         LONG sourceProbeOffset, ULONG minPursueScore,
                                                         ULONG minAcceptScore, LONG minMatchingTicks,
                                                         ULONG lowFreqNonLowBitCount, LONG lowFreqNonLowMinTicks,
                                                         LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                                                         LONG* matchTargetTickOffset, LONG* matchTargetTicks,
                                                         ULONG* score) override;
    STDMETHOD(CompareBytesByBitCountWithPursueReturnDetailsForScript)(
        SAFEARRAY* source, LONG sourceLengthInBytes, SAFEARRAY* target, LONG targetLengthInBytes,
        LONG sourceProbeOffset, ULONG minPursueScore, ULONG minAcceptScore, LONG minMatchingTicks,
        ULONG lowFreqNonLowBitCount, LONG lowFreqNonLowMinTicks, LONG* matchSourceTickOffset, LONG* matchSourceTicks,
        LONG* matchTargetTickOffset, LONG* matchTargetTicks, VARIANT* matchDetails, ULONG* score) override;

private:
    // The four families the public members fall into by parameter list. Unordered members take
    // aMaxUnorderedDisorder, and bit-count members take lowFreqNonLowBitCount. Compare,
    // CompareArraysAs and DetailsOnlyWhereWritten each take one.
    enum class Form { kOrdered, kOrderedBitCount, kUnordered, kUnorderedBitCount };

    // Collects the caller's out-pointers so one Compare call can write every result. Members with
    // no matchDetails parameter have nothing of their own to put in details.
    struct MatchOutputs {
        LONG* sourceTickOffset;
        LONG* sourceTicks;
        LONG* targetTickOffset;
        LONG* targetTicks;
        // Has the same type as the matchDetails parameter of the BYTE and SAFEARRAY members. The
        // script forms take a VARIANT there instead, which does not fit this field.
        LONG** details;
        // Holds the score pointer every comparison member takes. Self-similarity reports through
        // repetitions instead.
        ULONG* score;
    };

    // Takes the bundle by value and returns a bundle, so a caller must use the returned copy for
    // the change to take effect. Being static, it depends only on form and out.
    static MatchOutputs DetailsOnlyWhereWritten(Form form, MatchOutputs out);
    // Static and const, so it can act only through the pointers the bundle holds, not on the
    // bundle itself.
    static void ClearMatch(const MatchOutputs& out);
    // Runs one comparison on checked fingerprints and writes every output that was asked for.
    HRESULT Compare(Form form, const BYTE* source, int64_t sourceLength, const BYTE* target, int64_t targetLength,
                    CompareRequest request, const MatchOutputs& out);
    // Unlike Compare, which takes CompareRequest by value and so has its own copy to change, this
    // takes it by const reference. It has no length parameters because each SAFEARRAY carries its
    // bounds.
    HRESULT CompareArraysAs(Form form, SAFEARRAY* source, SAFEARRAY* target, const CompareRequest& request,
                            const MatchOutputs& out);
    // The int64_t length is wider than LONG, so a LONG length or a SAFEARRAY element count both
    // fit without truncation.
    HRESULT SanityCheck(const BYTE* afp, int64_t length);
    // Shares the pointer-and-64-bit-length input of SanityCheck. It writes its single result
    // through repetitions.
    HRESULT SelfSimilarity(const BYTE* source, int64_t length, ULONG minAcceptScore, ULONG* repetitions);
    // Returns hr itself, so a member can end with return Fail(text, hr). It always names
    // IID_IPrintmatch, including for failures in the script forms.
    static HRESULT Fail(const char16_t* text, HRESULT hr) { return Error(text, IID_IPrintmatch, hr); }
};

}  // namespace printmatch
