/*
 * Base for SOAP proxies built on toolkit connector, serializer, reader and type mapper objects. A
 * call goes through BeginCall, which connects, sets the endpoint and SOAPAction, opens envelope,
 * body and operation element, and writes username and password. It continues with AddParameter
 * calls for the arguments and ends with EndCall, which closes the message, sends it and loads the
 * reply. A fault reply is turned into a WebServiceMethodException, a reply that is not read raises
 * an error, and otherwise the RPC result is kept until GetResult hands it over once. Copies share
 * the same toolkit objects.
 */
#include "picklists/common/WebServiceProxyBase.h"

#include <cstdlib>
#include <string>

#include "nfutil/event_log_reporter.h"
#include "objbase.h"
#include "picklist/service_names.h"
#include "picklists/common/ResultReaders.h"
#include "picklists/common/WebServiceMethodException.h"
#include "soaptk.h"
#include "wineventlog.h"
#include "xml_dom.h"

namespace {

constexpr HRESULT kNotSoap = static_cast<HRESULT>(0x8007000D);  // ERROR_INVALID_DATA

template <class Ptr>
void Check(HRESULT hr, const Ptr& object) {
    // A failure raises a _com_error carrying the error info of the object that failed.
    if (FAILED(hr)) _com_issue_errorex(hr, object.GetInterfacePtr(), Ptr::GetIID());
}

// Creates the class, puts it in the running state and asks for its interface; the member stays
// empty when any step fails.
template <class Ptr>
void CreateToolkitObject(REFCLSID clsid, Ptr& member) {
    // Cleared first, so an earlier object is released even when creation then fails.
    member = nullptr;
    IUnknown* unknown = nullptr;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&unknown))) ||
        !unknown)
        return;
    if (SUCCEEDED(OleRun(unknown))) {
        typename Ptr::Interface* object = nullptr;
        if (SUCCEEDED(unknown->QueryInterface(Ptr::GetIID(), reinterpret_cast<void**>(&object))))
            member.Attach(object);
    }
    // Only the local reference is dropped here; the member holds its own from QueryInterface.
    unknown->Release();
}

// Raises hr with a description and source attached; if error info cannot be built, hr is raised
// without them.
[[noreturn]] void RaiseOwnError(HRESULT hr, const char16_t* description) {
    ICreateErrorInfo* create = nullptr;
    if (SUCCEEDED(CreateErrorInfo(&create)) && create) {
        create->SetDescription(const_cast<LPOLESTR>(description));
        create->SetSource(const_cast<LPOLESTR>(u"WebServiceProxyBase"));
        IErrorInfo* info = nullptr;
        const HRESULT asked = create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
        create->Release();
        if (SUCCEEDED(asked) && info) throw _com_error(hr, info, false);  // the error takes the reference
    }
    _com_issue_error(hr);
}

}  // namespace

// Without createObjectsNow, CreateSoapObjects must run before BeginCall, or BeginCall raises
// E_POINTER.
WebServiceProxyBase::WebServiceProxyBase(Options options) : m_options(options) {
    if (m_options.createObjectsNow) CreateSoapObjects();
}

// The smart pointers are copied, so both proxies use the same toolkit objects; the result is not
// copied and starts empty.
WebServiceProxyBase::WebServiceProxyBase(const WebServiceProxyBase& other)
    : m_options(other.m_options),
      m_serviceNamespace(other.m_serviceNamespace),
      m_endPointPrefix(other.m_endPointPrefix),
      m_userName(other.m_userName),
      m_password(other.m_password),
      m_site(other.m_site),
      m_connector(other.m_connector),
      m_serializer(other.m_serializer),
      m_reader(other.m_reader),
      m_mapperFactory(other.m_mapperFactory),
      m_dateWriter(other.m_dateWriter),
      m_byteWriter(other.m_byteWriter) {}

// Releases the mappers before the factory that made them, and the connector last.
WebServiceProxyBase::~WebServiceProxyBase() {
    m_byteWriter = nullptr;
    m_dateWriter = nullptr;
    m_mapperFactory = nullptr;
    m_reader = nullptr;
    m_serializer = nullptr;
    m_connector = nullptr;
}

// Plain concatenation with no separator added: prefix "a/" and site "b" give "a/b".
_bstr_t WebServiceProxyBase::GetEndPointURL() { return m_endPointPrefix + m_site; }

