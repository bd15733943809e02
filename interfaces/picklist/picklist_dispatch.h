/*
 * Builds the automation dispatch table for ISonitrakPickList, so that IDispatch callers reach the
 * same vtable members of either pick-list plug-in. Each entry pairs a member pointer with a DISPID
 * and a name. A renamed or removed interface member therefore fails to compile here instead of
 * silently going out of step. Properties appear as separate get and put entries under one id and
 * one bare name, without the get_/put_ prefix. The table is a constant array and holds no state.
 */
#pragma once
// The "Chooserdefs" type library: the dispatch table of ISonitrakPickList, so scripts and hosts
// can call either plug-in by DISPID or by name. Members are numbered from 1 in the interface's
// order, a property's get and put sharing one id. The three members that hand arrays through
// raw pointers (GetUnreviewed, GetAllFieldsOfOneElement, GetFieldsOfMultipleElements) have no
// automation form and are reached through the vtable only.
#include "dispatch_table.h"
#include "picklist/picklist.h"

namespace picklist_dispatch {

// Passed only to the members that have out parameters. The five methods with only in parameters
// (InitParameter, Delete, SetReviewed, DeleteAndRecord, ChangeElementField) are listed without it,
// and property gets and puts never take it. A new member with an out parameter should get it to
// match the rest.
inline constexpr platform::DispatchOptions kRetval{.retval = true};
using P = ISonitrakPickList;

// The ids follow the interface order, so the gaps are deliberate. Id 8 (GetUnreviewed), 10
// (GetAllFieldsOfOneElement) and 17 (GetFieldsOfMultipleElements) are skipped, and the ids after
// them keep their places. Closing a gap would shift every later DISPID that existing script
// callers rely on. BroadcastTime and ElementTime name VT_DATE explicitly, by reference for the
// get, because DATE is a plain double in C++. Its type alone does not say it is a date.
inline constexpr platform::DispatchMember kPickListMembers[] = {
    platform::DispMethod<&P::InitParameter>(1, u"InitParameter"),
    platform::DispMethod<&P::SelectElement>(2, u"SelectElement", kRetval),
    platform::DispMethod<&P::EditElement>(3, u"EditElement", kRetval),
    platform::DispMethod<&P::GetElementFieldCount>(4, u"GetElementFieldCount", kRetval),
    platform::DispMethod<&P::GetElementFieldName>(5, u"GetElementFieldName", kRetval),
    platform::DispMethod<&P::GetElementFieldValue>(6, u"GetElementFieldValue", kRetval),
    platform::DispMethod<&P::Delete>(7, u"Delete"),
    platform::DispMethod<&P::SetReviewed>(9, u"SetReviewed"),
    platform::DispGet<&P::get_wsSite>(11, u"wsSite"),
    platform::DispPut<&P::put_wsSite>(11, u"wsSite"),
    platform::DispGet<&P::get_wsUserName>(12, u"wsUserName"),
    platform::DispPut<&P::put_wsUserName>(12, u"wsUserName"),
    platform::DispGet<&P::get_wsPassword>(13, u"wsPassword"),
    platform::DispPut<&P::put_wsPassword>(13, u"wsPassword"),
    platform::DispMethod<&P::CreateElementForUnknown>(14, u"CreateElementForUnknown", kRetval),
    platform::DispMethod<&P::SearchByIDAndData>(15, u"SearchByIDAndData", kRetval),
    platform::DispMethod<&P::EditElementFields>(16, u"EditElementFields", kRetval),
    platform::DispGet<&P::get_EnableTitleCreation>(18, u"EnableTitleCreation"),
    platform::DispPut<&P::put_EnableTitleCreation>(18, u"EnableTitleCreation"),
    platform::DispGet<&P::get_EnableTitling>(19, u"EnableTitling"),
    platform::DispPut<&P::put_EnableTitling>(19, u"EnableTitling"),
    platform::DispGet<&P::get_PlaybackRegionDescription>(20, u"PlaybackRegionDescription"),
    platform::DispPut<&P::put_PlaybackRegionDescription>(20, u"PlaybackRegionDescription"),
    platform::DispGet<&P::get_BroadcastTime, VT_DATE | VT_BYREF>(21, u"BroadcastTime"),
    platform::DispPut<&P::put_BroadcastTime, VT_DATE>(21, u"BroadcastTime"),
    platform::DispGet<&P::get_ElementTime, VT_DATE | VT_BYREF>(22, u"ElementTime"),
    platform::DispPut<&P::put_ElementTime, VT_DATE>(22, u"ElementTime"),
    platform::DispMethod<&P::DeleteAndRecord>(23, u"DeleteAndRecord"),
    platform::DispMethod<&P::ChangeElementField>(24, u"ChangeElementField"),
    platform::DispGet<&P::get_EnableClassCreation>(25, u"EnableClassCreation"),
    platform::DispPut<&P::put_EnableClassCreation>(25, u"EnableClassCreation"),
    platform::DispGet<&P::get_EnableSkipForSession>(26, u"EnableSkipForSession"),
    platform::DispPut<&P::put_EnableSkipForSession>(26, u"EnableSkipForSession"),
    platform::DispMethod<&P::SelectElementWithFormat>(27, u"SelectElementWithFormat", kRetval),
    platform::DispMethod<&P::EditElementWithFormat>(28, u"EditElementWithFormat", kRetval),
    platform::DispGet<&P::get_EnableGoBack>(29, u"EnableGoBack"),
    platform::DispPut<&P::put_EnableGoBack>(29, u"EnableGoBack"),
    platform::DispMethod<&P::PromptEditElement>(30, u"PromptEditElement", kRetval),
    platform::DispMethod<&P::PromptEditElementWithFormat>(31, u"PromptEditElementWithFormat", kRetval),
    platform::DispGet<&P::get_EnablePlayback>(32, u"EnablePlayback"),
    platform::DispPut<&P::put_EnablePlayback>(32, u"EnablePlayback"),
    platform::DispGet<&P::get_EnableChange>(33, u"EnableChange"),
    platform::DispPut<&P::put_EnableChange>(33, u"EnableChange"),
    platform::DispGet<&P::get_IsDR>(34, u"IsDR"),
    platform::DispPut<&P::put_IsDR>(34, u"IsDR"),
    platform::DispGet<&P::get_AudioTrackMapID>(35, u"AudioTrackMapID"),
    platform::DispPut<&P::put_AudioTrackMapID>(35, u"AudioTrackMapID"),
    platform::DispGet<&P::get_PromptForDR>(36, u"PromptForDR"),
    platform::DispPut<&P::put_PromptForDR>(36, u"PromptForDR"),
    platform::DispMethod<&P::SelectElementInMarket>(37, u"SelectElementInMarket", kRetval),
    platform::DispMethod<&P::EditElementInMarket>(38, u"EditElementInMarket", kRetval),
    platform::DispMethod<&P::CreateElementForUnknownInMarket>(39, u"CreateElementForUnknownInMarket", kRetval),
    platform::DispMethod<&P::PromptEditElementInMarket>(40, u"PromptEditElementInMarket", kRetval),
    platform::DispMethod<&P::EditElementInMarkets>(41, u"EditElementInMarkets", kRetval),
    platform::DispMethod<&P::PromptEditElementInMarkets>(42, u"PromptEditElementInMarkets", kRetval),
};

}  // namespace picklist_dispatch
