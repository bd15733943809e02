/*
 * Extends IPrintmatch with members a script can call in place of the byte-pointer ones. Each takes
 * a SAFEARRAY* where the byte form takes a byte pointer and a VARIANT* where it takes a LONG**
 * out, and keeps the argument order of the call its implementation makes to the byte form. A
 * length still follows each array and bounds how much of it is read. CPrintmatch implements each
 * one the same way: it checks each array against its length, clears the outputs when a check
 * fails, and then calls the byte form with the array's data. Detail arrays come back holding
 * matchTargetTicks longs, and probe arrays hold numberOfProbes longs.
 */
#pragma once
// The members IDispatch callers reach in place of those that take byte pointers or return
// arrays through LONG**. No VARIANT carries a bounded byte pointer or a pointer to a pointer, so
// for these members a caller passes a byte safe array (the length must lie within it) and gets
// arrays back as safe arrays of longs in a VARIANT (VT_EMPTY where the vtable form gives NULL).
// Each forwards to the IPrintmatch member of the same DISPID.
#include "printmatch/printmatch.h"

// These members follow IPrintmatch's in the vtable in declaration order, so a new member belongs
// at the end; moving one shifts every slot after it.
struct IPrintmatchScriptForms : IPrintmatch {
    // Both lengths are checked against their arrays before the comparison runs, and the four tick
    // outputs and score are zeroed when a check fails.
    STDMETHOD(CompareBytesForScript)(SAFEARRAY* source, LONG sourceLengthInBytes, SAFEARRAY* target,
                                     LONG targetLengthInBytes, LONG sourceProbeOffset, ULONG minPursueScore,
                                     ULONG minAcceptScore, LONG minMatchingTicks, ULONG lowFreqMaxBitsFilter,
                                     LONG lowFreqNonLowMinTicks, LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                                     LONG* matchTargetTickOffset, LONG* matchTargetTicks, ULONG* score) = 0;
    // matchDetails comes back holding matchTargetTicks longs and sits before score, matching the
    // byte form's order.
    STDMETHOD(CompareBytesReturnDetailsForScript)(SAFEARRAY* source, LONG sourceLengthInBytes, SAFEARRAY* target,
                                                  LONG targetLengthInBytes, LONG sourceProbeOffset,
                                                  ULONG minPursueScore, ULONG minAcceptScore, LONG minMatchingTicks,
                                                  ULONG lowFreqMaxBitsFilter, LONG lowFreqNonLowMinTicks,
                                                  LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                                                  LONG* matchTargetTickOffset, LONG* matchTargetTicks,
                                                  VARIANT* matchDetails, ULONG* score) = 0;
    // Returns only an HRESULT; a corrupt fingerprint is reported through error info.
    STDMETHOD(SanityCheckBytesForScript)(SAFEARRAY* afp, LONG afpLengthInBytes) = 0;
    // numberOfProbes gives the length of the array in probes; a null afp is accepted with length
    // 0.
    STDMETHOD(GetBestProbesAsBytesForScript)(SAFEARRAY* afp, LONG afpLengthInBytes, LONG maxProbesBack,
                                             VARIANT* probes, LONG* numberOfProbes) = 0;
    // Takes no pursue score, and aMaxUnorderedDisorder follows the low-frequency arguments.
    STDMETHOD(UnorderedCompareBytesForScript)(SAFEARRAY* source, LONG sourceLengthInBytes, SAFEARRAY* target,
                                              LONG targetLengthInBytes, LONG sourceProbeOffset, ULONG minAcceptScore,
                                              LONG minMatchingTicks, ULONG lowFreqMaxBitsFilter,
                                              LONG lowFreqNonLowMinTicks, LONG aMaxUnorderedDisorder,
                                              LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                                              LONG* matchTargetTickOffset, LONG* matchTargetTicks, ULONG* score) = 0;
    STDMETHOD(UnorderedCompareBytesReturnDetailsForScript)(SAFEARRAY* source, LONG sourceLengthInBytes,
                                                           SAFEARRAY* target, LONG targetLengthInBytes,
                                                           LONG sourceProbeOffset, ULONG minAcceptScore,
                                                           LONG minMatchingTicks, ULONG lowFreqMaxBitsFilter,
                                                           LONG lowFreqNonLowMinTicks, LONG aMaxUnorderedDisorder,
                                                           LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                                                           LONG* matchTargetTickOffset, LONG* matchTargetTicks,
                                                           VARIANT* matchDetails, ULONG* score) = 0;
    // repetitions is 0 after any failure, including a refused array.
    STDMETHOD(CalculateSelfSimilarityOfBytesForScript)(SAFEARRAY* source, LONG sourceLengthInBytes,
                                                       ULONG minAcceptScore, ULONG* repetitions) = 0;
    // Takes no pursue score; minAcceptScore serves as both scores when forwarded.
    STDMETHOD(CompareBytesByBitCountReturnDetailsForScript)(SAFEARRAY* source, LONG sourceLengthInBytes,
                                                            SAFEARRAY* target, LONG targetLengthInBytes,
                                                            LONG sourceProbeOffset, ULONG minAcceptScore,
                                                            LONG minMatchingTicks, ULONG lowFreqNonLowBitCount,
                                                            LONG lowFreqNonLowMinTicks, LONG* matchSourceTickOffset,
                                                            LONG* matchSourceTicks, LONG* matchTargetTickOffset,
                                                            LONG* matchTargetTicks, VARIANT* matchDetails,
                                                            ULONG* score) = 0;
    // aMinAcceptBlockBitCount stands where the ordered forms take minAcceptScore.
    STDMETHOD(UnorderedCompareBytesByBitCountReturnDetailsForScript)(
        SAFEARRAY* source, LONG sourceLengthInBytes, SAFEARRAY* target, LONG targetLengthInBytes,
        LONG sourceProbeOffset, ULONG aMinAcceptBlockBitCount, LONG minMatchingTicks, ULONG lowFreqNonLowBitCount,
        LONG lowFreqNonLowMinTicks, LONG aMaxUnorderedDisorder, LONG* matchSourceTickOffset, LONG* matchSourceTicks,
        LONG* matchTargetTickOffset, LONG* matchTargetTicks, VARIANT* matchDetails, ULONG* score) = 0;
    // The bit-count form without details; like the one above, it reuses minAcceptScore as the
    // pursue score.
    STDMETHOD(CompareBytesByBitCountForScript)(SAFEARRAY* source, LONG sourceLengthInBytes, SAFEARRAY* target,
                                               LONG targetLengthInBytes, LONG sourceProbeOffset, ULONG minAcceptScore,
                                               LONG minMatchingTicks, ULONG lowFreqNonLowBitCount,
                                               LONG lowFreqNonLowMinTicks, LONG* matchSourceTickOffset,
                                               LONG* matchSourceTicks, LONG* matchTargetTickOffset,
                                               LONG* matchTargetTicks, ULONG* score) = 0;
    STDMETHOD(CompareBytesByBitCountWithPursueForScript)(SAFEARRAY* source, LONG sourceLengthInBytes,
                                                         SAFEARRAY* target, LONG targetLengthInBytes,
                                                         LONG sourceProbeOffset, ULONG minPursueScore,
                                                         ULONG minAcceptScore, LONG minMatchingTicks,
                                                         ULONG lowFreqNonLowBitCount, LONG lowFreqNonLowMinTicks,
                                                         LONG* matchSourceTickOffset, LONG* matchSourceTicks,
                                                         LONG* matchTargetTickOffset, LONG* matchTargetTicks,
                                                         ULONG* score) = 0;
    // The fullest bit-count form, with separate pursue and accept scores and details returned in a
    // VARIANT.
    STDMETHOD(CompareBytesByBitCountWithPursueReturnDetailsForScript)(
        SAFEARRAY* source, LONG sourceLengthInBytes, SAFEARRAY* target, LONG targetLengthInBytes,
        LONG sourceProbeOffset, ULONG minPursueScore, ULONG minAcceptScore, LONG minMatchingTicks,
        ULONG lowFreqNonLowBitCount, LONG lowFreqNonLowMinTicks, LONG* matchSourceTickOffset, LONG* matchSourceTicks,
        LONG* matchTargetTickOffset, LONG* matchTargetTicks, VARIANT* matchDetails, ULONG* score) = 0;
};
