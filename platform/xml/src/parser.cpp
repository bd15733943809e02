#include "parser.h"

#include <dlfcn.h>
#include <expat.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "expat_memory.h"
#include "open_token.h"
#include "prefix_bindings.h"
#include "tree_builder.h"
#include "winerror.h"

namespace platform::xml {

namespace {

// parseError's code for input that is not a document this layer accepts.
constexpr HRESULT kParseErrorCode = E_FAIL;
// Said wherever memory ran out: in expat, in the tree or in a callback.
constexpr char kNoMemory[] = "There is not enough memory to read the document.";
// Between a name's namespace, local part and prefix in what expat reports: a character XML
// allows in no name and no attribute value.
constexpr char kNameSeparator = '\x1F';
constexpr char kNameSeparators[] = {kNameSeparator, '\0'};
// Elements open at once. Replies and settings files nest a few levels; a stream of start tags
// that never close would otherwise cost many times its size before it ends.
constexpr std::size_t kMaxDepth = 1000;
// Input goes to expat in pieces: expat copies what it is given, so the whole input at once
// would be held twice.
constexpr std::size_t kChunkBytes = std::size_t{256} << 10;
// Distinct element and attribute names in one document. expat keeps a record for each and the
// tree more, many times the bytes of a short name: a reply of nothing but new names would
// otherwise cost gigabytes. Real documents use some dozens.
constexpr std::size_t kMaxDistinctNames = std::size_t{1} << 16;
// Namespace declarations in scope at once. expat keeps a record for each declaration of every
// open element, several times the bytes of a short one: nested elements that each declare the
// same many prefixes would otherwise cost many times the document. Sixteen for each level of
// the deepest nesting accepted; real documents have a handful.
constexpr std::size_t kMaxDeclarationsInScope = 16 * kMaxDepth;
// Bytes of one namespace name. expat writes a prefixed attribute's namespace name out in full for
// every use, all the attributes of a tag before the layer sees any: a long name used by many
// would cost names times its length. Real ones are URIs of some dozens of bytes.
constexpr std::size_t kMaxNamespaceNameBytes = 1024;
// Namespace-name bytes written out for prefixed attribute names, over the document's bytes: names
// within the length above, used often enough, would still cost many times the document. Real
// documents come to a few (a type or a row's annotations on each element).
constexpr std::size_t kMaxWrittenOutPerDocumentByte = 16;

// expat from 2.6 on, and distributions' backports of it, may leave a piece unread until the
// input it holds has doubled, which defeats the look-ahead between pieces: it would look at a
// token expat has not reached while a flood behind it arrives whole. The pieces given here already
// bound how often a byte is read again, so each piece is read when given. Looked up at run time:
// the library may be newer than the header the layer was built with.
void ReadEachPieceWhenGiven(XML_Parser parser) {
    using Setter = XML_Bool (*)(XML_Parser, XML_Bool);
    static const auto setDeferral = reinterpret_cast<Setter>(dlsym(RTLD_DEFAULT, "XML_SetReparseDeferralEnabled"));
    if (setDeferral) setDeferral(parser, XML_FALSE);
}

bool IsBlankText(std::string_view text) {
    for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The one encoding expat does not know that the layer reads, as a declaration names it.
constexpr char kWindows1252[] = "windows-1252";
// windows-1252's characters for the bytes 0x80..0x9F (-1: no character), as files written on
// the platform carry them; the other bytes are their own code points.
constexpr int kWindows1252High[32] = {
    0x20AC, -1,     0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, -1,     0x017D, -1,     -1,     0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, -1,     0x017E, 0x0178};
constexpr int kWindows1252HighFirst = 0x80;

// A name as expat reports it: "uri<sep>local<sep>prefix", "uri<sep>local" or "local".
struct ExpandedName {
    std::string_view uri;
    std::string_view local;
    std::string_view prefix;
    bool hasNamespace = false;
};

ExpandedName Expand(std::string_view reported) {
    ExpandedName name;
    const auto first = reported.find(kNameSeparator);
    if (first == std::string_view::npos) {
        name.local = reported;
        return name;
    }
    name.hasNamespace = true;
    name.uri = reported.substr(0, first);
    const std::string_view rest = reported.substr(first + 1);
    const auto second = rest.find(kNameSeparator);
    name.local = rest.substr(0, second);
    if (second != std::string_view::npos) name.prefix = rest.substr(second + 1);
    return name;
}

class Reader {
public:
    Reader(std::string_view input, DomDocument* owner, const char* encoding)
        : input_(input),
          units_(CodeUnitsOf(input)),
          builder_(owner),
          parser_(XML_ParserCreate_MM(encoding, &ExpatMemory(), kNameSeparators)) {}

    TreeRef Run(ParseFailure& failure);

private:
    struct ParserDeleter {
        void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
    };

    // Runs a callback's work; nothing thrown may unwind through expat's C frames, so a failure
    // (memory running out) stops the parser instead and is reported once it has returned.
    template <typename Work>
    static void Guarded(void* data, Work&& work) noexcept {
        Reader& reader = *static_cast<Reader*>(data);
        try {
            work(reader);
        } catch (...) {
            reader.outOfMemory_ = true;
            reader.refused_ = true;
            XML_StopParser(reader.parser_.get(), XML_FALSE);
        }
    }
    static void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
        Guarded(data, [&](Reader& reader) { reader.Start(name, attributes); });
    }
    static void XMLCALL OnEnd(void* data, const XML_Char*) {
        Guarded(data, [](Reader& reader) { reader.End(); });
    }
    static void XMLCALL OnText(void* data, const XML_Char* text, int length) {
        Guarded(data, [&](Reader& reader) { reader.text_.append(text, static_cast<std::size_t>(length)); });
    }
    static void XMLCALL OnComment(void* data, const XML_Char* text) {
        Guarded(data, [&](Reader& reader) { reader.Comment(text); });
    }
    static void XMLCALL OnProcessingInstruction(void* data, const XML_Char* target, const XML_Char* text) {
        Guarded(data, [&](Reader& reader) { reader.ProcessingInstruction(target, text); });
    }
    static void XMLCALL OnStartCData(void* data) {
        Guarded(data, [](Reader& reader) { reader.StartCData(); });
    }
    static void XMLCALL OnEndCData(void* data) {
        Guarded(data, [](Reader& reader) { reader.EndCData(); });
    }
    static void XMLCALL OnDeclaration(void* data, const XML_Char* version, const XML_Char* encoding, int standalone) {
        Guarded(data, [&](Reader& reader) { reader.Declaration(version, encoding, standalone); });
    }
    static void XMLCALL OnNamespace(void* data, const XML_Char* prefix, const XML_Char* uri) {
        Guarded(data, [&](Reader& reader) { reader.Declare(prefix, uri); });
    }
    static void XMLCALL OnNamespaceEnd(void* data, const XML_Char* prefix) {
        Reader& reader = *static_cast<Reader*>(data);
        if (reader.declarationsInScope_ > 0) --reader.declarationsInScope_;
        reader.bindings_.Unbind(prefix ? prefix : "");
    }
    static void XMLCALL OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        Guarded(data, [](Reader& reader) {
            reader.Refuse("The document has a DOCTYPE or another DTD declaration, which is not accepted.",
                          kParseErrorCode);
        });
    }
    static int XMLCALL OnUnknownEncoding(void* data, const XML_Char* name, XML_Encoding* info);

