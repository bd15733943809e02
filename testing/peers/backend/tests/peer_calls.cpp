/*
 * Runs one spot or music service operation in memory, with no socket. CallService builds a SOAP
 * 1.1 envelope with the reviewer's credentials and the given parameters in their given order, and
 * wraps it in an HTTP POST to the chosen service's path. It then hands that service a Transport
 * whose read lambda serves the request and whose write lambda gathers every byte written back, and
 * returns the gathered text.
 */
#include "peer_calls.h"

#include <algorithm>
#include <cstring>

#include "music/music_service.h"
#include "spots/spot_service.h"

namespace backendtest {

std::string CallService(backend::Database& db, PeerService service, const std::string& operation,
                        const ServiceParams& params) {
    static const std::string kNamespace = "http://services.sonitrak.example/Sonitrak_DB_WS/";
    std::string content = "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                          "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><" + operation +
                          " xmlns=\"" + kNamespace + "\"><username>reviewer</username><password>demo-password</password>";
    // Names and values are copied in unescaped, so callers must pass text that is already valid
    // XML.
    for (const auto& [name, value] : params) content += "<" + name + ">" + value + "</" + name + ">";
    content += "</" + operation + "></soap:Body></soap:Envelope>";
    const std::string path(service == PeerService::Music ? music::kServicePath : spots::kServicePath);
    const std::string request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/xml; charset=utf-8\r\n"
                                "SOAPAction: \"" + kNamespace + operation + "\"\r\nContent-Length: " +
                                std::to_string(content.size()) + "\r\n\r\n" + content;
    size_t sent = 0;
    std::string reply;
    spots::Transport transport;
    // Each read hands out the next unread part of the request, at most size bytes, and returns 0
    // once all of it has been handed out.
    transport.read = [&](char* buffer, unsigned long size) -> long {
        const size_t count = std::min<size_t>(size, request.size() - sent);
        std::memcpy(buffer, request.data() + sent, count);
        sent += count;
        return static_cast<long>(count);
    };
    transport.write = [&](const char* data, unsigned long size) {
        reply.append(data, size);
        return true;
    };
    // Reports input as waiting only while request bytes remain, so after the last byte a wait
    // finds nothing more coming.
    transport.waitReadable = [&](int) { return sent < request.size(); };
    if (service == PeerService::Music)
        music::ServeConnection(db, transport);
    else
        spots::ServeConnection(db, transport);
    return reply;
}

}  // namespace backendtest
