// PNG pictures of the spot dialogs as they open, kept under <build>/artifacts/spot_dialogs for
// a person to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "AccountNotesDlg.h"
#include "AuthorizationDlg.h"
#include "PickListUnknownDlg.h"
#include "SelectionDlg.h"
#include "modal_steps.h"
#include "spot_service_fixture.h"
#include "testsupport/temp_root.h"

using namespace spotchooser;

namespace {

std::filesystem::path ArtifactPath(const char* name) {
    auto dir = testsupport::BuildBinDir().parent_path() / "artifacts" / "spot_dialogs";
    std::filesystem::create_directories(dir);
    return dir / name;
}

template <class Dialog>
void Snapshot(Dialog& dialog, const char* name) {
    SCOPED_TRACE(name);
    const auto path = ArtifactPath(name);
    std::filesystem::remove(path);
    bool written = false;
    spotdlgtest::RunModal([&] { return dialog.DoModal(nullptr); },
                          {[&] { written = platform::SnapshotPng(spotdlgtest::Active(), path); },
                           [] { EndDialog(spotdlgtest::Active(), IDCANCEL); }});
    EXPECT_TRUE(written);
    EXPECT_GT(std::filesystem::file_size(path), 0u);
}

TEST(SpotDialogSnapshots, EveryDialogAsItOpens) {
    RegisterSpotDialogTemplates();
    spotstest::SpotServiceFixture service;

    UnknownDialogInputs in;
    in.service = &service.Proxy();
    in.captions[0] = u"Account";
    in.captions[1] = u"Parent";
    in.captions[2] = u"Class";
    in.searchHost = u"127.0.0.1";
    CPickListUnknownDlg unknown(in);
    unknown.SetPlaybackRegionDescription(-1);
    unknown.SetElementTime(-75.0 / 86400.0);
    Snapshot(unknown, "unknown_element_105.png");

    std::vector<SelectionColumn> columns = {{0, u"Account", {u"City Bank Savings", u"Sunrise Foods Breakfast"}},
                                            {1, u"Parent", {u"City Bank", u"Sunrise Foods"}},
                                            {2, u"Class", {u"Banking", u"Grocery"}}};
    CSelectionDlg selection(columns);
    Snapshot(selection, "selection_201.png");

    CAccountNotesDlg notes(u"Runs every winter.\nCall before titling.", true);
    Snapshot(notes, "account_notes_212.png");

    CAuthorizationDlg authorization(true, u"", service.Proxy());
    Snapshot(authorization, "authorization_214.png");
}

}  // namespace
