// The toolkit objects against a loopback HTTP server: what goes on the wire, how replies and
// failures come back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "comdef.h"
#include "loopback_http.h"
#include "platform_net.h"
#include "soaptk.h"
#include "utf.h"
#include "xml_dom.h"

namespace soaptktest {

// The reader's interface as a client built before its last method was added knows it. Outside the
// anonymous namespace: there the compiler, seeing no class implement it, would call its pure
// methods instead of the object's.
struct ISoapReaderFirstMethods : IUnknown {
    // The methods are declared in ISoapReader's order, so after the IUnknown slots each call lands
    // on the same table entry of the real object.
    STDMETHOD(Load)(VARIANT source, BSTR soapAction, VARIANT_BOOL* success) = 0;
    STDMETHOD(get_Fault)(IXMLDOMElement** fault) = 0;
    STDMETHOD(get_RpcResult)(IXMLDOMElement** result) = 0;
};

// Such a client's calls. The object is of another C++ type than the one that client was built
// with, which is the point: the undefined-behaviour sanitizer's check of the object's type is off
// for these calls alone.
#define SOAPTKTEST_AS_AN_OLDER_CLIENT __attribute__((no_sanitize("vptr")))
struct OlderClient {
    ISoapReaderFirstMethods* reader;
    SOAPTKTEST_AS_AN_OLDER_CLIENT HRESULT Load(VARIANT source, BSTR soapAction, VARIANT_BOOL* success) const {
        return reader->Load(source, soapAction, success);
    }
    SOAPTKTEST_AS_AN_OLDER_CLIENT HRESULT get_Fault(IXMLDOMElement** fault) const { return reader->get_Fault(fault); }
    SOAPTKTEST_AS_AN_OLDER_CLIENT HRESULT get_RpcResult(IXMLDOMElement** result) const {
        return reader->get_RpcResult(result);
    }
};

}  // namespace soaptktest

namespace {

using soaptktest::LoopbackHttp;

// CoCreateInstance hands back a counted pointer, and false adopts it without another AddRef. A
// failed creation is flagged by EXPECT_EQ and gives a null pointer.
template <class T>
_com_ptr_t<_com_IIID<T, &__uuidof(T)>> Make(REFCLSID clsid) {
    T* object = nullptr;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, __uuidof(T), reinterpret_cast<void**>(&object)), S_OK);
    return _com_ptr_t<_com_IIID<T, &__uuidof(T)>>(object, false);
}

_variant_t Text(const char16_t* text) { return _variant_t(text); }

const std::string kEnvelope = "http://schemas.xmlsoap.org/soap/envelope/";

// Builds a SOAP 1.1 reply with soap as the envelope prefix and body placed inside Body.
std::string Envelope(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"" + kEnvelope +
           "\"><soap:Body>" + body + "</soap:Body></soap:Envelope>";
}

class Toolkit : public ::testing::Test {
protected:
    // Installs empty proxy settings for the test, which TearDown removes again by passing nullopt.
    void SetUp() override {
        platform::SetProxySettingsForTesting(platform::ProxySettings{});
        connector = Make<ISoapConnector>(CLSID_HttpConnector30);
        serializer = Make<ISoapSerializer>(CLSID_SoapSerializer30);
        reader = Make<ISoapReader>(CLSID_SoapReader30);
        ASSERT_EQ(connector->put_Property(_bstr_t(u"Timeout"), Text(u"3600000")), S_OK);
        ASSERT_EQ(connector->put_Property(_bstr_t(u"ProxyServer"), Text(u"<CURRENT_USER>")), S_OK);
    }
    void TearDown() override { platform::SetProxySettingsForTesting(std::nullopt); }

