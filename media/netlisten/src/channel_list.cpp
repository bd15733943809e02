// The field recorder's channel list and the checks a page runs before playback: proxy ports,
// socket objects and the browser's SOCKS proxy.
#include <vector>

#include "browser_proxy.h"
#include "nfutil/sock_clnt.h"
#include "sonitrak_netlisten.h"
#include "station_list.h"
#include "utf.h"
#include "wininet.h"

namespace {

using netlisten::FieldRecorderCmd;
using RecorderClient = nfutil::SocketClient<FieldRecorderCmd, nfutil::NetlistenSocketBuild>;
// Every channel-list request goes to this port; only the recorder host comes from the caller.
constexpr int kFieldRecorderPort = 4006;

}  // namespace

STDMETHODIMP CSonitrakNetlisten::GetStationsFromRecorder(BSTR aRecorder, BSTR* aStations) {
    if (!aStations) return E_POINTER;
    // SysStringLen gives 0 for a null BSTR, so a null recorder becomes an empty host name rather
    // than a bad read.
    const std::string host = platform::Utf16ToUtf8(std::u16string_view(aRecorder ? aRecorder : u"", SysStringLen(aRecorder)));
    // The list belongs to this call, so two look-ups at once cannot mix their stations.
    std::string stations;
    bool answered = false;
    try {
        // Building the client can throw; the catch below turns that into the same failure as a
        // recorder that never answers.
        RecorderClient client(host.c_str(), kFieldRecorderPort, 0, -1, nullptr);
        // There is one handler per reply record layout, and both append to this call's list, so
        // the recorder may answer in either layout and each is read with its own record size.
        auto handlers = std::make_shared<std::vector<std::shared_ptr<nfutil::ReceivableDataBase<FieldRecorderCmd>>>>();
        handlers->push_back(std::make_shared<nfutil::ReceivableData<FieldRecorderCmd, netlisten::ChannelInfo>>(
            netlisten::ChannelInfoReply, [&stations](const netlisten::ChannelInfo* records, std::size_t count) {
                netlisten::AppendActiveStations(stations, records, count);
                return nfutil::ReceivableDataBase<FieldRecorderCmd>::Answer{};
            }));
        handlers->push_back(std::make_shared<nfutil::ReceivableData<FieldRecorderCmd, netlisten::ChannelInfoPre29>>(
            netlisten::ChannelInfoPre29Reply,
            [&stations](const netlisten::ChannelInfoPre29* records, std::size_t count) {
                netlisten::AppendActiveStations(stations, records, count);
                return nfutil::ReceivableDataBase<FieldRecorderCmd>::Answer{};
            }));
        // The request carries only its command: a null payload of length 0.
        const nfutil::SendableData<FieldRecorderCmd, char> request(netlisten::ListChannels, nullptr, 0);
        // If ask succeeds but no handler appended anything, the result is an empty list, not a
        // failure.
        answered = client.ask(request, handlers, -1);
    } catch (...) {
        // No socket factory: the look-up fails like an unreachable recorder.
        answered = false;
    }
    if (!answered) return Report("Could not contact recorder for stations list", E_FAIL);
    const std::u16string wide = platform::Utf8ToUtf16(stations);
    *aStations = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    // A null BSTR counts as out of memory only when there was text to copy; an empty list still
    // returns S_OK.
    return *aStations || wide.empty() ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CSonitrakNetlisten::TestSockets(BSTR proxyServer, VARIANT_BOOL internalUser, LONG* errorPort) {
    if (!errorPort) return E_POINTER;
    *errorPort = 0;
    CComPtr<ISocketFactory> factory;
    CLSID clsid{};
    // If the ProgID does not resolve, factory stays null and the loop reports the first port as
    // failing.
    if (SUCCEEDED(CLSIDFromProgID(kSocketFactoryProgId, &clsid)))
        factory.CoCreateInstance(clsid, nullptr, CLSCTX_ALL);
    std::vector<LONG> ports;
    // Internal users test five more ports ahead of 4011; everyone else tests 4011 alone.
    if (internalUser) ports = {4000, 4001, 4002, 4009, 4010};
    ports.push_back(4011);
    CComPtr<IRWSocket> socket;
    // errorPort holds the port being tried, so an early return leaves the first port that could
    // not be opened. The method returns S_OK either way, and the failure shows only in a non-zero
    // errorPort.
    for (const LONG port : ports) {
        *errorPort = port;
        CComPtr<IRWSocket> next;
        if (!factory || FAILED(factory->CreateClientSocket(proxyServer, port, &next))) return S_OK;
        socket = next;  // the previous port's socket goes
    }
    *errorPort = 0;
    // A zero errorPort here means every port in the list opened.
    return S_OK;
}

STDMETHODIMP CSonitrakNetlisten::TestObjectCreation(NetlistenObjectCreationError* pErrorType) {
    if (!pErrorType) return E_POINTER;
    *pErrorType = ISonitrakNetlisten_ObjectCreationError_None;
    CComPtr<IUnknown> unknown;
    CComPtr<ISocketFactory> factory;
    // Creation, running and the factory interface are checked in that order, stopping at the first
    // failure. Any failure reports Sockets, while the call itself still returns S_OK.
    if (FAILED(unknown.CoCreateInstance(kSocketFactoryVersionIndependentProgId, nullptr, CLSCTX_ALL)) ||
        FAILED(OleRun(unknown)) || FAILED(unknown.QueryInterface(&factory)))
        *pErrorType = ISonitrakNetlisten_ObjectCreationError_Sockets;
    return S_OK;
}

STDMETHODIMP CSonitrakNetlisten::TestGetBrowserProxyServer(VARIANT_BOOL* pProxyUsed) {
    if (!pProxyUsed) return E_POINTER;
    *pProxyUsed = VARIANT_FALSE;
    {
        // These are cleared first, so a failed or proxy-less lookup leaves no server from an
        // earlier call.
        std::lock_guard lock(stateMutex_);
        browserProxyServer_ = u"";
        browserProxyPort_ = u"";
    }
    DWORD size = 0;
    // The first call passes no buffer and only learns the size needed; its failure is expected and
    // ignored.
    InternetQueryOptionW(nullptr, INTERNET_OPTION_PROXY, nullptr, &size);
    // At least a whole INTERNET_PROXY_INFOW is allocated, so the memcpy below cannot read past the
    // buffer even if the size query reported less.
    std::vector<BYTE> buffer(std::max<DWORD>(size, sizeof(INTERNET_PROXY_INFOW)));
    size = static_cast<DWORD>(buffer.size());
    if (!InternetQueryOptionW(nullptr, INTERNET_OPTION_PROXY, buffer.data(), &size)) return S_OK;
    INTERNET_PROXY_INFOW info{};
    // lpszProxy still points into buffer, which lives until return and so outlasts the parse
    // below.
    std::memcpy(&info, buffer.data(), sizeof info);
    if (info.dwAccessType != INTERNET_OPEN_TYPE_PROXY || !info.lpszProxy) return S_OK;
    const netlisten::BrowserProxy proxy = netlisten::ParseBrowserProxyList(info.lpszProxy);
    // For example "http=a:80;https=a:443" has an '=' but no socks entry, so used is false and the
    // result stays VARIANT_FALSE.
    if (!proxy.used) return S_OK;
    *pProxyUsed = VARIANT_TRUE;
    std::lock_guard lock(stateMutex_);
    browserProxyServer_ = proxy.host.c_str();
    if (proxy.port) {
        // The port is emptied when the entry had no colon, so server and port always describe the
        // same entry.
        browserProxyPort_ = proxy.port->c_str();
    } else {
        browserProxyPort_.Empty();
    }
    return S_OK;
}
