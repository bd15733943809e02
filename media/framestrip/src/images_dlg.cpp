/*
 * Shows a grid of up to kMaxTiles stills around a requested time, taken either from a JPEG
 * sequence held in memory or from a recorder's video server over a socket. SetTime, which other
 * threads call, stores the time under requestLock_ and posts kArrange. OnArrange then runs on the
 * window thread and either refills every tile (FillFromMemory, or Fetch and its ReadFirstBlock
 * callback) or shifts the tiles and reads only the new ones with Append. PutStill decodes each
 * JPEG through decoder_ and redoes the layout when the image size changes. RebuildBitmaps and
 * UpdateLabels then draw the result. tileLock_ guards what State reads, requestLock_ guards the
 * handle, the flags and the time, and connectionLock_ guards the socket, which CloseConnection
 * closes from other threads to cut a read short.
 */
#include "images_dlg.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "dialog_template.h"
#include "nfutil/recording_time.h"
#include "nfutil/sock_clnt.h"
#include "nfutil/video_block_reader.h"
#include "nfutil/window_placement.h"
#include "utf.h"

namespace framestrip {
namespace {

using VideoClient = nfutil::SocketClient<VideoServerCmd, nfutil::FramestripSocketBuild>;
// The name under which OnInitDialog reads, and OnMove saves, the window position.
constexpr char kPlacementKey[] = "WindowsPos";

// Dialog 201: nine bordered picture statics (the tiles) and nine centred labels; the window
// places and sizes them itself.
const platform::ResourceRegistration resources([] {
    platform::DialogTemplate dialog{u"Vadiduzad Ivore", 0x80C000C0, 0, 0, 0, 714, 400, u"MS Sans Serif", 8, {}};
    for (int i = 0; i < kMaxTiles; ++i) {
        // Tiles sit in three columns, 235 by 130 dialog units apart: tile 4 is at column 1, row 1,
        // so x = 242 and y = 137.
        const short x = static_cast<short>(7 + (i % 3) * 235), y = static_cast<short>(7 + (i / 3) * 130);
        dialog.items.push_back({IDC_FIRST_PICTURE + i, u"Static", u"", WS_VISIBLE | SS_BITMAP | WS_BORDER, 0, x, y, 160,
                                120});
    }
    for (int i = 0; i < kMaxTiles; ++i) {
        // Each label starts at y = 130 + row × 130, just under its 120-unit-high picture, which
        // ends at 127 in row 0.
        const short x = static_cast<short>(7 + (i % 3) * 235), y = static_cast<short>(130 + (i / 3) * 130);
        dialog.items.push_back({IDC_FIRST_LABEL + i, u"Static", u"", WS_VISIBLE | SS_CENTER, 0, x, y, 160, 8});
    }
    platform::RegisterDialogTemplate(nullptr, IDD_IMAGES, std::move(dialog));
});

// The decoder takes the JPEG as a byte string: the n raw bytes are copied into a BSTR, with the
// length cast to UINT.
BSTR ByteString(const uint8_t* bytes, size_t n) {
    return SysAllocStringByteLen(reinterpret_cast<const char*>(bytes), static_cast<UINT>(n));
}

}  // namespace

// kArrange comes from SetTime and OnInitDialog, and the two setting messages are posted by the
// owner when a property changes.
BEGIN_MESSAGE_MAP(CImagesDlg, CDialog)
ON_MESSAGE(kArrange, &CImagesDlg::OnArrange)
ON_MESSAGE(kSetNowIsUpperLeft, &CImagesDlg::OnSetNowIsUpperLeft)
ON_MESSAGE(kSetShrink, &CImagesDlg::OnSetShrink)
ON_MESSAGE(WM_MOVE, &CImagesDlg::OnMove)
ON_MESSAGE(WM_DESTROY, &CImagesDlg::OnDestroyMessage)
END_MESSAGE_MAP()

CImagesDlg::CImagesDlg(MemorySource memory, bool nowIsUpperLeft, bool shrink)
    : CDialog(IDD_IMAGES), nowIsUpperLeft_(nowIsUpperLeft), shrink_(shrink), memory_(std::move(memory)) {
    CreateDecoder();
}

CImagesDlg::CImagesDlg(std::string recorder, std::string station, bool nowIsUpperLeft, bool shrink)
    : CDialog(IDD_IMAGES),
      nowIsUpperLeft_(nowIsUpperLeft),
      shrink_(shrink),
      recorder_(std::move(recorder)),
      station_(std::move(station)) {
    CreateDecoder();
}

// Releasing under connectionLock_ keeps a concurrent CloseConnection from calling through a
// pointer that is being released.
CImagesDlg::~CImagesDlg() {
    {
        std::lock_guard lock(connectionLock_);
        connection_.Release();
    }
    // The bitmaps RebuildBitmaps made are owned by their tiles and are freed here.
    for (auto& tile : tiles_)
        if (tile.bitmap) DeleteObject(tile.bitmap);
}

void CImagesDlg::CreateDecoder() {
    // A failed creation, or one that succeeds without an interface, leaves decoder_ empty after
    // the error box.
    if (FAILED(decoder_.CoCreateInstance(CLSID_JpegDecoder, nullptr, CLSCTX_ALL)) || !decoder_) {
        decoder_.Release();
        AfxMessageBox("JPEG decoder not found!", MB_ICONERROR);
    }
}

void CImagesDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    // The control IDs run consecutively from the two first IDs, as in the dialog template.
    for (int i = 0; i < kMaxTiles; ++i) DDX_Control(dx, IDC_FIRST_LABEL + i, labels_[i]);
    for (int i = 0; i < kMaxTiles; ++i) DDX_Control(dx, IDC_FIRST_PICTURE + i, pictures_[i]);
}

