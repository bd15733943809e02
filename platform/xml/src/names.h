#pragma once
// Qualified names and namespaces. tinyxml2 keeps names as written ("soap:Body"), so the
// namespace of an element is found here from the xmlns declarations on it and its ancestors.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tinyxml2.h>

namespace platform::xml {

// "p:name" -> "p"; "name" -> "".
std::string_view PrefixOf(std::string_view qualifiedName);
// "p:name" -> "name"; "name" -> "name".
std::string_view LocalNameOf(std::string_view qualifiedName);

// The namespace URI of the element ("" for none); nullopt when its prefix is not declared.
std::optional<std::string_view> NamespaceOf(const tinyxml2::XMLElement& element);

// Prefix -> URI bindings of the "SelectionNamespaces" property.
using NamespaceBindings = std::vector<std::pair<std::string, std::string>>;

// Parses "xmlns:p='uri' xmlns:q=\"uri2\"" (blanks between, either quote). A default
// declaration xmlns='uri' is accepted and binds the empty prefix, which queries never use.
// nullopt when the text is not a list of such declarations.
std::optional<NamespaceBindings> ParseSelectionNamespaces(std::string_view text);

}  // namespace platform::xml
