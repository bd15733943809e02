/*
 * Fills a TitleInfo from the service's answer by node name and runs the first steps of a spot
 * dialog's OK check: ask the service, refuse an account the market refuses, and offer a merged
 * title. Read only overwrites what the answer names, so any field whose node is missing keeps the
 * value the caller's TitleInfo already held.
 */
#include "TitleInfo.h"

#include "picklists/common/ResultReaders.h"

namespace spotchooser {

void TitleInfo::Read(IXMLDOMNode* answer) {
    // An empty value stores an empty string; a node that is not found leaves the field untouched.
    auto text = [&](const char16_t* name, std::u16string& value) {
        _bstr_t b;
        if (picklists::NamedValue(answer, _bstr_t(name), b))
            value = b.length() ? std::u16string(static_cast<const WCHAR*>(b)) : std::u16string();
    };
    auto flag = [&](const char16_t* name, bool& value) {
        _bstr_t b;
        // An empty value counts as true; only a value equal to "false" makes the flag false.
        if (picklists::NamedValue(answer, _bstr_t(name), b)) value = !(b.length() && b == _bstr_t(u"false"));
    };
    text(u"accountNameDB", accountDB);
    text(u"parentNameDB", parentDB);
    text(u"classNameDB", classDB);
    flag(u"newAccount", newAccount);
    flag(u"newParent", newParent);
    flag(u"newClass", newClass);
    flag(u"changedParent", changedParent);
    flag(u"changedClass", changedClass);
    flag(u"changedParentCase", changedParentCase);
    flag(u"changedClassCase", changedClassCase);
    text(u"WordToAbbreviate", word);
    text(u"WordAbbreviation", abbreviation);
    flag(u"WordInAccount", wordInAccount);
    flag(u"WordInParent", wordInParent);
    flag(u"DRCategory", drCategory);
    text(u"mergedAccountName", mergedAccount);
    text(u"mergedParentName", mergedParent);
    text(u"mergedClassName", mergedClass);
    flag(u"accountMarketOK", accountMarketOK);
}

TitleInfoStep CheckTitleInfo(HWND dialog, WebServiceProxy& service, const std::u16string values[3], LONG marketId,
                             const std::u16string& marketIds, TitleInfo& info) {
    // Any exception, whether from the call or from reading its answer, ends in the no-information
    // message and Stop.
    try {
        info.Read(service.GetInfoAccountParentClass3(_bstr_t(values[0].c_str()), _bstr_t(values[1].c_str()),
                                                     _bstr_t(values[2].c_str()), marketId, _bstr_t(marketIds.c_str())));
    } catch (...) {
        ::MessageBoxW(dialog, kNoInfoText, u"", MB_OK);
        return TitleInfoStep::Stop;
    }
    // accountMarketOK starts true, so an answer without that node lets the account through.
    if (!info.accountMarketOK) {
        ::MessageBoxW(dialog, kMarketRefusedText, u"", MB_OK);
        return TitleInfoStep::Stop;
    }
    if (info.mergedAccount.empty()) return TitleInfoStep::Go;
    const int answer =
        ::MessageBoxW(dialog, MergedText(info.mergedAccount, info.mergedParent, info.mergedClass).c_str(), u"", MB_YESNOCANCEL);
    // Yes takes the merged title and No keeps the typed one. Cancel, or any other answer, stops.
    return answer == IDYES ? TitleInfoStep::TakeMerged : answer == IDNO ? TitleInfoStep::Go : TitleInfoStep::Stop;
}

}  // namespace spotchooser
