// The scripted plug-in as its hosts meet it: created by ProgID, puts logged in order, a dialog
// member opening a real modal dialog under the host window and ending as scripted, fields from
// the script, planned failures with error info, and the refused interface.
#include <gtest/gtest.h>

#include "comdef.h"
#include "objbase.h"
#include "picklist_peer/picklist_peer.h"
#include "ui_platform.h"

namespace {

using picklistpeer::DialogEnd;
using picklistpeer::PickListPeer;
using picklistpeer::Side;

// Each test runs in its own single-threaded COM apartment, so the plug-in's modal dialog and its
// error info live on the test's thread.
class PickListPeerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    void TearDown() override { CoUninitialize(); }

    // Goes through ProgID and IUnknown the way hosts do, then asks for the pick-list interface
    // separately. A refused interface therefore shows as null even though creation succeeded.
    static ISonitrakPickList* Create(const char16_t* progId) {
        CLSID clsid{};
        if (FAILED(CLSIDFromProgID(progId, &clsid))) return nullptr;
        IUnknown* unknown = nullptr;
        if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&unknown))))
            return nullptr;
        ISonitrakPickList* pickList = nullptr;
        // The HRESULT is ignored. pickList stays null on failure, and that null is the signal
        // Create returns.
        unknown->QueryInterface(IID_ISonitrakPickList, reinterpret_cast<void**>(&pickList));
        unknown->Release();
        return pickList;
    }
};

TEST_F(PickListPeerTest, CreatedByBothProgIdsWithPutsLoggedInOrder) {
    PickListPeer music(Side::Music);
    PickListPeer spot(Side::Spot);
    // Each ProgID reaches the peer of its side, so the two logs below stay separate.
    ISonitrakPickList* songs = Create(u"Orvix.SonitrakMusicPickListSoap");
    ISonitrakPickList* spots = Create(u"Orvix.SonitrakSpotsPickListSoap.1");
    ASSERT_NE(songs, nullptr);
    ASSERT_NE(spots, nullptr);
    songs->put_wsSite(_bstr_t(u"http://site"));
    songs->put_wsPassword(_bstr_t(u"secret"));
    songs->put_EnableTitling(1);
    // The .25 fraction of the DATE is six hours, so the logged time ends in 06:00:00.
    spots->put_BroadcastTime(45356.25);
    // Minus ten seconds expressed in days, which the plug-in rounds back to "-10s".
    spots->put_ElementTime(-10.0 / 86400);
    EXPECT_EQ(music.CallsNamed({"put_"}), "put_wsSite(\"http://site\"); put_wsPassword(***); put_EnableTitling(1)");
    EXPECT_EQ(spot.CallsNamed({"put_"}), "put_BroadcastTime(2024-03-05 06:00:00); put_ElementTime(-10s)");
    EXPECT_EQ(music.Password(), u"secret");
    songs->Release();
    spots->Release();
}

