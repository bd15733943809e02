// Registration of one side of the scripted plug-in, its modal dialog, and the script's setters.
#include "picklist_peer/picklist_peer.h"

#include <algorithm>
#include <stdexcept>

#include "dialog_template.h"
#include "objbase.h"
#include "peer_state.h"
#include "utf.h"
#include "winreg.h"

namespace picklistpeer {
namespace {

// The End button's id, which is also the result the dialog ends with. Pressing it and IDCANCEL are
// the only commands that close the dialog.
constexpr int kEndButton = IDOK;

// The live state of each side; the class factories have no context of their own.
std::shared_ptr<PeerState>& Registered(Side side) {
    // Slot 0 is for songs and slot 1 for spots, so a peer of each side can be live at the same
    // time.
    static std::shared_ptr<PeerState> states[2];
    return states[side == Side::Music ? 0 : 1];
}

// There is one factory per side because a factory gets no context. Once its side's peer is
// destroyed, it answers REGDB_E_CLASSNOTREG.
HRESULT CreateMusic(IUnknown* outer, REFIID riid, void** ppv) {
    if (outer) return CLASS_E_NOAGGREGATION;
    const auto state = Registered(Side::Music);
    return state ? CreateObject(state, riid, ppv) : REGDB_E_CLASSNOTREG;
}
HRESULT CreateSpot(IUnknown* outer, REFIID riid, void** ppv) {
    if (outer) return CLASS_E_NOAGGREGATION;
    const auto state = Registered(Side::Spot);
    return state ? CreateObject(state, riid, ppv) : REGDB_E_CLASSNOTREG;
}

// RegCreateKeyExW opens the key if it exists and creates it otherwise.
void WriteDefault(const std::u16string& key, const std::u16string& value) {
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) != 0)
        throw std::runtime_error("cannot write the registry key " + platform::Utf16ToUtf8(key));
    // The size counts the terminating NUL, so "abc" is stored as 8 bytes.
    RegSetValueExW(handle, u"", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
    RegCloseKey(handle);
}

std::u16string ClsidText(const CLSID& clsid) {
    char16_t text[40] = {};
    StringFromGUID2(clsid, text, 40);
    return text;
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // GWLP_USERDATA is zero until WM_INITDIALOG stores the PeerState, so state is null for any
    // message before that, and each branch checks it.
    auto* state = reinterpret_cast<PeerState*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dialog, GWLP_USERDATA, lParam);
        reinterpret_cast<PeerState*>(lParam)->openDialog = dialog;
        // Posted rather than run directly, so the action runs only once DialogBoxIndirectParamW is
        // pumping messages.
        PostMessageW(dialog, WM_APP, 0, 0);  // the test's action runs once the loop is up
        return TRUE;
    case WM_APP:
        // Each dialog takes exactly one waiting action, in the order the actions were queued.
        if (state && !state->onOpen.empty()) {
            auto action = std::move(state->onOpen.front());
            state->onOpen.pop_front();
            action(dialog);
        } else {
            EndDialog(dialog, kEndButton);  // nobody is there to press it
        }
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == kEndButton || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        // The open dialog is forgotten as soon as the window goes away.
        if (state) state->openDialog = nullptr;
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

// The scripted end is taken before the dialog opens. With the queue empty, a default DialogEnd is
// used, which is a skip. How the dialog is closed, by End or by cancel, does not change the end
// that is returned.
DialogEnd RunDialog(PeerState& state, const std::string& member) {
    DialogEnd end;
    if (!state.ends.empty()) {
        end = state.ends.front();
        state.ends.pop_front();
    }
    // A 200×60 dialog-unit box titled, for example, "Scripted songs: SelectElement", with the
    // member's name as its text and End as its default button.
    const platform::DialogTemplate dialog{
        platform::Utf8ToUtf16((state.side == Side::Music ? "Scripted songs: " : "Scripted spots: ") + member),
        DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
        0, 0, 0, 200, 60, u"MS Shell Dlg", 8,
        {{IDC_STATIC, u"Static", platform::Utf8ToUtf16(member), WS_VISIBLE, 0, 10, 10, 180, 10},
         {kEndButton, u"Button", u"End", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 75, 36, 50, 14}}};
    // The owner is stored as a LONG and is widened through LONG_PTR back into a handle. Zero means
    // the dialog has no owner.
    const HWND owner = reinterpret_cast<HWND>(static_cast<LONG_PTR>(state.owner));
    DialogBoxIndirectParamW(nullptr, &dialog, owner, DialogProc, reinterpret_cast<LPARAM>(&state));
    state.openDialog = nullptr;
    return end;
}

// Each side starts with its own captions: four for songs and three for spots. Four keys are
// written: the versioned ProgID, the version-independent ProgID, its CurVer, and the reverse entry
// from the class id to the ProgID.
PickListPeer::PickListPeer(Side side) : side_(side), state_(std::make_shared<PeerState>()) {
    state_->side = side;
    const bool music = side == Side::Music;
    state_->clsid = music ? CLSID_MusicInterfaceSoap : CLSID_SpotsInterfaceSoap;
    state_->progId = music ? kMusicPickListProgId : kSpotsPickListProgId;
    state_->captions = music ? std::vector<std::u16string>{u"Artist", u"Title", u"HL Artist", u"HL Title"}
                             : std::vector<std::u16string>{u"Account", u"Parent", u"Class"};
    const std::u16string clsid = ClsidText(state_->clsid);
    const std::u16string independent = music ? kMusicPickListVersionIndependentProgId : kSpotsPickListVersionIndependentProgId;
    WriteDefault(u"Software\\Classes\\" + state_->progId + u"\\CLSID", clsid);
    WriteDefault(u"Software\\Classes\\" + independent + u"\\CLSID", clsid);
    WriteDefault(u"Software\\Classes\\" + independent + u"\\CurVer", state_->progId);
    WriteDefault(u"Software\\Classes\\CLSID\\" + clsid + u"\\ProgID", state_->progId);
    // The slot is filled before the factory is registered, so the first creation already finds the
    // state.
    Registered(side) = state_;
    platform::RegisterBuiltinClass(state_->clsid, music ? &CreateMusic : &CreateSpot);
}

// The factory is withdrawn first. Objects still alive keep the state through their own shared_ptr.
PickListPeer::~PickListPeer() {
    platform::RegisterBuiltinClass(state_->clsid, nullptr);
    Registered(side_).reset();
}

// Ends are used first in, first out, one for each dialog member called.
void PickListPeer::QueueDialogEnd(const DialogEnd& end) { state_->ends.push_back(end); }
// Replaces the element's whole row of values.
void PickListPeer::SetFields(LONG elementId, std::vector<std::u16string> values) {
    state_->fields[elementId] = std::move(values);
}
void PickListPeer::SetCaptions(std::vector<std::u16string> captions) { state_->captions = std::move(captions); }
std::vector<std::u16string> PickListPeer::Fields(LONG elementId) const {
    const auto found = state_->fields.find(elementId);
    return found == state_->fields.end() ? std::vector<std::u16string>() : found->second;
}
void PickListPeer::SetSearchReply(std::optional<std::u16string> reply) { state_->searchReply = std::move(reply); }
void PickListPeer::ShortenFieldArrays(std::optional<std::size_t> values) { state_->fieldArrayLength = values; }
void PickListPeer::FailNext(const std::string& member, HRESULT failure, const std::u16string& description) {
    state_->failures[member] = {failure, description};
}
// Fields, captions, RefuseInterface, the recorded site and credentials, the owner and the creation
// count all survive.
void PickListPeer::ClearScript() {
    state_->ends.clear();
    state_->onOpen.clear();
    state_->failures.clear();
    state_->onCall.clear();
    state_->calls.clear();
    state_->searchReply.reset();
    state_->fieldArrayLength.reset();
}
void PickListPeer::RefuseInterface(bool refuse) { state_->refuseInterface = refuse; }

HWND PickListPeer::OpenDialog() const { return state_->openDialog; }
// Sends the same command a press of End would send, and returns false when no dialog is open.
// EndDialog only marks the dialog to close, so OpenDialog still returns it until its modal loop
// runs again.
bool PickListPeer::EndOpenDialog() {
    if (!state_->openDialog) return false;
    SendMessageW(state_->openDialog, WM_COMMAND, kEndButton, 0);
    return true;
}
// A later action for the same member replaces the earlier one.
void PickListPeer::WhenCalled(const std::string& member, std::function<void()> action) {
    state_->onCall[member] = std::move(action);
}
void PickListPeer::WhenDialogOpens(std::function<void(HWND)> action) { state_->onOpen.push_back(std::move(action)); }

std::vector<std::string> PickListPeer::Calls() const { return state_->calls; }
// The break keeps a call from being added twice when it matches several names, and calls keep
// their logged order. For example, the calls "A(1)", "C()" and "B()" with the names {"A", "B"}
// give "A(1); B()".
std::string PickListPeer::CallsNamed(std::initializer_list<const char*> names) const {
    std::string out;
    for (const auto& call : state_->calls)
        for (const char* name : names)
            if (call.rfind(name, 0) == 0) {
                out += (out.empty() ? "" : "; ") + call;
                break;
            }
    return out;
}
void PickListPeer::ClearCalls() { state_->calls.clear(); }
std::u16string PickListPeer::Site() const { return state_->site; }
std::u16string PickListPeer::UserName() const { return state_->userName; }
std::u16string PickListPeer::Password() const { return state_->password; }
HWND PickListPeer::Owner() const { return reinterpret_cast<HWND>(static_cast<LONG_PTR>(state_->owner)); }
int PickListPeer::ObjectsCreated() const { return state_->created; }

}  // namespace picklistpeer
