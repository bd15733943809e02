// The unknown-element dialog's look-for box against the spot-search peer on a loopback address
// of its own.
#include <gtest/gtest.h>

#include <cstdlib>

#include "picklists/common/ListViewRows.h"
#include "PickListUnknownDlg.h"
#include "spot_steps.h"
#include "spot_search_peer.h"
#include "sockettest/com_helpers.h"
#include "testsupport/temp_root.h"
#include "utf.h"

using namespace spotchooser;

namespace {

// Three fixed titles are served, of which two contain "acme". Typing lists those two, and clearing
// the box sends one further request to the peer.
TEST(UnknownDialogSearch, TypingListsMatchesAndClearingAsksOnceMore) {
    testsupport::TempDir root("unknown-search");
    setenv("SONITRAK_NO_SYSLOG", "1", 1);
    // The platform root points at this test's own temporary folder.
    setenv("SONITRAK_PLATFORM_ROOT", root.path().c_str(), 1);
    ASSERT_TRUE(sockettest::RegisterModule());
    // The peer listens on a loopback address of its own. Acme Tires is available in Boston, Acme
    // Foods in Austin, and Zenith Bank in no market.
    spotsearchpeer::SpotSearchPeer peer(
        spotsearchpeer::UniqueLoopbackAddress(),
        std::make_shared<spotsearchpeer::FixedTitles>(std::vector<spotsearchpeer::SpotTitle>{
            {"Acme Tires", "Acme Group", "Retail", {"Boston"}},
            {"Acme Foods", "Acme Group", "Grocery", {"Austin"}},
            {"Zenith Bank", "Zenith", "Finance", {}},
        }));
    RegisterSpotDialogTemplates();
    // The dialog works in market 5, which is Boston here. So Acme Tires is the only match marked
    // available: Austin maps to 4.
    const spotsearch::MarketsByName markets{{_bstr_t(u"Boston"), 5}, {_bstr_t(u"Austin"), 4}};
    WebServiceProxy service;  // no site: the dialog's own look-ups fail silently
    UnknownDialogInputs in;
    in.service = &service;
    in.searchHost = platform::Utf8ToUtf16(peer.address());
    in.searchSite = u"https://spots.example";
    in.marketsByName = &markets;
    in.marketId = 5;
    CPickListUnknownDlg dialog(in);

    std::vector<std::u16string> accounts, availability;
    std::u16string label;
    std::size_t requestsAfterTyping = 0, requestsAfterClearing = 0;
    // The steps are: type "acme", read the list and count label and then clear the box, read the
    // request count again, and end the dialog.
    spotdlgtest::RunModal([&] { return dialog.DoModal(nullptr); },
                          {[] { SetWindowTextW(spotdlgtest::Item(IDC_LOOK_FOR), u"acme"); },
                           [&] {
                               HWND list = spotdlgtest::Item(IDC_MATCH_LIST);
                               // Column 0 holds the account and column 3 the availability text.
                               for (int i = 0; i < picklists::ListItemCount(list); ++i) {
                                   accounts.push_back(picklists::ListCellText(list, i, 0));
                                   availability.push_back(picklists::ListCellText(list, i, 3));
                               }
                               char16_t text[64] = {};
                               GetWindowTextW(spotdlgtest::Item(IDC_MATCH_COUNT), text, 64);
                               label = text;
                               // The request count is read before clearing, so it covers only the
                               // search for "acme".
                               requestsAfterTyping = peer.Requests().size();
                               SetWindowTextW(spotdlgtest::Item(IDC_LOOK_FOR), u"");
                           },
                           [&] { requestsAfterClearing = peer.Requests().size(); },
                           [] { EndDialog(spotdlgtest::Active(), IDCANCEL); }});
    // Zenith Bank does not match "acme", so two rows are expected out of the two matches.
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(label, u"2 of 2 Matches");
    for (std::size_t i = 0; i < accounts.size(); ++i)
        EXPECT_EQ(availability[i], accounts[i] == u"Acme Tires" ? u"Yes" : u"No") << platform::Utf16ToUtf8(accounts[i]);
    EXPECT_EQ(requestsAfterTyping, 1u);
    EXPECT_EQ(requestsAfterClearing, 2u);  // this dialog asks for the empty text too
}

}  // namespace