BOOL CImagesDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The window's own DC tells the screen's depth.
    HDC screen = GetDC(m_hWnd);
    // Only a 24-bit screen switches the decode to 24-bit pixels; every other depth leaves the
    // setting as it was.
    if (GetDeviceCaps(screen, BITSPIXEL) == 24) thirtyTwoBitPixels_ = false;
    ReleaseDC(m_hWnd, screen);
    // The layout runs first so the window has its final size, and a saved placement supplies only
    // the position.
    LayOut();
    CRect window;
    GetWindowRect(window);
    nfutil::PlacementRect saved{window.left, window.top, 0, 0};
    if (nfutil::ReadPlacement(m_hWnd, kPlacementKey, nfutil::FramestripPlacementStore(), &saved, false))
        MoveWindow(saved.left, saved.top, window.Width(), window.Height(), TRUE);
    bool held;
    {
        // The handle and the flag change together: State() reads them as one.
        std::lock_guard lock(requestLock_);
        window_ = m_hWnd;
        initialised_ = true;
        // Takes and clears the flag that SetTime set while the window was not ready.
        held = std::exchange(timeHeld_, false);
    }
    // A close asked for before the window was ready is carried out now, and the last time
    // given before it was ready is shown.
    if (closing_) PostCloseOnce();
    // The held time goes through kArrange like any later one, read from requestedTime_.
    if (held) PostMessageW(m_hWnd, kArrange, 0, 0);
    return TRUE;
}

LRESULT CImagesDlg::OnMove(WPARAM, LPARAM) {
    const LRESULT result = Default();
    // Moves made while coming up, including the restore of the saved position, are not saved
    // again.
    if (initialised_) nfutil::SavePlacement(m_hWnd, kPlacementKey, nfutil::FramestripPlacementStore());
    return result;
}

LRESULT CImagesDlg::OnDestroyMessage(WPARAM, LPARAM) {
    {
        std::lock_guard lock(requestLock_);
        // From here on, SetTime holds times again and RequestClose posts nothing.
        initialised_ = false;
        ended_ = true;
        window_ = nullptr;
    }
    return Default();
}

