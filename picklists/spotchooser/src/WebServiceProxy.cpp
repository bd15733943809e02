/*
 * Gives each service operation a typed member that forwards to Call (no result) or Ask (an XML
 * result), passing the operation name followed by parameter name and value pairs. The constructor
 * sets the service namespace before any call is made. The user-info members build on
 * get_user_info. One variant swaps in other credentials for a single call and then restores them.
 * The Read members turn the reply into a UserInfo and report failure as false instead of throwing.
 */
#include "WebServiceProxy.h"

#include "picklist/service_names.h"
#include "picklists/common/ResultReaders.h"

namespace {

// Turns the literal field names passed to the readers into _bstr_t.
_bstr_t B(const char16_t* text) { return _bstr_t(text); }

// Fields absent from the reply leave `info` as it was, so the caller's defaults survive.
void FillUserInfo(IXMLDOMNode* result, UserInfo& info) {
    _bstr_t text;
    if (picklists::NamedValue(result, B(u"firstname"), text)) info.firstname = text;
    if (picklists::NamedValue(result, B(u"lastname"), text)) info.lastname = text;
    // Only the leading integer of the user_id text is kept.
    if (picklists::NamedValue(result, B(u"user_id"), text)) info.user_id = picklists::LeadingInteger(text);
    // Each pair maps a reply field name to the UserInfo byte it fills, so adding a flag needs only
    // a new entry here.
    const std::pair<const char16_t*, BYTE UserInfo::*> flags[] = {
        {u"EnableProgrammingTitleCreation", &UserInfo::EnableProgrammingTitleCreation},
        {u"EnableSpotTitleCreation", &UserInfo::EnableSpotTitleCreation},
        {u"EnableCleanupTitles", &UserInfo::EnableCleanupTitles},
        {u"EnableVerifyMusic", &UserInfo::EnableVerifyMusic},
        {u"EnableVerifySpots", &UserInfo::EnableVerifySpots},
        {u"EnableVerifyJunk", &UserInfo::EnableVerifyJunk},
        {u"EnableVerifyVerifier", &UserInfo::EnableVerifyVerifier},
        {u"EnableAltFingerprinting", &UserInfo::EnableAltFingerprinting},
        {u"EnableImportEdit", &UserInfo::EnableImportEdit},
        {u"EnableDayViewTitling", &UserInfo::EnableDayViewTitling},
    };
    // NamedFlag reaches each byte of `info` through its pointer-to-member.
    for (const auto& [name, member] : flags) picklists::NamedFlag(result, B(name), info.*member);
}

}  // namespace

// The namespace is set first so that every later Call or Ask is made against it.
WebServiceProxy::WebServiceProxy() { SetServiceNamespace(_bstr_t(kPickListServiceNamespace)); }

void WebServiceProxy::InsertUpdateAccountNote(LONG accountID, const _bstr_t& accountNote) {
    // Parameter names are sent with the exact casing the service uses, for example accountID here
    // but accountid in delete_account.
    Call(u"InsertUpdateAccountNote", u"accountID", accountID, u"accountNote", accountNote);
}

void WebServiceProxy::delete_account(LONG accountid) { Call(u"delete_account", u"accountid", accountid); }

void WebServiceProxy::delete_account_and_record(LONG accountID, LONG replacementID) {
    Call(u"delete_account_and_record", u"accountID", accountID, u"replacementID", replacementID);
}

void WebServiceProxy::edit_account_parent_class(const _bstr_t& account, LONG accountID, const _bstr_t& parent,
                                                LONG parentID, const _bstr_t& classname, LONG classID) {
    Call(u"edit_account_parent_class", u"account", account, u"accountID", accountID, u"parent", parent,
         u"parentID", parentID, u"classname", classname, u"classID", classID);
}

void WebServiceProxy::set_reviewed(LONG accountid, BYTE reviewed) {
    Call(u"set_reviewed", u"accountid", accountid, u"reviewed", reviewed);
}

XmlNodePtr WebServiceProxy::FindAccountLike(const _bstr_t& accountName) {
    return Ask(u"FindAccountLike", u"accountName", accountName);
}

XmlNodePtr WebServiceProxy::FindAccountParentClass(const _bstr_t& accountName) {
    return Ask(u"FindAccountParentClass", u"accountName", accountName);
}

XmlNodePtr WebServiceProxy::FindClassLike(const _bstr_t& className) {
    return Ask(u"FindClassLike", u"className", className);
}

XmlNodePtr WebServiceProxy::FindOneAccountLike(const _bstr_t& accountName) {
    return Ask(u"FindOneAccountLike", u"accountName", accountName);
}

XmlNodePtr WebServiceProxy::FindOneClassLike(const _bstr_t& className) {
    return Ask(u"FindOneClassLike", u"className", className);
}

XmlNodePtr WebServiceProxy::FindOneParentLike(const _bstr_t& parentName) {
    return Ask(u"FindOneParentLike", u"parentName", parentName);
}

XmlNodePtr WebServiceProxy::FindParentLike(const _bstr_t& parentName) {
    return Ask(u"FindParentLike", u"parentName", parentName);
}

XmlNodePtr WebServiceProxy::GetAccountNote(const _bstr_t& accountName) {
    return Ask(u"GetAccountNote", u"accountName", accountName);
}

