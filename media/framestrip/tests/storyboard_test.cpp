// The storyboard object and its window in this process: stills handed over in memory and
// fetched from the recorder peer's video server, the moves along the tiles, the labels, the
// source changes, Escape, and a missing JPEG decoder.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>

#include "exe_module.h"
#include "framestrip_object.h"
#include "media/recording_servers.h"
#include "nfutil/recording_time.h"
#include "recorder_peer/recorder_process.h"
#include "recorder_peer/recording.h"
#include "sockettest/com_helpers.h"
#include "testsupport/bounded.h"
#include "testsupport/temp_root.h"
#include "testsupport/waits.h"
#include "ui_platform.h"
#include "uitest/message_boxes.h"
#include "utf.h"
#include "winreg.h"

namespace framestrip {
namespace {
// While set, creating the free-threaded marshaler fails as it does without memory.
std::atomic<bool> failMarshaler{false};
}  // namespace
}  // namespace framestrip

// This program's definition comes before the platform library's: it fails while a test asks,
// and otherwise hands on to the library's.
extern "C" HRESULT CoCreateFreeThreadedMarshaler(LPUNKNOWN outer, LPUNKNOWN* marshaler) {
    if (framestrip::failMarshaler) {
        if (marshaler) *marshaler = nullptr;
        return E_OUTOFMEMORY;
    }
    using Create = HRESULT (*)(LPUNKNOWN, LPUNKNOWN*);
    static const auto create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "CoCreateFreeThreadedMarshaler"));
    return create(outer, marshaler);
}

namespace framestrip {
namespace {

using namespace std::chrono_literals;
constexpr int64_t kSecond = 10'000'000;

// The storyboard runs on a thread of its own and its state signals nothing a test can wait on.
bool WaitUntil(const std::function<bool()>& condition) { return testsupport::PollUntil(condition, 20s); }

// One VideoFrame record: still i (the peer's picture of its index) at the time.
std::string Record(int i, int64_t time, int width = 320, int height = 240) {
    const std::string jpeg = recorder::MakeStill(i, width, height);
    VideoFrameHeader header{};
    header.frameTime = time;
    header.jpegBytes = static_cast<int32_t>(jpeg.size());
    return std::string(reinterpret_cast<const char*>(&header), sizeof header) + jpeg;
}

// Records back to back: still i at base + i seconds.
std::string Sequence(int first, int count, int64_t base, int width = 320, int height = 240) {
    std::string bytes;
    for (int i = first; i < first + count; ++i) bytes += Record(i, base + i * kSecond, width, height);
    return bytes;
}

std::string Label(HWND window, int tile) {
    char16_t text[128] = {};
    GetDlgItemTextW(window, IDC_FIRST_LABEL + tile, text, 128);
    return platform::Utf16ToUtf8(text);
}

class Storyboard : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sockettest::RegisterModule());
        RegisterDecoder();
        ASSERT_EQ(CComObject<CFramestrip>::CreateInstance(&object_), S_OK);
        object_->AddRef();
    }
    void TearDown() override {
        if (object_) testsupport::RunWithin(20s, "releasing the storyboard", [&] { object_->Release(); });
    }

    static void RegisterDecoder() {
        void* module = dlopen((testsupport::BuildLibDir() / "libjpegdecoder.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        auto reg = reinterpret_cast<HRESULT (*)()>(dlsym(module, "DllRegisterServer"));
        ASSERT_NE(reg, nullptr);
        ASSERT_EQ(reg(), S_OK);
    }

    // Waits for a storyboard window that hears Display, or for none at all.
    StoryboardState ReadyStoryboard() {
        StoryboardState state;
        EXPECT_TRUE(WaitUntil([&] { return (state = object_->Storyboard()).initialised; }));
        EXPECT_TRUE(!state.initialised || state.window) << "a storyboard that hears Display without its window";
        return state;
    }
    // Displays the time and waits until the window has handled it.
    StoryboardState DisplayAndWait(int64_t time) {
        const int handled = object_->Storyboard().requestsHandled;
        EXPECT_EQ(object_->Display(time), S_OK);
        StoryboardState state;
        EXPECT_TRUE(WaitUntil([&] { return (state = object_->Storyboard()).requestsHandled > handled; }));
        return state;
    }
    HRESULT SetMemory(const std::string& bytes) {
        CComBSTR sequence;
        sequence.Attach(SysAllocStringByteLen(bytes.data(), static_cast<UINT>(bytes.size())));
        return object_->SetMemorySource(sequence);
    }
    HRESULT SetSource(const char16_t* recorder, const char16_t* station) {
        CComBSTR r(recorder), s(station);
        return object_->SetSource(recorder ? r.m_str : nullptr, station ? s.m_str : nullptr);
    }
    // The storyboard's window thread shows the boxes.
    std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& text : boxes_.Texts()) texts.push_back(platform::Utf16ToUtf8(text));
        return texts;
    }
    bool WaitForBox() { return boxes_.WaitForCount(1, 20s); }

    CComObject<CFramestrip>* object_ = nullptr;
    uitest::MessageBoxRecorder boxes_;
};

