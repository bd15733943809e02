// Streamtap's settings in win.ini, its property page and its registration.
#include <cstdlib>
#include <ctime>
#include <optional>

#include "cprop.h"
#include "streamtaptest/streamtap_fixture.h"
#include "utf.h"
#include "winprofile.h"
#include "wintime.h"

namespace streamtaptest {
namespace {


// The process's zone and wall clock, pinned for one test.
class PinnedClock {
public:
    // Saves any existing TZ, switches to the given zone and calls tzset so local-time conversions
    // use it, then hooks the platform clock to always report utcNow converted from ticks to a
    // FILETIME.
    PinnedClock(const char* zone, LONGLONG utcNow) {
        if (const char* was = getenv("TZ")) saved_ = was;
        setenv("TZ", zone, 1);
        tzset();
        platform::SetClockForTesting([utcNow] { return platform::TicksToFileTime(static_cast<ULONGLONG>(utcNow)); });
    }
    // Undoes the constructor: drops the clock hook, puts TZ back (or removes it if it was unset),
    // and calls tzset again so later tests see the restored zone.
    ~PinnedClock() {
        platform::ResetClockForTesting();
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // Copying is disabled so the saved environment is restored by exactly one destructor.
    PinnedClock(const PinnedClock&) = delete;
    PinnedClock& operator=(const PinnedClock&) = delete;

private:
    // Empty when TZ was unset, which tells the destructor to unset it rather than set it to an
    // empty string.
    std::optional<std::string> saved_;
};

std::string Setting(const char* key) {
    char text[256] = {};
    GetProfileStringA("Streamtap", key, "<none>", text, sizeof text);
    return text;
}

TEST_F(StreamtapTest, DefaultsWithoutASettingsSectionOrWithGarbageInIt) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> values;
    } cases[] = {{"no section", {}},
                 {"garbage", {{"from", "yesterday"}, {"duration", "-"}, {"stationID", "x7"}, {"serverTimeoutMs", "-5"}}},
                 {"zeros", {{"from", "0"}, {"duration", "0"}}}};
    // Three hours east of UTC, no daylight saving: the default start is the local clock.
    constexpr LONGLONG kNowUtc = 133000000000000123LL;
    // Etc/GMT-3 follows the POSIX sign rule and means UTC+3, so local time is the pinned UTC plus
    // three hours of ticks.
    constexpr LONGLONG kNowLocal = kNowUtc + 3 * 3600 * kSecond;
    const PinnedClock pinned("Etc/GMT-3", kNowUtc);
    for (const auto& c : cases) {
        // A null key deletes the whole section, so each case starts with no settings before
        // writing its own values.
        WriteProfileStringA("Streamtap", nullptr, nullptr);
        for (const auto& [key, value] : c.values) WriteProfileStringA("Streamtap", key, value);
        MakeFilter();
        LONGLONG from = 0, duration = 0;
        long station = -1;
        CComBSTR server;
        EXPECT_EQ(tap_->GetDuration(&duration), S_OK);
        EXPECT_EQ(tap_->GetFrom(&from), S_OK);
        EXPECT_EQ(tap_->GetStationID(&station), S_OK);
        EXPECT_EQ(tap_->GetServer(&server), S_OK);
        // An empty section, unparsable values and explicit zeros must all give the same defaults
        // for duration, start, station, server and video.
        EXPECT_EQ(duration, 600000000) << c.what;
        EXPECT_EQ(from, kNowLocal) << c.what;
        EXPECT_EQ(station, 0) << c.what;
        EXPECT_EQ(std::u16string(server.m_str), u"localhost") << c.what;
        BOOL video = TRUE;
        EXPECT_EQ(tap_->GetEnableVideo(&video), S_OK);
        EXPECT_FALSE(video);
        // Releasing both references lets the next case build a fresh filter that reads the
        // settings again.
        filter_.Release();
        tap_.Release();
    }
}

TEST_F(StreamtapTest, DestructionWritesTheFirstSegmentAndConstructionReadsItBack) {
    StartPeer();
    MakeFilter();
    const LONGLONG starts[] = {kStart + kSecond, kStart + 5 * kSecond, kStart + 9 * kSecond};
    const LONGLONG durations[] = {kSecond, 2 * kSecond, 3 * kSecond};
    ASSERT_EQ(tap_->SetEnableVideo(TRUE), S_OK);
    // The API takes non-const arrays, hence the casts; three segments are passed, but only the
    // first is expected in win.ini.
    ASSERT_EQ(tap_->SetPlaylistEncryptedBytes(Host(), 42, 3, const_cast<LONGLONG*>(starts), const_cast<LONGLONG*>(durations),
                                              nullptr, 0),
              S_OK);
    // Dropping the last references destroys the filter, which is when the settings are written.
    filter_.Release();
    tap_.Release();
    EXPECT_EQ(Setting("server"), peer_->address());
    EXPECT_EQ(Setting("stationID"), "42");
    EXPECT_EQ(Setting("from"), std::to_string(starts[0]));
    EXPECT_EQ(Setting("duration"), std::to_string(durations[0]));
    EXPECT_EQ(Setting("enableVideo"), "1");

    MakeFilter();
    LONGLONG from = 0, duration = 0;
    long station = 0;
    BOOL video = TRUE;
    tap_->GetFrom(&from);
    tap_->GetDuration(&duration);
    tap_->GetStationID(&station);
    tap_->GetEnableVideo(&video);
    EXPECT_EQ(from, starts[0]);
    EXPECT_EQ(duration, durations[0]);
    EXPECT_EQ(station, 42);
    // enableVideo was written as "1" but still reads back FALSE, so construction does not restore
    // it.
    EXPECT_FALSE(video);  // written, not read

    // An empty playlist writes 0, which reads back as the defaults.
    EXPECT_EQ(tap_->SetPlaylistEncryptedBytes(Host(), 42, 0, nullptr, nullptr, nullptr, 0), E_INVALIDARG);
    // The rejected empty playlist still leaves start and duration at 0, and destruction persists
    // those zeros.
    filter_.Release();
    tap_.Release();
    EXPECT_EQ(Setting("from"), "0");
    EXPECT_EQ(Setting("duration"), "0");
}

TEST_F(StreamtapTest, ApplyingThePageFetches) {
    StartPeer();
    MakeFilter();
    CComPtr<IPropertyPage> page;
    ASSERT_EQ(page.CoCreateInstance(CLSID_StreamtapProperties), S_OK);
    IUnknown* objects[] = {filter_.p};
    ASSERT_EQ(page->SetObjects(1, objects), S_OK);
    ASSERT_EQ(page->Activate(nullptr, nullptr, FALSE), S_OK);
    CComPtr<IHeadlessPropertyPage> controls;
    ASSERT_EQ(page.QueryInterface(&controls), S_OK);
    CComBSTR duration;
    ASSERT_EQ(controls->GetItemText(1008, &duration), S_OK);
    EXPECT_EQ(std::u16string(duration.m_str), u"60");

    // The recording's start, 2 s in, as the picker shows it.
    FILETIME ft{static_cast<DWORD>(kStart + 2 * kSecond), static_cast<DWORD>((kStart + 2 * kSecond) >> 32)};
    SYSTEMTIME st{};
    FileTimeToSystemTime(&ft, &st);
    char picker[64];
    // Builds month/day/year hour:minute:second text from the unconverted UTC fields for the picker
    // control.
    std::snprintf(picker, sizeof picker, "%02u/%02u/%04u %02u:%02u:%02u", st.wMonth, st.wDay, st.wYear, st.wHour, st.wMinute,
                  st.wSecond);
    controls->SetItemText(1005, platform::Utf8ToUtf16(peer_->address()).c_str());
    controls->SetItemText(1006, u"7");
    controls->SetItemText(1007, platform::Utf8ToUtf16(picker).c_str());
    controls->SetItemText(1008, u"5");
    controls->SetItemCheck(1016, TRUE);
    LRESULT result = 0;
    // The command from control 1005 marks the page dirty, so IsPageDirty returns S_OK and Apply
    // has changes to push.
    controls->SendPageMessage(WM_COMMAND, 1005, 0, &result);
    EXPECT_EQ(page->IsPageDirty(), S_OK);
    ASSERT_EQ(page->Apply(), S_OK);

    LONGLONG from = 0, length = 0;
    tap_->GetFrom(&from);
    tap_->GetDuration(&length);
    EXPECT_EQ(from, kStart + 2 * kSecond);
    // The duration text "5" is taken as seconds, giving 5 * kSecond.
    EXPECT_EQ(length, 5 * kSecond);
    EXPECT_EQ(Requests(4011).size(), 1u);
    EXPECT_EQ(Requests(4009, 1).size(), 1u);
    // Deactivating and clearing the objects releases the page's hold on the filter before
    // teardown.
    page->Deactivate();
    page->SetObjects(0, nullptr);
}

}  // namespace
}  // namespace streamtaptest
