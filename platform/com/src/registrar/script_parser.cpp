// Tokeniser and parser of registration scripts (see registrar.h for the syntax).
#include <string>

#include "script.h"
#include "utf.h"
#include "winreg.h"

namespace platform::com {

namespace {

// A Word is any run of non-blank characters, so braces and '=' are tokens only when blanks
// separate them. Is matches only Words, which makes a quoted '{' a name rather than punctuation.
struct Token {
    enum Kind { Word, Quoted, End } kind = End;
    std::u16string text;
    int line = 0;

    bool Is(std::u16string_view punctuation) const { return kind == Word && text == punctuation; }
};

// Only ASCII A to Z are folded; every other character must match exactly.
char16_t FoldAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

// U+FEFF counts as blank, so a byte order mark is skipped like a space.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xFEFF; }

std::u16string LineText(int line) { return u"Registration script, line " + Utf8ToUtf16(std::to_string(line)) + u": "; }

// Turns the script into tokens with one token of lookahead, tracking the position and line as
// characters are consumed. replacements_ is a reference, so the vector must outlive the lexer.
class Lexer {
public:
    Lexer(std::u16string_view script, const std::vector<RegistrarReplacement>& replacements)
        : script_(script), replacements_(replacements) {}

    // Reads the next token into token; false with error set on a malformed token.
    bool Next(Token& token, std::u16string& error) {
        if (peeked_) {
            token = std::move(peek_);
            peeked_ = false;
            return true;
        }
        return Read(token, error);
    }

    // The token pointed to is replaced by the next call to Next or Peek.
    bool Peek(const Token*& token, std::u16string& error) {
        if (!peeked_) {
            if (!Read(peek_, error)) return false;
            peeked_ = true;
        }
        token = &peek_;
        return true;
    }

