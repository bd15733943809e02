/*
 * Provides a scripted COM object that stands in for the Netlisten player during tests. The
 * NetlistenPeer constructor writes the ProgID keys under the current user's classes, stores its
 * PlayerState in a static slot, and registers CreatePlayer as the built-in factory for the class
 * id. Every Player that factory makes holds the same PlayerState. Each logged member passes
 * through Log, which records the call line and then hands back any failure planned for that
 * member, once. The destructor unregisters the factory and empties the slot, so creation then
 * fails, while Players still alive keep the state through their own shared_ptr.
 */
#include "netlisten_peer/netlisten_peer.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "objbase.h"
#include "utf.h"
#include "winreg.h"

namespace netlistenpeer {

// Owned jointly by the peer and each Player, so a Player released after the peer is gone still has
// its state. Playback starts out paused, and alive counts the Players that have not yet been
// deleted.
struct PlayerState {
    std::vector<std::string> calls;
    std::map<std::string, HRESULT> failures;
    std::vector<unsigned char> audio;
    double fraction = 0;
    bool paused = true;
    bool refuseInterface = false;
    int alive = 0;
};

namespace {

// The only way the context-free factory reaches the peer's state. A newer peer replaces the slot,
// and destroying any peer empties it.
std::shared_ptr<PlayerState>& Registered() {
    static std::shared_ptr<PlayerState> state;
    return state;
}

class Player final : public ISonitrakNetlisten {
public:
    explicit Player(std::shared_ptr<PlayerState> state) : state_(std::move(state)) { ++state_->alive; }
    ~Player() { --state_->alive; }

    // *ppv is cleared first, so every failure leaves it null. RefuseInterface affects only
    // ISonitrakNetlisten; IUnknown and IDispatch are still answered, both with this same pointer.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid == IID_IUnknown || riid == IID_IDispatch || (riid == IID_ISonitrakNetlisten && !state_->refuseInterface)) {
            *ppv = static_cast<ISonitrakNetlisten*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    // When the count reaches zero the object deletes itself, and its destructor lowers alive.
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (count) *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

