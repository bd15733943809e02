#pragma once
// What the spot service says of a typed account, parent and class (GetInfoAccountParentClass3),
// read by node name: both spot dialogs' OK checks decide from it.
#include <string>

#include "TitleText.h"
#include "WebServiceProxy.h"

namespace spotchooser {

struct TitleInfo {
    std::u16string accountDB, parentDB, classDB, word, abbreviation, mergedAccount, mergedParent, mergedClass;
    bool newAccount = false, newParent = false, newClass = false, changedParent = false, changedClass = false;
    bool changedParentCase = false, changedClassCase = false, wordInAccount = false, wordInParent = false;
    bool drCategory = false, accountMarketOK = true;

    // A missing element leaves its default; a flag is true unless it reads "false".
    void Read(IXMLDOMNode* answer);
};

// Account names as the service compares them: case-blind.
inline bool EqualIgnoringCase(const std::u16string& a, const std::u16string& b) {
    return a.size() == b.size() && StartsWithIgnoringCase(a, b);
}

}  // namespace spotchooser
