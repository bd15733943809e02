#pragma once
// A look at the token expat holds unfinished between two pieces of input, before the next piece
// is given to it: how many attributes a start tag has so far and where the token ends.
#include <cstddef>
#include <string_view>

namespace platform::xml {

struct OpenToken {
    // Attributes (namespace declarations included) written in a start tag up to the end of what
    // was looked at; 0 for any other token.
    std::size_t attributes = 0;
    // Bytes from the token's start to just past its end; npos when it does not end in what was
    // looked at, or its kind is not one whose end is known here.
    std::size_t length = std::string_view::npos;
};

// `text` starts where the unfinished token starts and runs to the end of the next piece.
OpenToken LookAtOpenToken(std::string_view text);

}  // namespace platform::xml
