#pragma once
// The song dialogs' text rules: LIKE patterns, padded list captions, name normalising, the
// first-character warning, the version text and the character counts the edits select by.
// Texts are UTF-8, the song plug-in's narrow form.
#include <string>

namespace songchooser {

// "[" -> "[[]", then "%" -> "[%]", "-" -> "[-]", "_" -> "[_]"; leading puts "%" in front, leading
// or trailing one at the end: neither is an exact pattern, trailing a starts-with one.
std::string MakeLikePattern(const std::string& text, bool leading, bool trailing);

// Blank-padded to 75 characters; a longer caption stays as it is.
std::string PadCaption(const std::string& caption);

// White space trimmed at the end, then at the start; double blanks made single until none are
// left. Inner tabs stay.
std::string NormalizeName(const std::string& name);

// The name begins with one of "./\?*0".
bool HasNonTypicalFirstChar(const std::string& name);

// "artist - title - edition" when artist and title are both given, else empty.
std::string VersionText(const std::string& exactArtist, const std::string& exactTitle, const std::string& edition);

// The length the edits count in (UTF-16 units) of a UTF-8 text.
int CharacterCount(const std::string& text);

// Whether the first CharacterCount(prefix) characters of text equal prefix, ignoring case; false
// when text is shorter.
bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix);

}  // namespace songchooser
