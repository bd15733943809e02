#pragma once
// A look at the token expat holds unfinished between two pieces of input, before the next piece
// is given to it: how many attributes a start tag has so far, how long its namespace names are
// and where the token ends.
#include <cstddef>
#include <string_view>

namespace platform::xml {

// How the document's characters are stored, as expat reads them: one byte per unit (UTF-8 and
// the single-byte encodings, where markup is the ASCII bytes) or 16-bit units, where markup is
// a unit of the ASCII value and no byte alone says anything.
enum class CodeUnits { Bytes, Utf16LittleEndian, Utf16BigEndian };

// The units expat reads a document in, from its first bytes as expat tells them: a UTF-16
// byte-order mark, or a zero byte in the first two (a document starts with ASCII markup).
// Holds for no encoding named and for UTF-8 named: expat follows these bytes either way.
CodeUnits CodeUnitsOf(std::string_view document);

struct OpenToken {
    // Attributes (namespace declarations included) written in a start tag up to the end of what
    // was looked at; 0 for any other token.
    std::size_t attributes = 0;
    // Bytes from the token's start to just past its end; npos when it does not end in what was
    // looked at, or its kind is not one whose end is known here.
    std::size_t length = std::string_view::npos;
    // Bytes that the longest namespace declaration's value (xmlns or xmlns:prefix) in a start tag
    // has at least once read as UTF-8, up to the end of what was looked at; 0 for any other token.
    std::size_t longestDeclaration = 0;
};

// `text` starts where the unfinished token starts and runs to the end of the next piece; it is
// read in `units`.
OpenToken LookAtOpenToken(std::string_view text, CodeUnits units);

}  // namespace platform::xml