void CImagesDlg::LayOut() {
    CRect client, window;
    GetClientRect(client);
    GetWindowRect(window);
    GridInput in;
    // Frame size is the window size less the client size: for a window from 100 to 820 and a
    // client 700 wide, the frame is 20.
    in.frameWidth = window.right - client.right - window.left;
    in.frameHeight = window.bottom - client.bottom - window.top;
    in.imageWidth = imageWidth_;
    in.imageHeight = imageHeight_;
    in.shrink = shrink_;
    in.nowIsUpperLeft = nowIsUpperLeft_;
    RECT work{};
    // The work area and the monitor size bound the grid that LayOutGrid picks.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    in.workAreaBottom = work.bottom;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor);
    in.monitorWidth = monitor.rcMonitor.right - monitor.rcMonitor.left;
    in.monitorHeight = monitor.rcMonitor.bottom - monitor.rcMonitor.top;
    {
        std::lock_guard lock(tileLock_);
        // grid_ is written under tileLock_ because State reads it from other threads.
        grid_ = LayOutGrid(in);
    }
    // SetTime's range check reads this tile as the last one.
    lastTile_ = grid_.count - 1;
    // Every control is visited, so the tiles beyond the grid's count are hidden.
    for (int i = 0; i < kMaxTiles; ++i) {
        const int show = i < grid_.count ? SW_SHOW : SW_HIDE;
        pictures_[i].ShowWindow(show);
        labels_[i].ShowWindow(show);
        const int x = (i % grid_.cols) * (grid_.tileWidth + kTileGap);
        const int y = (i / grid_.cols) * (grid_.tileHeight + kTileGap);
        pictures_[i].MoveWindow(x, y, grid_.tileWidth, grid_.tileHeight, TRUE);
        CRect label;
        labels_[i].GetWindowRect(label);
        // The label is centred under its picture, 2 pixels below it.
        labels_[i].MoveWindow(x + (grid_.tileWidth - label.Width()) / 2, y + grid_.tileHeight + 2, label.Width(),
                              label.Height(), FALSE);
    }
    // The width drops the gap after the last column; the height keeps one gap per row.
    MoveWindow(window.left, window.top, in.frameWidth + grid_.cols * (grid_.tileWidth + kTileGap) - kTileGap,
               in.frameHeight + grid_.rows * (grid_.tileHeight + kTileGap), TRUE);
}

int64_t CImagesDlg::ToLocal(int64_t time) const {
    // Memory-source times are used as given; server times are turned from UTC to local.
    return MemoryMode() ? time : static_cast<int64_t>(nfutil::UtcToLocal(static_cast<ULONGLONG>(time)));
}

void CImagesDlg::SetTime(int64_t time) {
    // The unlocked check is repeated under requestLock_: OnInitDialog sets the flag and collects
    // timeHeld_ under that lock, so a time is never held after the collection.
    if (!initialised_) {
        // The owner passes the first time as soon as it has set the source: kept for the
        // window's first arrangement.
        std::lock_guard lock(requestLock_);
        if (!initialised_) {
            requestedTime_ = time;
            timeHeld_ = true;
            return;
        }
    }
    const int64_t local = ToLocal(time);
    bool outside;
    {
        std::lock_guard lock(tileLock_);
        const int64_t first = tiles_[0].time, last = tiles_[lastTile_].time;
        // A time of 0 marks an empty tile, so an empty end of the strip bounds nothing.
        outside = (first != 0 && local < first) || (last != 0 && local > last);
    }
    // A read in progress on the storyboard thread then fails, and the next arrangement fetches anew.
    if (outside) CloseConnection();
    {
        std::lock_guard lock(requestLock_);
        requestedTime_ = time;
    }
    // Several posts before OnArrange runs show only the latest time; the others find it already
    // shown.
    PostMessageW(window_, kArrange, 0, 0);
}

void CImagesDlg::RequestClose() {
    // Set before the check, so an OnInitDialog that has not yet finished sees it and posts the
    // close itself.
    closing_ = true;
    if (initialised_) PostCloseOnce();
    // Closing the socket makes a blocked read fail, so the window thread can reach the close.
    CloseConnection();
}

