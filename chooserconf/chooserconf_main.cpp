// The application object of the Chooserconf program.
#include <cstdio>
#include <string>

#include "chooserconf_app.h"
#include "ui_platform.h"
#include "utf.h"
#include "wineventlog.h"

namespace {

// The status of a run that showed nothing: a display it cannot open ends the program alike.
constexpr int kNoDisplayExitCode = 1;
constexpr char kNeedsADisplay[] =
    "Chooserconf needs a display: its one dialog waits for a person, and there is none to show it on "
    "(DISPLAY and WAYLAND_DISPLAY are not set, or SONITRAK_HEADLESS is). Run it in a desktop session, "
    "or with DISPLAY naming an X display this user may use.";

// The program as started: its dialog is its whole work, so without a display to show it on it
// says so and ends, where the dialog would otherwise wait unseen for ever. (Tests run the
// application object itself, with their own steps in the person's place.)
class CChooserconfProgram : public CChooserconfApp {
public:
    BOOL InitInstance() override {
        if (platform::DisplayBackEnd().empty()) {
            std::fprintf(stderr, "chooserconf: %s\n", kNeedsADisplay);
            if (HANDLE log = RegisterEventSourceW(nullptr, u"Chooserconf")) {
                const std::u16string text = platform::Utf8ToUtf16(kNeedsADisplay);
                LPCWSTR strings[] = {text.c_str()};
                ReportEventW(log, EVENTLOG_ERROR_TYPE, 0, 0, nullptr, 1, 0, strings, nullptr);
                DeregisterEventSource(log);
            }
            exitCode_ = kNoDisplayExitCode;
            return FALSE;
        }
        return CChooserconfApp::InitInstance();
    }
    int ExitInstance() override { return exitCode_; }

private:
    int exitCode_ = 0;
};

}  // namespace

CChooserconfProgram theApp;
