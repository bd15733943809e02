#include "WebServiceProxy.h"

#include "picklist/service_names.h"
#include "picklists/common/ResultReaders.h"

namespace {

_bstr_t B(const char16_t* text) { return _bstr_t(text); }

void FillUserInfo(IXMLDOMNode* result, UserInfo& info) {
    _bstr_t text;
    if (picklists::NamedValue(result, B(u"firstname"), text)) info.firstname = text;
    if (picklists::NamedValue(result, B(u"lastname"), text)) info.lastname = text;
    if (picklists::NamedValue(result, B(u"user_id"), text)) info.user_id = picklists::LeadingInteger(text);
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
    for (const auto& [name, member] : flags) picklists::NamedFlag(result, B(name), info.*member);
}

}  // namespace

WebServiceProxy::WebServiceProxy() { SetServiceNamespace(_bstr_t(kPickListServiceNamespace)); }

void WebServiceProxy::InsertUpdateAccountNote(LONG accountID, const _bstr_t& accountNote) {
    BeginCall(B(u"InsertUpdateAccountNote"));
    AddParameter(B(u"accountID"), accountID);
    AddParameter(B(u"accountNote"), accountNote);
    EndCall();
}

void WebServiceProxy::delete_account(LONG accountid) {
    BeginCall(B(u"delete_account"));
    AddParameter(B(u"accountid"), accountid);
    EndCall();
}

void WebServiceProxy::delete_account_and_record(LONG accountID, LONG replacementID) {
    BeginCall(B(u"delete_account_and_record"));
    AddParameter(B(u"accountID"), accountID);
    AddParameter(B(u"replacementID"), replacementID);
    EndCall();
}

void WebServiceProxy::edit_account_parent_class(const _bstr_t& account, LONG accountID, const _bstr_t& parent,
                                                LONG parentID, const _bstr_t& classname, LONG classID) {
    BeginCall(B(u"edit_account_parent_class"));
    AddParameter(B(u"account"), account);
    AddParameter(B(u"accountID"), accountID);
    AddParameter(B(u"parent"), parent);
    AddParameter(B(u"parentID"), parentID);
    AddParameter(B(u"classname"), classname);
    AddParameter(B(u"classID"), classID);
    EndCall();
}

void WebServiceProxy::set_reviewed(LONG accountid, BYTE reviewed) {
    BeginCall(B(u"set_reviewed"));
    AddParameter(B(u"accountid"), accountid);
    AddParameter(B(u"reviewed"), reviewed);
    EndCall();
}

