#pragma once
// What the spot service says of a typed account, parent and class (GetInfoAccountParentClass3),
// read by node name: both spot dialogs' OK checks decide from it.
#include <string>

#include "TitleText.h"
#include "WebServiceProxy.h"
#include "winuser.h"

namespace spotchooser {

struct TitleInfo {
    std::u16string accountDB, parentDB, classDB, word, abbreviation, mergedAccount, mergedParent, mergedClass;
    bool newAccount = false, newParent = false, newClass = false, changedParent = false, changedClass = false;
    bool changedParentCase = false, changedClassCase = false, wordInAccount = false, wordInParent = false;
    bool drCategory = false, accountMarketOK = true;

    // A missing element leaves its default; a flag is true unless it reads "false".
    void Read(IXMLDOMNode* answer);
};

// The steps both dialogs' OK checks take first on a complete title, whatever their own rules: the
// service's facts about it (a failed read is said), an account the market refuses, and a merged
// title offered in its place. Go: the check goes on with `info`. Stop: the dialog stays as it
// is. TakeMerged: the reviewer chose the merged title, which the dialog writes into its edits.
enum class TitleInfoStep { Go, Stop, TakeMerged };
TitleInfoStep CheckTitleInfo(HWND dialog, WebServiceProxy& service, const std::u16string values[3], LONG marketId,
                             const std::u16string& marketIds, TitleInfo& info);

// Account names as the service compares them: case-blind.
inline bool EqualIgnoringCase(const std::u16string& a, const std::u16string& b) {
    return a.size() == b.size() && picklists::StartsWithIgnoringCase(a, b);
}

}  // namespace spotchooser