// The close request and the end of the initialisation may both see the other's flag: one
// WM_CLOSE only, so no stray Cancel is left queued behind the ended dialog.
void CImagesDlg::PostCloseOnce() {
    // Only the first call posts.
    if (!closePosted_.exchange(true)) PostMessageW(window_, WM_CLOSE, 0, 0);
}

CComPtr<IRWSocket> CImagesDlg::Connection() {
    std::lock_guard lock(connectionLock_);
    // The caller gets its own reference and can read without the lock.
    return connection_;
}

void CImagesDlg::CloseConnection() {
    std::lock_guard lock(connectionLock_);
    // The socket is closed, not released: reads on it fail until the next fetch replaces it.
    if (connection_) connection_->Close();
}

StoryboardState CImagesDlg::State() {
    StoryboardState state;
    {
        // Read apart, a window coming up could be seen initialised and still without its handle.
        std::lock_guard lock(requestLock_);
        state.window = window_;
        state.initialised = initialised_;
    }
    std::lock_guard lock(tileLock_);
    state.tileCount = grid_.count;
    state.currentTile = grid_.current;
    state.tileWidth = grid_.tileWidth;
    state.tileHeight = grid_.tileHeight;
    for (int i = 0; i < kMaxTiles; ++i) {
        state.tileTimes[i] = tiles_[i].time;
        state.tileDrawn[i] = drawn_[i];
    }
    state.arrangements = arrangements_;
    state.requestsHandled = requestsHandled_;
    return state;
}

LRESULT CImagesDlg::OnArrange(WPARAM, LPARAM) {
    // After a close request no arrangement starts.
    if (closing_) return 0;
    int64_t t;
    {
        std::lock_guard lock(requestLock_);
        t = requestedTime_;
    }
    t = ToLocal(t);
    auto handled = [&](bool arranged) {
        std::lock_guard lock(tileLock_);
        ++requestsHandled_;
        if (arranged) ++arrangements_;
    };
    // A time already shown counts as a handled request and redraws nothing.
    if (t == shownTime_) {
        handled(false);
        return 0;
    }
    shownTime_ = t;
    const int current = grid_.current, count = grid_.count;
    // Tile times are the server's: wide arithmetic, so no pair of them overflows.
    const __int128 half = count > 1 && current + 1 < kMaxTiles
                              ? (static_cast<__int128>(tiles_[current + 1].time) - tiles_[current].time) / 2
                              : 30'000'000;
    const Tile& now = tiles_[current];
    const Tile& last = tiles_[count - 1];
    // Refill when the current tile is empty, when t is more than half a gap before it, or when t
    // is past a drawn last tile. For tiles at 100 and 140 the half gap is 20, so t = 79 refills
    // (99 < 100) while t = 85 shifts.
    if (now.pixels.empty() || t + half < now.time || (t > last.time && !last.pixels.empty())) {
        for (int i = 0; i < kMaxTiles; ++i) EmptyTile(i);
        if (MemoryMode()) {
            FillFromMemory(t);
        } else {
            Fetch(t);
            // In this mode Fetch asked for one still, and the tiles after the first are read from
            // the same connection.
            if (nowIsUpperLeft_ && grid_.count > 1) Append(grid_.count - 1);
        }
        RebuildBitmaps();
        UpdateLabels();
        handled(true);
        return 0;
    }
    // t has not reached a drawn next tile, so the strip stays as it is.
    if (current + 1 >= count || t < tiles_[current + 1].time || tiles_[current + 1].pixels.empty()) {
        handled(false);
        return 0;
    }
    int i = current + 1;
    while (i < count && tiles_[i].time <= t) ++i;
    // For tiles 10, 20, 30 and 40, current 0 and t = 32, the loop stops at i = 3 and h = 2: tile
    // 30 becomes tile 0, and tiles 2 and 3 are read anew.
    const int h = std::max(1, i - 1 - current);
    {
        std::lock_guard lock(tileLock_);
        // Tile times move under tileLock_ because State reads them.
        for (int j = 0; j + h < count; ++j) {
            tiles_[j].time = tiles_[j + h].time;
            tiles_[j].pixels = std::move(tiles_[j + h].pixels);
            tiles_[j].pixelWidth = tiles_[j + h].pixelWidth;
            tiles_[j].pixelHeight = tiles_[j + h].pixelHeight;
            tiles_[j + h].pixels.clear();
        }
        for (int j = std::max(0, count - h); j < count; ++j) {
            tiles_[j].time = 0;
            tiles_[j].pixels.clear();
        }
    }
    Append(h);
    RebuildBitmaps();
    UpdateLabels();
    handled(true);
    return 0;
}

