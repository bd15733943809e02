// The import playback dialog with the real Netlisten player: the back-end's two seconds of GSM
// play through the null audio device, and the dialog's own ticks enable OK once it is heard.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <mutex>

#include "dshow_platform.h"
#include "logdesk/dialogs/ImportPlayback.h"
#include "mediatest/sound_output.h"
#include "objbase.h"
#include "service_dialog_fixture.h"
#include "testsupport/temp_root.h"

namespace {

using dialogtest::ServiceDialogTest;

// The player and the filters its memory playback is built from, registered in this test's
// platform root from the modules the build made.
void RegisterPlayerModules() {
    for (const char* name : {"libnetlisten.so", "libbufferfeed.so", "libvoxdecoder.so"}) {
        void* module = dlopen((testsupport::BuildLibDir() / name).c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        auto registerServer = reinterpret_cast<HRESULT (*)()>(dlsym(module, "DllRegisterServer"));
        ASSERT_NE(registerServer, nullptr) << name;
        ASSERT_EQ(registerServer(), S_OK) << name;
    }
}

WNDPROC g_okProcedure = nullptr;

// Watches the OK button: the moment the dialog enables it, it is pressed.
LRESULT CALLBACK PressOnceEnabled(HWND ok, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ENABLE && wParam) PostMessageW(ok, BM_CLICK, 0, 0);
    return CallWindowProcW(g_okProcedure, ok, message, wParam, lParam);
}

class ImportPlaybackWithNetlisten : public ServiceDialogTest {
protected:
    void SetUp() override {
        ServiceDialogTest::SetUp();
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        RegisterPlayerModules();
        platform::dshow::SetAudioBackend(platform::dshow::AudioBackend::Null);
        platform::dshow::SetNullAudioSink([this](const WAVEFORMATEX& format, const BYTE*, size_t length) {
            std::lock_guard lock(mutex);
            if (format.nAvgBytesPerSec) playedSeconds += static_cast<double>(length) / format.nAvgBytesPerSec;
        });
    }
    void TearDown() override {
        platform::dshow::SetNullAudioSink(nullptr);
        CoUninitialize();
        ServiceDialogTest::TearDown();
    }
    double Played() {
        std::lock_guard lock(mutex);
        return playedSeconds;
    }

    std::mutex mutex;
    double playedSeconds = 0;
};

TEST_F(ImportPlaybackWithNetlisten, ATwoSecondItemPlaysUntilOkEnables) {
    // Whole GSM frames of a little over two seconds: the player counts whole seconds.
    backend->Db().Execute("INSERT INTO item_audio VALUES(7000, NULL, 2.05)");
    CImportPlayback dialog(7000, SongImport(), false, 1, u"LogdeskSoap", true, false, main.window);
    bool okAtFirst = true;
    std::u16string duration;
    const INT_PTR end = Run(dialog, {[&] {
        HWND ok = GetDlgItem(dialog.m_hWnd, IDOK);
        okAtFirst = IsWindowEnabled(ok) != FALSE;
        duration = Text(GetDlgItem(dialog.m_hWnd, IDC_IMPORT_DURATION));
        g_okProcedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(ok, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PressOnceEnabled)));
    }});
    EXPECT_EQ(end, IDOK);
    EXPECT_FALSE(okAtFirst);
    EXPECT_EQ(duration, u"00:00:02");
    // OK came only after the item was heard: the device played (nearly) all of it.
    EXPECT_GT(Played(), 1.8);
}

TEST_F(ImportPlaybackWithNetlisten, WithoutASoundOutputTheFirstItemSaysSoOnceAndBothAreShownAsWithoutAudio) {
    const auto noOutput = media::testing::UseNoSoundOutput();
    backend->Db().Execute("INSERT INTO item_audio VALUES(7000, NULL, 2.05)");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first item" : "second item");
        boxes.clear();
        CImportPlayback dialog(7000, SongImport(), false, 1, u"LogdeskSoap", true, false, main.window);
        bool okAtOnce = false;
        std::u16string duration, position;
        const INT_PTR end = Run(dialog, {[&] {
            okAtOnce = IsWindowEnabled(GetDlgItem(dialog.m_hWnd, IDOK)) != FALSE;
            duration = Text(GetDlgItem(dialog.m_hWnd, IDC_IMPORT_DURATION));
            position = Text(GetDlgItem(dialog.m_hWnd, IDC_IMPORT_POSITION));
            dialog.EndDialog(IDOK);
        }});
        EXPECT_EQ(end, IDOK);
        EXPECT_TRUE(okAtOnce);  // nothing to wait for: it cannot be heard here
        EXPECT_EQ(duration, u"00:00:02");
        EXPECT_EQ(position, u"00:00:00");
        if (run == 0) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, u"Could not render graph!  No audio device?");
            EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
        } else {
            EXPECT_TRUE(boxes.empty());
        }
    }
}

}  // namespace