void WebServiceProxyBase::CreateSoapObjects() {
    // Both mappers are cleared before GetMapper writes new ones into them.
    m_byteWriter = nullptr;
    m_dateWriter = nullptr;
    CreateToolkitObject(CLSID_HttpConnector30, m_connector);
    CreateToolkitObject(CLSID_SoapSerializer30, m_serializer);
    CreateToolkitObject(CLSID_SoapReader30, m_reader);
    CreateToolkitObject(CLSID_SoapTypeMapperFactory30, m_mapperFactory);
    // Unlike the other three objects, a missing factory or connector raises here instead of
    // waiting for the first call.
    if (!m_mapperFactory) _com_issue_error(E_POINTER);
    Check(m_mapperFactory->GetMapper(enXSDdateTime, nullptr, &m_dateWriter), m_mapperFactory);
    Check(m_mapperFactory->GetMapper(enXSDunsignedByte, nullptr, &m_byteWriter), m_mapperFactory);
    if (!m_connector) _com_issue_error(E_POINTER);
    Check(m_connector->put_Property(_bstr_t(u"Timeout"), _variant_t(u"3600000")), m_connector);
    Check(m_connector->put_Property(_bstr_t(u"ProxyServer"), _variant_t(u"<CURRENT_USER>")), m_connector);
}

void WebServiceProxyBase::BeginCall(const _bstr_t& operation) {
    if (!m_connector || !m_serializer) _com_issue_error(E_POINTER);
    Check(m_connector->Connect(), m_connector);
    // The endpoint is set on each call, so a change to the prefix or site applies from the next
    // call on.
    Check(m_connector->put_Property(_bstr_t(u"EndPointURL"), _variant_t(GetEndPointURL())), m_connector);
    // The SOAPAction is the namespace immediately followed by the operation name.
    Check(m_connector->put_Property(_bstr_t(u"SoapAction"), _variant_t(m_serviceNamespace + operation)), m_connector);
    Check(m_connector->BeginMessage(), m_connector);
    IStream* stream = nullptr;
    Check(m_connector->get_InputStream(&stream), m_connector);
    const HRESULT hr = m_serializer->Init(stream);
    // The local stream reference is released whatever Init returned, before Check can raise.
    if (stream) stream->Release();
    Check(hr, m_serializer);
    Check(m_serializer->StartEnvelope(_bstr_t(u"soap"), _bstr_t(u""), _bstr_t(u"")), m_serializer);
    Check(m_serializer->StartBody(_bstr_t(u"")), m_serializer);
    Check(m_serializer->StartElement(operation, m_serviceNamespace, _bstr_t(u""), _bstr_t(u"orvixws")), m_serializer);
    // Every operation element begins with these two credentials, ahead of any parameter the caller
    // adds.
    AddParameter(_bstr_t(u"username"), m_userName);
    AddParameter(_bstr_t(u"password"), m_password);
}

void WebServiceProxyBase::WriteElement(const _bstr_t& name, const _bstr_t& text) {
    if (!m_serializer) _com_issue_error(E_POINTER);
    Check(m_serializer->StartElement(name, _bstr_t(u""), _bstr_t(u""), _bstr_t(u"orvixws")), m_serializer);
    Check(m_serializer->WriteString(text), m_serializer);
    Check(m_serializer->EndElement(), m_serializer);
}

void WebServiceProxyBase::WriteMapped(const _bstr_t& name, ISoapTypeMapper* mapper, VARIANT& value) {
    // A null mapper (CreateSoapObjects not run, or a failed GetMapper) raises E_POINTER.
    if (!m_serializer || !mapper) _com_issue_error(E_POINTER);
    Check(m_serializer->StartElement(name, _bstr_t(u""), _bstr_t(u""), _bstr_t(u"orvixws")), m_serializer);
    const HRESULT hr = mapper->Write(m_serializer, _bstr_t(u""), 0, 0, &value);
    if (FAILED(hr)) _com_issue_errorex(hr, mapper, IID_ISoapTypeMapper);
    Check(m_serializer->EndElement(), m_serializer);
}

void WebServiceProxyBase::AddParameter(const _bstr_t& name, const _bstr_t& value) {
    // A NULL string is written as an empty element, as an empty one is.
    WriteElement(name, value.length() ? value : _bstr_t(u""));
}

void WebServiceProxyBase::AddParameter(const _bstr_t& name, LONG value) {
    // Decimal text, so -42 is written as "-42".
    WriteElement(name, _bstr_t(std::to_string(value).c_str()));
}

void WebServiceProxyBase::AddBooleanParameter(const _bstr_t& name, BYTE value) {
    // Only 1 gives "true"; any other value, 2 included, gives "false".
    WriteElement(name, _bstr_t(value == 1 ? u"true" : u"false"));
}