    std::string Url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(server.Port()) + path; }

    // Writes an operation element with two parameters and posts it.
    HRESULT Send(const std::string& url, const char16_t* action, const char16_t* value) {
        EXPECT_EQ(connector->Connect(), S_OK);
        EXPECT_EQ(connector->put_Property(_bstr_t(u"EndPointURL"), _variant_t(url.c_str())), S_OK);
        EXPECT_EQ(connector->put_Property(_bstr_t(u"SoapAction"), Text(action)), S_OK);
        EXPECT_EQ(connector->BeginMessage(), S_OK);
        IStream* stream = nullptr;
        EXPECT_EQ(connector->get_InputStream(&stream), S_OK);
        EXPECT_EQ(serializer->Init(stream), S_OK);
        stream->Release();
        EXPECT_EQ(serializer->StartEnvelope(_bstr_t(u"soap"), _bstr_t(u""), _bstr_t(u"")), S_OK);
        EXPECT_EQ(serializer->StartBody(_bstr_t(u"")), S_OK);
        EXPECT_EQ(serializer->StartElement(_bstr_t(u"op"), _bstr_t(u"http://ns.example/Sonitrak_DB_WS/"), _bstr_t(u""),
                                           _bstr_t(u"orvixws")),
                  S_OK);
        // The prefix is already bound by op, so the child is written without a declaration.
        EXPECT_EQ(serializer->StartElement(_bstr_t(u"text"), _bstr_t(u""), _bstr_t(u""), _bstr_t(u"orvixws")), S_OK);
        EXPECT_EQ(serializer->WriteString(_bstr_t(value)), S_OK);
        EXPECT_EQ(serializer->EndElement(), S_OK);
        // An element with nothing written between its start and end comes out self-closed.
        EXPECT_EQ(serializer->StartElement(_bstr_t(u"empty"), _bstr_t(u""), _bstr_t(u""), _bstr_t(u"orvixws")), S_OK);
        EXPECT_EQ(serializer->EndElement(), S_OK);
        EXPECT_EQ(serializer->EndElement(), S_OK);
        EXPECT_EQ(serializer->EndBody(), S_OK);
        EXPECT_EQ(serializer->EndEnvelope(), S_OK);
        const HRESULT hr = connector->EndMessage();
        serializer->Reset();
        return hr;
    }

    struct Loaded {
        bool fault = false;
        std::u16string resultName;
    };
    // Feeds the connector's reply stream to the reader, and returns whether there is a fault and
    // the result element's name, empty when there is none. The variant takes over the reference
    // from get_OutputStream and releases it when destroyed.
    Loaded Load() {
        IStream* reply = nullptr;
        EXPECT_EQ(connector->get_OutputStream(&reply), S_OK);
        _variant_t source;
        source.vt = VT_UNKNOWN;
        source.punkVal = reply;
        VARIANT_BOOL ok = VARIANT_FALSE;
        EXPECT_EQ(reader->Load(source, _bstr_t(u""), &ok), S_OK);
        Loaded loaded;
        IXMLDOMElement* element = nullptr;
        EXPECT_EQ(reader->get_Fault(&element), S_OK);
        loaded.fault = element != nullptr;
        if (element) element->Release();
        EXPECT_EQ(reader->get_RpcResult(&element), S_OK);
        if (element) {
            BSTR name = nullptr;
            element->get_nodeName(&name);
            loaded.resultName = name;
            SysFreeString(name);
            element->Release();
        }
        return loaded;
    }

    // The server is declared before the COM pointers, so those are released before its destructor
    // joins the thread.
    LoopbackHttp server;
    _com_ptr_t<_com_IIID<ISoapConnector, &IID_ISoapConnector>> connector;
    _com_ptr_t<_com_IIID<ISoapSerializer, &IID_ISoapSerializer>> serializer;
    _com_ptr_t<_com_IIID<ISoapReader, &IID_ISoapReader>> reader;
};

TEST_F(Toolkit, PostsOneSoap11EnvelopeWithTheActionAndEscapedUtf8) {
    server.Answer(LoopbackHttp::Reply(200, "text/xml; charset=utf-8",
                                      Envelope("<opResponse xmlns=\"x\"><opResult>1</opResult></opResponse>")));
    // The value exercises every escape, a non-ASCII letter and a carriage return.
    ASSERT_EQ(Send(Url("/Svc/Service1.asmx?WSDL"), u"http://ns.example/Sonitrak_DB_WS/op", u"a<b>&\"c\" Montr\u00e9al \r"),
              S_OK);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& head = requests[0].head;
    EXPECT_EQ(head.substr(0, head.find("\r\n")), "POST /Svc/Service1.asmx?WSDL HTTP/1.1");
    EXPECT_NE(head.find("\r\nContent-Type: text/xml; charset=utf-8"), std::string::npos);
    EXPECT_NE(head.find("\r\nSOAPAction: \"http://ns.example/Sonitrak_DB_WS/op\""), std::string::npos);
    EXPECT_EQ(head.find("Expect:"), std::string::npos);
    // The UTF-8 bytes of the accented letter are in a separate literal from "al", because a hex
    // escape would otherwise absorb the a. CR comes out as &#13;.
    EXPECT_EQ(requests[0].body,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap:Envelope xmlns:soap=\"" + kEnvelope +
                  "\"><soap:Body><orvixws:op xmlns:orvixws=\"http://ns.example/Sonitrak_DB_WS/\">"
                  "<orvixws:text>a&lt;b&gt;&amp;&quot;c&quot; Montr\xc3\xa9" "al &#13;</orvixws:text><orvixws:empty/>"
                  "</orvixws:op></soap:Body></soap:Envelope>");
    EXPECT_EQ(Load().resultName, u"opResult");
}

