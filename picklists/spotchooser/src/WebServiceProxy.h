#pragma once
// The spot service's SOAP client: one method per operation, each sending its parameters in the
// service's order and handing back the reply's result element where the operation has one.
#include "picklists/common/WebServiceProxyBase.h"

// The record the two get_user_info readers fill; a member stays as it was when the reply
// lacks its element.
struct UserInfo {
    LONG user_id = 0;
    _bstr_t firstname;
    _bstr_t lastname;
    BYTE EnableProgrammingTitleCreation = 0;
    BYTE EnableSpotTitleCreation = 0;
    BYTE EnableCleanupTitles = 0;
    BYTE EnableVerifyMusic = 0;
    BYTE EnableVerifySpots = 0;
    BYTE EnableVerifyJunk = 0;
    BYTE EnableVerifyVerifier = 0;
    BYTE EnableAltFingerprinting = 0;
    BYTE EnableImportEdit = 0;
    BYTE EnableDayViewTitling = 0;
};

class WebServiceProxy : public WebServiceProxyBase {
public:
    WebServiceProxy();
    WebServiceProxy(const WebServiceProxy&) = default;
    ~WebServiceProxy() override = default;

    // Operations without a result.
    void InsertUpdateAccountNote(LONG accountID, const _bstr_t& accountNote);
    void delete_account(LONG accountid);
    void delete_account_and_record(LONG accountID, LONG replacementID);
    void edit_account_parent_class(const _bstr_t& account, LONG accountID, const _bstr_t& parent, LONG parentID,
                                   const _bstr_t& classname, LONG classID);
    void set_reviewed(LONG accountid, BYTE reviewed);

    // Operations with a result element.
    XmlNodePtr FindAccountLike(const _bstr_t& accountName);
    XmlNodePtr FindAccountParentClass(const _bstr_t& accountName);
    XmlNodePtr FindClassLike(const _bstr_t& className);
    XmlNodePtr FindOneAccountLike(const _bstr_t& accountName);
    XmlNodePtr FindOneClassLike(const _bstr_t& className);
    XmlNodePtr FindOneParentLike(const _bstr_t& parentName);
    XmlNodePtr FindParentLike(const _bstr_t& parentName);
    XmlNodePtr GetAccountNote(const _bstr_t& accountName);
    XmlNodePtr GetAccountParentClassMultipleSpots(const _bstr_t& accountIDString);
    XmlNodePtr GetAllConfigurationVariables();
    XmlNodePtr GetConfigurationVariable(const _bstr_t& name);
    XmlNodePtr GetInfoAccountParentClass3(const _bstr_t& accountName, const _bstr_t& parentName,
                                          const _bstr_t& className, LONG market_id, const _bstr_t& strMarketIDs);
    XmlNodePtr GetSpotTitleTableSizes();
    XmlNodePtr SearchByIDAndData(const _bstr_t& accountid, const _bstr_t& orvixaccount, const _bstr_t& orvixparent,
                                 const _bstr_t& orvixclass);
    XmlNodePtr get_accountID_for_account_and_parent_and_class(const _bstr_t& accountName, const _bstr_t& parentName,
                                                             const _bstr_t& className);
    XmlNodePtr get_account_and_parent_and_class_for_spot(LONG accountID);
    XmlNodePtr get_account_for_spot(LONG accountID);
    XmlNodePtr get_all_markets();
    XmlNodePtr get_all_matches_for_account(const _bstr_t& accountName);
    XmlNodePtr get_all_matches_for_class(const _bstr_t& className);
    XmlNodePtr get_all_matches_for_parent(const _bstr_t& parentName);
    XmlNodePtr get_class_for_spot(LONG accountID);
    XmlNodePtr get_parent_for_spot(LONG accountID);
    XmlNodePtr get_unreviewed(LONG max_row_count);
    XmlNodePtr get_user_info();
    // With other credentials; the proxy's own are put back afterwards, also after a failure.
    XmlNodePtr get_user_info(const _bstr_t& userName, const _bstr_t& password);
    XmlNodePtr insert_account_parent_class(const _bstr_t& accountName, LONG accountID, const _bstr_t& parentName,
                                           LONG parentID, const _bstr_t& className, LONG classID);

    // The readers: true, or false when the call or the reading failed (info may be partly filled).
    bool ReadUserInfo(UserInfo& info);
    bool ReadUserInfoAs(const _bstr_t& userName, const _bstr_t& password, UserInfo& info);
};