    // Log runs before the pointer check, so even a call with a null pointer is logged. A planned
    // failure is returned ahead of E_POINTER.
    STDMETHODIMP get_Paused(VARIANT_BOOL* value) override {
        if (HRESULT hr = Log("get_Paused"); FAILED(hr)) return hr;
        if (!value) return E_POINTER;
        *value = state_->paused ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    STDMETHODIMP put_Paused(VARIANT_BOOL value) override {
        // The log line carries the value, but the failure key is the bare member name
        // "put_Paused". Any nonzero VARIANT_BOOL counts as paused.
        if (HRESULT hr = Log(std::string("put_Paused(") + (value ? "1" : "0") + ")", "put_Paused"); FAILED(hr)) return hr;
        state_->paused = value != VARIANT_FALSE;
        return S_OK;
    }
    STDMETHODIMP get_duration(LONG* value) override {
        if (HRESULT hr = Log("get_duration"); FAILED(hr)) return hr;
        if (!value) return E_POINTER;
        *value = static_cast<LONG>(state_->audio.size() / 33 * 160 / 8820);
        return S_OK;
    }
    STDMETHODIMP get_PlayedFraction(double* value) override {
        if (HRESULT hr = Log("get_PlayedFraction"); FAILED(hr)) return hr;
        if (!value) return E_POINTER;
        *value = state_->fraction;
        return S_OK;
    }
    // %g prints 0.8 as "0.8". Setting a fraction also resumes playback.
    STDMETHODIMP put_PlayedFraction(double value) override {
        char text[64];
        std::snprintf(text, sizeof text, "put_PlayedFraction(%g)", value);
        if (HRESULT hr = Log(text, "put_PlayedFraction"); FAILED(hr)) return hr;
        state_->fraction = value;
        state_->paused = false;
        return S_OK;
    }
    STDMETHODIMP SetArrayPlaySource(SAFEARRAY* audio) override {
        // The count is read from the first bound before the array is checked, so the log line
        // appears even for an array that is then rejected. A null array is logged as 0 bytes and
        // then answered with E_INVALIDARG.
        const LONG count = audio ? static_cast<LONG>(audio->rgsabound[0].cElements) : 0;
        if (HRESULT hr = Log("SetArrayPlaySource(" + std::to_string(count) + " bytes)", "SetArrayPlaySource"); FAILED(hr))
            return hr;
        if (!audio || SafeArrayGetDim(audio) != 1) return E_INVALIDARG;
        const auto* bytes = static_cast<const unsigned char*>(audio->pvData);
        // The new audio replaces any audio handed over earlier.
        state_->audio.assign(bytes, bytes + count);
        state_->paused = false;
        return S_OK;
    }

    // The members no host of this peer calls.
    STDMETHODIMP get_Server(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_Server(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_ChannelID(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP put_ChannelID(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP get_When(DATE*) override { return E_NOTIMPL; }
    STDMETHODIMP put_When(DATE) override { return E_NOTIMPL; }
    STDMETHODIMP put_EncryptedWhen(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP GetStationsFromRecorder(BSTR, BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP TestSockets(BSTR, VARIANT_BOOL, LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP TestObjectCreation(NetlistenObjectCreationError*) override { return E_NOTIMPL; }
    STDMETHODIMP TestGetBrowserProxyServer(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP get_BrowserProxyServer(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP get_BrowserProxyPort(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP SetPlaySource(BSTR, LONG, DATE, LONG, BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_UseFramestrip(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_UseFramestrip(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP SetBstrPlaySource(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP SetPlaySourceEncryptedBytes(BSTR, LONG, DATE, LONG, BYTE*, LONG) override { return E_NOTIMPL; }
    STDMETHODIMP SetPlaySourceEncryptedArray(BSTR, LONG, DATE, LONG, SAFEARRAY*) override { return E_NOTIMPL; }
    STDMETHODIMP get_VideoWindowTitle(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_VideoWindowTitle(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_FramestripNowIsUpperLeft(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_FramestripNowIsUpperLeft(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_FramestripShrinkBigImagesTo320x240(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_FramestripShrinkBigImagesTo320x240(VARIANT_BOOL) override { return E_NOTIMPL; }

private:
    // Logs the call; a planned failure of the member is answered once.
    HRESULT Log(const std::string& line, const std::string& member = "") {
        // The line is logged even when a failure is returned. Without a member name, the line
        // itself is the failure key, which suits members that take no arguments.
        state_->calls.push_back(line);
        const auto planned = state_->failures.find(member.empty() ? line : member);
        if (planned == state_->failures.end()) return S_OK;
        const HRESULT failure = planned->second;
        state_->failures.erase(planned);
        return failure;
    }

    std::shared_ptr<PlayerState> state_;
    // Starts at one: that reference belongs to the creator, and CreatePlayer drops it after
    // QueryInterface.
    std::atomic<ULONG> refs_{1};
};

// With refs at 1, a successful QueryInterface raises them to 2 and Release brings them back to 1,
// which the caller now holds. If QueryInterface fails, Release deletes the Player at once, and
// alive drops back.
HRESULT CreatePlayer(IUnknown* outer, REFIID riid, void** ppv) {
    if (outer) return CLASS_E_NOAGGREGATION;
    const auto state = Registered();
    if (!state) return REGDB_E_CLASSNOTREG;
    auto* player = new Player(state);
    const HRESULT hr = player->QueryInterface(riid, ppv);
    player->Release();
    return hr;
}

// Writes the key's default (unnamed) value. If that fails it throws, and the constructor then
// stops before anything has been registered.
void WriteDefault(const std::u16string& key, const std::u16string& value) {
    if (platform::RegistryWriteString(HKEY_CURRENT_USER, key, u"", value) != ERROR_SUCCESS)
        throw std::runtime_error("cannot write the registry key " + platform::Utf16ToUtf8(key));
}

}  // namespace

// Both the versioned and the version-independent ProgID name the class id, and CurVer leads from
// the version-independent one to the versioned one. The slot is filled before the factory is
// registered, so the first creation already finds the state.
NetlistenPeer::NetlistenPeer() : state_(std::make_shared<PlayerState>()) {
    char16_t clsid[40] = {};
    StringFromGUID2(CLSID_SonitrakNetlisten, clsid, 40);
    WriteDefault(std::u16string(u"Software\\Classes\\") + kNetlistenProgId + u"\\CLSID", clsid);
    WriteDefault(std::u16string(u"Software\\Classes\\") + kNetlistenVersionIndependentProgId + u"\\CLSID", clsid);
    WriteDefault(std::u16string(u"Software\\Classes\\") + kNetlistenVersionIndependentProgId + u"\\CurVer", kNetlistenProgId);
    Registered() = state_;
    platform::RegisterBuiltinClass(CLSID_SonitrakNetlisten, &CreatePlayer);
}

// The factory is withdrawn before the slot is emptied.
NetlistenPeer::~NetlistenPeer() {
    platform::RegisterBuiltinClass(CLSID_SonitrakNetlisten, nullptr);
    Registered().reset();
}

void NetlistenPeer::SetPlayedFraction(double fraction) { state_->fraction = fraction; }
// Each member holds one planned failure; a later plan replaces an earlier one that has not fired
// yet.
void NetlistenPeer::FailNext(const std::string& member, HRESULT failure) { state_->failures[member] = failure; }
void NetlistenPeer::RefuseInterface(bool refuse) { state_->refuseInterface = refuse; }
std::vector<std::string> NetlistenPeer::Calls() const { return state_->calls; }
// rfind(prefix, 0) == 0 tests whether the call starts with prefix, so an empty prefix returns
// every call.
std::vector<std::string> NetlistenPeer::CallsNamed(const std::string& prefix) const {
    std::vector<std::string> named;
    for (const auto& call : state_->calls)
        if (call.rfind(prefix, 0) == 0) named.push_back(call);
    return named;
}
void NetlistenPeer::ClearCalls() { state_->calls.clear(); }
std::vector<unsigned char> NetlistenPeer::Audio() const { return state_->audio; }
int NetlistenPeer::ObjectsAlive() const { return state_->alive; }

}  // namespace netlistenpeer