// The argument is one string of ids, as built by GetFieldsOfMultipleElements, not a list.
XmlNodePtr WebServiceProxy::GetAccountParentClassMultipleSpots(const _bstr_t& accountIDString) {
    return Ask(u"GetAccountParentClassMultipleSpots", u"accountIDString", accountIDString);
}

XmlNodePtr WebServiceProxy::GetAllConfigurationVariables() { return Ask(u"GetAllConfigurationVariables"); }
XmlNodePtr WebServiceProxy::GetConfigurationVariable(const _bstr_t& name) {
    return Ask(u"GetConfigurationVariable", u"name", name);
}

XmlNodePtr WebServiceProxy::GetSpotTitleTableSizes() { return Ask(u"GetSpotTitleTableSizes"); }
XmlNodePtr WebServiceProxy::get_account_and_parent_and_class_for_spot(LONG accountID) {
    return Ask(u"get_account_and_parent_and_class_for_spot", u"accountID", accountID);
}

XmlNodePtr WebServiceProxy::get_account_for_spot(LONG accountID) {
    return Ask(u"get_account_for_spot", u"accountID", accountID);
}

XmlNodePtr WebServiceProxy::get_all_markets() { return Ask(u"get_all_markets"); }
XmlNodePtr WebServiceProxy::get_all_matches_for_account(const _bstr_t& accountName) {
    return Ask(u"get_all_matches_for_account", u"accountName", accountName);
}

XmlNodePtr WebServiceProxy::get_all_matches_for_class(const _bstr_t& className) {
    return Ask(u"get_all_matches_for_class", u"className", className);
}

XmlNodePtr WebServiceProxy::get_all_matches_for_parent(const _bstr_t& parentName) {
    return Ask(u"get_all_matches_for_parent", u"parentName", parentName);
}

XmlNodePtr WebServiceProxy::get_class_for_spot(LONG accountID) {
    return Ask(u"get_class_for_spot", u"accountID", accountID);
}

XmlNodePtr WebServiceProxy::get_parent_for_spot(LONG accountID) {
    return Ask(u"get_parent_for_spot", u"accountID", accountID);
}

// max_row_count is sent as given; the data members pass 0.
XmlNodePtr WebServiceProxy::get_unreviewed(LONG max_row_count) {
    return Ask(u"get_unreviewed", u"max_row_count", max_row_count);
}

XmlNodePtr WebServiceProxy::GetInfoAccountParentClass3(const _bstr_t& accountName, const _bstr_t& parentName,
                                                       const _bstr_t& className, LONG market_id,
                                                       const _bstr_t& strMarketIDs) {
    return Ask(u"GetInfoAccountParentClass3", u"accountName", accountName, u"parentName", parentName,
               u"className", className, u"market_id", market_id, u"strMarketIDs", strMarketIDs);
}

XmlNodePtr WebServiceProxy::SearchByIDAndData(const _bstr_t& accountid, const _bstr_t& orvixaccount,
                                              const _bstr_t& orvixparent, const _bstr_t& orvixclass) {
    return Ask(u"SearchByIDAndData", u"accountid", accountid, u"orvixaccount", orvixaccount,
               u"orvixparent", orvixparent, u"orvixclass", orvixclass);
}

XmlNodePtr WebServiceProxy::get_accountID_for_account_and_parent_and_class(const _bstr_t& accountName,
                                                                          const _bstr_t& parentName,
                                                                          const _bstr_t& className) {
    return Ask(u"get_accountID_for_account_and_parent_and_class", u"accountName", accountName,
               u"parentName", parentName, u"className", className);
}

XmlNodePtr WebServiceProxy::insert_account_parent_class(const _bstr_t& accountName, LONG accountID,
                                                        const _bstr_t& parentName, LONG parentID,
                                                        const _bstr_t& className, LONG classID) {
    return Ask(u"insert_account_parent_class", u"accountName", accountName, u"accountID", accountID,
               u"parentName", parentName, u"parentID", parentID, u"className", className, u"classID", classID);
}

// Sends the proxy's current user name as the userName2 parameter.
XmlNodePtr WebServiceProxy::get_user_info() { return Ask(u"get_user_info", u"userName2", UserName()); }

XmlNodePtr WebServiceProxy::get_user_info(const _bstr_t& userName, const _bstr_t& password) {
    // The current credentials are kept so they can be restored whether the call returns or throws.
    const _bstr_t keptUser = UserName();
    const _bstr_t keptPassword = Password();
    SetUserName(userName);
    SetPassword(password);
    try {
        XmlNodePtr result = get_user_info();
        // Restored before returning, so later calls run as the original user again.
        SetUserName(keptUser);
        SetPassword(keptPassword);
        return result;
    } catch (...) {
        SetUserName(keptUser);
        SetPassword(keptPassword);
        throw;
    }
}

// Any failure, whether in the call or while reading the reply, becomes false, and `info` may
// already be partly filled by then.
bool WebServiceProxy::ReadUserInfo(UserInfo& info) {
    try {
        const XmlNodePtr result = get_user_info();
        FillUserInfo(result, info);
        return true;
    } catch (...) {
        return false;
    }
}

// Works like ReadUserInfo, but with the given credentials for this one call.
bool WebServiceProxy::ReadUserInfoAs(const _bstr_t& userName, const _bstr_t& password, UserInfo& info) {
    try {
        const XmlNodePtr result = get_user_info(userName, password);
        FillUserInfo(result, info);
        return true;
    } catch (...) {
        return false;
    }
}
