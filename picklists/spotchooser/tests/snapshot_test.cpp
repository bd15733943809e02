// PNG pictures of the spot dialogs as they open, kept under <build>/artifacts/spot_dialogs for
// a person to look at.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "AccountNotesDlg.h"
#include "AuthorizationDlg.h"
#include "PickListDlg.h"
#include "PickListUnknownDlg.h"
#include "SelectionDlg.h"
#include "spot_steps.h"
#include "spot_service_fixture.h"
#include "testsupport/temp_root.h"

using namespace spotchooser;
using picklists::SelectionColumn;

namespace {

// The directory sits under the parent of the build's bin directory and is created if missing.
// Returns the full path of the named file there.
std::filesystem::path ArtifactPath(const char* name) {
    auto dir = testsupport::BuildBinDir().parent_path() / "artifacts" / "spot_dialogs";
    std::filesystem::create_directories(dir);
    return dir / name;
}

// `control`, when given, has its rectangle within the picture measured into `where`.
template <class Dialog>
void Snapshot(Dialog& dialog, const char* name, int control = 0, RECT* where = nullptr) {
    SCOPED_TRACE(name);
    const auto path = ArtifactPath(name);
    // Removes any older picture so the size check below can only pass on a file written by this
    // run.
    std::filesystem::remove(path);
    // Non-empty until the step runs, so if the snapshot step is never reached, the check that it
    // is empty fails.
    std::string check = "no snapshot taken";
    spotdlgtest::RunModal([&] { return dialog.DoModal(nullptr); },
                          {[&] {
                               check = platform::CheckedSnapshotPng(spotdlgtest::Active(), path);
                               if (control && where) {
                                   RECT window, item;
                                   GetWindowRect(spotdlgtest::Active(), &window);
                                   GetWindowRect(spotdlgtest::Item(control), &item);
                                   *where = {item.left - window.left, item.top - window.top, item.right - window.left,
                                             item.bottom - window.top};
                               }
                           },
                           [] { EndDialog(spotdlgtest::Active(), IDCANCEL); }});
    EXPECT_EQ(check, "");
    EXPECT_GT(std::filesystem::file_size(path), 0u);
}

// Counts the pixels of a rectangle of a PNG that are pure yellow and pure red.
std::pair<int, int> YellowAndRed(const std::filesystem::path& png, const RECT& r) {
    // On a read failure cairo returns an error surface, not null. The status test then skips
    // counting, so the result is {0, 0}, and the surface is still destroyed below.
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    std::pair<int, int> counts{0, 0};
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(image);
        const unsigned char* data = cairo_image_surface_get_data(image);
        const int stride = cairo_image_surface_get_stride(image);
        const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
        // Clamps the rectangle to the image so that an out-of-range control rectangle never reads
        // past the pixel data.
        for (int y = std::max(0, static_cast<int>(r.top)); y < std::min(height, static_cast<int>(r.bottom)); ++y)
            for (int x = std::max(0, static_cast<int>(r.left)); x < std::min(width, static_cast<int>(r.right)); ++x) {
                // Each row starts at y·stride and each pixel is one 32-bit word, 4 bytes. In
                // cairo's image formats the top byte holds alpha, so masking with 0xFFFFFF leaves
                // the red, green and blue bytes.
                const auto pixel = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
                const std::uint32_t rgb = pixel & 0xFFFFFF;
                if (rgb == 0xFFFF00) ++counts.first;
                // Red text: its smoothed edges blend into the yellow, so red dominates rather than is pure.
                if (((rgb >> 16) & 0xFF) >= 0xC0 && ((rgb >> 8) & 0xFF) < 0x60 && (rgb & 0xFF) < 0x60) ++counts.second;
            }
    }
    cairo_surface_destroy(image);
    return counts;
}

// Opens each spot dialog once, with a shared demo back-end, and writes a picture of each. The
// prompt-mode pick list also has its Keep button's colours checked in the picture.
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
    // DATE counts days, so this is minus 75 seconds, labelled "-01:15" by ElementTimeLabel.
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

    PickListDialogInputs pick;
    pick.service = &service.Proxy();
    for (int i = 0; i < 3; ++i) pick.captions[i] = in.captions[i];
    pick.account = u"City Bank Savings";
    pick.parent = u"City Bank";
    pick.klass = u"Banking";
    pick.searchHost = u"127.0.0.1";
    pick.enablePlayback = false;
    CPickListDlg normal(pick);
    Snapshot(normal, "pick_list_104.png");

    // Reuses the normal dialog's inputs, switched to prompt mode with Go Back enabled.
    pick.promptMode = true;
    pick.prompt = u"City Bank Savings";
    pick.enableGoBack = true;
    CPickListDlg prompt(pick);
    RECT keep{};
    Snapshot(prompt, "pick_list_104_prompt.png", IDC_KEEP, &keep);
    // Keep is drawn yellow with its caption in red.
    const auto [yellow, red] = YellowAndRed(ArtifactPath("pick_list_104_prompt.png"), keep);
    // Yellow must cover more than half of the Keep rectangle's pixels. At least one pixel must
    // pass the red test, which tolerates smoothing.
    const int area = (keep.right - keep.left) * (keep.bottom - keep.top);
    EXPECT_GT(yellow, area / 2);
    EXPECT_GT(red, 0);
}

}  // namespace
