#include "parser.h"

#include <cstring>

#include "markup_text.h"
#include "tree_builder.h"
#include "winerror.h"

namespace platform::xml {

namespace {

// parseError's code for input that is not a document this layer accepts.
constexpr HRESULT kParseErrorCode = E_FAIL;
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// What the parser keeps of an element while its content is read.
struct OpenElement {
    NodeIndex node;
    std::uint32_t qualified;
    std::uint32_t prefix;
    std::uint32_t namespaceId;
    std::size_t bindingsMark;  // the declarations in scope before its own
    const char* start;
};

struct Binding {
    std::uint32_t prefix;
    std::uint32_t namespaceId;
};

// The number of '<' in the text, which bounds the nodes that are not text. Eight bytes at a
// time: this pass over the whole input must cost little beside the parse itself.
std::size_t CountMarkup(std::string_view text) {
    constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;
    constexpr std::uint64_t kLow7 = 0x7F * kEveryByte;
    constexpr std::uint64_t kOpen = '<' * kEveryByte;
    std::size_t count = 0;
    std::size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= text.size(); at += sizeof(std::uint64_t)) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, sizeof word);
        word ^= kOpen;  // a '<' is now a zero byte
        // The high bit of each zero byte, and of no other byte.
        const std::uint64_t zeros = ~(((word & kLow7) + kLow7) | word | kLow7);
        count += ((zeros >> 7) * kEveryByte) >> 56;
    }
    for (; at < text.size(); ++at) count += text[at] == '<';
    return count;
}

class Parser {
public:
    Parser(std::string_view text, DomDocument* owner)
        : begin_(text.data()), end_(text.data() + text.size()), at_(begin_),
          builder_(owner, text.size(), CountMarkup(text)) {}

    TreeRef Run(ParseFailure& failure);

private:
    bool Document();
    bool Markup();
    bool StartTag();
    bool Attribute(const char* nameStart, std::string_view name);
    bool EndTag();
    bool Comment();
    bool CData();
    bool ProcessingInstruction(bool declaration);
    bool Text();
    NodeIndex Parent() const { return open_.empty() ? 0 : open_.back().node; }
    std::uint32_t ResolveNamespace(std::uint32_t prefix, std::size_t declarationsFrom) const;

    bool Starts(std::string_view what) const {
        return static_cast<std::size_t>(end_ - at_) >= what.size() && std::memcmp(at_, what.data(), what.size()) == 0;
    }
    std::string_view ReadName(const char*& p) const;
    void SkipBlanks(const char*& p) const {
        while (p < end_ && IsBlank(*p)) ++p;
    }

    // A well-formedness error at `where`; always false.
    bool Malformed(const char* where, const std::string& detail);
    // Another failure with this reason at `where` (nullptr: no position).
    bool Refuse(const char* where, std::string reason, HRESULT code = kParseErrorCode);
    bool TooBig();

    const char* begin_;
    const char* end_;
    const char* at_;
    TreeBuilder builder_;
    ParseFailure failure_;
    std::vector<OpenElement> open_;
    std::vector<Binding> bindings_;
    std::vector<PendingAttribute> attributes_;
    std::string values_;   // the decoded attribute values of the start tag being read
    std::string scratch_;  // decoded text that differs from its input
    // For each qualified name, the start tag that last had an attribute of that name.
    std::vector<std::uint32_t> attributeSeen_;
    std::uint32_t startTags_ = 0;
    bool rootSeen_ = false;
    std::uint32_t noPrefix_ = 0;
    std::uint32_t xmlPrefix_ = 0;
};

TreeRef Parser::Run(ParseFailure& failure) {
    if (Starts(kUtf8ByteOrderMark)) at_ += kUtf8ByteOrderMark.size();
    begin_ = at_;
    noPrefix_ = builder_.Names().InternLocal("");
    xmlPrefix_ = builder_.Names().InternLocal("xml");
    const bool ok = Document();
    if (!ok) {
        failure = std::move(failure_);
        return {};
    }
    return builder_.Finish();
}

bool Parser::Document() {
    const char* p = at_;
    SkipBlanks(p);
    if (p == end_) return Refuse(nullptr, "The document is empty.");
    // The XML declaration may come only first, before any white space.
    if (Starts("<?xml") && (end_ - at_ == 5 || IsBlank(at_[5]) || at_[5] == '?') && !ProcessingInstruction(true))
        return false;
    while (at_ < end_) {
        if (*at_ == '<') {
            if (!Markup()) return false;
        } else if (!Text()) {
            return false;
        }
    }
    if (!open_.empty()) {
        const OpenElement& last = open_.back();
        return Malformed(last.start, "the element <" + std::string(builder_.Names().Qualified(last.qualified)) +
                                         "> is not closed before the end of the document");
    }
    if (!rootSeen_) return Refuse(nullptr, "The document has no top-level element.");
    return true;
}

