#pragma once
// The SOAP toolkit's low-level objects as the pick-list plug-ins drive them: an HTTP connector,
// a serializer writing the request envelope onto the connector's request stream, a reader that
// loads the reply, and a type-mapper factory handing out two value writers. Built-in classes of
// this layer (creatable by class id once libplatform-soaptk is loaded; see soaptk.h).
//
// Only the operations the plug-ins call exist. Every failure returns an HRESULT and sets the
// thread's error information (source: the object's class).
#include "msxml2.h"
#include "oleauto.h"
#include "unknwn.h"
#include "xml_stream.h"

struct ISoapSerializer;
struct ISoapTypeMapper;

// HTTP connector. Properties (VARIANTs converted to text): "EndPointURL", "SoapAction",
// "Timeout" (milliseconds for the whole request, default 3600000), "ProxyServer" ("<CURRENT_USER>"
// for the platform's proxy settings, else a proxy address, empty for a direct connection).
// BeginMessage opens a new request stream (InputStream); EndMessage posts it and waits for the
// reply, which OutputStream then reads.
struct ISoapConnector : IUnknown {
    STDMETHOD(put_Property)(BSTR name, VARIANT value) = 0;
    STDMETHOD(Connect)() = 0;
    STDMETHOD(BeginMessage)() = 0;
    STDMETHOD(get_InputStream)(IStream** stream) = 0;
    STDMETHOD(EndMessage)() = 0;
    STDMETHOD(get_OutputStream)(IStream** stream) = 0;
};
PLATFORM_INTERFACE_ID(ISoapConnector, "0AF40C4E-9257-11D5-87EA-00B0D0BE6479");

// Writes a SOAP 1.1 envelope as UTF-8 onto the stream given to Init. An empty namespace in
// StartElement means the namespace the prefix is bound to in scope.
struct ISoapSerializer : IUnknown {
    STDMETHOD(Init)(IUnknown* stream) = 0;
    STDMETHOD(StartEnvelope)(BSTR prefix, BSTR encodingStyle, BSTR encoding) = 0;
    STDMETHOD(StartBody)(BSTR encodingStyle) = 0;
    STDMETHOD(StartElement)(BSTR name, BSTR namespaceUri, BSTR encodingStyle, BSTR prefix) = 0;
    STDMETHOD(WriteString)(BSTR text) = 0;
    STDMETHOD(EndElement)() = 0;
    STDMETHOD(EndBody)() = 0;
    STDMETHOD(EndEnvelope)() = 0;
    STDMETHOD(Reset)() = 0;
};
PLATFORM_INTERFACE_ID(ISoapSerializer, "23BDF2B5-2304-4550-BBE2-F197E2CC47B6");

// Loads a reply. Fault is the Body's soap:Fault element, RpcResult the first child element of the
// Body's response element; each is NULL (S_OK) when the reply has none. Dom is the document the
// last load read into (its parseError says why a reply that is not XML was not read), NULL before
// one. Methods are only ever added at the end: clients built before keep calling the ones they know.
struct ISoapReader : IUnknown {
    STDMETHOD(Load)(VARIANT source, BSTR soapAction, VARIANT_BOOL* success) = 0;
    STDMETHOD(get_Fault)(IXMLDOMElement** fault) = 0;
    STDMETHOD(get_RpcResult)(IXMLDOMElement** result) = 0;
    STDMETHOD(get_Dom)(IXMLDOMDocument** dom) = 0;
};
PLATFORM_INTERFACE_ID(ISoapReader, "B21F31CA-0F45-4046-A231-CFB386E9E45F");

// Type codes of the mappers the factory hands out.
enum enXSDType : LONG {
    enXSDunsignedByte = 29,  // written as decimal text
    enXSDdateTime = 37,      // an automation DATE written as xsd:dateTime text
};

struct ISoapTypeMapperFactory : IUnknown {
    STDMETHOD(GetMapper)(enXSDType xsdType, IXMLDOMNode* schemaNode, ISoapTypeMapper** mapper) = 0;
};
PLATFORM_INTERFACE_ID(ISoapTypeMapperFactory, "FCED9F15-D0A7-4380-87E6-992381ACD213");

struct ISoapTypeMapper : IUnknown {
    STDMETHOD(Write)(ISoapSerializer* serializer, BSTR encoding, LONG encodingMode, LONG flags, VARIANT* value) = 0;
};
PLATFORM_INTERFACE_ID(ISoapTypeMapper, "29D3F736-1C25-44EE-9CEE-3F52F226BA8A");

DEFINE_GUID_TEXT(CLSID_HttpConnector30, "0AF40C53-9257-11D5-87EA-00B0D0BE6479");
DEFINE_GUID_TEXT(CLSID_SoapSerializer30, "B76585B0-9257-11D5-87EA-00B0D0BE6479");
DEFINE_GUID_TEXT(CLSID_SoapReader30, "A8D986B6-9257-11D5-87EA-00B0D0BE6479");
DEFINE_GUID_TEXT(CLSID_SoapTypeMapperFactory30, "EF90A715-925B-11D5-87EA-00B0D0BE6479");
