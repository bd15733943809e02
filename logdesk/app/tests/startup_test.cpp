// The program's start-up and exit against the back-end: the login and its requests in order, the
// exit prompt, a cancelled login and a refused apartment.
#include <dlfcn.h>

#include <atomic>
#include <thread>

#include "LogdeskApp.h"
#include "logdesk/session/LoginDlg.h"
#include "objbase.h"
#include "ui_platform.h"
#include "window_fixture.h"

// The runtime's contexts can be refused, as when memory runs out: the next one made is null.
namespace contexts {
// The soap_new hook below reads and clears this flag, so setting it refuses only the next context
// made after that point.
std::atomic<bool> refuse{false};
}  // namespace contexts

// Two levels of macro let soap_versioning(soap_new) expand to the runtime's real symbol name
// before # turns it into text; a single level would stringize the unexpanded call.
#define SONITRAK_TEXT_OF(name) #name
#define SONITRAK_NAME_TEXT(name) SONITRAK_TEXT_OF(name)
// This definition is found ahead of the runtime's own. It forwards to the next definition found
// through RTLD_NEXT, except that it answers null once while contexts::refuse is set.
extern "C" struct soap* soap_versioning(soap_new)(soap_mode input, soap_mode output) {
    using Make = struct soap* (*)(soap_mode, soap_mode);
    // Because it is static, the lookup of the next definition runs only on the first call.
    static const auto next = reinterpret_cast<Make>(dlsym(RTLD_NEXT, SONITRAK_NAME_TEXT(soap_versioning(soap_new))));
    // exchange reads and clears the flag in one step, so of two contexts made back to back only
    // the first is null.
    if (contexts::refuse.exchange(false)) return nullptr;
    return next(input, output);
}

namespace windowtest {
namespace {

// These are the operations expected once the window opens: eight start-up calls, then 24
// load_admin_id_value requests, then one insert_productivity_item4.
std::vector<std::string> StartUpOperations() {
    std::vector<std::string> operations = {"Verify",         "GetApplicationVersion", "get_user_info",
                                           "get_all_stations_with_markets3", "get_all_formats2", "get_all_markets",
                                           "GetMediaSets",   "GetAudioRetentionForStations"};
    operations.insert(operations.end(), 24, "load_admin_id_value");
    operations.push_back("insert_productivity_item4");
    return operations;
}

class StartUp : public WindowTest {};

// The idle steps run in the order they are queued. They type the name, then the password, pick a
// site with Down and confirm, then press Escape twice, answering No and then Yes.
TEST_F(StartUp, TypedLoginOpensTheWindowAndExitAsksFirst) {
    WriteConnectionsToTheBackEnd();
    logdesk::DetachServiceContext();
    context_.reset();
    std::vector<std::string> atOpen;
    bool stillOpenAfterNo = false;
    // Keys go to the focus window of the moment they are posted: one step per field.
    platform::RunWhenIdle([] {
        platform::TypeText(u"reviewer");
        platform::PressKey(VK_TAB);
    });
    platform::RunWhenIdle([] { platform::TypeText(u"demo-password"); });
    platform::RunWhenIdle([] {
        SetFocus(GetDlgItem(GetActiveWindow(), IDC_SERVICE_SITE));
        platform::PressKey(VK_DOWN);
    });
    platform::RunWhenIdle([] { platform::PressKey(VK_RETURN); });
    platform::RunWhenIdle([&] {
        CWnd* main = AfxGetMainWnd();
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(GetActiveWindow(), main->m_hWnd);
        atOpen = Operations();
        // The prompt that this Escape raises is answered No, so the next step should still find
        // the main window open.
        answers = {IDNO};
        platform::PressKey(VK_ESCAPE);
    });
    platform::RunWhenIdle([&] {
        stillOpenAfterNo = AfxGetMainWnd() && IsWindow(AfxGetMainWnd()->m_hWnd);
        answers = {IDYES};
        platform::PressKey(VK_ESCAPE);
    });
    CLogdeskApp app;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(atOpen, StartUpOperations());
    EXPECT_TRUE(stillOpenAfterNo);
    // Exiting writes a second productivity record, so the full log is the start-up list plus one
    // more insert_productivity_item4.
    std::vector<std::string> all = StartUpOperations();
    all.push_back("insert_productivity_item4");
    EXPECT_EQ(Operations(), all);
    EXPECT_NE(LastRequest("insert_productivity_item4").find("<ns1:change_info>1024</ns1:change_info>"), std::string::npos)
        << LastRequest("insert_productivity_item4");
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, u"Exit Logdesk?");
    // The mask keeps only the icon bits of the box's type.
    EXPECT_EQ(boxes[0].type & 0xF0, static_cast<UINT>(MB_ICONQUESTION));
    EXPECT_EQ(g_pSoap, nullptr);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // the program released the test's apartment
}

TEST_F(StartUp, CancelAtLoginSendsNothing) {
    WriteConnectionsToTheBackEnd();
    // Escape at the login dialog cancels it, and neither a request nor a box may follow.
    platform::RunWhenIdle([] { platform::PressKey(VK_ESCAPE); });
    CLogdeskApp app;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(Operations().empty());
    EXPECT_TRUE(boxes.empty());
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

TEST_F(StartUp, AServiceContextThatCannotBeMadeEndsTheStartBeforeTheLogin) {
    WriteConnectionsToTheBackEnd();
    bool loginOpened = false;
    // On a thread of its own: a step the login would have taken goes with the thread's queue.
    std::thread start([&] {
        platform::RunWhenIdle([&] {
            loginOpened = true;
            platform::PressKey(VK_ESCAPE);
        });
        contexts::refuse = true;
        CLogdeskApp app;
        EXPECT_FALSE(app.InitInstance());
        // The flag is cleared here as well, so it cannot leak into later tests if no context was
        // made.
        contexts::refuse = false;
    });
    start.join();
    EXPECT_FALSE(loginOpened);
    ASSERT_EQ(boxes.size(), 1u);
    // rfind with position 0 checks only that the text starts with these words.
    EXPECT_EQ(boxes[0].text.rfind(u"Logdesk could not prepare its calls of the service", 0), 0u);
    EXPECT_TRUE(Operations().empty());
}

TEST_F(StartUp, MultithreadedApartmentIsRefused) {
    std::thread other([&] {
        // The thread joins the multithreaded apartment first, and InitInstance must then refuse to
        // run in it.
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        CLogdeskApp app;
        EXPECT_FALSE(app.InitInstance());
        CoUninitialize();
    });
    other.join();
    ASSERT_EQ(boxes.size(), 1u);
    // The caption names the failed call and its code.
    EXPECT_EQ(boxes[0].caption, u"CoInitialize 80010106");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(0x2010));
    EXPECT_TRUE(Operations().empty());
}

}  // namespace
}  // namespace windowtest