TEST_F(Storyboard, MemoryStillsFillTheGridAroundTheTimeAndMoveAlongByAppending) {
    ASSERT_EQ(object_->put_ShrinkBigImagesTo320x240(VARIANT_FALSE), S_OK);
    const int64_t base = 10 * kSecond;
    ASSERT_EQ(SetMemory(Sequence(1, 14, base)), S_OK);
    StoryboardState state = ReadyStoryboard();
    ASSERT_EQ(state.tileCount, 9);
    ASSERT_EQ(state.currentTile, 4);
    EXPECT_EQ(state.tileWidth, 320);

    state = DisplayAndWait(base + 5 * kSecond);
    EXPECT_EQ(state.arrangements, 1);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(state.tileTimes[i], base + (i + 1) * kSecond) << "tile " << i;
        EXPECT_TRUE(state.tileDrawn[i]) << "tile " << i;
    }
    EXPECT_EQ(Label(state.window, 4), "()    0:15");
    EXPECT_EQ(Label(state.window, 3), "-1");
    EXPECT_EQ(Label(state.window, 8), "+4");

    // The same time again arranges nothing.
    state = DisplayAndWait(base + 5 * kSecond);
    EXPECT_EQ(state.arrangements, 1);

    // Two stills further: the tiles move by two and the next two stills are appended.
    state = DisplayAndWait(base + 7 * kSecond + kSecond / 2);
    EXPECT_EQ(state.arrangements, 2);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(state.tileTimes[i], base + (i + 3) * kSecond) << "tile " << i;
    EXPECT_EQ(Label(state.window, 5), "+1");  // 0.5 s ahead rounds away from zero

    const auto snapshots = testsupport::BuildBinDir().parent_path() / "artifacts" / "framestrip";
    std::filesystem::create_directories(snapshots);
    ASSERT_EQ(platform::CheckedSnapshotPng(state.window, snapshots / "storyboard_3x3.png"), "");
    EXPECT_GT(std::filesystem::file_size(snapshots / "storyboard_3x3.png"), 1000u);

    // Back before the first tile: fetched anew.
    state = DisplayAndWait(base + 2 * kSecond);
    EXPECT_EQ(state.arrangements, 3);
    EXPECT_EQ(state.tileTimes[4], base + 2 * kSecond);
    EXPECT_EQ(state.tileTimes[0], 0);
    EXPECT_EQ(Label(state.window, 0), "") << "an empty tile other than the current one has no label";
}

// Still times are the caller's or the server's: two of them can lie further apart than a signed
// 64-bit difference holds, and a time between them still belongs to the current still.
TEST_F(Storyboard, StillsFurtherApartThanATimeDifferenceHoldsMoveNothingBetweenThem) {
    const int64_t first = -4'000'000'000'000'000'000, second = 6'000'000'000'000'000'000;
    ASSERT_EQ(SetMemory(Record(1, first) + Record(2, second)), S_OK);
    ReadyStoryboard();
    StoryboardState state = DisplayAndWait(first);
    ASSERT_EQ(state.tileTimes[state.currentTile], first);
    ASSERT_EQ(state.tileTimes[state.currentTile + 1], second);
    const int arranged = state.arrangements;
    state = DisplayAndWait(first + kSecond);
    EXPECT_EQ(state.arrangements, arranged);
    EXPECT_EQ(state.tileTimes[state.currentTile], first);
}

