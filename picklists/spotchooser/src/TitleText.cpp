/*
 * String helpers for the spot dialogs: they clean typed titles, escape them for LIKE patterns,
 * name the titling state, and build the texts of the OK-check messages from their parts. None of
 * them touches a window or the service.
 */
#include "TitleText.h"

#include <cmath>
#include <cwctype>

#include "wintext.h"
#include "wintime.h"

namespace spotchooser {
namespace {

bool IsWhite(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r'; }

}  // namespace

std::u16string NormalizeTitle(std::u16string text) {
    // Tabs become blanks first, so the trimming and the run-merging below treat them as blanks.
    for (auto& c : text)
        if (c == u'\t') c = u' ';
    std::size_t end = text.size();
    while (end > 0 && IsWhite(text[end - 1])) --end;
    std::size_t begin = 0;
    while (begin < end && IsWhite(text[begin])) ++begin;
    std::u16string out;
    out.reserve(end - begin);
    // Only blanks are merged; other white space inside the text stays. "\t A  b \n" trims to "A
    // b" and comes out as "A b".
    for (std::size_t i = begin; i < end; ++i) {
        if (text[i] == u' ' && !out.empty() && out.back() == u' ') continue;
        out += text[i];
    }
    return out;
}

std::u16string EscapeLike(const std::u16string& text) {
    std::u16string out;
    out.reserve(text.size() + 8);
    for (char16_t c : text) {
        // Each special character is wrapped in brackets, so "a_b" becomes "a[_]b".
        if (c == u'[')
            out += u"[[]";
        else if (c == u'%')
            out += u"[%]";
        else if (c == u'_')
            out += u"[_]";
        else
            out += c;
    }
    return out;
}

const char16_t* TitlingState(const std::u16string& account, const std::u16string& parent, const std::u16string& klass) {
    // Each non-empty text adds one; an account and a class with no parent give 2, which is
    // "Partially Titled".
    int filled = !account.empty() + !parent.empty() + !klass.empty();
    if (filled == 3) return u"Fully Titled";
    if (filled > 0) return u"Partially Titled";
    return u"Not Titled";
}

std::u16string TitleChangeText(const std::u16string captions[3], const std::u16string current[3],
                               const std::u16string proposed[3]) {
    std::u16string text = u"Warning: You are about to change an existing Spots title record:\n\n";
    for (int i = 0; i < 3; ++i) text += u"Current " + captions[i] + u": \t" + current[i] + u"\n";
    text += u"\n";
    // The current values come first, then the proposed ones, with a blank line between the groups.
    for (int i = 0; i < 3; ++i) text += u"New " + captions[i] + u": \t" + proposed[i] + u"\n";
    text += u"\nTo accept this change, click OK.\nTo reject this change and return to the record, click Cancel.\n";
    return text;
}

std::u16string MergedText(const std::u16string& account, const std::u16string& parent, const std::u16string& klass) {
    // The fourth copy of the account fills the format's last %s, the question whether to use that
    // account.
    const std::u16string values[4] = {account, parent, klass, account};
    std::u16string format = kMergedFormat, out;
    int next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // Only "%s" is replaced, and at most four times; a lone "%" is copied. Substituted names
        // are never rescanned because they go straight into out.
        if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's' && next < 4) {
            out += values[next++];
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

std::u16string AbbreviationText(bool inAccount, const std::u16string& word, const std::u16string& abbreviation) {
    // inAccount false means the word was found in the parent.
    std::u16string text = inAccount ? u"The account has a word or phrase that must be abbreviated. "
                                    : u"The parent has a word or phrase that must be abbreviated. ";
    return text + u"The approved abbreviation for \"" + word + u"\" is \"" + abbreviation + u"\". Please correct.";
}

}  // namespace spotchooser
