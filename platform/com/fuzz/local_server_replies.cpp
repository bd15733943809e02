// Replies as a local server process sends them to its client: the channel's reply reader and the
// proxies' result readers (interface numbers, dispatch ids, VARIANT results, exception texts,
// flags) must refuse a cut or malformed reply without reading past it, and a call must always
// come back. A scripted server answers each request with the next piece of the input.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "channel.h"
#include "fuzz_support.h"
#include "platform_root.h"
#include "test_strip.h"

namespace {

namespace wire = platform::com::wire;

// A piece of the input per request: its first byte is the piece's length. A length of 255 makes
// the next 16 bytes a frame of its own (whatever its kind and call number say), sent ahead of the
// request's reply.
std::mutex g_lock;
std::vector<uint8_t> g_script;

void Serve(int fd) {
    std::vector<uint8_t> frame;
    if (!wire::ReceiveFrame(fd, frame)) return;
    wire::Writer hello;
    hello.U8(static_cast<uint8_t>(wire::Kind::HelloReply)).U32(wire::kMagic).I32(static_cast<int32_t>(getpid()));
    if (!wire::SendFrame(fd, hello.Frame())) return;
    std::vector<uint8_t> script;
    {
        std::lock_guard guard(g_lock);
        script = g_script;
    }
    size_t at = 0;
    while (at < script.size() && wire::ReceiveFrame(fd, frame)) {
        wire::Reader request(frame.data(), frame.size());
        uint8_t kind = 0;
        uint64_t call = 0;
        if (!request.U8(kind) || !request.U64(call)) return;
        for (;;) {
            if (at >= script.size()) return;  // the connection ends: the call fails as on a dead server
            const size_t length = script[at++];
            const bool raw = length == 255;
            const size_t take = std::min(raw ? size_t{16} : length, script.size() - at);
            wire::Writer reply;
            if (!raw) reply.U8(static_cast<uint8_t>(wire::Kind::Reply)).U64(call);
            reply.Raw(script.data() + at, take);
            at += take;
            if (!wire::SendFrame(fd, reply.Frame())) return;
            if (!raw) break;
        }
    }
}

// The scripted server's socket; its accept loop runs for the whole run.
const std::string& ServerPath() {
    static const std::string path = [] {
        const std::string where = (platform::PlatformFolder("com") / "replies.sock").string();
        const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, where.c_str(), where.size() + 1);
        unlink(where.c_str());
        if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 8) != 0)
            return std::string();
        std::thread([listener] {
            for (;;) {
                const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0) return;
                Serve(fd);
                close(fd);
            }
        }).detach();
        return where;
    }();
    return path;
}

void Drop(IUnknown* pointer) {
    if (pointer) pointer->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = ServerPath();
    if (path.empty()) return 0;
    // ITestStrip's proxy comes from its proxy/stub module, found as every process finds it.
    static const bool registered = fuzzing::LoadAndRegisterModule("libcom_test_strip_ps.so");
    if (!registered) std::abort();
    // Every request is answered or the connection ends; these bounds only keep a run going.
    static const bool bounded = (platform::SetLocalServerCallTimeouts(2000, 2000), true);
    (void)bounded;
    {
        std::lock_guard guard(g_lock);
        g_script.assign(data, data + size);
    }
    auto channel = platform::com::ClientChannel::Connect(path);
    if (!channel) return 0;

    auto* strip = static_cast<ITestStrip*>(platform::com::MakeProxy(channel, IID_ITestStrip, 1));
    if (strip) {
        IUnknown* other = nullptr;
        strip->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&other));  // answered by the server
        Drop(other);
        LPOLESTR names[] = {const_cast<LPOLESTR>(u"Display"), const_cast<LPOLESTR>(u"SetSource")};
        DISPID ids[2] = {};
        strip->GetIDsOfNames(IID_NULL, names, 2, 0, ids);
        VARIANT argument;
        VariantInit(&argument);
        argument.vt = VT_I4;
        argument.lVal = 7;
        DISPPARAMS params{&argument, nullptr, 1, 0};
        VARIANT result;
        VariantInit(&result);
        EXCEPINFO exception{};
        UINT argErr = 0;
        strip->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &params, &result, &exception, &argErr);
        VariantClear(&result);
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrHelpFile);
        VARIANT_BOOL flag = 0;
        strip->get_NowIsUpperLeft(&flag);
        strip->get_NowIsUpperLeft(&flag);  // a second flag read, as the seed inputs expect
        strip->Display(42);
        strip->Release();
    }
    auto* factory = static_cast<IClassFactory*>(platform::com::MakeProxy(channel, IID_IClassFactory, 2));
    if (factory) {
        IUnknown* made = nullptr;
        factory->CreateInstance(nullptr, IID_ITestStrip, reinterpret_cast<void**>(&made));
        Drop(made);
        factory->LockServer(TRUE);
        factory->Release();
    }
    return 0;
}