TEST_F(PickListPeerTest, DialogMemberOpensUnderTheOwnerAndEndsAsScripted) {
    PickListPeer spot(Side::Spot);
    // A real top-level window whose handle is passed to InitParameter, so the dialog's owner can
    // be compared against it.
    HWND host = CreateWindowExW(0, u"Static", u"host", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ISonitrakPickList* pickList = Create(kSpotsPickListVersionIndependentProgId);
    ASSERT_NE(pickList, nullptr);
    // The interface takes the owner as a LONG, so the handle is narrowed through LONG_PTR.
    pickList->InitParameter(_bstr_t(u"reviewer"), static_cast<LONG>(reinterpret_cast<LONG_PTR>(host)));
    spot.SetFields(44, {u"Acme", u"Acme Group", u"Retail"});
    DialogEnd end;
    end.action = PickListSpotTitled;
    end.elementId = 44;
    end.withFingerprint = true;
    end.isDR = true;
    // The queued end is consumed by the next dialog. The second dialog below has none left and
    // ends as a skip.
    spot.QueueDialogEnd(end);
    HWND seenOwner = nullptr;
    // Runs while the modal dialog is open. The put made here must be logged after the dialog
    // member's own entry, and EndOpenDialog is what lets the member return.
    spot.WhenDialogOpens([&](HWND dialog) {
        seenOwner = GetWindow(dialog, GW_OWNER);
        pickList->put_EnableTitling(0);  // as the host's timers put while it is open
        spot.EndOpenDialog();
    });
    LONG action = 0, element = 0;
    VARIANT_BOOL fingerprint = VARIANT_FALSE;
    ASSERT_EQ(pickList->CreateElementForUnknownInMarket(VARIANT_FALSE, 3, &action, &fingerprint, &element), S_OK);
    EXPECT_EQ(seenOwner, host);
    EXPECT_EQ(action, PickListSpotTitled);
    EXPECT_EQ(element, 44);
    EXPECT_EQ(fingerprint, VARIANT_TRUE);
    VARIANT_BOOL dr = VARIANT_FALSE;
    pickList->get_IsDR(&dr);
    EXPECT_EQ(dr, VARIANT_TRUE);
    // After the member returns, no dialog is left open.
    EXPECT_EQ(spot.OpenDialog(), nullptr);
    EXPECT_EQ(spot.CallsNamed({"Create", "put_EnableTitling"}),
              "CreateElementForUnknownInMarket(0, 3); put_EnableTitling(0)");

    // Without a scripted end the dialog is a skip.
    spot.WhenDialogOpens([&](HWND) { spot.EndOpenDialog(); });
    ASSERT_EQ(pickList->EditElement(44, &action, &element), S_OK);
    EXPECT_EQ(action, PickListSkip);
    EXPECT_EQ(element, 0);

    LONG count = 0;
    BSTR* names = nullptr;
    BSTR* values = nullptr;
    // Element 44's values come from SetFields. The spot side has three captions, the first of
    // which is "Account".
    ASSERT_EQ(pickList->GetAllFieldsOfOneElement(44, &count, &names, &values), S_OK);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(std::u16string(names[0]), u"Account");
    EXPECT_EQ(std::u16string(values[1]), u"Acme Group");
    // Frees every text, then both blocks with CoTaskMemFree, matching how the plug-in allocates
    // them.
    for (LONG i = 0; i < count; ++i) {
        SysFreeString(names[i]);
        SysFreeString(values[i]);
    }
    CoTaskMemFree(names);
    CoTaskMemFree(values);
    pickList->Release();
    DestroyWindow(host);
}

TEST_F(PickListPeerTest, PlannedFailuresCarryErrorInfoAndTheInterfaceCanBeRefused) {
    PickListPeer music(Side::Music);
    ISonitrakPickList* pickList = Create(kMusicPickListProgId);
    ASSERT_NE(pickList, nullptr);
    // One planned failure, returned before a dialog would open, so no dialog callback is needed
    // here.
    music.FailNext("EditElement", E_FAIL, u"Database lookup failure");
    LONG action = 0, element = 0;
    EXPECT_EQ(pickList->EditElement(3, &action, &element), E_FAIL);
    IErrorInfo* info = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    BSTR source = nullptr, description = nullptr;
    info->GetSource(&source);
    info->GetDescription(&description);
    // The error source is the versioned ProgID of the class passed to AtlReportError.
    EXPECT_EQ(std::u16string(source), u"Orvix.SonitrakMusicPickListSoap.1");
    EXPECT_EQ(std::u16string(description), u"Database lookup failure");
    SysFreeString(source);
    SysFreeString(description);
    info->Release();
    pickList->Release();

    music.RefuseInterface(true);
    // Creation through IUnknown still works, but the pick-list QueryInterface is refused, so
    // Create returns null.
    EXPECT_EQ(Create(kMusicPickListProgId), nullptr);
}

TEST_F(PickListPeerTest, TitleTableAnswersSearchesChangesAndDeletes) {
    using namespace std::string_literals;
    PickListPeer music(Side::Music);
    PickListPeer spot(Side::Spot);
    music.SetFields(12, {u"ABBA", u"Waterloo", u"", u""});
    music.SetFields(40, {u"Abba", u"SOS", u"ABBA", u"S.O.S."});
    music.SetFields(7, {u"Queen", u"Bohemian Rhapsody", u"", u""});
    ISonitrakPickList* songs = Create(kMusicPickListProgId);
    ISonitrakPickList* spots = Create(kSpotsPickListProgId);
    ASSERT_NE(songs, nullptr);
    ASSERT_NE(spots, nullptr);
    // The request is built with an explicit length so its separating NULs survive. "(none)" marks
    // a null reply.
    const auto search = [](ISonitrakPickList* pickList, const std::u16string& fields, std::u16string& reply) {
        BSTR request = SysAllocStringLen(fields.data(), static_cast<UINT>(fields.size()));
        BSTR rows = nullptr;
        const HRESULT hr = pickList->SearchByIDAndData(request, &rows);
        reply = rows ? std::u16string(rows, SysStringLen(rows)) : u"(none)";
        SysFreeString(rows);
        SysFreeString(request);
        return hr;
    };
    std::u16string reply;
    // The s suffix keeps the embedded NULs. The artist pattern ab_a matches ABBA and Abba without
    // regard to case, Queen fails, and empty values come back as spaces.
    ASSERT_EQ(search(songs, u"%\0ab_a\0%\0"s, reply), S_OK);
    EXPECT_EQ(reply, u"12\0ABBA\0Waterloo\0 \0 \0" u"40\0Abba\0SOS\0ABBA\0S.O.S.\0"s);
    ASSERT_EQ(search(songs, u"4%\0%\0%\0"s, reply), S_OK);
    EXPECT_EQ(reply.substr(0, 3), u"40\0"s);
    ASSERT_EQ(search(songs, u"%\0Nobody\0%\0"s, reply), S_OK);
    EXPECT_EQ(reply, u"");
    EXPECT_EQ(music.CallsNamed({"SearchByIDAndData"}),
              "SearchByIDAndData(\"%\", \"ab_a\", \"%\"); SearchByIDAndData(\"4%\", \"%\", \"%\"); "
              "SearchByIDAndData(\"%\", \"Nobody\", \"%\")");

    // A wrong number of fields fails with a text; a scripted reply is answered as it stands.
    EXPECT_EQ(search(spots, u"%\0%\0%\0"s, reply), E_FAIL);
    IErrorInfo* info = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    BSTR description = nullptr;
    info->GetDescription(&description);
    EXPECT_EQ(std::u16string(description), u"SearchByIDAndData needs 4 search fields, not 3.");
    SysFreeString(description);
    info->Release();
    // A scripted reply comes back as it stands, even without a final NUL.
    spot.SetSearchReply(u"1\0A\0B"s);
    ASSERT_EQ(search(spots, u"%\0%\0%\0%\0"s, reply), S_OK);
    EXPECT_EQ(reply, u"1\0A\0B"s);

    EXPECT_EQ(songs->ChangeElementField(40, _bstr_t(u"Artist"), _bstr_t(u"ABBA")), S_OK);
    EXPECT_EQ(music.Fields(40)[0], u"ABBA");
    // The failing call is still logged, because logging happens before the caption check.
    EXPECT_EQ(songs->ChangeElementField(40, _bstr_t(u"Nothing"), _bstr_t(u"x")), E_INVALIDARG);
    EXPECT_EQ(spots->ChangeElementField(1, _bstr_t(u"Account"), _bstr_t(u"x")), E_NOTIMPL);
    EXPECT_EQ(songs->DeleteAndRecord(7, 0), S_OK);
    // DeleteAndRecord removes the stored values, so the peer reports none for element 7.
    EXPECT_TRUE(music.Fields(7).empty());
    EXPECT_EQ(music.CallsNamed({"ChangeElementField", "DeleteAndRecord"}),
              "ChangeElementField(40, \"Artist\", \"ABBA\"); ChangeElementField(40, \"Nothing\", \"x\"); "
              "DeleteAndRecord(7, 0)");
    songs->Release();
    spots->Release();
}

}  // namespace