void CImagesDlg::EmptyTile(int t) {
    Tile& tile = tiles_[t];
    tile.pixels.clear();
    // Frees the memory as well, since a refill empties every tile.
    tile.pixels.shrink_to_fit();
    std::lock_guard lock(tileLock_);
    tile.time = 0;
}

void CImagesDlg::Fetch(int64_t time) {
    const FetchArgs args = [&] {
        FetchArgs a{};
        // At most kStationTextBytes − 1 bytes are copied into the zeroed arguments, so a longer
        // station is cut.
        std::memcpy(a.station, station_.data(), std::min(station_.size(), kStationTextBytes - 1));
        a.time = time;
        // One still when now is upper left, otherwise one per tile.
        a.count = nowIsUpperLeft_ ? 1 : grid_.count;
        return a;
    }();
    const nfutil::SendableData<VideoServerCmd, FetchArgs> request(FetchFrames, args);
    try {
        VideoClient client(recorder_.c_str(), kVideoServerPort, 0, -1, nullptr);
        // The callback gets the connected socket; Append later reads from the same socket through
        // connection_.
        client.ask(request, VideoClient::Callback([this](IRWSocketPtr& socket) { ReadFirstBlock(socket); }), -1);
    } catch (...) {
        // No socket factory or a failed connection: the tiles stay empty and the label shows the time.
    }
}

void CImagesDlg::ReadFirstBlock(IRWSocket* connection) {
    {
        std::lock_guard lock(connectionLock_);
        // Kept so Append can read on and CloseConnection can close it.
        connection_ = connection;
    }
    std::vector<uint8_t> block;
    if (FAILED(nfutil::ReadVideoFrameBlock(connection, block))) {
        // A block left unread or read in part leaves the connection out of step.
        CloseConnection();
        return;
    }
    std::vector<VideoFrame> frames;
    WalkVideoFrameBlock(block.data(), block.size(), [&](const VideoFrame& frame) {
        frames.push_back(frame);
        return true;
    });
    const int n = static_cast<int>(frames.size());
    int k = 0;
    for (const auto& frame : frames) k += frame.header.frameTime <= shownTime_ ? 1 : 0;
    const int current = grid_.current, count = grid_.count;
    // With current 4, count 9, six stills and k = 3: m = 3 and s = 1, so tiles 1 to 6 get stills 0
    // to 5, and tiles 0, 7 and 8 are empty.
    int m = std::min(k, current);
    // Stills that would run past the grid push the start back: with current 4, nine stills and k =
    // 2, m drops from 2 to 0, so tiles 4 to 8 get stills 0 to 4.
    if (current - m + n > count) m -= current - m + n - count;
    const int s = std::clamp(current - m, 0, count);  // a block with more stills than asked fills only existing tiles
    for (int t = 0; t < s; ++t) EmptyTile(t);
    int t = s;
    // These decodes hold tileLock_ throughout.
    for (; t < std::min(count, s + n); ++t) PutStill(t, frames[t - s], true);
    for (; t < count; ++t) EmptyTile(t);
}