// Each case queues one raw reply and checks what EndMessage returns; on success the reply goes
// through the reader. A 500 carrying SOAP XML still succeeds and exposes its fault. Error statuses
// without SOAP, and a body shorter than its Content-Length, fail with the listed HRESULTs. HTML,
// empty and DOCTYPE replies load with neither a fault nor a result.
TEST_F(Toolkit, RepliesReachFaultResultOrAComError) {
    const std::string fault = Envelope("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>no</faultstring></soap:Fault>");
    const std::string html = "<html><body>Service Unavailable</body></html>";
    struct Case {
        const char* what;
        std::string raw;
        HRESULT endMessage;
        bool fault;
        const char16_t* result;
    } cases[] = {
        {"result", LoopbackHttp::Reply(200, "text/xml", Envelope("<r><rResult/></r>")), S_OK, false, u"rResult"},
        {"fault with 500", LoopbackHttp::Reply(500, "text/xml; charset=utf-8", fault), S_OK, true, u""},
        {"500 without SOAP", LoopbackHttp::Reply(500, "text/html", html), static_cast<HRESULT>(0x80072F78), false, u""},
        {"404", LoopbackHttp::Reply(404, "", ""), static_cast<HRESULT>(0x80072F78), false, u""},
        {"200 HTML", LoopbackHttp::Reply(200, "text/html", html), S_OK, false, u""},
        {"200 empty", LoopbackHttp::Reply(200, "text/xml", ""), S_OK, false, u""},
        {"200 with a DOCTYPE", LoopbackHttp::Reply(200, "text/xml", "<!DOCTYPE x [<!ENTITY e \"e\">]>" + Envelope("<r><rResult/></r>")),
         S_OK, false, u""},
        {"truncated", "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 5000\r\n\r\n" + Envelope("<r>"),
         static_cast<HRESULT>(0x80070026), false, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.Answer(c.raw);
        const HRESULT hr = Send(Url("/s"), u"a", u"v");
        EXPECT_EQ(hr, c.endMessage);
        // A failed EndMessage must also set error info whose description names the host it talked
        // to.
        if (FAILED(hr)) {
            IErrorInfo* info = nullptr;
            ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
            BSTR description = nullptr;
            info->GetDescription(&description);
            EXPECT_NE(std::u16string(description).find(u"127.0.0.1"), std::u16string::npos);
            SysFreeString(description);
            info->Release();
            continue;
        }
        const Loaded loaded = Load();
        EXPECT_EQ(loaded.fault, c.fault);
        EXPECT_EQ(loaded.resultName, c.result);
    }
}

TEST_F(Toolkit, TransportFailuresAreComErrors) {
    // A port nobody listens on: bind, read the port, close.
    int port;
    {
        LoopbackHttp gone;
        // The server closes its listener when destroyed, so nothing listens on this port
        // afterwards.
        port = gone.Port();
    }
    EXPECT_EQ(Send("http://127.0.0.1:" + std::to_string(port) + "/s", u"a", u"v"), static_cast<HRESULT>(0x8007274D));
    EXPECT_EQ(Send("ftp://127.0.0.1/s", u"a", u"v"), E_INVALIDARG);

    // A server that never answers, under a lowered time-out.
    ASSERT_EQ(connector->put_Property(_bstr_t(u"Timeout"), Text(u"300")), S_OK);
    // An empty reply makes the server hold the connection without answering.
    server.Answer("");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Send(Url("/s"), u"a", u"v"), static_cast<HRESULT>(0x800705B4));
    // The bound is loose; it shows only that the lowered time-out was used and not the large one
    // from SetUp.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

// Unknown names and non-numeric time-outs are refused, and property names match without regard to
// case.
TEST_F(Toolkit, UnknownPropertiesAndBadTimeoutsAreRefused) {
    EXPECT_EQ(connector->put_Property(_bstr_t(u"NoSuch"), Text(u"1")), E_INVALIDARG);
    EXPECT_EQ(connector->put_Property(_bstr_t(u"Timeout"), Text(u"soon")), E_INVALIDARG);
    EXPECT_EQ(connector->put_Property(_bstr_t(u"timeout"), Text(u"5")), S_OK);
}

TEST_F(Toolkit, MappersWriteBytesAsDecimalAndDatesAsDateTime) {
    auto factory = Make<ISoapTypeMapperFactory>(CLSID_SoapTypeMapperFactory30);
    ISoapTypeMapper* byteWriter = nullptr;
    ISoapTypeMapper* dateWriter = nullptr;
    ASSERT_EQ(factory->GetMapper(enXSDunsignedByte, nullptr, &byteWriter), S_OK);
    ASSERT_EQ(factory->GetMapper(enXSDdateTime, nullptr, &dateWriter), S_OK);
    ISoapTypeMapper* other = nullptr;
    // Only the two types have mappers; any other type is refused and the out pointer stays null.
    EXPECT_EQ(factory->GetMapper(static_cast<enXSDType>(3), nullptr, &other), E_INVALIDARG);
    EXPECT_EQ(other, nullptr);

    server.Answer(LoopbackHttp::Reply(200, "text/xml", Envelope("<r/>")));
    ASSERT_EQ(connector->BeginMessage(), S_OK);
    IStream* stream = nullptr;
    ASSERT_EQ(connector->get_InputStream(&stream), S_OK);
    ASSERT_EQ(serializer->Init(stream), S_OK);
    stream->Release();
    ASSERT_EQ(serializer->StartEnvelope(_bstr_t(u"soap"), _bstr_t(u""), _bstr_t(u"")), S_OK);
    ASSERT_EQ(serializer->StartBody(_bstr_t(u"")), S_OK);
    ASSERT_EQ(serializer->StartElement(_bstr_t(u"v"), _bstr_t(u"urn:x"), _bstr_t(u""), _bstr_t(u"p")), S_OK);
    VARIANT value;
    value.vt = VT_UI1;
    value.bVal = 2;
    // Three writes into one element run together with no separator: 2, then the two date-times.
    EXPECT_EQ(byteWriter->Write(serializer, _bstr_t(u""), 0, 0, &value), S_OK);
    value.vt = VT_DATE;
    value.date = 45292.75;  // 1 January 2024, 18:00
    EXPECT_EQ(dateWriter->Write(serializer, _bstr_t(u""), 0, 0, &value), S_OK);
    value.date = -1.25;  // 29 December 1899, 06:00
    EXPECT_EQ(dateWriter->Write(serializer, _bstr_t(u""), 0, 0, &value), S_OK);
    byteWriter->Release();
    dateWriter->Release();
    ASSERT_EQ(serializer->EndElement(), S_OK);
    ASSERT_EQ(serializer->EndBody(), S_OK);
    ASSERT_EQ(serializer->EndEnvelope(), S_OK);
    // The endpoint is given after the body is written, just before EndMessage posts it.
    ASSERT_EQ(connector->put_Property(_bstr_t(u"EndPointURL"), _variant_t(Url("/m").c_str())), S_OK);
    ASSERT_EQ(connector->EndMessage(), S_OK);
    const std::string body = server.Requests().at(0).body;
    // Searched for rather than compared whole, so only the element with the written values is
    // checked; on failure the body is printed.
    EXPECT_NE(body.find("<p:v xmlns:p=\"urn:x\">22024-01-01T18:00:001899-12-29T06:00:00</p:v>"), std::string::npos)
        << body;
}

TEST_F(Toolkit, SerializerRefusesMisuse) {
    // Before Init nothing is open, so StartBody fails its depth check.
    EXPECT_EQ(serializer->StartBody(_bstr_t(u"")), E_UNEXPECTED);
    ASSERT_EQ(connector->BeginMessage(), S_OK);
    IStream* stream = nullptr;
    ASSERT_EQ(connector->get_InputStream(&stream), S_OK);
    ASSERT_EQ(serializer->Init(stream), S_OK);
    stream->Release();
    ASSERT_EQ(serializer->StartEnvelope(_bstr_t(u"soap"), _bstr_t(u""), _bstr_t(u"")), S_OK);
    // No uri is given, and the prefix has no binding in scope.
    EXPECT_EQ(serializer->StartElement(_bstr_t(u"x"), _bstr_t(u""), _bstr_t(u""), _bstr_t(u"unbound")), E_INVALIDARG);
    EXPECT_EQ(serializer->EndBody(), E_UNEXPECTED);
}

// A reply stream of the caller's own: hands out at most `piece` bytes a read, and claims
// `extra` bytes more than it wrote when asked to.
class PieceStream final : public ISequentialStream {
public:
    // Reports at most piece bytes per read, and on request claims extra bytes more than it wrote.
    PieceStream(std::string bytes, ULONG piece, ULONG extra = 0) : bytes_(std::move(bytes)), piece_(piece), extra_(extra) {}
    // Answers only IUnknown and ISequentialStream, so ReadWholeStream takes its first branch.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        *ppv = riid == IID_IUnknown || riid == IID_ISequentialStream ? this : nullptr;
        return *ppv ? S_OK : E_NOINTERFACE;
    }
    // AddRef and Release return constants, because the object lives on the test's stack and is
    // never freed by a count.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* read) override {
        const std::size_t n = std::min<std::size_t>({cb, piece_, bytes_.size() - at_});
        std::memcpy(pv, bytes_.data() + at_, n);
        at_ += n;
        *read = static_cast<ULONG>(n) + (n ? extra_ : 0);
        return n == cb ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }

private:
    std::string bytes_;
    std::size_t at_ = 0;
    ULONG piece_;
    ULONG extra_;
};

TEST(Reader, ReadsALongReplyInPiecesAndRefusesCountsBeyondWhatItAsked) {
    std::string rows;
    // 20000 rows make the reply many times larger than one 64 KiB read, so it arrives in pieces,
    // and the last row shows nothing was dropped.
    for (int i = 0; i < 20000; ++i) rows += "<Table><n>" + std::to_string(i) + "</n></Table>";
    const std::string reply = Envelope("<r><rResult>" + rows + "</rResult></r>");
    auto reader = Make<ISoapReader>(CLSID_SoapReader30);
    PieceStream whole(reply, 65536);
    _variant_t source;
    source.vt = VT_UNKNOWN;
    source.punkVal = &whole;
    VARIANT_BOOL ok = VARIANT_FALSE;
    ASSERT_EQ(reader->Load(source, _bstr_t(u""), &ok), S_OK);
    IXMLDOMElement* result = nullptr;
    ASSERT_EQ(reader->get_RpcResult(&result), S_OK);
    ASSERT_TRUE(result);
    IXMLDOMNode* last = nullptr;
    ASSERT_EQ(result->get_lastChild(&last), S_OK);
    BSTR text = nullptr;
    last->get_text(&text);
    EXPECT_EQ(std::u16string(text), u"19999");
    SysFreeString(text);
    last->Release();
    result->Release();

    // A count larger than the read asked for is not believed.
    PieceStream lying(reply, 65536, 1);
    source.punkVal = &lying;
    // The first read reports one byte more than was asked for, so Load fails and leaves no result
    // from the earlier load.
    EXPECT_EQ(reader->Load(source, _bstr_t(u""), &ok), E_FAIL);
    EXPECT_EQ(reader->get_RpcResult(&result), S_OK);
    EXPECT_FALSE(result);
    // lying is declared after source and is destroyed first, so emptying the variant keeps its
    // destructor from calling Release on a destroyed object.
    source.punkVal = nullptr;
    source.vt = VT_EMPTY;
}

