/*
 * Drives the authorization dialog against the spot service fixture and checks when it grants.
 * Credentials pass only for a user the service gives the spot-title right. A refusal shows one
 * message box and leaves the dialog open. With the note field shown, OK stays disabled until user,
 * password and note are all filled. Each dialog test hands RunModal the call that opens the dialog
 * plus its steps in the order they must happen. The last test feeds service records straight to
 * GrantsSpotTitleCreation, with no dialog.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AuthorizationDlg.h"
#include "spot_steps.h"
#include "msxml2.h"
#include "objbase.h"
#include "uitest/message_boxes.h"
#include "xml_dom.h"
#include "spot_service_fixture.h"

using namespace spotchooser;
using platform::Click;
using spotdlgtest::Item;
using spotdlgtest::RunModal;

namespace {

class AuthorizationDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The dialogs are built from these templates, so they are registered before each test's
        // dialog is created.
        RegisterSpotDialogTemplates();
    }

    // Captures id and text by value because the step runs later, inside the modal loop. Focusing
    // first makes the typed keys land in that control rather than in whichever one has focus.
    static std::function<void()> Type(int id, std::u16string text) {
        return [id, text] {
            SetFocus(Item(id));
            platform::TypeText(text);
        };
    }

    spotstest::SpotServiceFixture service;
    uitest::MessageBoxRecorder boxes;
};

struct CredentialsCase {
    const char* name;
    std::u16string user, password;
    bool granted;
};

TEST_F(AuthorizationDialogTest, OnlyAUserWithTheRightGrants) {
    const CredentialsCase cases[] = {
        {"user with the right", u"reviewer", u"demo-password", true},
        {"user without the right", u"nospots", u"nospots", false},
        {"wrong password", u"reviewer", u"guess", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is shared by all cases, so it is emptied here; otherwise a previous case's
        // box would be counted again.
        boxes.clear();
        // A first argument of false hides the note field, which the first step checks before
        // anything is typed.
        CAuthorizationDlg dialog(false, u"", service.Proxy());
        bool noteHidden = false;
        // When OK is refused the dialog is still open and the final Cancel step ends it, which is
        // why a refused case expects IDCANCEL.
        auto result = RunModal([&] { return dialog.DoModal(nullptr); },
                               {[&] { noteHidden = !IsWindowVisible(Item(IDC_AUTH_NOTE)); }, Type(IDC_AUTH_USER, c.user),
                                Type(IDC_AUTH_PASSWORD, c.password), [] { Click(Item(IDOK)); },
                                [] { Click(Item(IDCANCEL)); }});
        EXPECT_TRUE(noteHidden);
        if (c.granted) {
            EXPECT_EQ(result, IDOK);
            EXPECT_TRUE(boxes.empty());
        } else {
            // Refused: the box, and the dialog stayed open until Cancel.
            EXPECT_EQ(result, IDCANCEL);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, kNotAuthorizedText);
            EXPECT_EQ(boxes[0].caption, u"");
            // The low four bits of a message box type hold its button set, and MB_OK is 0 there,
            // so this checks for a plain OK box.
            EXPECT_EQ(boxes[0].type & 0xF, static_cast<UINT>(MB_OK));
        }
    }
}

TEST_F(AuthorizationDialogTest, WithTheNoteOkWaitsForAllThreeAndReturnsTheNote) {
    CAuthorizationDlg dialog(true, u"", service.Proxy());
    std::vector<bool> okEnabled;
    // Snapshots whether OK is enabled. It is taken before typing and after each field, giving four
    // values of which only the last, with the note filled, is true.
    auto ok = [&] { okEnabled.push_back(IsWindowEnabled(Item(IDOK)) != FALSE); };
    auto result = RunModal([&] { return dialog.DoModal(nullptr); },
                           {ok, Type(IDC_AUTH_USER, u"reviewer"), ok, Type(IDC_AUTH_PASSWORD, u"demo-password"), ok,
                            Type(IDC_AUTH_NOTE, u"new product line"), ok, [] { Click(Item(IDOK)); }});
    EXPECT_EQ(okEnabled, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.Note(), u"new product line");
}

// The service writes "true" for a granted right; anything else, and a user id of 0, refuses.
TEST(AuthorizationRight, OnlyTrueForARealUserGrants) {
    struct Row {
        const char* record;
        bool granted;
    };
    // Only lowercase true grants: False, 0 and an empty or missing element all refuse. A record
    // whose user_id is 0 or absent refuses even with true.
    const Row rows[] = {
        {"<Table><user_id>7</user_id><EnableSpotTitleCreation>true</EnableSpotTitleCreation></Table>", true},
        {"<Table><user_id>7</user_id><EnableSpotTitleCreation>false</EnableSpotTitleCreation></Table>", false},
        {"<Table><user_id>7</user_id><EnableSpotTitleCreation>False</EnableSpotTitleCreation></Table>", false},
        {"<Table><user_id>7</user_id><EnableSpotTitleCreation>0</EnableSpotTitleCreation></Table>", false},
        {"<Table><user_id>7</user_id><EnableSpotTitleCreation></EnableSpotTitleCreation></Table>", false},
        {"<Table><user_id>7</user_id></Table>", false},
        {"<Table><user_id>0</user_id><EnableSpotTitleCreation>true</EnableSpotTitleCreation></Table>", false},
        {"<Table><EnableSpotTitleCreation>true</EnableSpotTitleCreation></Table>", false},
    };
    (void)CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.record);
        IXMLDOMDocument* document = nullptr;
        ASSERT_EQ(CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                                   reinterpret_cast<void**>(&document)),
                  S_OK);
        // The record is wrapped in a result element so that the element handed to
        // GrantsSpotTitleCreation holds the Table record as its child.
        std::string xml = std::string("<result>") + row.record + "</result>";
        VARIANT_BOOL loaded = VARIANT_FALSE;
        platform::LoadXmlFromBytes(document, xml.data(), xml.size(), &loaded);
        ASSERT_EQ(loaded, VARIANT_TRUE);
        IXMLDOMElement* root = nullptr;
        ASSERT_EQ(document->get_documentElement(&root), S_OK);
        EXPECT_EQ(GrantsSpotTitleCreation(root), row.granted);
        root->Release();
        document->Release();
    }
}

}  // namespace
