// The main spot dialog's look-for box against the spot-search peer on a loopback address of its
// own: availability by the dialog's market id or by its list of market ids.
#include <gtest/gtest.h>

#include <cstdlib>

#include "picklists/common/ListViewRows.h"
#include "picklists/common/DialogText.h"
#include "PickListDlg.h"
#include "spot_steps.h"
#include "spot_search_peer.h"
#include "sockettest/com_helpers.h"
#include "testsupport/temp_root.h"
#include "utf.h"

using namespace spotchooser;

namespace {

// One dialog per row: "acme" is typed into the look-for box, the match list and count label are
// read, then the box is cleared. The peer is shared across rows, so its request count is checked
// against a running total: it must grow by exactly one per dialog, from the typing alone.
TEST(PickListDialogSearch, TypingListsMatchesWithTheirAvailabilityAndClearingAsksNothing) {
    testsupport::TempDir root("pick-list-search");
    setenv("SONITRAK_NO_SYSLOG", "1", 1);
    // Both variables are set with overwrite on, so values from the outer environment are replaced,
    // and they are set before the module is registered. The platform root is the per-test
    // temporary directory.
    setenv("SONITRAK_PLATFORM_ROOT", root.path().c_str(), 1);
    ASSERT_TRUE(sockettest::RegisterModule());
    // Three titles contain "acme" and Zenith Bank does not, so every row expects the same three
    // accounts. The last field lists market names: Acme Radio has none, and every row expects it
    // "Yes".
    spotsearchpeer::SpotSearchPeer peer(
        spotsearchpeer::UniqueLoopbackAddress(),
        std::make_shared<spotsearchpeer::FixedTitles>(std::vector<spotsearchpeer::SpotTitle>{
            {"Acme Tires", "Acme Group", "Retail", {"Boston", "Austin"}},
            {"Acme Foods", "Acme Group", "Grocery", {"Austin"}},
            {"Acme Radio", "Acme Group", "Media", {}},
            {"Zenith Bank", "Zenith", "Finance", {}},
        }));
    RegisterSpotDialogTemplates();
    // Translates the titles' market names to ids: Boston is 5 and Austin is 4, and no name maps to
    // 3. With market 5, Acme Foods (Austin only) is "No". With "3,4" it is "Yes" through Austin's
    // 4.
    const spotsearch::MarketsByName markets{{_bstr_t(u"Boston"), 5}, {_bstr_t(u"Austin"), 4}};
    WebServiceProxy service;  // no site: the dialog's own look-ups fail silently
    struct Row {
        const char* name;
        LONG marketId;
        std::u16string marketIds;
        std::vector<std::u16string> availability;  // Foods, Radio, Tires
    };
    // The last row passes market 4, under which Foods would be "Yes", together with the list
    // "3,5". The expected "No" shows that the list, not the single id, is used.
    const Row rows[] = {
        {"no market", -1, u"", {u"Yes", u"Yes", u"Yes"}},
        {"market 5", 5, u"", {u"No", u"Yes", u"Yes"}},
        {"markets 3 and 4", -1, u"3,4", {u"Yes", u"Yes", u"Yes"}},
        {"markets 3 and 5 (the list decides)", 4, u"3,5", {u"No", u"Yes", u"Yes"}},
    };
    // The number of peer requests seen before the current row, carried across rows.
    std::size_t requests = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PickListDialogInputs in;
        in.service = &service;
        in.searchHost = platform::Utf8ToUtf16(peer.address());
        in.searchSite = u"https://spots.example";
        in.marketsByName = &markets;
        in.marketId = row.marketId;
        in.marketIds = row.marketIds;
        in.enablePlayback = false;
        CPickListDlg dialog(in);
        std::vector<std::u16string> accounts, availability;
        std::u16string label, clearedLabel;
        std::size_t afterTyping = 0, afterClearing = 0;
        // The steps run in order while the dialog is modal: set the look-for text, read the
        // results the search produced, clear the box, read the state after clearing, then cancel.
        spotdlgtest::RunModal([&] { return dialog.DoModal(nullptr); },
                              {[] { SetWindowTextW(spotdlgtest::Item(IDC_LOOK_FOR), u"acme"); },
                               [&] {
                                   HWND list = spotdlgtest::Item(IDC_MATCH_LIST);
                                   for (int i = 0; i < picklists::ListItemCount(list); ++i) {
                                       accounts.push_back(picklists::ListCellText(list, i, 0));
                                       availability.push_back(picklists::ListCellText(list, i, 3));
                                   }
                                   label = picklists::WindowText(spotdlgtest::Item(IDC_MATCH_COUNT));
                                   afterTyping = peer.Requests().size();
                                   SetWindowTextW(spotdlgtest::Item(IDC_LOOK_FOR), u"");
                               },
                               [&] {
                                   afterClearing = peer.Requests().size();
                                   clearedLabel = picklists::WindowText(spotdlgtest::Item(IDC_MATCH_COUNT));
                               },
                               [] { EndDialog(spotdlgtest::Active(), IDCANCEL); }});
        EXPECT_EQ(accounts, (std::vector<std::u16string>{u"Acme Foods", u"Acme Radio", u"Acme Tires"}));
        EXPECT_EQ(availability, row.availability);
        EXPECT_EQ(label, u"3 of 3 Matches");
        EXPECT_EQ(afterTyping, requests + 1);
        EXPECT_EQ(afterClearing, requests + 1);  // an empty look-for text asks nothing
        EXPECT_EQ(clearedLabel, u"0 of 0 Matches");
        // Carries the count forward so the next row's "+1" is measured from here.
        requests = afterClearing;
    }
}

}  // namespace
