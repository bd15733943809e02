#pragma once
// The song plug-in registered and created by ProgID, connected to the music service peer with a
// host window as owner, and the means to drive its dialogs as a reviewer does: steps that run
// while the modal loop idles, message boxes answered and recorded, texts of the open dialog.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SongDialogResources.h"
#include "song_object_fixture.h"
#include "uitest/message_boxes.h"
#include "uitest/modal_steps.h"
#include "uitest/test_window.h"
#include "ui_platform.h"
#include "utf.h"

namespace songtest {

using Steps = std::vector<std::function<void()>>;

inline std::string TextOf(HWND window) {
    std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return platform::Utf16ToUtf8(text);
}
inline std::string ItemTextOf(int id) { return TextOf(uitest::Item(id)); }
inline void SetItem(int id, const std::string& text) {
    SetWindowTextW(uitest::Item(id), platform::Utf8ToUtf16(text).c_str());
}
inline void Press(int id) { platform::Click(uitest::Item(id)); }
inline void TypeInto(int id, const std::string& text) {
    SetFocus(uitest::Item(id));
    platform::TypeText(platform::Utf8ToUtf16(text));
}
inline void AutoMatch(bool on) {
    CheckDlgButton(uitest::Active(), songchooser::IDC_AUTOMATCH, on ? BST_CHECKED : BST_UNCHECKED);
}
inline bool Enabled(int id) { return IsWindowEnabled(uitest::Item(id)) != FALSE; }
inline bool Shown(int id) { return IsWindowVisible(uitest::Item(id)) != FALSE; }
// The selection of an edit, in characters.
inline std::pair<int, int> Selection(int id) {
    DWORD start = 0, end = 0;
    SendMessageW(uitest::Item(id), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {static_cast<int>(start), static_cast<int>(end)};
}


// Runs a modal call with the steps; a dialog (or a list over it) still open afterwards is ended
// with -1, so a dialog that ignores its steps fails the test at once.
template <class Call>
INT_PTR RunSteps(HWND host, Call&& call, Steps steps) {
    for (int i = 0; i < 3; ++i) steps.push_back([] {});
    steps.push_back([host] {
        if (HWND open = GetActiveWindow(); open && IsWindow(open) && open != host) EndDialog(open, -1);
    });
    return uitest::RunModal([&] { return static_cast<INT_PTR>(call()); }, std::move(steps));
}

// The operations the peer recorded, and the parameters of one of them.
inline std::vector<std::string> Operations(MusicServiceFixture& peer) {
    std::vector<std::string> names;
    for (const auto& call : peer.Calls()) names.push_back(call.operation);
    return names;
}
inline std::string Sent(MusicServiceFixture& peer, const std::string& operation, const std::string& name, size_t nth = 0) {
    for (const auto& call : peer.Calls()) {
        if (call.operation != operation) continue;
        if (nth-- > 0) continue;
        const std::string open = "<orvixws:" + name + ">";
        const size_t at = call.body.find(open);
        if (at == std::string::npos) return "<missing>";
        const size_t end = call.body.find("</orvixws:" + name + ">", at);
        return call.body.substr(at + open.size(), end - at - open.size());
    }
    return "<no call>";
}
inline size_t Count(MusicServiceFixture& peer, const std::string& operation) {
    size_t n = 0;
    for (const auto& name : Operations(peer)) n += name == operation;
    return n;
}

class SongDialogTest : public SongObjectTest {
protected:
    void SetUp() override {
        SongObjectTest::SetUp();
        if (HasFatalFailure()) return;
        const std::string text = peer_.Site();
        const std::u16string site = platform::Utf8ToUtf16(text);
        BSTR value = SysAllocString(site.c_str());
        song_->put_wsSite(value);
        SysFreeString(value);
        value = SysAllocString(u"reviewer");
        song_->put_wsUserName(value);
        BSTR password = SysAllocString(u"demo-password");
        song_->put_wsPassword(password);
        ASSERT_EQ(song_->InitParameter(value, static_cast<LONG>(reinterpret_cast<LONG_PTR>(host_.hwnd))), S_OK);
        SysFreeString(value);
        SysFreeString(password);
        peer_.ForgetCalls();
    }
    template <class Member>
    HRESULT Run(Member&& member, Steps steps) {
        return static_cast<HRESULT>(RunSteps(host_.hwnd, std::forward<Member>(member), std::move(steps)));
    }

    std::vector<std::string> Operations() { return songtest::Operations(peer_); }
    std::string Sent(const std::string& operation, const std::string& name, size_t nth = 0) {
        return songtest::Sent(peer_, operation, name, nth);
    }
    size_t Count(const std::string& operation) { return songtest::Count(peer_, operation); }

    uitest::RecordingWindow host_;
    // Every message box answered (from a queue, else Yes or OK) and recorded.
    uitest::MessageBoxRecorder boxes_{uitest::MessageBoxRecorder::Unscripted::YesToQuestions};
};

}  // namespace songtest