TEST_F(Storyboard, TheLastTimeDisplayedBeforeTheWindowIsUpIsShownOnceItIs) {
    // A player sets the source and displays the playback's time at once, before the new
    // storyboard's window is up.
    recorder::RecorderProcess peer({"--length", "60"});
    ASSERT_TRUE(peer.started()) << peer.failure();
    const std::u16string host = platform::Utf8ToUtf16(peer.address());
    const int64_t local = peer.start() + 30 * kSecond;
    const auto utc = static_cast<int64_t>(nfutil::LocalToUtc(static_cast<ULONGLONG>(local)));
    const int64_t base = 10 * kSecond;
    struct Case {
        const char* what;
        std::function<HRESULT()> setSource;
        int64_t earlier, last;  // the two times displayed before the window is up
        int64_t currentTileTime;
    } cases[] = {
        {"memory stills", [&] { return SetMemory(Sequence(1, 14, base)); }, base + 2 * kSecond, base + 5 * kSecond,
         base + 5 * kSecond},
        {"a recorder", [&] { return SetSource(host.c_str(), u"0007"); }, utc - 5 * kSecond, utc, local},
    };
    ASSERT_EQ(object_->put_ShrinkBigImagesTo320x240(VARIANT_FALSE), S_OK);
    for (const auto& c : cases) {
        ASSERT_EQ(c.setSource(), S_OK) << c.what;
        ASSERT_EQ(object_->Display(c.earlier), S_OK);
        ASSERT_EQ(object_->Display(c.last), S_OK);
        EXPECT_TRUE(WaitUntil([&] {
            const StoryboardState state = object_->Storyboard();
            return state.arrangements > 0 && state.tileTimes[state.currentTile] == c.currentTileTime;
        })) << c.what;
    }
}

TEST_F(Storyboard, MemoryStillsAllAfterTheTimeFollowTheEmptyCurrentTileAndACutRecordEndsTheSequence) {
    ASSERT_EQ(object_->put_ShrinkBigImagesTo320x240(VARIANT_FALSE), S_OK);
    const int64_t base = 100 * kSecond;
    std::string bytes = Sequence(0, 3, base);
    // A record whose JPEG count reaches past the end, and a few bytes too short for a header.
    VideoFrameHeader liar{};
    liar.frameTime = base + 3 * kSecond;
    liar.jpegBytes = 1 << 20;
    bytes.append(reinterpret_cast<const char*>(&liar), sizeof liar);
    bytes += "JPEG";
    ASSERT_EQ(SetMemory(bytes), S_OK);
    ReadyStoryboard();
    const StoryboardState state = DisplayAndWait(base - 50 * kSecond);
    // No still is at or before the time: the current tile stays empty, the later ones take the
    // first stills, and the record reaching past the end is not read.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(state.tileTimes[i], 0) << "tile " << i;
    for (int i = 5; i < 8; ++i) EXPECT_EQ(state.tileTimes[i], base + (i - 5) * kSecond) << "tile " << i;
    EXPECT_EQ(state.tileTimes[8], 0);
    EXPECT_EQ(Label(state.window, 4), "()    0:50");
}

TEST_F(Storyboard, BiggerStillsGrowTheTilesAndThePropertiesReachTheRunningWindow) {
    ASSERT_EQ(object_->put_ShrinkBigImagesTo320x240(VARIANT_FALSE), S_OK);
    const int64_t base = 10 * kSecond;
    ASSERT_EQ(SetMemory(Sequence(1, 6, base, 640, 480)), S_OK);
    ReadyStoryboard();
    StoryboardState state = DisplayAndWait(base + 3 * kSecond);
    EXPECT_EQ(state.tileWidth, 640);
    EXPECT_EQ(state.tileCount, 4);
    EXPECT_EQ(state.currentTile, 1);
    // The arrangement that met the new size filled the old grid; the next one fills the new.
    state = DisplayAndWait(base + 3 * kSecond + kSecond / 10);
    EXPECT_EQ(state.tileTimes[1], base + 3 * kSecond);
    EXPECT_TRUE(state.tileDrawn[1]);

    // Upper left: the grid is laid out again with the stills kept.
    ASSERT_EQ(object_->put_NowIsUpperLeft(VARIANT_TRUE), S_OK);
    ASSERT_TRUE(WaitUntil([&] { return (state = object_->Storyboard()).currentTile == 0; }));
    EXPECT_EQ(state.tileTimes[1], base + 3 * kSecond);

    // Shrinking empties the tiles and sizes them from the work area; they stay empty until
    // Display passes another time.
    ASSERT_EQ(object_->put_ShrinkBigImagesTo320x240(VARIANT_TRUE), S_OK);
    ASSERT_TRUE(WaitUntil([&] { return (state = object_->Storyboard()).tileWidth != 640; }));
    for (int i = 0; i < state.tileCount; ++i) EXPECT_EQ(state.tileTimes[i], 0) << "tile " << i;
    EXPECT_EQ(state.tileWidth % 4, 0);
    EXPECT_EQ(state.tileWidth, state.tileHeight * 320 / 240 / 4 * 4);
    state = DisplayAndWait(base + 3 * kSecond + kSecond / 10);
    EXPECT_EQ(state.tileTimes[0], 0);
    state = DisplayAndWait(base + 4 * kSecond);
    EXPECT_EQ(state.tileTimes[0], base + 4 * kSecond);
    EXPECT_TRUE(state.tileDrawn[0]) << "the shrunk still fits its tile";
}

