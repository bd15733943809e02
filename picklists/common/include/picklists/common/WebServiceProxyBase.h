#pragma once
// The small SOAP client both pick-list plug-ins call their services with. A call is
// BeginCall(operation), AddParameter once per parameter in order, EndCall, and GetResult when
// the operation answers something. Credentials travel as the operation element's first two
// children. Failures: a SOAP fault throws WebServiceMethodException; a toolkit, transport or
// reply failure (no SOAP message) throws _com_error.
//
// Copies share the toolkit objects; calls on copies must not overlap (one calling thread).
#include "comdef.h"
#include "msxml2.h"
#include "mssoap.h"

using SoapConnectorPtr = _com_ptr_t<_com_IIID<ISoapConnector, &IID_ISoapConnector>>;
using SoapSerializerPtr = _com_ptr_t<_com_IIID<ISoapSerializer, &IID_ISoapSerializer>>;
using SoapReaderPtr = _com_ptr_t<_com_IIID<ISoapReader, &IID_ISoapReader>>;
using SoapTypeMapperFactoryPtr = _com_ptr_t<_com_IIID<ISoapTypeMapperFactory, &IID_ISoapTypeMapperFactory>>;
using SoapTypeMapperPtr = _com_ptr_t<_com_IIID<ISoapTypeMapper, &IID_ISoapTypeMapper>>;
using XmlNodePtr = _com_ptr_t<_com_IIID<IXMLDOMNode, &IID_IXMLDOMNode>>;

// How the two plug-ins' copies differ: the spot plug-in creates the toolkit objects in the
// constructor and writes a warning record for a fault without error detail; the song plug-in
// creates them in CreateSoapObjects and writes nothing.
struct WebServiceProxyOptions {
    bool createObjectsNow = true;
    bool recordMissingErrorDetail = true;
};

class WebServiceProxyBase {
public:
    using Options = WebServiceProxyOptions;

    WebServiceProxyBase() : WebServiceProxyBase(Options{}) {}
    explicit WebServiceProxyBase(Options options);
    WebServiceProxyBase(const WebServiceProxyBase& other);
    WebServiceProxyBase& operator=(const WebServiceProxyBase&) = delete;
    virtual ~WebServiceProxyBase();

    virtual _bstr_t GetEndPointURL();

    // Creates (or replaces) the six toolkit objects and sets the connector's time-out and proxy.
    void CreateSoapObjects();

    void SetServiceNamespace(const _bstr_t& ns) { m_serviceNamespace = ns; }
    const _bstr_t& ServiceNamespace() const { return m_serviceNamespace; }
    void SetUserName(const _bstr_t& user) { m_userName = user; }
    const _bstr_t& UserName() const { return m_userName; }
    void SetPassword(const _bstr_t& password) { m_password = password; }
    const _bstr_t& Password() const { return m_password; }
    void SetSite(const _bstr_t& site) { m_site = site; }
    const _bstr_t& Site() const { return m_site; }

    void BeginCall(const _bstr_t& operation);
    void AddParameter(const _bstr_t& name, const _bstr_t& value);
    void AddParameter(const _bstr_t& name, LONG value);
    void AddParameter(const _bstr_t& name, BYTE value);  // through the byte writer
    void AddParameter(const _bstr_t& name, DATE value);  // through the date writer
    void AddBooleanParameter(const _bstr_t& name, BYTE value);  // "true" only for 1
    void EndCall();
    XmlNodePtr GetResult();

    // A whole call of an operation without a result: its parameters as name, value, name,
    // value ... in the service's order, each value through the writer of its type.
    template <class... NamesAndValues>
    void Call(const char16_t* operation, const NamesAndValues&... namesAndValues) {
        Send(operation, namesAndValues...);
        m_result = nullptr;
    }
    // The same for an operation that answers: its result element.
    template <class... NamesAndValues>
    XmlNodePtr Ask(const char16_t* operation, const NamesAndValues&... namesAndValues) {
        Send(operation, namesAndValues...);
        return GetResult();
    }

private:
    template <class... NamesAndValues>
    void Send(const char16_t* operation, const NamesAndValues&... namesAndValues) {
        BeginCall(_bstr_t(operation));
        AddParameters(namesAndValues...);
        EndCall();
    }
    void AddParameters() {}
    template <class Value, class... Rest>
    void AddParameters(const char16_t* name, const Value& value, const Rest&... rest) {
        AddParameter(_bstr_t(name), value);
        AddParameters(rest...);
    }

    void WriteElement(const _bstr_t& name, const _bstr_t& text);
    void WriteMapped(const _bstr_t& name, ISoapTypeMapper* mapper, VARIANT& value);
    [[noreturn]] void ThrowFault(IXMLDOMElement* fault);
    // Empties the shared reader once the result or fault is taken from it.
    void LetReplyGo();
    // Ends a call whose reply the reader did not load, with the reader's reason when it has one.
    [[noreturn]] void RaiseNotRead();

    Options m_options;
    _bstr_t m_serviceNamespace;
    _bstr_t m_endPointPrefix;
    _bstr_t m_userName;
    _bstr_t m_password;
    _bstr_t m_site;
    SoapConnectorPtr m_connector;
    SoapSerializerPtr m_serializer;
    SoapReaderPtr m_reader;
    SoapTypeMapperFactoryPtr m_mapperFactory;
    SoapTypeMapperPtr m_dateWriter;
    SoapTypeMapperPtr m_byteWriter;
    XmlNodePtr m_result;  // the last call's result element until GetResult takes it
};
