/*
 * Implements the document object: loading from a path, a byte SAFEARRAY, a stream, a BSTR or raw
 * bytes, plus the document-level properties. Every load reads the whole input into memory, parses
 * it with ParseTree or ParseUtf8Tree, and ends in Finish. Finish installs the new tree, or an
 * empty one, together with the failure and URL under lock_. Readers such as CurrentTree,
 * get_parseError and get_url copy that shared state under the same lock and work on the copy. A
 * failed load returns S_FALSE with isSuccessful false, and the reason is read later through
 * parseError.
 */
#include "document.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "xml_dom.h"

namespace platform::xml {

namespace {

// The whole file, refused when it is not a regular file or passes the cap.
bool ReadFile(const std::string& path, std::string& bytes, ParseFailure& failure) {
    // O_CLOEXEC keeps the descriptor from leaking into child processes started while the file is
    // open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // Only two errno values get their own Win32 code; every other open failure, such as
        // ENOTDIR or ELOOP, is reported as ERROR_PATH_NOT_FOUND.
        const DWORD code = error == ENOENT ? ERROR_FILE_NOT_FOUND
                           : error == EACCES ? ERROR_ACCESS_DENIED
                                             : ERROR_PATH_NOT_FOUND;
        failure = {HRESULT_FROM_WIN32(code), "The file \"" + path + "\" could not be opened: " + std::strerror(error) + "."};
        return false;
    }
    struct stat info {};
    // S_ISREG refuses directories, devices and pipes, whose fstat size cannot bound the read
    // below.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!ok) {
        failure = {E_FAIL, "\"" + path + "\" is not a file that can be read.", 0};
    } else if (static_cast<unsigned long long>(info.st_size) > kMaxXmlDocumentBytes) {
        failure = {E_OUTOFMEMORY,
                   "The file \"" + path + "\" is larger than the " + std::to_string(kMaxXmlDocumentBytes >> 20) +
                       " MiB this platform accepts.",
                   0};
        ok = false;
    } else {
        try {
            bytes.resize(static_cast<std::size_t>(info.st_size));
            std::size_t done = 0;
            while (ok && done < bytes.size()) {
                const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
                // A read interrupted by a signal is retried without counting it as a failure.
                if (n < 0 && errno == EINTR) continue;
                // Zero means end of file came before the size fstat reported, for example when the
                // file shrank between fstat and read. Both that and a read error fail the load.
                if (n <= 0) {
                    failure = {E_FAIL, "The file \"" + path + "\" could not be read: " + std::strerror(errno) + ".", 0};
                    ok = false;
                } else {
                    done += static_cast<std::size_t>(n);
                }
            }
        } catch (...) {
            failure = {E_OUTOFMEMORY, "Not enough memory to read \"" + path + "\".", 0};
            ok = false;
        }
    }
    ::close(fd);
    return ok;
}

// VT_UI1 array data: bytes of the one-dimensional array.
bool ArrayBytes(SAFEARRAY* array, std::string& bytes) {
    // Only one-dimensional arrays of one-byte elements are taken; the lower bound plays no part,
    // only the element count of the single dimension.
    if (!array || SafeArrayGetDim(array) != 1 || SafeArrayGetElemsize(array) != 1) return false;
    void* data = nullptr;
    // SafeArrayAccessData locks the array, and SafeArrayUnaccessData below unlocks it whether the
    // copy succeeded or threw.
    if (FAILED(SafeArrayAccessData(array, &data))) return false;
    bool ok = true;
    try {
        bytes.assign(static_cast<const char*>(data), array->rgsabound[0].cElements);
    } catch (...) {
        ok = false;
    }
    SafeArrayUnaccessData(array);
    return ok;
}

}  // namespace

HRESULT DomDocument::Create(IUnknown* outer, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    DomDocument* document = nullptr;
    try {
        document = new (std::nothrow) DomDocument();
    } catch (...) {
    }
    if (!document) return E_OUTOFMEMORY;
    // The new object starts with one reference and QueryInterface adds the caller's. Release then
    // drops the creator's, so on success the caller holds the only reference and on failure the
    // object is deleted.
    const HRESULT hr = document->QueryInterface(riid, ppv);
    document->Release();
    return hr;
}

