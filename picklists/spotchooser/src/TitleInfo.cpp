#include "TitleInfo.h"

#include "picklists/common/ResultReaders.h"

namespace spotchooser {

void TitleInfo::Read(IXMLDOMNode* answer) {
    auto text = [&](const char16_t* name, std::u16string& value) {
        _bstr_t b;
        if (picklists::NamedValue(answer, _bstr_t(name), b))
            value = b.length() ? std::u16string(static_cast<const WCHAR*>(b)) : std::u16string();
    };
    auto flag = [&](const char16_t* name, bool& value) {
        _bstr_t b;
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

}  // namespace spotchooser