// Takes over the element reference and releases it. A null element gives "(none)", so both cases
// compare as text.
std::u16string NodeName(IXMLDOMElement* element) {
    if (!element) return u"(none)";
    BSTR name = nullptr;
    element->get_nodeName(&name);
    std::u16string text(name ? name : u"");
    SysFreeString(name);
    element->Release();
    return text;
}

TEST(Reader, ClientsBuiltBeforeTheDocumentPropertyReachTheMethodsTheyKnow) {
    auto reader = Make<ISoapReader>(CLSID_SoapReader30);
    // Reinterprets the ISoapReader pointer as the older interface, which relies on its first slots
    // matching.
    const soaptktest::OlderClient known{
        reinterpret_cast<soaptktest::ISoapReaderFirstMethods*>(static_cast<ISoapReader*>(reader))};
    const struct {
        std::string body;
        const char16_t *fault, *result;
    } cases[] = {
        {"<soap:Fault><faultcode>soap:Server</faultcode></soap:Fault>", u"soap:Fault", u"(none)"},
        {"<rResponse><rResult>7</rResult></rResponse>", u"(none)", u"rResult"},
    };
    for (const auto& c : cases) {
        // A text source takes Load's BSTR path rather than the stream path.
        const _variant_t source(platform::Utf8ToUtf16(Envelope(c.body)).c_str());
        VARIANT_BOOL ok = VARIANT_FALSE;
        ASSERT_EQ(known.Load(source, _bstr_t(u""), &ok), S_OK);
        IXMLDOMElement* element = nullptr;
        ASSERT_EQ(known.get_Fault(&element), S_OK);
        // The fault's node name keeps its prefix; the result element has none.
        EXPECT_EQ(NodeName(element), c.fault) << c.body;
        element = nullptr;
        ASSERT_EQ(known.get_RpcResult(&element), S_OK);
        EXPECT_EQ(NodeName(element), c.result) << c.body;
    }
}

}  // namespace