bool Parser::Markup() {
    if (Starts("</")) return EndTag();
    if (Starts("<!--")) return Comment();
    if (Starts("<![CDATA[")) {
        if (open_.empty()) return Refuse(at_, "Text is not allowed outside the top-level element.");
        return CData();
    }
    if (Starts("<!"))
        return Refuse(at_, "The document has a DOCTYPE or another DTD declaration, which is not accepted.");
    if (Starts("<?")) return ProcessingInstruction(false);
    return StartTag();
}

std::string_view Parser::ReadName(const char*& p) const {
    const char* start = p;
    if (p < end_ && IsNameStart(*p)) {
        ++p;
        while (p < end_ && IsNameChar(*p)) ++p;
    }
    return {start, static_cast<std::size_t>(p - start)};
}

bool Parser::StartTag() {
    const char* start = at_;
    const char* p = at_ + 1;
    const std::string_view name = ReadName(p);
    if (name.empty()) return Malformed(start, "a '<' that starts no tag (write &lt; for the character)");
    if (open_.empty() && rootSeen_) return Refuse(start, "Only one top-level element is allowed in a document.");
    attributes_.clear();
    values_.clear();
    ++startTags_;
    const std::size_t declarationsFrom = bindings_.size();
    bool empty = false;
    for (;;) {
        const char* blank = p;
        SkipBlanks(p);
        if (p == end_) return Malformed(start, "the start tag <" + std::string(name) + "> is not closed");
        if (*p == '>') {
            ++p;
            break;
        }
        if (*p == '/') {
            if (p + 1 == end_ || p[1] != '>') return Malformed(p, "a '/' in a start tag must come just before its '>'");
            p += 2;
            empty = true;
            break;
        }
        if (p == blank) return Malformed(p, "attributes must be separated by white space");
        const char* attributeStart = p;
        const std::string_view attributeName = ReadName(p);
        if (attributeName.empty())
            return Malformed(p, "expected an attribute name, '>' or '/>' in the start tag <" + std::string(name) + ">");
        at_ = p;
        if (!Attribute(attributeStart, attributeName)) return false;
        p = at_;
    }
    at_ = p;

    NameTable& names = builder_.Names();
    const std::uint32_t qualified = names.InternQualified(name);
    const std::uint32_t prefix = names.PrefixOf(qualified);
    // Without declarations of its own, an element with its parent's prefix shares its namespace.
    std::uint32_t namespaceId;
    if (bindings_.size() == declarationsFrom && !open_.empty() && open_.back().prefix == prefix)
        namespaceId = open_.back().namespaceId;
    else
        namespaceId = ResolveNamespace(prefix, bindings_.size());
    NodeIndex node = 0;
    if (!builder_.AddElement(Parent(), names.InternElementName(qualified, namespaceId), attributes_, values_, node))
        return TooBig();
    if (open_.empty()) rootSeen_ = true;
    if (empty) {
        bindings_.resize(declarationsFrom);
        return true;
    }
    open_.push_back({node, qualified, prefix, namespaceId, declarationsFrom, start});
    return true;
}

std::uint32_t Parser::ResolveNamespace(std::uint32_t prefix, std::size_t declarationsEnd) const {
    for (std::size_t i = declarationsEnd; i-- > 0;)
        if (bindings_[i].prefix == prefix) return bindings_[i].namespaceId;
    if (prefix == noPrefix_) return kNoNamespace;
    if (prefix == xmlPrefix_) return kXmlNamespace;
    return kUndeclaredNamespace;
}

bool Parser::Attribute(const char* nameStart, std::string_view name) {
    const char* p = at_;
    SkipBlanks(p);
    if (p == end_ || *p != '=') return Malformed(p, "the attribute " + std::string(name) + " has no '=' and value");
    ++p;
    SkipBlanks(p);
    if (p == end_ || (*p != '"' && *p != '\''))
        return Malformed(p, "the value of the attribute " + std::string(name) + " must be in quotes");
    const char quote = *p++;
    const std::size_t offset = values_.size();
    std::string problem;
    const char* end = DecodeAttributeValue(p, end_, quote, values_, problem);
    if (!end) return Malformed(p, problem.empty() ? "the value of the attribute " + std::string(name) + " is not closed" : problem);
    at_ = end + 1;

    NameTable& names = builder_.Names();
    const std::uint32_t qualified = names.InternQualified(name);
    if (attributeSeen_.size() <= qualified) attributeSeen_.resize(qualified + 1, 0);
    if (attributeSeen_[qualified] == startTags_)
        return Malformed(nameStart, "the attribute " + std::string(name) + " appears twice in one start tag");
    attributeSeen_[qualified] = startTags_;
    attributes_.push_back({qualified, offset, values_.size() - offset});

    // Namespace declarations bind for this element and its content.
    const std::string_view value = std::string_view(values_).substr(offset);
    if (name == "xmlns") bindings_.push_back({noPrefix_, names.InternNamespace(value)});
    else if (PrefixOf(name) == "xmlns" && !LocalNameOf(name).empty()) bindings_.push_back({names.LocalOf(qualified), names.InternNamespace(value)});
    return true;
}