TEST_F(Storyboard, RecorderStillsAroundTheDisplayedTimeWithDateLabels) {
    recorder::RecorderProcess peer({"--length", "60"});
    ASSERT_TRUE(peer.started()) << peer.failure();
    const std::u16string host = platform::Utf8ToUtf16(peer.address());
    ASSERT_EQ(object_->put_ShrinkBigImagesTo320x240(VARIANT_FALSE), S_OK);
    ASSERT_EQ(SetSource(host.c_str(), u"0007"), S_OK);
    StoryboardState state = ReadyStoryboard();
    const int64_t local = peer.start() + 30 * kSecond;
    const auto utc = static_cast<int64_t>(nfutil::LocalToUtc(static_cast<ULONGLONG>(local)));
    state = DisplayAndWait(utc);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(state.tileTimes[i], local + (i - 4) * kSecond) << "tile " << i;
        EXPECT_TRUE(state.tileDrawn[i]) << "tile " << i;
    }
    EXPECT_EQ(Label(state.window, 4), "(0007)  " + nfutil::DateTimeText(static_cast<ULONGLONG>(utc)));
    EXPECT_EQ(Label(state.window, 0), "-4");

    // The kept connection serves the appends of a move.
    state = DisplayAndWait(utc + 2 * kSecond);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(state.tileTimes[i], local + (i - 2) * kSecond) << "tile " << i;
}

// A block whose length is past any still's is left unread, which leaves the connection out of step:
// it is closed, not read on. The peer holds it open until the storyboard lets it go.
TEST_F(Storyboard, ABlockTooLongToReadEndsItsConnection) {
    recorder::RecorderProcess peer({"--length", "60", "--block-length", "huge", "--stall-after", "1"});
    ASSERT_TRUE(peer.started()) << peer.failure();
    const std::u16string host = platform::Utf8ToUtf16(peer.address());
    ASSERT_EQ(SetSource(host.c_str(), u"0007"), S_OK);
    ReadyStoryboard();
    const int64_t local = peer.start() + 30 * kSecond;
    const StoryboardState state = DisplayAndWait(static_cast<int64_t>(nfutil::LocalToUtc(static_cast<ULONGLONG>(local))));
    for (int i = 0; i < state.tileCount; ++i) EXPECT_EQ(state.tileTimes[i], 0) << "tile " << i;
    EXPECT_TRUE(peer.WaitAllClosed(10s));
}

TEST_F(Storyboard, NowIsUpperLeftAsksForOneStillThenReadsEightBlocks) {
    recorder::RecorderProcess peer({"--length", "60"});
    ASSERT_TRUE(peer.started()) << peer.failure();
    const std::u16string host = platform::Utf8ToUtf16(peer.address());
    ASSERT_EQ(object_->put_NowIsUpperLeft(VARIANT_TRUE), S_OK);
    ASSERT_EQ(object_->put_ShrinkBigImagesTo320x240(VARIANT_FALSE), S_OK);
    ASSERT_EQ(SetSource(host.c_str(), u"0042"), S_OK);
    ReadyStoryboard();
    const int64_t local = peer.start() + 20 * kSecond;
    const StoryboardState state =
        DisplayAndWait(static_cast<int64_t>(nfutil::LocalToUtc(static_cast<ULONGLONG>(local))));
    EXPECT_EQ(state.currentTile, 0);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(state.tileTimes[i], local + i * kSecond) << "tile " << i;
    // One request on one connection, for a single still at the time; the rest came as blocks.
    FetchArgs asked{};
    std::memcpy(asked.station, "0042", 4);
    asked.time = local;
    asked.count = 1;
    const int32_t header[2] = {sizeof asked, FetchFrames};
    std::string expected = "request ";
    for (const auto* bytes : {reinterpret_cast<const uint8_t*>(header), reinterpret_cast<const uint8_t*>(&asked)}) {
        for (size_t i = 0; i < (bytes == reinterpret_cast<const uint8_t*>(header) ? sizeof header : sizeof asked); ++i) {
            static const char digits[] = "0123456789abcdef";
            expected += digits[bytes[i] >> 4];
            expected += digits[bytes[i] & 15];
        }
    }
    std::vector<std::string> requests;
    for (const auto& line : peer.Log())
        if (line.port == kVideoServerPort && line.what.rfind("request", 0) == 0) requests.push_back(line.what);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], expected);
}

