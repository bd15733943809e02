/*
 * Serve is the common path of every back-end operation. It takes the raw request that KeepReceived
 * gathered into the Connection held in the soap user pointer and records the body with secrets
 * masked. It then answers and consumes the first planned fault for the operation, checks the
 * caller's login unless the operation is Verify, and runs the operation's body with a Call. The
 * Call helpers build replies in the soap context's memory: FillDataSet turns a Table into an
 * inline schema plus a diffgram, Bytes wraps a byte vector, and StoredTime turns a request's time
 * text into the stored form. Anything the body throws comes back as a SOAP fault instead of
 * leaving Serve.
 */
#include "backend_call.h"

#include <cstdio>
#include <cstring>

#include "request_log.h"
#include "soapH.h"

namespace backend {
namespace {

// Only &, < and > are replaced, because the text is placed between tags and never inside an
// attribute. For example, a<b & c becomes a&lt;b &amp; c.
std::string Escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

// The copy lives in the soap context's allocations, so the returned pointer stays valid after the
// std::string is gone.
char* Copy(struct soap* soap, const std::string& text) { return soap_strdup(soap, text.c_str()); }

// Writes the whole HTTP reply straight to the connection with fsend, bypassing the SOAP
// serializer, so a test gets exactly the status, type and body it planned.
int SendPlannedFault(struct soap* soap, int status, const std::string& contentType, const std::string& body) {
    std::string reply = "HTTP/1.1 " + std::to_string(status) + " Planned\r\n";
    // An empty content type sends no Content-Type header at all.
    if (!contentType.empty()) reply += "Content-Type: " + contentType + "\r\n";
    reply += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    soap->fsend(soap, reply.data(), reply.size());
    // The connection is closed after this reply, and SOAP_STOP ends the request without a second
    // answer.
    soap->keep_alive = 0;
    return SOAP_STOP;
}

}  // namespace

// Each chunk is appended in arrival order. A context without a Connection still gets SOAP_OK, so
// reading continues.
int KeepReceived(struct soap* soap, const char* data, size_t length) {
    if (auto* connection = static_cast<Connection*>(soap->user)) connection->received.append(data, length);
    return SOAP_OK;
}

// Each column becomes an optional string element of the schema's row type, and its name is used
// unescaped in the element names.
void Call::FillDataSet(const Table& table, char*& schema, char*& any) const {
    std::string columns;
    for (const std::string& column : table.columns)
        columns += "<xsd:element name=\"" + column + "\" type=\"xsd:string\" minOccurs=\"0\"/>";
    schema = Copy(soap,
        "<xsd:element name=\"NewDataSet\" xmlns:msdata=\"urn:schemas-microsoft-com:xml-msdata\" msdata:IsDataSet=\"true\">"
        "<xsd:complexType><xsd:choice minOccurs=\"0\" maxOccurs=\"unbounded\"><xsd:element name=\"Table\">"
        "<xsd:complexType><xsd:sequence>" + columns + "</xsd:sequence></xsd:complexType></xsd:element>"
        "</xsd:choice></xsd:complexType></xsd:element>");
    std::string rows;
    for (size_t r = 0; r < table.rows.size(); ++r) {
        // Row ids count from 1 while rowOrder counts from 0, so the first row is Table1 with
        // rowOrder 0.
        rows += "<Table diffgr:id=\"Table" + std::to_string(r + 1) + "\" msdata:rowOrder=\"" + std::to_string(r) + "\">";
        // If a row is shorter than the column list, only its leading values are written, and
        // values beyond the last column are ignored.
        for (size_t c = 0; c < table.columns.size() && c < table.rows[r].size(); ++c) {
            if (!table.rows[r][c]) continue;  // NULL columns are left out, as data sets do
            rows += "<" + table.columns[c] + ">" + Escaped(*table.rows[r][c]) + "</" + table.columns[c] + ">";
        }
        rows += "</Table>";
    }
    any = Copy(soap,
        "<diffgr:diffgram xmlns:msdata=\"urn:schemas-microsoft-com:xml-msdata\" "
        "xmlns:diffgr=\"urn:schemas-microsoft-com:xml-diffgram-v1\"><NewDataSet xmlns=\"\">" + rows +
        "</NewDataSet></diffgr:diffgram>");
}

xsd__base64Binary* Call::Bytes(const std::vector<unsigned char>& bytes) const {
    auto* result = soap_new_xsd__base64Binary(soap);
    result->__size = static_cast<int>(bytes.size());
    // An empty vector still allocates one byte, so __ptr is never null while __size is 0.
    result->__ptr = static_cast<unsigned char*>(soap_malloc(soap, bytes.size() ? bytes.size() : 1));
    if (!bytes.empty()) std::memcpy(result->__ptr, bytes.data(), bytes.size());
    return result;
}

std::string Call::StoredTime(const char* requestTime) {
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    // The fields come in month, day, year order and are written out year first, padded so that
    // month 3 becomes 03. Fewer than six parsed fields, or no text at all, is the caller's fault
    // (Sender).
    if (!requestTime || std::sscanf(requestTime, "%d/%d/%d %d:%d:%d", &month, &day, &year, &hour, &minute, &second) != 6)
        throw ServiceFault(true, std::string("Not a time: ") + (requestTime ? requestTime : "(none)"));
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return text;
}

int Serve(struct soap* soap, const char* operation, const char* username, const char* password, bool oneWay,
          const std::function<void(Call&)>& body) {
    auto* connection = static_cast<Connection*>(soap->user);
    Database& db = *connection->db;
    // The headers end at the first blank line. Without one, the whole buffer counts as the body.
    const size_t headEnd = connection->received.find("\r\n\r\n");
    std::string_view sent = connection->received;
    if (headEnd != std::string::npos) sent.remove_prefix(headEnd + 4);
    // The receiving hook is handed a body that came in with the headers once more after they are
    // read: the body is as long as the headers say.
    if (soap->length > 0 && sent.size() > soap->length) sent = sent.substr(0, static_cast<size_t>(soap->length));
    // The request is recorded before any planned fault or login check, so rejected calls are
    // listed in requests too.
    db.Execute("INSERT INTO requests(operation, body) VALUES(?, ?)", {Text(operation), Text(MaskedSecrets(sent))});
    // Holds exist only when a test's own server installed them; they run before anything is
    // answered.
    if (connection->holds) connection->holds->RunFor(operation);
    // An operation of '*' matches every operation. Because the lowest id comes first, planned
    // faults answer in the order they were planned.
    const Table planned = db.Query(
        "SELECT id, http_status, content_type, body FROM planned_faults WHERE operation = ? OR operation = '*' "
        "ORDER BY id LIMIT 1", {Text(operation)});
    if (!planned.rows.empty()) {
        const auto& row = planned.rows.front();
        // The fault is deleted before it is sent, so each planned fault answers exactly one call.
        db.Execute("DELETE FROM planned_faults WHERE id = ?", {row[0]});
        return SendPlannedFault(soap, std::stoi(*row[1]), *row[2], *row[3]);
    }
    int userId = 0;
    if (std::strcmp(operation, "Verify") != 0) {
        const Table user = db.Query("SELECT user_id FROM users WHERE login = ? AND password = ? AND enabled = 1",
                                    {username ? Value(username) : std::nullopt, password ? Value(password) : std::nullopt});
        if (user.rows.empty()) return soap_sender_fault(soap, "Invalid user name or password", nullptr);
        userId = std::stoi(*user.rows.front()[0]);
    }
    try {
        Call call(soap, db, operation, userId);
        body(call);
    } catch (const ServiceFault& fault) {
        // A ServiceFault picks Sender or Receiver itself. Any other std::exception becomes a
        // Receiver fault carrying its message.
        return fault.sender ? soap_sender_fault(soap, fault.what(), nullptr) : soap_receiver_fault(soap, fault.what(), nullptr);
    } catch (const std::exception& error) {
        return soap_receiver_fault(soap, error.what(), nullptr);
    }
    // One-way operations get an empty HTTP response with no SOAP body. The others return SOAP_OK
    // and leave the reply to the caller.
    if (oneWay) return soap_send_empty_response(soap, SOAP_OK);
    return SOAP_OK;
}

}  // namespace backend