    void Declare(const XML_Char* prefix, const XML_Char* uri);
    void Start(const XML_Char* name, const XML_Char** attributes);
    void End();
    void Comment(const XML_Char* text);
    void ProcessingInstruction(const XML_Char* target, const XML_Char* text);
    void StartCData();
    void EndCData();
    void Declaration(const XML_Char* version, const XML_Char* encoding, int standalone);
    // The text read since the last markup becomes a node, unless it is white space only.
    bool FlushText();

    NodeIndex Parent() const { return open_.empty() ? 0 : open_.back().node; }
    std::uint32_t Qualified(const ExpandedName& name);
    // The number of an element's namespace: its prefix's binding's, looked up once per declaration.
    std::uint32_t NamespaceOf(const ExpandedName& element);
    // Between two pieces: refuses the unfinished token if expat would make too many records for
    // it once it is whole or it declares too long a namespace name, and narrows the next piece to end a usual piece past the token's end.
    // The token starts at `start`; the next piece at `at`.
    bool LookAhead(std::size_t start, std::size_t at, std::size_t& piece);
    // Stops the parse with this failure at the current place.
    void Refuse(std::string reason, HRESULT code);
    void TooBig() { Refuse("The document has more nodes or text than this platform can hold.", E_OUTOFMEMORY); }
    void RefuseNamespaceName() {
        Refuse("The document has a namespace name longer than " + std::to_string(kMaxNamespaceNameBytes) +
                   " bytes, which this platform does not accept.",
               kParseErrorCode);
    }
    // The failure for an error expat found.
    void Malformed();

