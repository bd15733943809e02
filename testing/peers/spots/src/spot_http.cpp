// HTTP and SOAP 1.1 around a service's operations (the spot service's and the music service's):
// reads a request, records it, plays a planned answer or runs the operation, and writes the data
// set or the fault.
#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "request_log.h"
#include "spot_call.h"
#include "spots/soap_serving.h"
#include "spots/spot_service.h"

namespace spots {
namespace {

// Limit on the request head: reading fails once more than 64 KiB have arrived without the blank
// line that ends the head. The size is checked before each read, so the head can pass the limit by
// up to one 16384-byte buffer.
constexpr size_t kMaxHead = 64 * 1024;
// A Content-Length above 16 MiB rejects the request before any body byte is read.
constexpr size_t kMaxBody = 16 * 1024 * 1024;
// The SOAPAction header must equal this string followed by the operation name, e.g. this namespace
// plus "get_all_markets". The response element also declares it as its default namespace.
constexpr const char* kServiceNamespace = "http://services.sonitrak.example/Sonitrak_DB_WS/";
// Namespace of the e:Errors element that only server faults carry.
constexpr const char* kErrorNamespace = "urn:sonitrak:services:errors";

// Escapes &, <, > and " for element text and double-quoted attribute values.
std::string Escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Drops a namespace prefix: "soap:Body" gives "Body", and a name without a colon comes back whole.
std::string LocalName(const char* name) {
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

// Case-insensitive lookup. Lowering keeps every length, so a position found in the lowered copy
// also indexes the original head. Because the key starts with "\r\n", it only matches at the start
// of a header line, never in the request line, and "X-Content-Length" cannot match
// "Content-Length". Leading spaces are skipped. A missing header gives "". For the last header in
// the head, end is npos and substr takes the rest.
std::string HeaderValue(const std::string& head, const std::string& name) {
    std::string lower = head;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    std::string key = "\r\n" + name + ":";
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    const size_t at = lower.find(key);
    if (at == std::string::npos) return {};
    size_t start = at + key.size();
    const size_t end = head.find("\r\n", start);
    while (start < end && head[start] == ' ') ++start;
    return head.substr(start, end - start);
}

// Every status other than 200 gets the reason phrase "Error". Content-Type is left out when empty.
// "Connection: close" goes with every reply because one call of ServeSoapConnection serves a
// single request.
bool Send(Transport& transport, int status, const std::string& contentType, const std::string& body) {
    std::string reply = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Error") + "\r\n";
    if (!contentType.empty()) reply += "Content-Type: " + contentType + "\r\n";
    reply += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    return transport.write(reply.data(), reply.size());
}

std::string Envelope(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
           "<soap:Body>" + body + "</soap:Body></soap:Envelope>";
}

// A client fault has only a faultcode and a faultstring. A server fault adds e:Errors, with the
// same text as its description. For example, ServiceFault(-401, "Invalid user name or password")
// yields number="-401".
std::string FaultBody(const ServiceFault& fault) {
    std::string body = "<soap:Fault><faultcode>" + std::string(fault.client ? "soap:Client" : "soap:Server") +
                       "</faultcode><faultstring>" + Escaped(fault.what()) + "</faultstring>";
    if (!fault.client)
        body += "<e:Errors xmlns:e=\"" + std::string(kErrorNamespace) + "\"><Error number=\"" +
                std::to_string(fault.number) + "\" description=\"" + Escaped(fault.what()) + "\"/></e:Errors>";
    return Envelope(body + "</soap:Fault>");
}

// The inline schema declares each column as an optional xs:string child of "Table". The diffgram
// that follows holds the rows.
std::string DataSet(const backend::Table& table) {
    std::string columns;
    for (const std::string& column : table.columns)
        columns += "<xs:element name=\"" + column + "\" type=\"xs:string\" minOccurs=\"0\"/>";
    std::string out =
        "<xs:schema id=\"NewDataSet\" xmlns=\"\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:msdata=\"urn:schemas-microsoft-com:xml-msdata\"><xs:element name=\"NewDataSet\" msdata:IsDataSet=\"true\">"
        "<xs:complexType><xs:choice minOccurs=\"0\" maxOccurs=\"unbounded\"><xs:element name=\"Table\"><xs:complexType>"
        "<xs:sequence>" + columns + "</xs:sequence></xs:complexType></xs:element></xs:choice></xs:complexType>"
        "</xs:element></xs:schema><diffgr:diffgram xmlns:msdata=\"urn:schemas-microsoft-com:xml-msdata\" "
        "xmlns:diffgr=\"urn:schemas-microsoft-com:xml-diffgram-v1\"";
    // An empty data set is an empty diffgram, as .NET writes it.
    if (table.rows.empty()) return out + "/>";
    out += "><NewDataSet xmlns=\"\">";
    for (size_t r = 0; r < table.rows.size(); ++r) {
        // diffgr:id counts from 1 and msdata:rowOrder counts from 0. The third row gets "Table3"
        // and rowOrder "2".
        out += "<Table diffgr:id=\"Table" + std::to_string(r + 1) + "\" msdata:rowOrder=\"" + std::to_string(r) + "\">";
        // Stops at the shorter of the column list and the row. A short row therefore leaves out
        // its trailing columns.
        for (size_t c = 0; c < table.columns.size() && c < table.rows[r].size(); ++c) {
            if (!table.rows[r][c]) continue;  // NULL columns are left out, as data sets do
            out += "<" + table.columns[c] + ">" + Escaped(*table.rows[r][c]) + "</" + table.columns[c] + ">";
        }
        out += "</Table>";
    }
    return out + "</NewDataSet></diffgr:diffgram>";
}

// Reads one request; false when the connection ended or sent something unusable.
bool ReadRequest(Transport& transport, std::string& head, std::string& body) {
    // Bytes that follow the blank line in the same read are the start of the body.
    std::string data;
    char buffer[16384];
    size_t headEnd;
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
        // Each wait allows 30 s for more bytes. Silence, a closed peer or a read error ends the
        // request with false.
        if (data.size() > kMaxHead || !transport.waitReadable(30000)) return false;
        const long got = transport.read(buffer, sizeof buffer);
        if (got <= 0) return false;
        data.append(buffer, static_cast<size_t>(got));
    }
    head = data.substr(0, headEnd);
    const std::string length = HeaderValue(head, "Content-Length");
    size_t wanted = 0;
    try {
        // A missing Content-Length means no body. A non-number makes stoul throw. "-1" wraps to
        // the largest unsigned long, and the size check below rejects it.
        wanted = length.empty() ? 0 : std::stoul(length);
    } catch (const std::exception&) {
        return false;
    }
    if (wanted > kMaxBody) return false;
    body = data.substr(headEnd + 4);
    while (body.size() < wanted) {
        if (!transport.waitReadable(30000)) return false;
        const long got = transport.read(buffer, sizeof buffer);
        if (got <= 0) return false;
        body.append(buffer, static_cast<size_t>(got));
    }
    // Drops any bytes past Content-Length, such as a pipelined next request, because only one
    // request is served.
    body.resize(wanted);
    return true;
}

}  // namespace

// The target is everything after the first space: "POST /svc?wsdl HTTP/1.1" gives "/svc?wsdl
// HTTP/1.1", which matches "/svc". The path must be followed by the end, '?' or ' ', so "/svc2"
// does not match "/svc". The method is not checked.
bool IsRequestFor(std::string_view path, std::string_view requestLine) {
    const size_t space = requestLine.find(' ');
    if (space == std::string_view::npos) return false;
    const std::string_view target = requestLine.substr(space + 1);
    return target.substr(0, path.size()) == path &&
           (target.size() == path.size() || target[path.size()] == '?' || target[path.size()] == ' ');
}

bool IsSpotRequest(std::string_view requestLine) { return IsRequestFor(kServicePath, requestLine); }

// Creates the tables first, so a plan can be stored before any connection has been served. Plans
// queue by id, and each one answers a single call.
void PlanAnswer(backend::Database& db, const std::string& operation, int status, const std::string& contentType,
                const std::string& body) {
    EnsureSchema(db);
    db.Execute("INSERT INTO spot_planned(operation, http_status, content_type, body) VALUES(?, ?, ?, ?)",
               {backend::Text(operation), backend::Int(status), backend::Text(contentType), backend::Text(body)});
}

// The tables must exist before serving, since ServeSoapConnection writes spot_requests and reads
// spot_planned without creating them.
void ServeConnection(backend::Database& db, Transport& transport) {
    EnsureSchema(db);
    ServeSoapConnection(db, transport, SoapService{"spot_requests", "spot_planned", RunOperation});
}

void ServeSoapConnection(backend::Database& db, Transport& transport, const SoapService& service) {
    std::string head, body;
    if (!ReadRequest(transport, head, body)) return;
    // The URL is the text between the first and second spaces of the request line.
    const std::string requestLine = head.substr(0, head.find("\r\n"));
    std::string url = requestLine.substr(requestLine.find(' ') + 1);
    url = url.substr(0, url.find(' '));
    std::string action = HeaderValue(head, "SOAPAction");
    // Strips one pair of surrounding quotes: "\"ns/op\"" becomes "ns/op".
    if (action.size() >= 2 && action.front() == '"' && action.back() == '"') action = action.substr(1, action.size() - 2);
    const char* textXml = "text/xml; charset=utf-8";

    tinyxml2::XMLDocument document;
    const tinyxml2::XMLElement* operation = nullptr;
    // Only POST bodies that parse are examined. A GET or broken XML leaves operation null and name
    // "".
    if (requestLine.rfind("POST ", 0) == 0 && document.Parse(body.data(), body.size()) == tinyxml2::XML_SUCCESS) {
        const tinyxml2::XMLElement* envelope = document.RootElement();
        // The root must be named Envelope under any prefix, its first child element named Body
        // counts, and the operation is that Body's first child element. Prefixes are not checked
        // against namespace URIs.
        const tinyxml2::XMLElement* soapBody =
            envelope && LocalName(envelope->Name()) == "Envelope" ? envelope->FirstChildElement() : nullptr;
        while (soapBody && LocalName(soapBody->Name()) != "Body") soapBody = soapBody->NextSiblingElement();
        if (soapBody) operation = soapBody->FirstChildElement();
    }
    const std::string name = operation ? LocalName(operation->Name()) : "";
    const std::string requests = service.requestsTable, plans = service.plannedTable;
    // Table names are spliced into the SQL because they cannot be bound. Each request is recorded
    // before any check, including malformed ones, with passwords masked in the body.
    db.Execute("INSERT INTO " + requests + "(operation, soap_action, url, body) VALUES(?, ?, ?, ?)",
               {backend::Text(name), backend::Text(action), backend::Text(url), backend::Text(backend::MaskedSecrets(body))});

    // The oldest plan, by id, for this operation or for "*" wins. Deleting it makes each plan
    // answer once. Plans come before the SOAP, SOAPAction and credential checks, so they also
    // answer broken requests.
    const backend::Table planned = db.Query(
        "SELECT id, http_status, content_type, body FROM " + plans + " WHERE operation = ? OR operation = '*' "
        "ORDER BY id LIMIT 1", {backend::Text(name)});
    if (!planned.rows.empty()) {
        const auto& row = planned.rows.front();
        db.Execute("DELETE FROM " + plans + " WHERE id = ?", {row[0]});
        const int status = std::stoi(*row[1]);
        // A stall: reads are drained and discarded until 30 s pass without data or the client
        // closes. Nothing is ever written.
        if (status == 0) {  // stall: hold the connection until the client gives up
            char sink[256];
            while (transport.waitReadable(30000) && transport.read(sink, sizeof sink) > 0) {
            }
            return;
        }
        Send(transport, status, *row[2], *row[3]);
        return;
    }
    if (!operation) {
        Send(transport, 500, textXml, FaultBody(ServiceFault(0, "The request is no SOAP 1.1 message.", true)));
        return;
    }
    if (action != std::string(kServiceNamespace) + name) {
        Send(transport, 500, textXml, FaultBody(ServiceFault(0, "SOAPAction does not match " + name, true)));
        return;
    }
    Call call{db, name, {}, 0};
    // username and password count only as the first and second child elements under those names.
    // Every other element, including a later "username", becomes a parameter. With duplicate
    // names, the last value wins.
    int index = 0;
    std::string user, password;
    for (const tinyxml2::XMLElement* child = operation->FirstChildElement(); child;
         child = child->NextSiblingElement(), ++index) {
        const std::string key = LocalName(child->Name());
        const std::string value = child->GetText() ? child->GetText() : "";
        if (index == 0 && key == "username") user = value;
        else if (index == 1 && key == "password") password = value;
        else call.params[key] = value;
    }
    // Credentials are compared against the back-end's users, and disabled users are refused.
    // Failure answers a server fault -401, not a client fault.
    const backend::Table found = db.Query("SELECT user_id FROM users WHERE login = ? AND password = ? AND enabled = 1",
                                          {backend::Text(user), backend::Text(password)});
    if (found.rows.empty()) {
        Send(transport, 500, textXml, FaultBody(ServiceFault(-401, "Invalid user name or password")));
        return;
    }
    call.userId = std::stoi(*found.rows.front()[0]);
    // ServiceFault is caught first because it derives from runtime_error. Any other exception
    // becomes server fault -500 carrying its message.
    try {
        const Answer answer = service.run(call);
        std::string result = "<" + name + "Response xmlns=\"" + kServiceNamespace + "\">";
        // An operation without a result answers an empty element, e.g. <set_reviewedResponse
        // xmlns="..."></set_reviewedResponse>.
        if (answer.hasResult) result += "<" + name + "Result>" + DataSet(answer.table) + "</" + name + "Result>";
        Send(transport, 200, textXml, Envelope(result + "</" + name + "Response>"));
    } catch (const ServiceFault& fault) {
        Send(transport, 500, textXml, FaultBody(fault));
    } catch (const std::exception& error) {
        Send(transport, 500, textXml, FaultBody(ServiceFault(-500, error.what())));
    }
}

}  // namespace spots