void CImagesDlg::Append(int n) {
    int t = 0;
    {
        std::lock_guard lock(tileLock_);
        // t starts after the last filled tile among all but the last.
        for (int i = 0; i + 1 < grid_.count; ++i)
            if (tiles_[i].time != 0) t = i + 1;
    }
    for (int i = 0; i < n && t < grid_.count; ++i) {
        VideoFrame frame{};
        std::vector<uint8_t> block;
        if (MemoryMode()) {
            // A memory source that has run out skips the round without moving t.
            if (!NextMemoryRecord(frame)) continue;
        } else {
            CComPtr<IRWSocket> connection = Connection();
            if (!connection) return;
            if (FAILED(nfutil::ReadVideoFrameBlock(connection, block))) {
                CloseConnection();  // out of step
                return;
            }
            auto first = nfutil::FirstVideoFrame(block);
            // Only the first still of each block is used.
            if (!first) return;
            frame = *first;
        }
        PutStill(t++, frame, false);
    }
}

bool CImagesDlg::NextMemoryRecord(VideoFrame& frame) {
    // Fewer bytes left than one header means the sequence has ended.
    if (!memory_ || memory_->size() - cursor_ < sizeof(VideoFrameHeader)) return false;
    bool found = false;
    // A record whose JPEG reaches past the sequence ends it.
    WalkVideoFrameBlock(memory_->data() + cursor_, memory_->size() - cursor_, [&](const VideoFrame& f) {
        frame = f;
        found = true;
        // Stops the walk after the first record.
        return false;
    });
    if (!found) {
        // The cursor goes to the end, so later calls stop at once.
        cursor_ = memory_->size();
        return false;
    }
    // Records lie back to back, each a header followed by its JPEG.
    cursor_ += sizeof(VideoFrameHeader) + frame.jpegBytes;
    return true;
}

void CImagesDlg::FillFromMemory(int64_t time) {
    cursor_ = 0;
    std::array<std::optional<VideoFrame>, kMaxTiles> slots;
    const int current = grid_.current;
    for (;;) {
        const size_t at = cursor_;
        VideoFrame frame{};
        if (!NextMemoryRecord(frame)) break;
        if (frame.header.frameTime > time) {
            cursor_ = at;  // the first still after the time stays for the tiles after the current one
            break;
        }
        // Slots 0 to current keep the latest stills not after the time, with the newest at
        // current. For current 2, stills 10 to 40 and time 35, the slots end as 10, 20 and 30.
        if (current > 0)
            for (int i = 0; i < current; ++i) slots[i] = slots[i + 1];
        slots[current] = frame;
    }
    for (int i = 0; i < grid_.count; ++i) {
        // When fewer stills come before the time, the first tiles stay empty.
        std::optional<VideoFrame> record = i <= current ? slots[i] : std::nullopt;
        if (i > current) {
            VideoFrame next{};
            if (NextMemoryRecord(next)) record = next;
        }
        if (record)
            PutStill(i, *record, false);
        else
            EmptyTile(i);
    }
}