    std::string_view input_;
    // What the look-ahead reads the input as: expat's own choice, which a declaration cannot change.
    CodeUnits units_;
    TreeBuilder builder_;
    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser_;
    ParseFailure failure_;
    bool refused_ = false;
    struct OpenElement {
        NodeIndex node;
        std::uint32_t qualified;
    };
    std::vector<OpenElement> open_;
    std::vector<std::pair<std::string, std::string>> declarations_;  // prefix, URI of the next start tag
    // expat's records of declarations: made as each declaration is read, given back at its
    // element's end.
    std::size_t declarationsInScope_ = 0;
    PrefixBindings bindings_;
    // Namespace-name bytes expat wrote out for the prefixed attribute names so far.
    std::size_t writtenOut_ = 0;
    std::vector<PendingAttribute> attributes_;
    std::string values_;
    std::string text_;
    std::string qualified_;
    std::string unknownEncoding_;
    bool inCData_ = false;
    bool outOfMemory_ = false;
    bool rootSeen_ = false;
    bool anyMarkup_ = false;
};

int XMLCALL Reader::OnUnknownEncoding(void* data, const XML_Char* name, XML_Encoding* info) {
    // In a UTF-16 document expat would read the rest a byte at a time from here on, as it lets no
    // encoding it knows do; the look-ahead reads it as UTF-16 throughout.
    if (!SameNameIgnoringCase(name, kWindows1252) || static_cast<Reader*>(data)->units_ != CodeUnits::Bytes) {
        Guarded(data, [&](Reader& reader) { reader.unknownEncoding_ = name; });
        return XML_STATUS_ERROR;
    }
    for (int byte = 0; byte < 256; ++byte) info->map[byte] = byte;
    for (int i = 0; i < 32; ++i) info->map[kWindows1252HighFirst + i] = kWindows1252High[i];
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

TreeRef Reader::Run(ParseFailure& failure) {
    XML_Parser parser = parser_.get();
    if (!parser) {
        failure = {E_OUTOFMEMORY, kNoMemory};
        return {};
    }
    // A refusal stops expat in the middle of a tag, where it would otherwise go on.
    const StopScope stopScope(refused_);
    XML_SetUserData(parser, this);
    ReadEachPieceWhenGiven(parser);
    XML_SetReturnNSTriplet(parser, XML_TRUE);
    XML_SetElementHandler(parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser, OnText);
    XML_SetCommentHandler(parser, OnComment);
    XML_SetProcessingInstructionHandler(parser, OnProcessingInstruction);
    XML_SetCdataSectionHandler(parser, OnStartCData, OnEndCData);
    XML_SetXmlDeclHandler(parser, OnDeclaration);
    XML_SetNamespaceDeclHandler(parser, OnNamespace, OnNamespaceEnd);
    XML_SetStartDoctypeDeclHandler(parser, OnDoctype);
    XML_SetUnknownEncodingHandler(parser, OnUnknownEncoding, this);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);

    std::size_t at = 0;
    std::size_t piece = kChunkBytes;
    do {
        piece = std::min(piece, input_.size() - at);
        const bool last = at + piece == input_.size();
        const XML_Status status = XML_Parse(parser, input_.data() + at, static_cast<int>(piece), last);
        at += piece;
        if (status != XML_STATUS_OK) {
            if (outOfMemory_) failure_ = {E_OUTOFMEMORY, kNoMemory};
            else if (!refused_) Malformed();
            failure = std::move(failure_);
            return {};
        }
        // expat reads a token it holds unfinished again from its start with every piece: while a
        // long one (a value, a name, a comment) stays open, the next piece is at least as long as
        // what it holds, so each byte is read a bounded number of times.
        const XML_Index consumed = XML_GetCurrentByteIndex(parser);
        const std::size_t held = consumed < 0 ? 0 : at - std::min(at, static_cast<std::size_t>(consumed));
        piece = std::max(kChunkBytes, held);
        if (held > 0 && at < input_.size() && !LookAhead(at - held, at, piece)) {
            failure = std::move(failure_);
            return {};
        }
    } while (at < input_.size());
    if (refused_) {
        failure = std::move(failure_);
        return {};
    }
    return builder_.Finish();
}

bool Reader::LookAhead(std::size_t start, std::size_t at, std::size_t& piece) {
    const std::size_t held = at - start;
    const OpenToken open = LookAtOpenToken(input_.substr(start, held + std::min(piece, input_.size() - at)), units_);
    // expat makes a record for each attribute of a start tag once the tag is whole, before the
    // layer sees any of them; in one tag the names are all distinct, so a tag with more than the
    // budget is refused before expat is given its end.
    if (open.attributes > kMaxDistinctNames) {
        Refuse("The document has an element with more than " + std::to_string(kMaxDistinctNames) +
                   " attributes, which this platform does not accept.",
               kParseErrorCode);
        return false;
    }
    // A long namespace name is refused once seen, not once expat has read it whole.
    if (open.longestDeclaration > kMaxNamespaceNameBytes) {
        RefuseNamespaceName();
        return false;
    }
    // Past the token's end the next piece is of the usual size: a long comment, value or
    // reference must not carry a whole start tag of many megabytes into expat unlooked at behind
    // it. A tag that ends within a usual piece has fewer attributes than the budget. The tokens
    // whose end is not looked for are a few bytes long (a character or a line end cut by the
    // piece) or stand in a DOCTYPE, which is refused at its end before anything behind it is read.
    if (open.length != std::string_view::npos)
        piece = std::min(piece, (open.length > held ? open.length - held : 0) + kChunkBytes);
    return true;
}

std::uint32_t Reader::Qualified(const ExpandedName& name) {
    if (name.prefix.empty()) return builder_.Names().InternQualified(name.local);
    qualified_.assign(name.prefix).append(1, ':').append(name.local);
    return builder_.Names().InternQualified(qualified_);
}

std::uint32_t Reader::NamespaceOf(const ExpandedName& element) {
    NameTable& names = builder_.Names();
    std::uint32_t* bound = bindings_.Innermost(element.prefix);
    // Compared rather than trusted: a comparison of bytes costs far less than hashing them.
    if (bound && *bound != PrefixBindings::kUnknown && names.Namespace(*bound) == element.uri) return *bound;
    const std::uint32_t id = names.InternNamespace(element.uri);
    if (bound) *bound = id;
    return id;
}

void Reader::Declare(const XML_Char* prefix, const XML_Char* uri) {
    // Counted even once refused: expat still ends the tag it is in, giving each back.
    if (++declarationsInScope_ > kMaxDeclarationsInScope)
        Refuse("The document has more than " + std::to_string(kMaxDeclarationsInScope) +
                   " namespace declarations in scope at once, which this platform does not accept.",
               kParseErrorCode);
    const std::string_view name = uri ? uri : "";
    if (name.size() > kMaxNamespaceNameBytes) RefuseNamespaceName();
    if (refused_) return;
    declarations_.emplace_back(prefix ? prefix : "", name);
    bindings_.Bind(declarations_.back().first);
}

void Reader::Start(const XML_Char* name, const XML_Char** attributes) {
    if (!FlushText()) return;
    anyMarkup_ = true;
    if (open_.size() >= kMaxDepth) {
        Refuse("The document nests elements more than " + std::to_string(kMaxDepth) +
                   " deep, which this platform does not accept.",
               kParseErrorCode);
        return;
    }
    attributes_.clear();
    values_.clear();
    NameTable& names = builder_.Names();
    const auto add = [&](std::uint32_t qualified, std::string_view value) {
        attributes_.push_back({qualified, values_.size(), value.size()});
        values_.append(value);
    };
    // The budget is checked with each new name, so a tag of many does not grow the table first.
    const auto overBudget = [&] {
        if (names.QualifiedCount() <= kMaxDistinctNames) return false;
        Refuse("The document has more than " + std::to_string(kMaxDistinctNames) +
                   " distinct element and attribute names, which this platform does not accept.",
               kParseErrorCode);
        return true;
    };
    // Declarations come first: the tree keeps them as the attributes they were written as.
    for (const auto& [prefix, uri] : declarations_) {
        add(names.InternQualified(prefix.empty() ? std::string("xmlns") : "xmlns:" + prefix), uri);
        if (overBudget()) return;
    }
    declarations_.clear();
    for (const XML_Char** attribute = attributes; *attribute; attribute += 2) {
        const ExpandedName expanded = Expand(attribute[0]);
        writtenOut_ += expanded.uri.size();
        if (writtenOut_ > kMaxWrittenOutPerDocumentByte * input_.size()) {
            Refuse("The document's prefixed attribute names, with their namespace names written out, come to "
                   "more than " + std::to_string(kMaxWrittenOutPerDocumentByte) +
                       " times the document's size, which this platform does not accept.",
                   kParseErrorCode);
            return;
        }
        add(Qualified(expanded), attribute[1]);
        if (overBudget()) return;
    }

    const ExpandedName element = Expand(name);
    const std::uint32_t namespaceId = element.hasNamespace ? NamespaceOf(element) : kNoNamespace;
    const std::uint32_t qualified = Qualified(element);
    if (overBudget()) return;
    NodeIndex node = 0;
    if (!builder_.AddElement(Parent(), names.InternElementName(qualified, namespaceId), attributes_, values_, node))
        return TooBig();
    rootSeen_ = true;
    open_.push_back({node, qualified});
}

void Reader::End() {
    if (!FlushText()) return;
    builder_.EndElement(open_.back().node);
    open_.pop_back();
}

void Reader::Comment(const XML_Char* text) {
    if (!FlushText()) return;
    anyMarkup_ = true;
    if (!builder_.AddText(Parent(), NodeKind::Comment, text)) TooBig();
}

void Reader::ProcessingInstruction(const XML_Char* target, const XML_Char* text) {
    if (!FlushText()) return;
    anyMarkup_ = true;
    if (!builder_.AddProcessingInstruction(Parent(), target, text)) TooBig();
}

void Reader::StartCData() {
    if (!FlushText()) return;
    inCData_ = true;
}

void Reader::EndCData() {
    inCData_ = false;
    if (!builder_.AddText(Parent(), NodeKind::CData, text_)) TooBig();
    text_.clear();
}

void Reader::Declaration(const XML_Char* version, const XML_Char* encoding, int standalone) {
    anyMarkup_ = true;
    // The declaration is a processing instruction of the document, written back as read.
    std::string data = "version=\"" + std::string(version ? version : "1.0") + "\"";
    if (encoding) data += " encoding=\"" + std::string(encoding) + "\"";
    if (standalone >= 0) data += standalone ? " standalone=\"yes\"" : " standalone=\"no\"";
    if (!builder_.AddProcessingInstruction(0, "xml", data)) TooBig();
}

bool Reader::FlushText() {
    if (refused_) return false;
    if (inCData_ || text_.empty()) return true;
    // White space between markup makes no node; expat allows no other text outside the
    // top-level element.
    if (!IsBlankText(text_) && !open_.empty() && !builder_.AddText(Parent(), NodeKind::Text, text_)) {
        TooBig();
        return false;
    }
    text_.clear();
    return true;
}

void Reader::Refuse(std::string reason, HRESULT code) {
    if (refused_) return;
    refused_ = true;
    XML_Parser parser = parser_.get();
    failure_.code = code;
    failure_.reason = std::move(reason);
    failure_.line = static_cast<long>(XML_GetCurrentLineNumber(parser));
    failure_.linePosition = static_cast<long>(XML_GetCurrentColumnNumber(parser)) + 1;
    failure_.filePosition = static_cast<long>(XML_GetCurrentByteIndex(parser)) + 1;
    XML_StopParser(parser, XML_FALSE);
}

void Reader::Malformed() {
    XML_Parser parser = parser_.get();
    const XML_Error error = XML_GetErrorCode(parser);
    const long line = static_cast<long>(XML_GetCurrentLineNumber(parser));
    const long column = static_cast<long>(XML_GetCurrentColumnNumber(parser)) + 1;
    const std::string where = " (line " + std::to_string(line) + ", column " + std::to_string(column) + ").";
    std::string reason;
    if (error == XML_ERROR_NO_MEMORY) {
        reason = kNoMemory;
    } else if (error == XML_ERROR_UNKNOWN_ENCODING && units_ != CodeUnits::Bytes &&
               SameNameIgnoringCase(unknownEncoding_, kWindows1252)) {
        reason = "The document is written in UTF-16 but its declaration names the encoding \"" + unknownEncoding_ +
                 "\"" + where;
    } else if (error == XML_ERROR_UNKNOWN_ENCODING && !unknownEncoding_.empty()) {
        reason = "The document's encoding \"" + unknownEncoding_ +
                 "\" is not one this platform reads (UTF-8, UTF-16, ISO-8859-1, US-ASCII or windows-1252)" + where;
    } else if (error == XML_ERROR_NO_ELEMENTS && !rootSeen_ && open_.empty()) {
        reason = anyMarkup_ || !IsBlankText(input_) ? "The document has no top-level element." : "The document is empty.";
    } else {
        reason = std::string("The document is not well-formed XML: ") + XML_ErrorString(error);
        // Which element the stray end tag should have closed.
        if (error == XML_ERROR_TAG_MISMATCH && !open_.empty())
            reason += " (the open element is <" + std::string(builder_.Names().Qualified(open_.back().qualified)) + ">)";
        reason += where;
    }
    failure_.code = error == XML_ERROR_NO_MEMORY ? E_OUTOFMEMORY : kParseErrorCode;
    failure_.reason = std::move(reason);
    failure_.line = line;
    failure_.linePosition = column;
    failure_.filePosition = static_cast<long>(XML_GetCurrentByteIndex(parser)) + 1;
}

}  // namespace

TreeRef ParseDocument(std::string_view input, DomDocument* owner, const char* encoding, ParseFailure& failure) {
    try {
        Reader reader(input, owner, encoding);
        return reader.Run(failure);
    } catch (const std::bad_alloc&) {
        failure = {E_OUTOFMEMORY, kNoMemory};
        return {};
    }
}

}  // namespace platform::xml
