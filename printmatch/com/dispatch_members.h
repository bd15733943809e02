/*
 * Binds the dispatch IDs and names that a late-bound caller uses to IPrintmatch's member functions
 * and to the PrintmatchConstants values, all in one constexpr array. A name whose caller passes
 * byte pointers is bound to the IPrintmatchScriptForms method with the ForScript suffix. The BSTR
 * and safe-array forms are bound straight to IPrintmatch. Method IDs run from 1 to 21 without
 * gaps, and the constants take 0x40000000 through 0x40000015, so the two ranges cannot overlap. A
 * new entry needs an ID and a name that no entry here already uses.
 */
#pragma once
// IPrintmatch's dispatch table (its "type library"): the 21 members by DISPID and name, then the
// Constants module's published values from 0x40000000.
#include "dispatch_table.h"
#include "script_forms.h"

namespace printmatch {

using ScriptForms = IPrintmatchScriptForms;
namespace pc = PrintmatchConstants;
// These options have retval set. Every method entry passes them except SanityCheckBytes,
// SanityCheckBSTR, SanityCheckArray and GetBestProbesAsBytes, which keep the default options. A
// new method must choose between the two in the same way as its neighbours.
constexpr platform::DispatchOptions kRetval{.retval = true};

// Each entry gives the DISPID first, then the published name, then the target. The published name
// need not match the C++ name: ID 1, "CompareBytes", is served by CompareBytesForScript, and ID 12
// by UnorderedCompareBytesReturnDetailsForScript. The methods are listed in ID order and the 22
// constants follow, each exposing the value of the PrintmatchConstants member of the same name.
// Changing an ID or a name changes what a caller that binds by either one reaches.
inline constexpr platform::DispatchMember kPrintmatchMembers[] = {
    platform::DispMethod<&ScriptForms::CompareBytesForScript>(1, u"CompareBytes", kRetval),
    platform::DispMethod<&IPrintmatch::CompareBSTR>(2, u"CompareBSTR", kRetval),
    platform::DispMethod<&IPrintmatch::CompareArrays>(3, u"CompareArrays", kRetval),
    platform::DispMethod<&ScriptForms::CompareBytesReturnDetailsForScript>(4, u"CompareBytesReturnDetails", kRetval),
    platform::DispMethod<&ScriptForms::SanityCheckBytesForScript>(5, u"SanityCheckBytes"),
    platform::DispMethod<&IPrintmatch::SanityCheckBSTR>(6, u"SanityCheckBSTR"),
    platform::DispMethod<&IPrintmatch::SanityCheckArray>(7, u"SanityCheckArray"),
    platform::DispMethod<&ScriptForms::GetBestProbesAsBytesForScript>(8, u"GetBestProbesAsBytes"),
    platform::DispMethod<&IPrintmatch::GetBestProbesAsArray>(9, u"GetBestProbesAsArray", kRetval),
    platform::DispMethod<&ScriptForms::UnorderedCompareBytesForScript>(10, u"UnorderedCompareBytes", kRetval),
    platform::DispMethod<&IPrintmatch::UnorderedCompareArrays>(11, u"UnorderedCompareArrays", kRetval),
    platform::DispMethod<&ScriptForms::UnorderedCompareBytesReturnDetailsForScript>(12, u"UnorderedCompareBytesReturnDetails",
                                                                          kRetval),
    platform::DispMethod<&ScriptForms::CalculateSelfSimilarityOfBytesForScript>(13, u"CalculateSelfSimilarityOfBytes", kRetval),
    platform::DispMethod<&IPrintmatch::CalculateSelfSimilarityOfArray>(14, u"CalculateSelfSimilarityOfArray",
                                                                       kRetval),
    platform::DispMethod<&ScriptForms::CompareBytesByBitCountReturnDetailsForScript>(15, u"CompareBytesByBitCountReturnDetails",
                                                                           kRetval),
    platform::DispMethod<&IPrintmatch::CompareArraysByBitCount>(16, u"CompareArraysByBitCount", kRetval),
    platform::DispMethod<&IPrintmatch::UnorderedCompareArraysByBitCount>(17, u"UnorderedCompareArraysByBitCount",
                                                                         kRetval),
    platform::DispMethod<&ScriptForms::UnorderedCompareBytesByBitCountReturnDetailsForScript>(
        18, u"UnorderedCompareBytesByBitCountReturnDetails", kRetval),
    platform::DispMethod<&ScriptForms::CompareBytesByBitCountForScript>(19, u"CompareBytesByBitCount", kRetval),
    platform::DispMethod<&ScriptForms::CompareBytesByBitCountWithPursueForScript>(20, u"CompareBytesByBitCountWithPursue",
                                                                        kRetval),
    platform::DispMethod<&ScriptForms::CompareBytesByBitCountWithPursueReturnDetailsForScript>(
        21, u"CompareBytesByBitCountWithPursueReturnDetails", kRetval),

    platform::DispConstant(0x40000000, u"INFINITE_PASSES", pc::INFINITE_PASSES),
    platform::DispConstant(0x40000001, u"MAX_PASSES", pc::MAX_PASSES),
    platform::DispConstant(0x40000002, u"kTicksPerSecond_AFP", pc::kTicksPerSecond_AFP),
    platform::DispConstant(0x40000003, u"kTicksPerSecond_HDFP", pc::kTicksPerSecond_HDFP),
    platform::DispConstant(0x40000004, u"kAfpDefaultStrideLength", pc::kAfpDefaultStrideLength),
    platform::DispConstant(0x40000005, u"kAfpDefaultPursueThreshold", pc::kAfpDefaultPursueThreshold),
    platform::DispConstant(0x40000006, u"kAfpDefaultAcceptThreshold", pc::kAfpDefaultAcceptThreshold),
    platform::DispConstant(0x40000007, u"kAfpDefaultAcceptFraction", pc::kAfpDefaultAcceptFraction),
    platform::DispConstant(0x40000008, u"kAfpDefaultShortFingerprintAcceptThreshold",
                           pc::kAfpDefaultShortFingerprintAcceptThreshold),
    platform::DispConstant(0x40000009, u"kAfpDefaultShortFingerprintAcceptFraction",
                           pc::kAfpDefaultShortFingerprintAcceptFraction),
    platform::DispConstant(0x4000000A, u"kAfpDefaultXCheckVerifiedThreshold", pc::kAfpDefaultXCheckVerifiedThreshold),
    platform::DispConstant(0x4000000B, u"kAfpDefaultXCheckVerifiedFraction", pc::kAfpDefaultXCheckVerifiedFraction),
    platform::DispConstant(0x4000000C, u"kAfpDefaultXCheckShortFingerprintVerifiedThreshold",
                           pc::kAfpDefaultXCheckShortFingerprintVerifiedThreshold),
    platform::DispConstant(0x4000000D, u"kAfpDefaultXCheckShortFingerprintVerifiedFraction",
                           pc::kAfpDefaultXCheckShortFingerprintVerifiedFraction),
    platform::DispConstant(0x4000000E, u"kAfpDefaultCrosscheckMinDurationFraction",
                           pc::kAfpDefaultCrosscheckMinDurationFraction),
    platform::DispConstant(0x4000000F, u"kAfpDefaultCrosscheckShortMinDurationFraction",
                           pc::kAfpDefaultCrosscheckShortMinDurationFraction),
    platform::DispConstant(0x40000010, u"kAfpDefaultLowFreqMaxMatchFraction", pc::kAfpDefaultLowFreqMaxMatchFraction),
    platform::DispConstant(0x40000011, u"kAfpDefaultShortFingerprintLength", pc::kAfpDefaultShortFingerprintLength),
    platform::DispConstant(0x40000012, u"kAfpDefaultLowFreqMaxBitsFilter", pc::kAfpDefaultLowFreqMaxBitsFilter),
    platform::DispConstant(0x40000013, u"kAfpDefaultLowFreqNonLowMinLength", pc::kAfpDefaultLowFreqNonLowMinLength),
    platform::DispConstant(0x40000014, u"kAfpScale", pc::kAfpScale),
    platform::DispConstant(0x40000015, u"kAfpDefaultLowFreqNonLowBitCount", pc::kAfpDefaultLowFreqNonLowBitCount),
};

}  // namespace printmatch