void CImagesDlg::PutStill(int t, const VideoFrame& frame, bool lockDuringDecode) {
    Tile& tile = tiles_[t];
    std::unique_lock lock(tileLock_);
    tile.time = frame.header.frameTime;
    // Unless the caller asked for it, only the time is set under the lock, and decoding runs
    // without it.
    if (!lockDuringDecode) lock.unlock();
    tile.pixels.clear();
    tile.pixelWidth = tile.pixelHeight = 0;
    BSTR jpeg = ByteString(frame.jpeg, frame.jpegBytes);
    LONG width = 0, height = 0;
    BSTR pixels = nullptr;
    // A failed copy of the JPEG counts as out of memory.
    const HRESULT hr = jpeg ? decoder_->Decode(jpeg, 0, thirtyTwoBitPixels_ ? VARIANT_TRUE : VARIANT_FALSE, &width,
                                               &height, &pixels)
                            : E_OUTOFMEMORY;
    SysFreeString(jpeg);
    if (lock.owns_lock()) lock.unlock();
    // Only a decode that gave exactly the promised pixels is drawn.
    if (FAILED(hr) || !pixels || width <= 0 || height <= 0 ||
        SysStringByteLen(pixels) != JpegPixelBytes(width, height, thirtyTwoBitPixels_)) {
        SysFreeString(pixels);
        return;
    }
    const bool resized = width != imageWidth_ || height != imageHeight_;
    imageWidth_ = width;
    imageHeight_ = height;
    // A new image size recomputes the grid and resizes the window before the pixels are stored.
    if (resized) LayOut();
    const auto* bytes = reinterpret_cast<const uint8_t*>(pixels);
    // Unshrunk pixels are kept as decoded but marked with the tile size, and RebuildBitmaps draws
    // them only when they hold a full tile's bytes.
    if (shrink_ && (grid_.tileWidth != width || grid_.tileHeight != height)) {
        tile.pixels = ShrinkStill(bytes, width, height, grid_.tileWidth, grid_.tileHeight, thirtyTwoBitPixels_);
    } else {
        tile.pixels.assign(bytes, bytes + SysStringByteLen(pixels));
    }
    tile.pixelWidth = grid_.tileWidth;
    tile.pixelHeight = grid_.tileHeight;
    SysFreeString(pixels);
}

void CImagesDlg::RebuildBitmaps() {
    const int w = grid_.tileWidth, h = grid_.tileHeight;
    // The black tile is used for every tile that is not drawn.
    const std::vector<uint8_t> black(JpegPixelBytes(w, h, thirtyTwoBitPixels_), 0);
    for (int i = 0; i < grid_.count; ++i) {
        Tile& tile = tiles_[i];
        // A tile's pixels are drawn only at the size they were made for.
        const bool drawn = tile.time != 0 && !tile.pixels.empty() && tile.pixelWidth == w && tile.pixelHeight == h &&
                           tile.pixels.size() >= black.size();
        {
            std::lock_guard lock(tileLock_);
            drawn_[i] = drawn;
        }
        HBITMAP old = tile.bitmap;
        tile.bitmap = CreateBitmap(w, h, 1, thirtyTwoBitPixels_ ? 32 : 24, drawn ? tile.pixels.data() : black.data());
        SendMessageW(pictures_[i].m_hWnd, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(tile.bitmap));
        // The old bitmap is freed only after the static holds the new one.
        if (old) DeleteObject(old);
        RedrawWindow(pictures_[i].m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
}

void CImagesDlg::UpdateLabels() {
    for (int i = 0; i < grid_.count; ++i) {
        std::string text;
        if (i == grid_.current) {
            const std::string time =
                MemoryMode() ? MemoryTimeText(shownTime_)
                             : nfutil::DateTimeText(nfutil::LocalToUtc(static_cast<ULONGLONG>(shownTime_)));
            text = "(" + station_ + ")  " + time;
        } else if (tiles_[i].time != 0) {
            // Other filled tiles show their offset from the shown time; empty ones are blank.
            text = OffsetLabel(tiles_[i].time, shownTime_);
        }
        CStringA old;
        labels_[i].GetWindowTextA(old);
        // Only changed text is set.
        if (text != old.GetString()) labels_[i].SetWindowTextA(text.c_str());
    }
}

LRESULT CImagesDlg::OnSetNowIsUpperLeft(WPARAM value, LPARAM) {
    if (closing_) return 0;
    // The owner posts the VARIANT_BOOL cut to a WORD; read back as SHORT, VARIANT_TRUE is nonzero.
    nowIsUpperLeft_ = static_cast<SHORT>(value) != 0;
    LayOut();
    return 0;
}

LRESULT CImagesDlg::OnSetShrink(WPARAM value, LPARAM) {
    if (closing_) return 0;
    // The tiles were made for the old setting, so they are emptied before the layout changes.
    for (int i = 0; i < kMaxTiles; ++i) EmptyTile(i);
    shrink_ = static_cast<SHORT>(value) != 0;
    LayOut();
    return 0;
}

}  // namespace framestrip