void WebServiceProxyBase::AddParameter(const _bstr_t& name, BYTE value) {
    VARIANT v;
    v.vt = VT_UI1;
    v.bVal = value;
    WriteMapped(name, m_byteWriter, v);
}

void WebServiceProxyBase::AddParameter(const _bstr_t& name, DATE value) {
    VARIANT v;
    v.vt = VT_DATE;
    v.date = value;
    WriteMapped(name, m_dateWriter, v);
}

void WebServiceProxyBase::EndCall() {
    if (!m_connector || !m_serializer || !m_reader) _com_issue_error(E_POINTER);
    // Closes the operation element BeginCall opened, then the body and envelope; EndMessage sends
    // the request.
    Check(m_serializer->EndElement(), m_serializer);
    Check(m_serializer->EndBody(), m_serializer);
    Check(m_serializer->EndEnvelope(), m_serializer);
    Check(m_connector->EndMessage(), m_connector);
    IStream* reply = nullptr;
    Check(m_connector->get_OutputStream(&reply), m_connector);
    VARIANT source;
    source.vt = VT_UNKNOWN;
    source.punkVal = reply;
    VARIANT_BOOL loaded = VARIANT_FALSE;
    HRESULT hr = m_reader->Load(source, _bstr_t(u""), &loaded);
    // The reply reference is released before Check can raise.
    if (reply) reply->Release();
    Check(hr, m_reader);
    // Resetting the serializer readies it for the next BeginCall.
    Check(m_serializer->Reset(), m_serializer);
    // Cleared before any check below can raise, so a failed call leaves no earlier result behind.
    m_result = nullptr;
    IXMLDOMElement* fault = nullptr;
    // The fault is checked before whether loading succeeded, so a fault that was read is reported
    // as a fault.
    Check(m_reader->get_Fault(&fault), m_reader);
    if (fault) {
        LetReplyGo();  // the fault element keeps what ThrowFault reads
        ThrowFault(fault);
    }
    // A reply that is no SOAP message must not pass for success.
    if (loaded != VARIANT_TRUE) RaiseNotRead();
    IXMLDOMElement* result = nullptr;
    Check(m_reader->get_RpcResult(&result), m_reader);
    // The member takes its own reference, so the one from get_RpcResult is released next.
    m_result = XmlNodePtr(result);
    if (result) result->Release();
    LetReplyGo();
}

void WebServiceProxyBase::RaiseNotRead() {
    // Why the reader could not read the reply as XML, when that is why: a reply refused for its
    // size or for memory must not pass for an error page.
    HRESULT parseCode = S_OK;
    std::u16string reason;
    IXMLDOMDocument* dom = nullptr;
    // Only a nonzero parse error code is used; otherwise parseCode stays S_OK and reason stays
    // empty.
    if (SUCCEEDED(m_reader->get_Dom(&dom)) && dom) {
        IXMLDOMParseError* error = nullptr;
        if (SUCCEEDED(dom->get_parseError(&error)) && error) {
            long code = 0;
            BSTR text = nullptr;
            if (SUCCEEDED(error->get_errorCode(&code)) && code != 0 && SUCCEEDED(error->get_reason(&text)) && text) {
                parseCode = static_cast<HRESULT>(code);
                reason.assign(text, SysStringLen(text));
            }
            SysFreeString(text);
            error->Release();
        }
        dom->Release();
    }
    // The reply is dropped before raising, as on the other paths of EndCall.
    LetReplyGo();
    // Out of memory keeps its own code, so it is not reported as a reply that is no SOAP message;
    // every path below raises.
    if (parseCode == E_OUTOFMEMORY) RaiseOwnError(E_OUTOFMEMORY, (u"The service's reply could not be read: " + reason).c_str());
    // The reader's reason says what it met, the hint what such a reply usually is.
    const std::u16string notSoap = u"The service's reply is not a SOAP message (an error page, an empty or a cut-off reply)";
    if (!reason.empty()) RaiseOwnError(kNotSoap, (notSoap + u": " + reason + u" Check the service site.").c_str());
    RaiseOwnError(kNotSoap, (notSoap + u". Check the service site.").c_str());
}

void WebServiceProxyBase::LetReplyGo() {
    // The reader is shared by the proxy's copies and would keep the whole reply until the next
    // call; loading nothing empties it. The result taken holds what it needs of the reply.
    VARIANT nothing;
    nothing.vt = VT_BSTR;
    nothing.bstrVal = nullptr;
    VARIANT_BOOL loaded = VARIANT_FALSE;
    // The return value is ignored, since loading nothing is meant to fail.
    m_reader->Load(nothing, nullptr, &loaded);
}