    int Line() const { return line_; }

private:
    // Skips blanks, counting newlines, and an End token carries the line where the script ended.
    // In quoted text, '' gives one quote and newlines are kept and counted. In both kinds of
    // token, %NAME% is replaced.
    bool Read(Token& token, std::u16string& error) {
        while (pos_ < script_.size() && IsBlank(script_[pos_])) {
            if (script_[pos_] == u'\n') ++line_;
            ++pos_;
        }
        token = Token{};
        token.line = line_;
        if (pos_ >= script_.size()) return true;
        if (script_[pos_] == u'\'') {
            token.kind = Token::Quoted;
            ++pos_;
            for (;;) {
                if (pos_ >= script_.size()) {
                    // The error names the line where the quote opened, not where the script ended.
                    error = LineText(token.line) + u"a quoted text is not closed with '.";
                    return false;
                }
                const char16_t c = script_[pos_];
                if (c == u'\'') {
                    if (pos_ + 1 < script_.size() && script_[pos_ + 1] == u'\'') {
                        token.text.push_back(u'\'');
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    return true;
                }
                if (c == u'%') {
                    if (!Replace(token, error)) return false;
                    continue;
                }
                if (c == u'\n') ++line_;
                token.text.push_back(c);
                ++pos_;
            }
        }
        token.kind = Token::Word;
        while (pos_ < script_.size() && !IsBlank(script_[pos_])) {
            if (script_[pos_] == u'%') {
                if (!Replace(token, error)) return false;
                continue;
            }
            token.text.push_back(script_[pos_++]);
        }
        return true;
    }

    // At a '%': appends the replacement of %NAME% (or a '%' for %%) to the token.
    bool Replace(Token& token, std::u16string& error) {
        const std::size_t close = script_.find(u'%', pos_ + 1);
        const std::size_t lineEnd = script_.find(u'\n', pos_ + 1);
        if (close == std::u16string_view::npos || close > lineEnd) {
            error = LineText(line_) + u"a % sign has no closing %; write %% for a percent sign.";
            return false;
        }
        const std::u16string_view name = script_.substr(pos_ + 1, close - pos_ - 1);
        pos_ = close + 1;
        if (name.empty()) {
            token.text.push_back(u'%');
            return true;
        }
        for (const auto& replacement : replacements_) {
            if (EqualsNoCase(replacement.name, name)) {
                token.text += replacement.value;
                return true;
            }
        }
        error = LineText(line_) + u"no value is given for %" + std::u16string(name) + u"%.";
        return false;
    }

    std::u16string_view script_;
    const std::vector<RegistrarReplacement>& replacements_;
    std::size_t pos_ = 0;
    int line_ = 1;
    Token peek_;
    bool peeked_ = false;
};

struct RootName {
    std::u16string_view name;
    HKEY key;
};

// Accepts the short and the long name of each root, in any ASCII case, and returns nullptr for
// anything else.
HKEY RootFromName(std::u16string_view name) {
    const RootName roots[] = {
        {u"HKCR", HKEY_CLASSES_ROOT},  {u"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
        {u"HKCU", HKEY_CURRENT_USER},  {u"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
        {u"HKLM", HKEY_LOCAL_MACHINE}, {u"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
        {u"HKU", HKEY_USERS},          {u"HKEY_USERS", HKEY_USERS},
    };
    for (const auto& root : roots)
        if (EqualsNoCase(root.name, name)) return root.key;
    return nullptr;
}

// Quoted text is always a name, even when empty or '{'. Any word except the three punctuation
// words is a name too, so val and the flag words qualify here.
bool IsName(const Token& token) {
    if (token.kind == Token::Quoted) return true;
    return token.kind == Token::Word && !token.Is(u"{") && !token.Is(u"}") && !token.Is(u"=");
}

std::u16string Describe(const Token& token) {
    if (token.kind == Token::End) return u"the end of the script";
    return u"'" + token.text + u"'";
}

// Accepts decimal, or hex after 0x. Empty text, a sign or a lone "0x" fails: "0x" is read as
// decimal and the 'x' is not a digit. The limit is checked after each digit, and a 64-bit value
// holds one more digit safely, so "0x1F" gives 31 while "4294967296" fails at its last digit.
bool ParseDword(std::u16string_view text, DWORD& out) {
    std::uint64_t value = 0;
    std::size_t i = 0;
    int base = 10;
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        base = 16;
        i = 2;
    }
    if (i >= text.size()) return false;
    for (; i < text.size(); ++i) {
        const char16_t c = FoldAscii(text[i]);
        int digit = -1;
        if (c >= u'0' && c <= u'9') digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
        if (digit < 0) return false;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        if (value > 0xFFFFFFFFull) return false;
    }
    out = static_cast<DWORD>(value);
    return true;
}

// Descends the grammar over the lexer's tokens. error_ is the caller's string, set either by Fail
// or by the lexer.
class Parser {
public:
    Parser(Lexer& lexer, std::u16string& error) : lexer_(lexer), error_(error) {}

    // Each root is a root name followed by a braced body, and a root is added only once its body
    // is complete. Quoted root names are refused even when their text names a root. An empty
    // script yields true with no roots.
    bool ParseScript(ParsedScript& parsed) {
        for (;;) {
            Token token;
            if (!lexer_.Next(token, error_)) return false;
            if (token.kind == Token::End) return true;
            ScriptRoot root;
            root.line = token.line;
            root.rootName = token.text;
            root.root = token.kind == Token::Word ? RootFromName(token.text) : nullptr;
            if (!root.root)
                return Fail(token.line, Describe(token) + u" is not a registry root (HKCR, HKCU, HKLM or HKU).");
            if (!Expect(u"{", u"after the root " + token.text)) return false;
            if (!ParseBody(root.keys, root.values, token.text)) return false;
            parsed.roots.push_back(std::move(root));
        }
    }

private:
    // Always returns false, so a caller can return its result directly.
    bool Fail(int line, const std::u16string& what) {
        error_ = LineText(line) + what;
        return false;
    }

    // The token is consumed even when it is not the expected one.
    bool Expect(std::u16string_view punctuation, const std::u16string& where) {
        Token token;
        if (!lexer_.Next(token, error_)) return false;
        if (!token.Is(punctuation))
            return Fail(token.line, u"expected '" + std::u16string(punctuation) + u"' " + where + u", found " +
                                        Describe(token) + u".");
        return true;
    }

    // Reads "<type> '<data>'" after an '='.
    bool ParseTypedValue(ScriptValue& value, const std::u16string& owner) {
        Token type;
        if (!lexer_.Next(type, error_)) return false;
        value.line = type.line;
        const bool isString = type.kind == Token::Word && EqualsNoCase(type.text, u"s");
        const bool isNumber = type.kind == Token::Word && EqualsNoCase(type.text, u"d");
        if (!isString && !isNumber)
            return Fail(type.line, u"expected a value type (s for text, d for a number) for " + owner + u", found " +
                                       Describe(type) + u".");
        Token data;
        if (!lexer_.Next(data, error_)) return false;
        if (isString) {
            if (data.kind != Token::Quoted)
                return Fail(data.line, u"expected quoted text for " + owner + u", found " + Describe(data) + u".");
            value.type = REG_SZ;
            value.text = std::move(data.text);
            return true;
        }
        if (!IsName(data) || !ParseDword(data.text, value.number))
            return Fail(data.line, u"expected a number (decimal or 0x hex, at most 0xFFFFFFFF) for " + owner +
                                       u", found " + Describe(data) + u".");
        value.type = REG_DWORD;
        return true;
    }

    // Reads entries until the closing brace, and reaching the end first is an error naming owner.
    // An unquoted val starts a value. Anything else is a key: an optional flag word, a name, an
    // optional "= type data" default value and an optional braced body. A key named like a keyword
    // must be quoted, as in 'Delete'.
    bool ParseBody(std::vector<ScriptKey>& keys, std::vector<ScriptValue>& values, const std::u16string& owner) {
        for (;;) {
            Token token;
            if (!lexer_.Next(token, error_)) return false;
            if (token.kind == Token::End)
                return Fail(token.line, u"the body of '" + owner + u"' is not closed with '}'.");
            if (token.Is(u"}")) return true;

            if (token.kind == Token::Word && EqualsNoCase(token.text, u"val")) {
                Token name;
                if (!lexer_.Next(name, error_)) return false;
                if (!IsName(name))
                    return Fail(name.line, u"expected a value name after 'val', found " + Describe(name) + u".");
                if (!Expect(u"=", u"after the value name " + name.text)) return false;
                ScriptValue value;
                value.name = name.text;
                if (!ParseTypedValue(value, u"the value " + name.text)) return false;
                values.push_back(std::move(value));
                continue;
            }

            ScriptKey key;
            key.line = token.line;
            if (token.kind == Token::Word && EqualsNoCase(token.text, u"NoRemove")) key.flag = KeyFlag::NoRemove;
            if (token.kind == Token::Word && EqualsNoCase(token.text, u"ForceRemove")) key.flag = KeyFlag::ForceRemove;
            if (token.kind == Token::Word && EqualsNoCase(token.text, u"Delete")) key.flag = KeyFlag::Delete;
            // After a flag word, the following token is read as the key's name, as in ForceRemove
            // CLSID.
            if (key.flag != KeyFlag::None && !lexer_.Next(token, error_)) return false;
            if (!IsName(token))
                return Fail(token.line, u"expected a key name in '" + owner + u"', found " + Describe(token) + u".");
            if (token.text.empty()) return Fail(token.line, u"a key name in '" + owner + u"' is empty.");
            key.name = token.text;

            const Token* next = nullptr;
            if (!lexer_.Peek(next, error_)) return false;
            if (next->Is(u"=")) {
                // The result is not checked because Peek has already read this token and Next only
                // hands it over.
                lexer_.Next(token, error_);
                ScriptValue value;
                if (!ParseTypedValue(value, u"the key " + key.name)) return false;
                key.defaultValue = std::move(value);
                // Peeks again so the brace check sees the token after the value, not the '='.
                if (!lexer_.Peek(next, error_)) return false;
            }
            if (next->Is(u"{")) {
                lexer_.Next(token, error_);
                if (!ParseBody(key.subkeys, key.values, key.name)) return false;
            }
            keys.push_back(std::move(key));
        }
    }

    Lexer& lexer_;
    std::u16string& error_;
};

}  // namespace

bool ParseScript(std::u16string_view script, const std::vector<RegistrarReplacement>& replacements,
                 ParsedScript& parsed, std::u16string& error) {
    Lexer lexer(script, replacements);
    Parser parser(lexer, error);
    // parsed is reset first. On failure it holds only the roots completed before the error.
    parsed = ParsedScript{};
    return parser.ParseScript(parsed);
}

}  // namespace platform::com
