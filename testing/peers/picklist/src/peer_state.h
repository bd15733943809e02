#pragma once
// What every object of one side shares with its PickListPeer.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "picklist_peer/picklist_peer.h"

namespace picklistpeer {

struct PeerState {
    Side side = Side::Music;
    CLSID clsid{};
    std::u16string progId;
    std::deque<DialogEnd> ends;
    std::map<LONG, std::vector<std::u16string>> fields;
    std::vector<std::u16string> captions;
    std::optional<std::u16string> searchReply;
    std::optional<std::size_t> fieldArrayLength;
    std::map<std::string, std::pair<HRESULT, std::u16string>> failures;
    std::map<std::string, std::function<void()>> onCall;
    bool refuseInterface = false;
    HWND openDialog = nullptr;
    std::deque<std::function<void(HWND)>> onOpen;
    std::vector<std::string> calls;
    std::u16string site, userName, password;
    LONG owner = 0;
    int created = 0;
    // Values the members hand back after a dialog.
    bool isDR = false;
    LONG trackMap = 0;
};

// Logs the call and answers its planned failure (with error info) or S_OK.
HRESULT Enter(PeerState& state, const std::string& member, const std::string& arguments);

// Runs the modal dialog of a dialog member under the owner window and returns the end it takes.
DialogEnd RunDialog(PeerState& state, const std::string& member);

// Creates one object of the side whose state is given.
HRESULT CreateObject(const std::shared_ptr<PeerState>& state, REFIID riid, void** ppv);

std::string Quoted(const char16_t* text);
std::string TimeText(DATE time);

}  // namespace picklistpeer
