#include "window_fixture.h"

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include "dayview/dayview.h"
#include "logdesk/session/ErrorBox.h"
#include "objbase.h"
#include "shlobj.h"
#include "testsupport/temp_root.h"
#include "ui_platform.h"
#include "utf.h"

extern char** environ;

namespace windowtest {

namespace {

// Registers a module with regsvr; false when it or the tool is not built or registration fails.
bool RegisterModule(const char* name) {
    const std::string module = (testsupport::BuildLibDir() / name).string();
    const std::string program = (testsupport::BuildBinDir() / "regsvr").string();
    if (!std::filesystem::exists(module) || !std::filesystem::exists(program)) return false;
    std::vector<std::string> text = {program, "/s", module};
    std::vector<char*> argv;
    for (auto& arg : text) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The registration tool is not under test here: its process's leaks are not looked for.
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("ASAN_OPTIONS=", 0) != 0) variables.emplace_back(*e);
    variables.emplace_back("ASAN_OPTIONS=detect_leaks=0");
    std::vector<char*> envp;
    for (auto& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool RegisterDayView() {
    if (!RegisterModule("libdayview.so")) return false;
    // The filters the control plays its recording through; without them playing fails as
    // missing audio does.
    RegisterModule("libbufferfeed.so");
    RegisterModule("libvoxdecoder.so");
    // The program unloads modules that may go at its end; the control's module stays mapped in
    // this process, so that what it keeps in its own statics is not taken for a leak.
    const std::string module = (testsupport::BuildLibDir() / "libdayview.so").string();
    static void* const kept = dlopen(module.c_str(), RTLD_NOW | RTLD_NODELETE);
    return kept != nullptr;
}

bool RegisterPickListPlugIns() { return RegisterModule("libsongchooser.so") && RegisterModule("libspotchooser.so"); }

void WindowTest::SetUp() {
    ASSERT_TRUE(RegisterDayView()) << "the day-view control module or regsvr is not built, or registering it failed";
    backend_ = std::make_unique<backendtest::BackendFixture>();
    music = std::make_unique<picklistpeer::PickListPeer>(picklistpeer::Side::Music);
    spot = std::make_unique<picklistpeer::PickListPeer>(picklistpeer::Side::Spot);
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    comInitialized_ = true;
    context_ = logdesk::CreateServiceContext();
    logdesk::EstablishSession(_bstr_t(platform::Utf8ToUtf16(BackEndSite()).c_str()), _bstr_t(u"reviewer"), _bstr_t(u"demo-password"));
    logdesk::SetErrorBoxPresenter([this](const std::u16string& text) {
        errorBoxes.push_back(text);
        return IDOK;
    });
    ClearRequests();
}

void WindowTest::TearDown() {
    // A window that closed early leaves steps behind: their checks never ran, so the test has not
    // shown what it says.
    EXPECT_EQ(stepsRun_, stepsQueued_) << "steps queued: " << stepsQueued_ << ", run: " << stepsRun_
                                       << "; the window closed before the others";
    EXPECT_TRUE(pending_.empty()) << pending_.size() << " steps were added after the window's run began and never ran";
    // Those left in the thread's queue do nothing once this test is over.
    *alive_ = false;
    logdesk::SetErrorBoxPresenter({});
    logdesk::DetachServiceContext();
    context_.reset();
    if (comInitialized_) CoUninitialize();
    music.reset();
    spot.reset();
    backend_.reset();
}

INT_PTR WindowTest::Run(CLogdeskDlg& window, std::vector<std::function<void()>> steps) {
    for (auto& step : steps) pending_.push_back(std::move(step));
    for (auto& step : pending_) {
        ++stepsQueued_;
        platform::RunWhenIdle([this, alive = alive_, step = std::move(step)] {
            if (!*alive) return;
            step();
            ++stepsRun_;
        });
    }
    pending_.clear();
    // The window is the application's main window, as in the program: a prompt opened with no
    // parent and a framework box belong to it, or to the window in front over it.
    CWinApp app;
    app.m_pMainWnd = &window;
    const INT_PTR result = window.DoModal();
    app.m_pMainWnd = nullptr;
    return result;
}

std::string WindowTest::BackEndSite() const { return "http://127.0.0.1:" + std::to_string(backend_->Server().HttpPort()); }

void WindowTest::WriteConnectionsToTheBackEnd() const {
    char16_t folder[MAX_PATH];
    SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, folder);
    const auto file = std::filesystem::path(platform::Utf16ToUtf8(folder)) / "Orvix" / "Sonitrak" / "Connections.xml";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "<Connections><OneConnection name=\"Demo\" serviceSite=\"" << BackEndSite() << "\"/></Connections>";
}

std::vector<std::string> WindowTest::Operations() {
    std::vector<std::string> operations;
    for (const auto& row : backend_->Db().Query("SELECT operation FROM requests ORDER BY id").rows)
        operations.push_back(row[0].value_or(""));
    return operations;
}

void WindowTest::ClearRequests() { backend_->Db().Execute("DELETE FROM requests"); }

void WindowTest::PlanFault(const std::string& operation, const std::string& reason) {
    const std::string body =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\">"
        "<SOAP-ENV:Body><SOAP-ENV:Fault><SOAP-ENV:Code><SOAP-ENV:Value>SOAP-ENV:Receiver</SOAP-ENV:Value></SOAP-ENV:Code>"
        "<SOAP-ENV:Reason><SOAP-ENV:Text xml:lang=\"en\">" + reason +
        "</SOAP-ENV:Text></SOAP-ENV:Reason></SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    backend_->Db().Execute("INSERT INTO planned_faults(operation, http_status, content_type, body) VALUES(?, 500, ?, ?)",
                           {backend::Text(operation), backend::Text("application/soap+xml; charset=utf-8"), backend::Text(body)});
}

void WindowTest::PlanHttpError(const std::string& operation, int status) {
    backend_->Db().Execute("INSERT INTO planned_faults(operation, http_status, content_type, body) VALUES(?, ?, ?, ?)",
                           {backend::Text(operation), backend::Int(status), backend::Text("text/plain"), backend::Text("no")});
}

ISonitrakDayViewTesting* WindowTest::Control(CLogdeskDlg& window) {
    IUnknown* unknown = window.DayView().GetControlUnknown();
    if (!unknown) return nullptr;
    ISonitrakDayViewTesting* testing = nullptr;
    unknown->QueryInterface(IID_ISonitrakDayViewTesting, reinterpret_cast<void**>(&testing));
    if (testing) testing->Release();  // the control keeps it alive
    return testing;
}

std::string WindowTest::ControlCalls(CLogdeskDlg& window) {
    ISonitrakDayViewTesting* testing = Control(window);
    if (!testing) return "";
    BSTR lines = nullptr;
    testing->GetCalls(&lines);
    std::string text = lines ? platform::Utf16ToUtf8(lines) : "";
    SysFreeString(lines);
    testing->ClearCalls();
    return text;
}

void WindowTest::FireMouse(CLogdeskDlg& window, DISPID event, DATE point, DATE start, DATE end, long stid, long type,
                           long title) {
    VARIANT args[6];
    for (auto& arg : args) VariantInit(&arg);
    const DATE times[3] = {point, start, end};
    for (int i = 0; i < 3; ++i) {
        args[i].vt = VT_DATE;
        args[i].date = times[i];
    }
    const long numbers[3] = {stid, type, title};
    for (int i = 0; i < 3; ++i) {
        args[3 + i].vt = VT_I4;
        args[3 + i].lVal = numbers[i];
    }
    Control(window)->FireEvent(event, args, 6);
}

void WindowTest::FireEvent(CLogdeskDlg& window, DISPID event) {
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_I4;
    arg.lVal = 0;
    Control(window)->FireEvent(event, event == dayview::kEventPlaybackStopped ? &arg : nullptr,
                               event == dayview::kEventPlaybackStopped ? 1 : 0);
}

std::u16string ItemText(HWND dialog, int id) {
    char16_t buffer[1024] = {};
    GetWindowTextW(GetDlgItem(dialog, id), buffer, 1024);
    return buffer;
}

}  // namespace windowtest