TEST_F(Storyboard, SourceChangesKeepOrReplaceTheWindowAndEscapeEndsIt) {
    ASSERT_EQ(SetSource(u"127.0.0.1", u"0007"), S_OK);
    const HWND first = ReadyStoryboard().window;
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(SetSource(u"127.0.0.1", u"0007"), S_OK);
    EXPECT_EQ(object_->Storyboard().window, first) << "same source";

    ASSERT_EQ(SetSource(u"127.0.0.1", u"0042"), S_OK);
    const HWND second = ReadyStoryboard().window;
    EXPECT_FALSE(IsWindow(first));

    // The user ends it from the keyboard; Display then does nothing, and the same source opens anew.
    PostMessageW(second, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(WaitUntil([&] { return object_->Storyboard().window == nullptr; }));
    EXPECT_EQ(object_->Display(5 * kSecond), S_OK);
    ASSERT_EQ(SetSource(u"127.0.0.1", u"0042"), S_OK);
    EXPECT_NE(ReadyStoryboard().window, nullptr);

    // A stop that comes before the window is ready still ends it, and NULL counts as "".
    testsupport::RunWithin(20s, "source changes in quick succession", [&] {
        for (int i = 0; i < 5; ++i) {
            ASSERT_EQ(SetSource(u"127.0.0.1", i % 2 ? u"0007" : u"0042"), S_OK);
            ASSERT_EQ(SetSource(nullptr, nullptr), S_OK);
        }
    });
    const HWND empty = ReadyStoryboard().window;
    ASSERT_EQ(SetSource(u"", u""), S_OK);
    EXPECT_EQ(object_->Storyboard().window, empty);

    // Memory stills right after a recorder source, while the storyboard thread that reads that
    // source may be starting: the source changes only once that thread has ended.
    ASSERT_EQ(SetSource(u"127.0.0.1", u"0007"), S_OK);
    ASSERT_EQ(SetMemory(Sequence(0, 2, kSecond)), S_OK);
    ReadyStoryboard();
    const StoryboardState memory = DisplayAndWait(kSecond);
    EXPECT_EQ(Label(memory.window, memory.currentTile), "()    0:01");
    EXPECT_TRUE(Boxes().empty());
}

TEST(FramestripObject, AFailedConstructionLeavesTheServersCountAsItWas) {
    const LONG before = Module().LockCount();
    CComObject<CFramestrip>* object = nullptr;
    failMarshaler = true;
    EXPECT_EQ(CComObject<CFramestrip>::CreateInstance(&object), E_OUTOFMEMORY);
    failMarshaler = false;
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(Module().LockCount(), before);
    // A whole object counts once while it lives.
    ASSERT_EQ(CComObject<CFramestrip>::CreateInstance(&object), S_OK);
    object->AddRef();
    EXPECT_EQ(Module().LockCount(), before + 1);
    object->Release();
    EXPECT_EQ(Module().LockCount(), before);
}

TEST_F(Storyboard, WithoutAJpegDecoderTheThreadEndsAndTheNextSourceTriesAgain) {
    wchar_t unused = 0;
    (void)unused;
    OLECHAR clsid[39];
    StringFromGUID2(CLSID_JpegDecoder, clsid, 39);
    ASSERT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, (std::u16string(u"CLSID\\") + clsid).c_str()), ERROR_SUCCESS);
    ASSERT_EQ(SetMemory(Sequence(0, 2, kSecond)), S_OK);
    ASSERT_TRUE(WaitForBox());
    EXPECT_EQ(Boxes().front(), "JPEG decoder not found!");
    EXPECT_TRUE(boxes_.Shown().front().type & MB_ICONERROR);
    EXPECT_EQ(object_->Display(kSecond), S_OK);
    EXPECT_EQ(object_->Storyboard().window, nullptr);

    RegisterDecoder();
    ASSERT_EQ(SetMemory(Sequence(0, 2, kSecond)), S_OK);
    EXPECT_NE(ReadyStoryboard().window, nullptr);
}

}  // namespace
}  // namespace framestrip
