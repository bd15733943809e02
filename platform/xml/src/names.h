#pragma once
// Qualified names and namespaces. A document's names are interned once while it is parsed, so
// a node holds a small number for its name, and the namespace of an element (found from the
// xmlns declarations in scope where it starts) is part of that number.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::xml {

// "p:name" -> "p"; "name" -> "".
std::string_view PrefixOf(std::string_view qualifiedName);
// "p:name" -> "name"; "name" -> "name".
std::string_view LocalNameOf(std::string_view qualifiedName);

// Distinct strings, numbered from 0 in the order they were first seen.
class StringPool {
public:
    // The number of the text, adding it when it is new.
    std::uint32_t Intern(std::string_view text);
    // The number of the text; nullopt when it was never interned.
    std::optional<std::uint32_t> Find(std::string_view text) const;
    std::string_view At(std::uint32_t id) const { return {chars_.data() + spans_[id].first, spans_[id].second}; }
    std::size_t Size() const { return spans_.size(); }

private:
    std::size_t Slot(std::string_view text, std::uint64_t hash) const;
    void Grow();

    std::string chars_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> spans_;  // offset, length in chars_
    std::vector<std::uint32_t> slots_;                            // id + 1; 0 is free
};

inline constexpr std::string_view kXmlNamespaceUri = "http://www.w3.org/XML/1998/namespace";
inline constexpr std::string_view kXmlnsNamespaceUri = "http://www.w3.org/2000/xmlns/";

// No namespace (a name without a prefix and no default declaration, or xmlns="").
inline constexpr std::uint32_t kNoNamespace = 0;
// The "xml" prefix, bound without a declaration.
inline constexpr std::uint32_t kXmlNamespace = 1;
// An element whose prefix is declared nowhere in scope.
inline constexpr std::uint32_t kUndeclaredNamespace = UINT32_MAX;

// The names of one document.
class NameTable {
public:
    NameTable();

    // A qualified name as written ("soap:Body").
    std::uint32_t InternQualified(std::string_view name);
    std::string_view Qualified(std::uint32_t qualified) const { return qualified_.At(qualified); }
    // How many distinct qualified names were interned.
    std::size_t QualifiedCount() const { return qualified_.Size(); }
    // The local part's number, shared by every qualified name with that local part.
    std::uint32_t LocalOf(std::uint32_t qualified) const { return localOf_[qualified]; }
    std::optional<std::uint32_t> FindLocal(std::string_view local) const { return locals_.Find(local); }
    // The prefix's number among the same numbers as local parts ("" for none).
    std::uint32_t PrefixOf(std::uint32_t qualified) const { return prefixOf_[qualified]; }
    std::uint32_t InternLocal(std::string_view local) { return locals_.Intern(local); }

    std::uint32_t InternNamespace(std::string_view uri) { return namespaces_.Intern(uri); }
    std::optional<std::uint32_t> FindNamespace(std::string_view uri) const { return namespaces_.Find(uri); }
    std::string_view Namespace(std::uint32_t id) const { return namespaces_.At(id); }

    // An element's name: the qualified name and the namespace it was resolved to.
    std::uint32_t InternElementName(std::uint32_t qualified, std::uint32_t namespaceId);
    std::uint32_t QualifiedOfElement(std::uint32_t element) const { return elementNames_[element].first; }
    std::uint32_t NamespaceOfElement(std::uint32_t element) const { return elementNames_[element].second; }

private:
    // Keyed with the per-process seed: the keys are numbers the document chooses by the order of
    // its names, so without it a document could file them all under one bucket.
    struct SeededKeyHash {
        std::size_t operator()(std::uint64_t key) const;
    };

    StringPool qualified_;
    StringPool locals_;
    StringPool namespaces_;
    std::vector<std::uint32_t> localOf_;
    std::vector<std::uint32_t> prefixOf_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> elementNames_;
    // Element names by qualified name and namespace, only for the qualified names met in more
    // than one namespace.
    std::unordered_map<std::uint64_t, std::uint32_t, SeededKeyHash> elementIndex_;
    // The last element name made of each qualified name: a document keeps a name in one
    // namespace almost always, so this answers without the map.
    std::vector<std::uint32_t> lastElementName_;
};

// Prefix -> URI bindings of the "SelectionNamespaces" property.
using NamespaceBindings = std::vector<std::pair<std::string, std::string>>;

// Parses "xmlns:p='uri' xmlns:q=\"uri2\"" (blanks between, either quote). A default
// declaration xmlns='uri' is accepted and binds the empty prefix, which queries never use.
// nullopt when the text is not a list of such declarations.
std::optional<NamespaceBindings> ParseSelectionNamespaces(std::string_view text);

}  // namespace platform::xml
