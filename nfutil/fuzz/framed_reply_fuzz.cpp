// A server's framed reply as SocketClient reads it (a MessageHeader, then the payload it
// announces): both framed forms read no byte that did not come, hand the handlers exactly the
// announced payload and never fail out of the request.
#include <cstdlib>

#include "fuzz_support.h"
#include "nfutil/sock_clnt.h"
#include "scripted_socket.h"

namespace {

enum FuzzCmd : std::int32_t { First = 1, Second = 2 };
using Client = nfutil::SocketClient<FuzzCmd, nfutil::NetlistenSocketBuild>;
using Answer = nfutil::ReceivableDataBase<FuzzCmd>::Answer;

// Reads every payload byte it is given and answers with a frame of them now and then.
class Reader final : public nfutil::ReceivableDataBase<FuzzCmd> {
public:
    explicit Reader(std::int32_t id) : ReceivableDataBase(id) {}
    Answer receive(const BYTE* payload, std::uint32_t length) override {
        unsigned sum = 0;
        for (std::uint32_t i = 0; i < length; ++i) sum += payload[i];
        if (length > static_cast<std::uint32_t>(nfutil::sockclnt::kMaxPayload)) std::abort();
        if (sum % 3 != 0) return {};
        return std::make_shared<nfutil::SendableData<FuzzCmd, BYTE>>(First, payload, std::min<std::uint32_t>(length, 64));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzzing::ScriptedSockets()) return 0;
    fuzzing::SetSocketScript(data, size);
    const BYTE request[] = {1, 2, 3};
    const nfutil::SendableData<FuzzCmd, BYTE> message(First, request, sizeof request);
    Client client("fuzz", 1, 0, -1, nullptr);
    Reader one(First);
    client.ask(message, one, 1000);
    auto handlers = std::make_shared<std::vector<std::shared_ptr<nfutil::ReceivableDataBase<FuzzCmd>>>>();
    handlers->push_back(std::make_shared<Reader>(First));
    handlers->push_back(std::make_shared<Reader>(Second));
    client.ask(message, handlers, 1000);
    return 0;
}