HRESULT STDMETHODCALLTYPE DomDocument::QueryInterface(REFIID riid, void** ppv) {
    // NodeObject::QueryInterface knows nothing of the loader interface, so it is matched here
    // first. A null ppv falls through and gets E_POINTER from NodeObject.
    if (ppv && riid == kIidXmlBytesLoader) {
        *ppv = static_cast<IXmlBytesLoader*>(this);
        AddRef();
        return S_OK;
    }
    return NodeObject::QueryInterface(riid, ppv);
}

TreeRef DomDocument::CurrentTree() {
    std::lock_guard guard(lock_);
    // Returned by value, so the caller keeps this tree even when a later load installs another
    // one.
    return tree_;
}

NamespaceBindings DomDocument::SelectionNamespaces() {
    std::lock_guard guard(lock_);
    return namespaces_;
}

NodeView DomDocument::View() {
    // A default NodeRef stands for the document node, the same starting point get_documentElement
    // walks from.
    return {this, CurrentTree(), NodeRef{}};
}

HRESULT DomDocument::Finish(TreeRef tree, const ParseFailure& failure, std::string url, VARIANT_BOOL* isSuccessful) {
    const bool loaded = static_cast<bool>(tree);
    {
        std::lock_guard guard(lock_);
        // On failure the previous tree is dropped too, so a failed load never leaves the old
        // document visible. url_ is replaced in both cases, so parseError names the source that
        // failed.
        tree_ = loaded ? std::move(tree) : EmptyTree();
        failure_ = loaded ? ParseFailure{} : failure;
        url_ = std::move(url);
    }
    *isSuccessful = loaded ? VARIANT_TRUE : VARIANT_FALSE;
    return loaded ? S_OK : S_FALSE;
}

HRESULT DomDocument::LoadPath(const std::string& path, VARIANT_BOOL* isSuccessful) {
    ParseFailure failure;
    // Only paths starting with '/' are read. A relative path such as "data/a.xml" is recorded as a
    // parse failure, so load returns S_FALSE rather than an error code.
    if (path.empty() || path.front() != '/') {
        failure = {E_INVALIDARG,
                   "The path \"" + path + "\" is not absolute. Documents load only from resolved paths, never from "
                   "the current directory.",
                   0};
        return Finish({}, failure, path, isSuccessful);
    }
    std::string bytes;
    if (!ReadFile(path, bytes, failure)) return Finish({}, failure, path, isSuccessful);
    TreeRef tree = ParseTree(bytes, this, failure);
    return Finish(std::move(tree), failure, path, isSuccessful);
}

HRESULT STDMETHODCALLTYPE DomDocument::load(VARIANT xmlSource, VARIANT_BOOL* isSuccessful) {
    if (!isSuccessful) return E_INVALIDARG;
    *isSuccessful = VARIANT_FALSE;
    try {
        VARIANT source;
        VariantInit(&source);
        // VariantCopyInd follows VT_BYREF, so a BSTR, array or object passed by reference is
        // handled like one passed by value. source owns its copy and is cleared before returning.
        if (FAILED(VariantCopyInd(&source, &xmlSource))) return E_INVALIDARG;
        HRESULT hr = E_INVALIDARG;
        ParseFailure failure;
        std::string bytes;
        if (source.vt == VT_BSTR) {
            hr = LoadPath(Utf8Of(source.bstrVal), isSuccessful);
        } else if (source.vt == (VT_ARRAY | VT_UI1)) {
            if (!ArrayBytes(source.parray, bytes)) {
                failure = {E_INVALIDARG, "The byte array cannot be read.", 0};
                hr = Finish({}, failure, {}, isSuccessful);
            } else {
                hr = Finish(ParseTree(bytes, this, failure), failure, {}, isSuccessful);
            }
        } else if ((source.vt == VT_UNKNOWN || source.vt == VT_DISPATCH) && source.punkVal) {
            hr = ReadStream(source.punkVal, bytes);
            if (FAILED(hr)) {
                // ReadStream answers E_NOINTERFACE when the object is neither kind of stream;
                // every other failure gets the general message.
                failure = {hr, hr == E_NOINTERFACE ? "The object given to load is not a stream." : "The stream could not be read.", 0};
                hr = Finish({}, failure, {}, isSuccessful);
            } else {
                hr = Finish(ParseTree(bytes, this, failure), failure, {}, isSuccessful);
            }
        }
        // hr is still E_INVALIDARG here when the VARIANT is of no accepted type or holds a null
        // object. Finish was not called then, so the current tree, failure and URL stay as they
        // were.
        VariantClear(&source);
        return hr;
    } catch (...) {
        *isSuccessful = VARIANT_FALSE;
        return E_OUTOFMEMORY;
    }
}