bool Parser::EndTag() {
    const char* start = at_;
    const char* p = at_ + 2;
    const std::string_view name = ReadName(p);
    SkipBlanks(p);
    if (name.empty() || p == end_ || *p != '>') return Malformed(start, "an end tag must be </name>");
    if (open_.empty()) return Malformed(start, "the end tag </" + std::string(name) + "> has no start tag");
    const OpenElement& element = open_.back();
    const std::string_view expected = builder_.Names().Qualified(element.qualified);
    if (name != expected)
        return Malformed(start, "the end tag </" + std::string(name) + "> does not match the start tag <" +
                                    std::string(expected) + ">");
    builder_.EndElement(element.node);
    bindings_.resize(element.bindingsMark);
    open_.pop_back();
    at_ = p + 1;
    return true;
}

bool Parser::Comment() {
    const char* content = at_ + 4;
    const char* dashes = Find(content, end_, "--");
    if (!dashes) return Malformed(at_, "the comment is not closed with -->");
    if (dashes + 2 == end_ || dashes[2] != '>') return Malformed(dashes, "'--' is not allowed inside a comment");
    std::string problem;
    const std::string_view text = DecodeCharacters(content, dashes, scratch_, problem);
    if (!problem.empty()) return Malformed(content, problem);
    if (!builder_.AddText(Parent(), NodeKind::Comment, text)) return TooBig();
    at_ = dashes + 3;
    return true;
}

bool Parser::CData() {
    const char* content = at_ + 9;
    const char* close = Find(content, end_, "]]>");
    if (!close) return Malformed(at_, "the CDATA section is not closed with ]]>");
    std::string problem;
    const std::string_view text = DecodeCharacters(content, close, scratch_, problem);
    if (!problem.empty()) return Malformed(content, problem);
    if (!builder_.AddText(Parent(), NodeKind::CData, text)) return TooBig();
    at_ = close + 3;
    return true;
}

bool Parser::ProcessingInstruction(bool declaration) {
    const char* start = at_;
    const char* p = at_ + 2;
    const std::string_view target = ReadName(p);
    if (target.empty()) return Malformed(start, "a processing instruction must start with a name after <?");
    const bool reserved = target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
                          (target[2] | 0x20) == 'l';
    if (reserved && !declaration)
        return Malformed(start, "the XML declaration <?xml ...?> may only come first in the document");
    const char* data = p;
    SkipBlanks(data);
    if (data == p && !(end_ - p >= 2 && p[0] == '?' && p[1] == '>'))
        return Malformed(p, "the name of a processing instruction must be followed by white space or ?>");
    const char* close = Find(data, end_, "?>");
    if (!close) return Malformed(start, "the processing instruction is not closed with ?>");
    std::string problem;
    const std::string_view text = DecodeCharacters(data, close, scratch_, problem);
    if (!problem.empty()) return Malformed(data, problem);
    if (!builder_.AddProcessingInstruction(Parent(), target, text)) return TooBig();
    at_ = close + 2;
    return true;
}

bool Parser::Text() {
    const char* start = at_;
    bool blank = true;
    std::string problem;
    const char* end = nullptr;
    const std::string_view text = DecodeText(start, end_, scratch_, blank, end, problem);
    if (!problem.empty()) return Malformed(end, problem);
    at_ = end;
    if (blank) return true;  // white space between markup makes no node
    if (open_.empty()) {
        const char* first = start;
        SkipBlanks(first);
        return Refuse(first, "Text is not allowed outside the top-level element.");
    }
    if (!builder_.AddText(Parent(), NodeKind::Text, text)) return TooBig();
    return true;
}

bool Parser::Malformed(const char* where, const std::string& detail) {
    const TextPosition position = PositionOf(begin_, where);
    return Refuse(where, "The document is not well-formed XML: " + detail + " (line " + std::to_string(position.line) +
                             ", column " + std::to_string(position.column) + ").");
}

bool Parser::Refuse(const char* where, std::string reason, HRESULT code) {
    failure_.code = code;
    failure_.reason = std::move(reason);
    if (where) {
        const TextPosition position = PositionOf(begin_, where);
        failure_.line = position.line;
        failure_.linePosition = position.column;
        failure_.filePosition = position.character;
    }
    return false;
}

bool Parser::TooBig() {
    return Refuse(nullptr, "The document has more nodes or text than this platform can hold.", E_OUTOFMEMORY);
}

}  // namespace

TreeRef ParseDocument(std::string_view text, DomDocument* owner, ParseFailure& failure) {
    Parser parser(text, owner);
    return parser.Run(failure);
}

}  // namespace platform::xml
