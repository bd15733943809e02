#pragma once
// Texts both spot dialogs share: the title normaliser, the LIKE escaping of look-up patterns,
// the titling state, the element-time label, and the messages of the OK checks.
#include <string>

#include "oleauto.h"
#include "picklists/common/DialogText.h"

namespace spotchooser {

// TAB to blank, trailing then leading white space trimmed, runs of blanks made one.
std::u16string NormalizeTitle(std::u16string text);

// "[" -> "[[]", "%" -> "[%]", "_" -> "[_]", so typed text matches literally in a LIKE pattern.
std::u16string EscapeLike(const std::u16string& text);

// "Fully Titled", "Partially Titled" or "Not Titled" for the three normalised texts.
const char16_t* TitlingState(const std::u16string& account, const std::u16string& parent, const std::u16string& klass);


// The confirmation asked before an existing title record is changed.
std::u16string TitleChangeText(const std::u16string captions[3], const std::u16string current[3],
                               const std::u16string proposed[3]);

inline constexpr char16_t kNonTypicalText[] = u"The Account or Parent or Class name begins with a non-typical character. Continue?";
inline constexpr char16_t kBlankText[] = u"Account and Parent and Class cannot be blank.";
inline constexpr char16_t kNoInfoText[] = u"Could not get information on the account/parent/class strings.";
inline constexpr char16_t kMarketRefusedText[] = u"This account is not permitted for this market.";
inline constexpr char16_t kMergedFormat[] =
    u"This account was merged into:\naccount %s\nparent %s\nclass %s\nWould you rather use account %s instead?\n"
    u"[Yes will change the account, parent, class strings.\nNo will continue with the account, parent, class you "
    u"entered.\nCancel will stop closing the dialog.]";
inline constexpr char16_t kNoTitleRightText[] =
    u"This user has not been given permission to create new titles. You must select from already existing titles.";
inline constexpr char16_t kNoClassRightText[] =
    u"This user has not been given permission to create new classes. You must select from already existing classes.";
inline constexpr char16_t kDirectResponseText[] = u"Is this a Direct Response Spot?";
inline constexpr char16_t kNonTypicalFirst[] = u"./\\?*0";

std::u16string MergedText(const std::u16string& account, const std::u16string& parent, const std::u16string& klass);
std::u16string AbbreviationText(bool inAccount, const std::u16string& word, const std::u16string& abbreviation);

}  // namespace spotchooser