HRESULT STDMETHODCALLTYPE DomDocument::loadXML(BSTR xml, VARIANT_BOOL* isSuccessful) {
    if (!isSuccessful) return E_INVALIDARG;
    *isSuccessful = VARIANT_FALSE;
    try {
        ParseFailure failure;
        // Each UTF-16 unit becomes at least one byte: refuse before converting.
        if (SysStringLen(xml) > kMaxXmlDocumentBytes) {
            failure = {E_OUTOFMEMORY,
                       "The document is larger than the " + std::to_string(kMaxXmlDocumentBytes >> 20) +
                           " MiB this platform accepts.",
                       0};
            return Finish({}, failure, {}, isSuccessful);
        }
        // The BSTR is converted to UTF-8 and given to ParseUtf8Tree, unlike byte input, which goes
        // to ParseTree. A NULL BSTR has length zero and converts to empty text.
        return Finish(ParseUtf8Tree(Utf8Of(xml), this, failure), failure, {}, isSuccessful);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT STDMETHODCALLTYPE DomDocument::LoadBytes(const void* data, std::size_t size, VARIANT_BOOL* isSuccessful) {
    if (!isSuccessful) return E_INVALIDARG;
    *isSuccessful = VARIANT_FALSE;
    // A null pointer is accepted only together with size zero.
    if (!data && size) return E_INVALIDARG;
    try {
        ParseFailure failure;
        return Finish(ParseTree(std::string_view(static_cast<const char*>(data), size), this, failure), failure, {},
                      isSuccessful);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT STDMETHODCALLTYPE DomDocument::get_doctype(IXMLDOMDocumentType** documentType) {
    if (!documentType) return E_INVALIDARG;
    *documentType = nullptr;  // a DOCTYPE is never accepted
    return S_FALSE;
}

HRESULT STDMETHODCALLTYPE DomDocument::get_documentElement(IXMLDOMElement** element) {
    if (!element) return E_INVALIDARG;
    *element = nullptr;
    const TreeRef tree = CurrentTree();
    // Walks the document node's children in order and stops at the first element, passing over any
    // other kind of node before it. A tree without an element, such as the empty one after a
    // failed load, gives S_FALSE and NULL.
    std::optional<NodeRef> root = tree->FirstChild(NodeRef{});
    while (root && tree->KindOf(*root) != NodeKind::Element) root = tree->NextSibling(*root);
    if (!root) return S_FALSE;
    // The node is made on the tree snapshot taken above, so it stays on that tree even if a load
    // runs meanwhile.
    return MakeNode(this, tree, *root, IID_IXMLDOMElement, reinterpret_cast<void**>(element));
}

HRESULT STDMETHODCALLTYPE DomDocument::get_readyState(long* value) {
    if (!value) return E_INVALIDARG;
    *value = 4;  // loading is synchronous: always complete
    return S_OK;
}

HRESULT STDMETHODCALLTYPE DomDocument::get_parseError(IXMLDOMParseError** errorObj) {
    if (!errorObj) return E_INVALIDARG;
    *errorObj = nullptr;
    ParseFailure failure;
    std::string url;
    {
        // Copied under the lock, and the error object is built only after the lock is released, so
        // MakeParseError never runs while lock_ is held.
        std::lock_guard guard(lock_);
        failure = failure_;
        url = url_;
    }
    return MakeParseError(failure, url, errorObj);
}

HRESULT STDMETHODCALLTYPE DomDocument::get_url(BSTR* url) {
    if (!url) return E_INVALIDARG;
    *url = nullptr;
    std::lock_guard guard(lock_);
    // Loads from bytes, text or streams pass an empty URL to Finish, so after them this returns
    // S_FALSE with NULL.
    if (url_.empty()) return S_FALSE;
    return MakeBstr(url_, url);
}

// Generates a getter and putter per flag, both under lock_. The putter stores any nonzero value as
// VARIANT_TRUE; for example, 1 is stored as VARIANT_TRUE (-1), so the getter only returns the two
// canonical values.
#define XML_FLAG_PROPERTY(getter, putter, member)              \
    HRESULT STDMETHODCALLTYPE DomDocument::getter(VARIANT_BOOL* value) { \
        if (!value) return E_INVALIDARG;                       \
        std::lock_guard guard(lock_);                          \
        *value = member;                                       \
        return S_OK;                                           \
    }                                                          \
    HRESULT STDMETHODCALLTYPE DomDocument::putter(VARIANT_BOOL value) {  \
        std::lock_guard guard(lock_);                          \
        member = value ? VARIANT_TRUE : VARIANT_FALSE;         \
        return S_OK;                                           \
    }

XML_FLAG_PROPERTY(get_async, put_async, async_)
XML_FLAG_PROPERTY(get_validateOnParse, put_validateOnParse, validateOnParse_)
XML_FLAG_PROPERTY(get_resolveExternals, put_resolveExternals, resolveExternals_)
XML_FLAG_PROPERTY(get_preserveWhiteSpace, put_preserveWhiteSpace, preserveWhiteSpace_)
#undef XML_FLAG_PROPERTY

HRESULT STDMETHODCALLTYPE DomDocument::setProperty(BSTR name, VARIANT value) {
    try {
        const std::string property = Utf8Of(name);
        VARIANT text;
        VariantInit(&text);
        // Converts other types to text, so a number 3 is read as "3". A type that cannot be
        // converted is reported through ReportError.
        if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR)))
            return ReportError("The value of the property \"" + property + "\" must be text.", IID_IXMLDOMDocument2,
                               E_FAIL);
        const std::string valueText = Utf8Of(text.bstrVal);
        VariantClear(&text);
        if (property == "SelectionNamespaces") {
            // If the text does not parse, the previous bindings and their text stay in force.
            auto bindings = ParseSelectionNamespaces(valueText);
            if (!bindings)
                return ReportError("SelectionNamespaces must be a list of declarations like xmlns:p='uri', not \"" +
                                       valueText + "\".",
                                   IID_IXMLDOMDocument2, E_FAIL);
            std::lock_guard guard(lock_);
            namespaces_ = std::move(*bindings);
            // The original text is kept beside the parsed bindings so that getProperty returns
            // exactly what was set.
            namespacesText_ = valueText;
            return S_OK;
        }
        if (property == "SelectionLanguage") {
            // The comparison is exact and case-sensitive, so "xpath" is refused.
            if (valueText == "XPath") return S_OK;
            return ReportError("Only the XPath selection language is supported.", IID_IXMLDOMDocument2, E_FAIL);
        }
        return ReportError("The property \"" + property + "\" is not supported.", IID_IXMLDOMDocument2, E_FAIL);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT STDMETHODCALLTYPE DomDocument::getProperty(BSTR name, VARIANT* value) {
    if (!value) return E_INVALIDARG;
    VariantInit(value);
    try {
        const std::string property = Utf8Of(name);
        if (property == "SelectionNamespaces") {
            std::string text;
            {
                std::lock_guard guard(lock_);
                // Empty until SelectionNamespaces is first set.
                text = namespacesText_;
            }
            return MakeBstrVariant(text, value);
        }
        if (property == "SelectionLanguage") return MakeBstrVariant("XPath", value);
        return ReportError("The property \"" + property + "\" is not supported.", IID_IXMLDOMDocument2, E_FAIL);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace platform::xml
