// The date-time picker with COleDateTime (data exchange both ways, OLE's day 0 in a time-only
// picker, no time), and animated-cursor files.
#include <gtest/gtest.h>

#include <fstream>

#include "afxcmn.h"
#include "testsupport/temp_root.h"

namespace {

// The control ID is passed to the picker as its HMENU, so that DDX_DateTimeCtrl can find the
// picker as a child of parent_.
constexpr int kPicker = 1002;

class DateTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The common controls must be registered before the date-time picker class can be created.
        // The static parent is attached to parent_ so that CDataExchange has a CWnd to look the
        // picker up in.
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
        InitCommonControlsEx(&controls);
        HWND parent = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
        parent_.Attach(parent);
        // DTS_TIMEFORMAT makes this a time-only picker, yet every case below expects the full date
        // and time to come back unchanged.
        picker_ = CreateWindowExW(0, DATETIMEPICK_CLASSW, u"", WS_CHILD | DTS_TIMEFORMAT, 0, 0, 100, 20, parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPicker)), nullptr, nullptr);
        // An ASSERT in SetUp ends the test before any exchange can use a null picker.
        ASSERT_NE(picker_, nullptr);
    }
    // Destroying the parent also destroys its child picker, so picker_ is not destroyed on its
    // own.
    void TearDown() override { parent_.DestroyWindow(); }

    // With save FALSE, value is written into the picker; with TRUE, the picker's time is read back
    // into value.
    void Exchange(COleDateTime& value, BOOL save) {
        CDataExchange dx(&parent_, save);
        DDX_DateTimeCtrl(&dx, kPicker, value);
    }

    CWnd parent_;
    HWND picker_ = nullptr;
};

TEST_F(DateTimeTest, ExchangesCOleDateTime) {
    const COleDateTime cases[] = {
        COleDateTime(2024, 3, 5, 14, 30, 15),
        COleDateTime(0.0),          // 30 December 1899, midnight: a time picker's view time
        COleDateTime(0.75),         // 18:00 on day 0
        COleDateTime(9999, 12, 31, 23, 59, 59),
    };
    for (const COleDateTime& given : cases) {
        COleDateTime value = given;
        Exchange(value, FALSE);
        // read starts at 1.0, so a read that left it untouched could never match the 0.0 case by
        // chance.
        COleDateTime read(1.0);
        Exchange(read, TRUE);
        EXPECT_EQ(read.GetStatus(), COleDateTime::valid);
        EXPECT_EQ(read, given) << given.m_dt;
    }
}

TEST_F(DateTimeTest, NullAndInvalidTimesClearThePicker) {
    CDateTimeCtrl control;
    // The wrapper is given the picker by setting m_hWnd directly, and m_hWnd is cleared at the
    // end, which leaves the window for TearDown.
    control.m_hWnd = picker_;
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    EXPECT_TRUE(control.SetTime(none));
    // read starts as a valid 5.0, so a null status can only come from GetTime.
    COleDateTime read(5.0);
    EXPECT_TRUE(control.GetTime(read));
    EXPECT_EQ(read.GetStatus(), COleDateTime::null);

    COleDateTime bad(5.0);
    bad.SetStatus(COleDateTime::invalid);
    // An invalid time is refused, unlike a null one. The valid SetTime that follows shows the
    // picker still takes values after the refusal.
    EXPECT_FALSE(control.SetTime(bad));
    EXPECT_TRUE(control.SetTime(COleDateTime(2020, 1, 2, 3, 4, 5)));
    EXPECT_TRUE(control.GetTime(read));
    EXPECT_EQ(read, COleDateTime(2020, 1, 2, 3, 4, 5));
    control.m_hWnd = nullptr;
}

TEST(AnimatedCursorFile, LoadsOnlyRiffAcon) {
    testsupport::TempDir dir;
    // Writes the bytes to a file in the temporary directory and returns its UTF-16 path for the
    // wide API.
    const auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(dir.path() / name, std::ios::binary) << bytes;
        return (dir.path() / name).u16string();
    };
    // The explicit length of 16 keeps the embedded zero bytes. The two files differ only in the
    // four-byte form type, ACON against WAVE.
    const std::u16string ani = write("busy.ani", std::string("RIFF\x10\0\0\0ACONanih", 16));
    const std::u16string wave = write("sound.wav", std::string("RIFF\x10\0\0\0WAVEfmt ", 16));
    // A file holding only the four-byte tag, a missing file and a null path must all give null
    // rather than a cursor.
    const std::u16string shortFile = write("short.ani", "RIFF");
    EXPECT_NE(LoadCursorFromFileW(ani.c_str()), nullptr);
    EXPECT_EQ(LoadCursorFromFileW(wave.c_str()), nullptr);
    EXPECT_EQ(LoadCursorFromFileW(shortFile.c_str()), nullptr);
    EXPECT_EQ(LoadCursorFromFileW((dir.path() / "missing.ani").u16string().c_str()), nullptr);
    EXPECT_EQ(LoadCursorFromFileW(nullptr), nullptr);
}

}  // namespace
