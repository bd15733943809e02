#pragma once
// Platform helpers of the XML DOM layer (msxml2.h declares the interfaces).
//
// Availability: loading libplatform-xml registers CLSID_DOMDocument as a built-in class (a
// static initialiser), so every process that links the library can create documents with
// CoCreateInstance or _com_ptr_t::CreateInstance by class id or by its "{...}" text. A module
// that creates documents by class id alone names no symbol of the library, and a linker that
// drops unused libraries (--as-needed) would leave it out; so every module that includes this
// header calls platform::RegisterXmlClasses() once while it starts (below), which keeps the
// library linked and registers the class. ProgIDs resolve through the registry only, so
// "Msxml2.DOMDocument" works once a registration writes it there; use the class id.

#include <cstddef>

#include "oleauto.h"
#include "wintypes.h"

struct IXMLDOMDocument;

namespace platform {

// The largest document accepted from a file, a stream, a byte array or a string, in bytes of
// input (SOAP replies included). Larger input fails to load.
inline constexpr std::size_t kMaxXmlDocumentBytes = std::size_t{256} << 20;

// Registers the DOM document class with the activation layer; safe to call again.
PLATFORM_API void RegisterXmlClasses();

// Loads a document of this layer from bytes without copying them into a SAFEARRAY first (the
// SOAP reply path). Same rules and results as IXMLDOMDocument::load; E_NOINTERFACE for a
// document of another implementation.
PLATFORM_API HRESULT LoadXmlFromBytes(IXMLDOMDocument* document, const void* data, std::size_t size,
                                      VARIANT_BOOL* isSuccessful);

namespace xml_detail {
// Registers the class in every module that includes this header (see above).
inline const bool kClassesRegistered = (RegisterXmlClasses(), true);
}  // namespace xml_detail

}  // namespace platform