#define SPOT_TEXT_OPERATION(operation, parameter)                      \
    XmlNodePtr WebServiceProxy::operation(const _bstr_t& value) {      \
        BeginCall(B(u"" #operation));                                  \
        AddParameter(B(u"" #parameter), value);                        \
        EndCall();                                                     \
        return GetResult();                                            \
    }
#define SPOT_ID_OPERATION(operation, parameter)                        \
    XmlNodePtr WebServiceProxy::operation(LONG value) {                \
        BeginCall(B(u"" #operation));                                  \
        AddParameter(B(u"" #parameter), value);                        \
        EndCall();                                                     \
        return GetResult();                                            \
    }
#define SPOT_PLAIN_OPERATION(operation)                                \
    XmlNodePtr WebServiceProxy::operation() {                          \
        BeginCall(B(u"" #operation));                                  \
        EndCall();                                                     \
        return GetResult();                                            \
    }

SPOT_TEXT_OPERATION(FindAccountLike, accountName)
SPOT_TEXT_OPERATION(FindAccountParentClass, accountName)
SPOT_TEXT_OPERATION(FindClassLike, className)
SPOT_TEXT_OPERATION(FindOneAccountLike, accountName)
SPOT_TEXT_OPERATION(FindOneClassLike, className)
SPOT_TEXT_OPERATION(FindOneParentLike, parentName)
SPOT_TEXT_OPERATION(FindParentLike, parentName)
SPOT_TEXT_OPERATION(GetAccountNote, accountName)
SPOT_TEXT_OPERATION(GetAccountParentClassMultipleSpots, accountIDString)
SPOT_PLAIN_OPERATION(GetAllConfigurationVariables)
SPOT_TEXT_OPERATION(GetConfigurationVariable, name)
SPOT_PLAIN_OPERATION(GetSpotTitleTableSizes)
SPOT_ID_OPERATION(get_account_and_parent_and_class_for_spot, accountID)
SPOT_ID_OPERATION(get_account_for_spot, accountID)
SPOT_PLAIN_OPERATION(get_all_markets)
SPOT_TEXT_OPERATION(get_all_matches_for_account, accountName)
SPOT_TEXT_OPERATION(get_all_matches_for_class, className)
SPOT_TEXT_OPERATION(get_all_matches_for_parent, parentName)
SPOT_ID_OPERATION(get_class_for_spot, accountID)
SPOT_ID_OPERATION(get_parent_for_spot, accountID)
SPOT_ID_OPERATION(get_unreviewed, max_row_count)

XmlNodePtr WebServiceProxy::GetInfoAccountParentClass3(const _bstr_t& accountName, const _bstr_t& parentName,
                                                       const _bstr_t& className, LONG market_id,
                                                       const _bstr_t& strMarketIDs) {
    BeginCall(B(u"GetInfoAccountParentClass3"));
    AddParameter(B(u"accountName"), accountName);
    AddParameter(B(u"parentName"), parentName);
    AddParameter(B(u"className"), className);
    AddParameter(B(u"market_id"), market_id);
    AddParameter(B(u"strMarketIDs"), strMarketIDs);
    EndCall();
    return GetResult();
}

XmlNodePtr WebServiceProxy::SearchByIDAndData(const _bstr_t& accountid, const _bstr_t& orvixaccount,
                                              const _bstr_t& orvixparent, const _bstr_t& orvixclass) {
    BeginCall(B(u"SearchByIDAndData"));
    AddParameter(B(u"accountid"), accountid);
    AddParameter(B(u"orvixaccount"), orvixaccount);
    AddParameter(B(u"orvixparent"), orvixparent);
    AddParameter(B(u"orvixclass"), orvixclass);
    EndCall();
    return GetResult();
}

XmlNodePtr WebServiceProxy::get_accountID_for_account_and_parent_and_class(const _bstr_t& accountName,
                                                                          const _bstr_t& parentName,
                                                                          const _bstr_t& className) {
    BeginCall(B(u"get_accountID_for_account_and_parent_and_class"));
    AddParameter(B(u"accountName"), accountName);
    AddParameter(B(u"parentName"), parentName);
    AddParameter(B(u"className"), className);
    EndCall();
    return GetResult();
}

XmlNodePtr WebServiceProxy::insert_account_parent_class(const _bstr_t& accountName, LONG accountID,
                                                        const _bstr_t& parentName, LONG parentID,
                                                        const _bstr_t& className, LONG classID) {
    BeginCall(B(u"insert_account_parent_class"));
    AddParameter(B(u"accountName"), accountName);
    AddParameter(B(u"accountID"), accountID);
    AddParameter(B(u"parentName"), parentName);
    AddParameter(B(u"parentID"), parentID);
    AddParameter(B(u"className"), className);
    AddParameter(B(u"classID"), classID);
    EndCall();
    return GetResult();
}

XmlNodePtr WebServiceProxy::get_user_info() {
    BeginCall(B(u"get_user_info"));
    AddParameter(B(u"userName2"), UserName());
    EndCall();
    return GetResult();
}

XmlNodePtr WebServiceProxy::get_user_info(const _bstr_t& userName, const _bstr_t& password) {
    const _bstr_t keptUser = UserName();
    const _bstr_t keptPassword = Password();
    SetUserName(userName);
    SetPassword(password);
    try {
        XmlNodePtr result = get_user_info();
        SetUserName(keptUser);
        SetPassword(keptPassword);
        return result;
    } catch (...) {
        SetUserName(keptUser);
        SetPassword(keptPassword);
        throw;
    }
}

bool WebServiceProxy::ReadUserInfo(UserInfo& info) {
    try {
        const XmlNodePtr result = get_user_info();
        FillUserInfo(result, info);
        return true;
    } catch (...) {
        return false;
    }
}

bool WebServiceProxy::ReadUserInfoAs(const _bstr_t& userName, const _bstr_t& password, UserInfo& info) {
    try {
        const XmlNodePtr result = get_user_info(userName, password);
        FillUserInfo(result, info);
        return true;
    } catch (...) {
        return false;
    }
}