// Hands the result over once: a second call returns an empty pointer.
XmlNodePtr WebServiceProxyBase::GetResult() {
    XmlNodePtr result = m_result;
    m_result = nullptr;
    return result;
}

void WebServiceProxyBase::ThrowFault(IXMLDOMElement* faultElement) {
    // Takes over the reference get_Fault returned.
    _com_ptr_t<_com_IIID<IXMLDOMElement, &IID_IXMLDOMElement>> fault(faultElement, false);
    IXMLDOMDocument* owner = nullptr;
    HRESULT hr = fault->get_ownerDocument(&owner);
    if (FAILED(hr)) _com_issue_error(hr);
    if (!owner) _com_issue_error(E_POINTER);
    IXMLDOMDocument2* document = nullptr;
    hr = owner->QueryInterface(IID_IXMLDOMDocument2, reinterpret_cast<void**>(&document));
    owner->Release();
    if (FAILED(hr)) _com_issue_error(hr);
    if (!document) _com_issue_error(E_POINTER);
    const _bstr_t namespaces = _bstr_t(u"xmlns:soap='") + _bstr_t(platform::kSoapEnvelopeNamespace) +
                               _bstr_t(u"' xmlns:e='") + _bstr_t(kPickListErrorNamespace) + _bstr_t(u"'");
    // Binds the soap and e prefixes used in the queries below; unprefixed names such as faultcode
    // match only elements in no namespace.
    hr = document->setProperty(_bstr_t(u"SelectionNamespaces"), _variant_t(namespaces));
    document->Release();
    if (FAILED(hr)) _com_issue_error(hr);

    auto select = [&](IXMLDOMNode* from, const char16_t* query) {
        IXMLDOMNode* node = nullptr;
        const HRESULT result = from->selectSingleNode(_bstr_t(query), &node);
        if (FAILED(result)) _com_issue_error(result);
        return XmlNodePtr(node, false);
    };
    auto textOf = [](const XmlNodePtr& node) {
        BSTR text = nullptr;
        const HRESULT result = node->get_text(&text);
        if (FAILED(result)) _com_issue_error(result);
        return _bstr_t(text, false);
    };
    auto faultString = [&]() -> WebServiceMethodException {
        const XmlNodePtr faultstring = select(fault, u"faultstring");
        if (!faultstring) _com_issue_error(E_POINTER);
        return WebServiceMethodException(E_FAIL, textOf(faultstring));
    };

    const XmlNodePtr code = select(fault, u"faultcode");
    if (!code) _com_issue_error(E_POINTER);
    // A faultcode other than "soap:Server" throws the faultstring text with E_FAIL.
    if (textOf(code) != _bstr_t(u"soap:Server")) throw faultString();
    const XmlNodePtr errors = select(fault, u"e:Errors");
    if (!errors) throw faultString();
    const XmlNodePtr errorNode = select(errors, u"Error");
    // Built by QueryInterface from the node, so a missing node or one that is not an element
    // leaves it empty.
    _com_ptr_t<_com_IIID<IXMLDOMElement, &IID_IXMLDOMElement>> error(errorNode);
    if (!error) {
        // The warning is written only when the options ask for it; the exception follows either
        // way.
        if (m_options.recordMissingErrorDetail)
            LogToEventLog(EVENTLOG_WARNING_TYPE, u"WebServiceProxyBase", 96,
                          u"Caught Orvix Exceptions, but couldn't find any detailed error info!!!");
        throw WebServiceMethodException(
            E_FAIL, _bstr_t(u"Caught an Orvix Exception, but couldn't find any detailed error information!"));
    }
    VARIANT description;
    VariantInit(&description);
    hr = error->getAttribute(_bstr_t(u"description"), &description);
    if (FAILED(hr)) _com_issue_error(hr);
    const _bstr_t descriptionText = _variant_t(description, false);  // a missing attribute cannot convert
    VARIANT number;
    VariantInit(&number);
    hr = error->getAttribute(_bstr_t(u"number"), &number);
    if (FAILED(hr)) _com_issue_error(hr);
    const _bstr_t numberText = _variant_t(number, false);
    // The number attribute's leading digits become the exception's code, 0 when there are none.
    throw WebServiceMethodException(picklists::LeadingInteger(numberText), descriptionText);
}
