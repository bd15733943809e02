/*
 * Runs a pop-up window that shows JPEG stills from the video server, each once the playback time
 * reaches the still's own time. Fetch opens a connection and signals frameEvent_. The reader
 * thread then reads and decodes one block, stores its time in nextTime_ and posts kShowNextStill.
 * On the window thread that turns the pixels into bitmap_ once currentTime_ (moved by SetTime)
 * reaches nextTime_, then signals the event again, so only one decoded still waits ahead of the
 * picture. RequestClose and the destructor set closing_, after which the close box destroys the
 * window instead of hiding it.
 */
#include "video_window.h"

#include <filesystem>

#include "com_module.h"
#include "media/recording_servers.h"
#include "netlisten_app.h"
#include "nfutil/sock_clnt.h"
#include "nfutil/window_placement.h"
#include "nfutil/video_block_reader.h"

namespace netlisten {
namespace {

constexpr char16_t kWindowClass[] = u"SonitrakNetlistenVideo";
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_APPWINDOW | WS_EX_TOPMOST;
constexpr int kClientWidth = 320;
constexpr int kClientHeight = 240;
constexpr char kPlacementKey[] = "WindowsPos";

using VideoClient = nfutil::SocketClient<VideoServerCmd, nfutil::NetlistenSocketBuild>;

}  // namespace

// Auto-reset and initially unsignalled: each SetEvent lets the reader handle exactly one block.
CVideoWindow::CVideoWindow(std::function<void()> ready) : ready_(std::move(ready)) {
    frameEvent_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // Without the decoder no still is ever fetched; the window still comes and goes.
    if (SUCCEEDED(decoder_.CoCreateInstance(CLSID_JpegDecoder, nullptr, CLSCTX_ALL)) && frameEvent_)
        reader_ = std::thread([this] { ReaderThread(); });
}

CVideoWindow::~CVideoWindow() {
    // Set first so that a reader woken below leaves its loop instead of reading again.
    closing_ = true;
    // Ends a read the reader may be blocked in, so it lets connectionLock_ go before the join.
    CloseConnection();
    if (frameEvent_) SetEvent(frameEvent_);
    if (reader_.joinable()) reader_.join();
    if (frameEvent_) CloseHandle(frameEvent_);
    // Runs after the join, so no reader can be using connection_ when it is released.
    SetConnection(nullptr);
    if (bitmap_) DeleteObject(bitmap_);
}

bool CVideoWindow::Create(const std::u16string& title) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.lpszClassName = kWindowClass;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    // Failure here is ignored; CreateWindowExW below fails on its own if the class is missing.
    RegisterClassExW(&wc);  // already there after the first window
    // `this` goes in as the create parameter, which WindowProc picks up on WM_NCCREATE. The 320 by
    // 240 size is only provisional: OnCreate makes the client area that size.
    HWND hwnd = CreateWindowExW(kExStyle, kWindowClass, title.c_str(), kStyle, 0, 0, kClientWidth, kClientHeight,
                                nullptr, nullptr, nullptr, this);
    if (!hwnd) return false;
    ShowWindow(hwnd, SW_HIDE);
    UpdateWindow(hwnd);
    return true;
}

LRESULT CALLBACK CVideoWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CVideoWindow* self = nullptr;
    // Messages that arrive before WM_NCCREATE find no pointer in the user data and go straight to
    // DefWindowProcW.
    if (message == WM_NCCREATE) {
        self = static_cast<CVideoWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<CVideoWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (self) {
        bool handled = false;
        const LRESULT result = self->OnMessage(message, wParam, lParam, handled);
        if (handled) return result;
    }
    const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
    // Cleared after the default procedure has run, so that later Fetch, SetTime and RequestClose
    // calls see a null hwnd_ and do not post to a dead window.
    if (message == WM_NCDESTROY && self) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
    }
    return result;
}

LRESULT CVideoWindow::OnMessage(UINT message, WPARAM, LPARAM, bool& handled) {
    switch (message) {
    case WM_CREATE:
        OnCreate();
        handled = true;
        return 0;
    case WM_DESTROY:
        nfutil::SavePlacement(hwnd_, kPlacementKey, nfutil::NetlistenPlacementStore(CNetlistenApp::ProfileBaseName()));
        // Ends the message loop of the thread that owns the window.
        PostQuitMessage(0);
        handled = true;
        return 0;
    case WM_PAINT:
        Paint();
        return 0;  // the default procedure validates the window
    case WM_CLOSE:
        showPending_ = false;
        // The connection goes before the window hides: a caller that sees it hidden may fetch
        // again at once, and a drop after the hide would take that fetch's connection instead.
        DropConnection();
        ShowWindow(hwnd_, SW_HIDE);
        // Until the player closes it for good, the close box only hides the window.
        handled = !closing_;
        return 0;
    case kCloseRequest:
        // The exchange lets only the first request post WM_CLOSE. Setting closing_ here is what
        // makes that WM_CLOSE destroy the window.
        if (!closing_.exchange(true)) PostMessageW(hwnd_, WM_CLOSE, 0, 0);
        handled = true;
        return 0;
    case kShowNextStill:
        ShowNextStill();
        handled = true;
        return 0;
    default:
        // handled stays false, so WindowProc passes the message to DefWindowProcW.
        return 0;
    }
}

void CVideoWindow::OnCreate() {
    // The window's own DC has the screen's depth.
    HDC dc = GetDC(hwnd_);
    // Any depth other than 24 keeps 32-bit pixels, which decides both the decoder's output and
    // BitsPerPixel.
    if (GetDeviceCaps(dc, BITSPIXEL) == 24) thirtyTwoBitPixels_ = false;
    ReleaseDC(hwnd_, dc);
    RECT window{}, client{};
    GetWindowRect(hwnd_, &window);
    GetClientRect(hwnd_, &client);
    // The frame is the window's size minus its client area. The MoveWindow below adds that frame
    // to 320 by 240 so that the client area comes out exactly that size.
    const int frameWidth = (window.right - window.left) - (client.right - client.left);
    const int frameHeight = (window.bottom - window.top) - (client.bottom - client.top);
    // The current position is the default when no placement was saved.
    nfutil::PlacementRect saved{window.left, window.top, 0, 0};
    nfutil::ReadPlacement(hwnd_, kPlacementKey, nfutil::NetlistenPlacementStore(CNetlistenApp::ProfileBaseName()),
                          &saved, false);
    MoveWindow(hwnd_, saved.left, saved.top, frameWidth + kClientWidth, frameHeight + kClientHeight, FALSE);
    showPending_ = false;
    ShowWindow(hwnd_, SW_HIDE);
    if (ready_) ready_();
}

void CVideoWindow::SetConnection(IRWSocket* connection) {
    if (!connection) {
        // Closed first, so a read the reader is blocked in ends and lets the lock go.
        CloseConnection();
    }
    // Waits for the reader to finish any read before the pointer changes. The lock order,
    // connectionLock_ before closerLock_, is the same as in Fetch.
    std::lock_guard lock(connectionLock_);
    connection_ = connection;
    std::lock_guard closer(closerLock_);
    closer_ = connection;
    haveConnection_ = connection != nullptr;
}

void CVideoWindow::CloseConnection() {
    // The copy keeps the socket alive after closerLock_ is released, so Close runs outside the
    // lock and never holds up SetConnection or Fetch.
    CComPtr<IRWSocket> connection;
    {
        std::lock_guard lock(closerLock_);
        connection = closer_;
    }
    if (connection) connection->Close();
}

void CVideoWindow::DropConnection() { SetConnection(nullptr); }

void CVideoWindow::Fetch(const std::string& server, const std::string& station, LONGLONG time) {
    if (!decoder_) return;
    // Drops a signal left over from the last fetch, so the reader does not read a block for a
    // connection that is about to be replaced.
    ResetEvent(frameEvent_);
    showPending_ = false;
    if (hwnd_) ShowWindowAsync(hwnd_, SW_HIDE);
    CloseConnection();  // ends a read the reader may be blocked in
    FetchArgs args{};
    // args was zeroed, and copying at most kStationTextBytes - 1 bytes keeps a terminating NUL. A
    // longer station name is cut short.
    std::memcpy(args.station, station.c_str(), std::min(station.size(), kStationTextBytes - 1));
    args.time = time;
    args.count = 1;
    const nfutil::SendableData<VideoServerCmd, FetchArgs> request(FetchFrames, args);
    VideoClient client(server.c_str(), kVideoServerPort, 0, -1, nullptr);  // throws without a socket factory

    // Taken only after CloseConnection, because until then the reader may hold this lock inside a
    // blocked read.
    std::lock_guard lock(connectionLock_);
    {
        std::lock_guard times(timeLock_);
        currentTime_ = time;
        // With shownTime_ and nextTime_ both 0, the check nextTime_ > shownTime_ fails until the
        // reader stores the new still's time, so no old still is shown.
        shownTime_ = 0;
        nextTime_ = 0;
    }
    CComPtr<IRWSocket> opened;
    const bool asked = client.ask(
        request, VideoClient::Callback([&opened](IRWSocketPtr& socket) { opened = static_cast<IRWSocket*>(socket); }),
        -1);
    // On failure these become null and haveConnection_ false, so ShowNextStill does nothing until
    // the next successful fetch.
    connection_ = opened;
    {
        std::lock_guard closer(closerLock_);
        closer_ = opened;
    }
    haveConnection_ = opened != nullptr;
    if (asked && opened) {
        {
            std::lock_guard times(timeLock_);
            // Replaces the last picture with a black one of the same size, so the window does not
            // show the previous stream's still when it reappears.
            if (width_ > 0 && height_ > 0) {
                std::vector<BYTE> black(JpegPixelBytes(width_, height_, thirtyTwoBitPixels_), 0);
                if (bitmap_) DeleteObject(bitmap_);
                bitmap_ = CreateBitmap(width_, height_, 1, BitsPerPixel(), black.data());
            }
        }
        showPending_ = true;
        // Wakes the reader for the first block of the new connection.
        SetEvent(frameEvent_);
    }
}

void CVideoWindow::SetTime(LONGLONG time) {
    if (!decoder_) return;
    std::lock_guard lock(timeLock_);
    currentTime_ = time;
    // Posts only when the still already read is due and not yet shown. For example, with
    // shownTime_ 1000 and nextTime_ 2000, a time of 2000 posts and a time of 1999 does not.
    if (currentTime_ >= nextTime_ && nextTime_ > shownTime_ && hwnd_) PostMessageW(hwnd_, kShowNextStill, 0, 0);
}

void CVideoWindow::RequestClose() {
    if (hwnd_) PostMessageW(hwnd_, kCloseRequest, 0, 0);
}

void CVideoWindow::ReaderThread() {
    while (!closing_) {
        WaitForSingleObject(frameEvent_, INFINITE);
        if (closing_) break;
        std::lock_guard lock(connectionLock_);
        // A wake-up with no connection is dropped; the next Fetch signals again.
        if (!connection_) continue;
        ReadOneStill(connection_);
        // Counted whether or not the block gave a still.
        ++blocksRead_;
    }
}

void CVideoWindow::ReadOneStill(IRWSocket* connection) {
    // A closed or broken connection, or a block that cannot be read whole, ends this still; the
    // next fetch starts again.
    std::vector<uint8_t> block;
    const HRESULT hr = nfutil::ReadVideoFrameBlock(connection, block);
    if (hr == HRESULT_FROM_WIN32(ERROR_INVALID_DATA)) connection->Close();  // its bytes were left unread
    if (FAILED(hr) || block.empty()) return;
    const std::optional<VideoFrame> first = nfutil::FirstVideoFrame(block);
    if (!first) return;
    CComBSTR jpeg;
    // SysAllocStringByteLen makes a BSTR holding the JPEG's raw bytes at their exact byte length,
    // as the decoder's input.
    jpeg.Attach(SysAllocStringByteLen(reinterpret_cast<const char*>(first->jpeg), static_cast<UINT>(first->jpegBytes)));
    LONG width = 0, height = 0;
    CComBSTR pixels;
    const HRESULT decoded = decoder_->Decode(jpeg, 0, thirtyTwoBitPixels_ ? VARIANT_TRUE : VARIANT_FALSE, &width, &height,
                                        &pixels);
    // A still is drawn only from exactly the pixels its size needs; any other answer keeps the
    // picture on screen and still lets the pacing go on.
    const bool usable = SUCCEEDED(decoded) && width > 0 && height > 0 && pixels &&
                        SysStringByteLen(pixels) == JpegPixelBytes(width, height, thirtyTwoBitPixels_);
    {
        std::lock_guard lock(timeLock_);
        // Stored even when the still is unusable, so pacing goes on and the old bitmap stays until
        // the next usable one.
        nextTime_ = first->header.frameTime;
        pixelsUsable_ = usable;
        if (usable) {
            // The new pixels replace the last usable ones, which the window thread may not have
            // shown yet.
            pixels_.Attach(pixels.Detach());
            width_ = width;
            height_ = height;
        }
    }
    // Shown by a posted request: the reader holds the connection lock, which the window thread
    // takes when the window is closed, so the reader never waits on that thread.
    if (showPending_.exchange(false) && hwnd_) ShowWindowAsync(hwnd_, SW_SHOWNOACTIVATE);
    // ShowNextStill checks the time itself, so a still read early waits for SetTime to post again.
    if (hwnd_) PostMessageW(hwnd_, kShowNextStill, 0, 0);
}

void CVideoWindow::ShowNextStill() {
    // haveConnection_ is false after a close or a failed fetch, which stops stills read before
    // then from being shown.
    if (closing_ || !haveConnection_) return;
    bool made = false;
    LONG width = 0, height = 0;
    {
        std::lock_guard lock(timeLock_);
        if (currentTime_ >= nextTime_ && nextTime_ > shownTime_) {
            // Advances even when the pixels are unusable, so the gate stays closed until the
            // reader stores a later time.
            shownTime_ = nextTime_;
            if (pixelsUsable_ && pixels_) {
                if (bitmap_) DeleteObject(bitmap_);
                bitmap_ = CreateBitmap(width_, height_, 1, BitsPerPixel(), pixels_.m_str);
                made = bitmap_ != nullptr;
                width = width_;
                height = height_;
            }
            // Asks the reader for the next block only once this one is taken, which keeps the
            // reader one still ahead.
            SetEvent(frameEvent_);
        }
    }
    if (made && width > 0 && height > 0) {
        RECT client{};
        GetClientRect(hwnd_, &client);
        // Resizes only when the still's size differs from the client area, keeping the window's
        // position and frame.
        if (client.right - client.left != width || client.bottom - client.top != height) {
            RECT window{};
            GetWindowRect(hwnd_, &window);
            const int frameWidth = (window.right - window.left) - (client.right - client.left);
            const int frameHeight = (window.bottom - window.top) - (client.bottom - client.top);
            MoveWindow(hwnd_, window.left, window.top, frameWidth + width, frameHeight + height, TRUE);
        }
    }
    // UpdateWindow sends WM_PAINT at once, so the new bitmap is drawn before this message returns.
    InvalidateRect(hwnd_, nullptr, FALSE);
    UpdateWindow(hwnd_);
}

void CVideoWindow::Paint() {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(hwnd_, &paint);
    {
        // bitmap_ can be replaced by Fetch on another thread, so it is drawn under timeLock_.
        std::lock_guard lock(timeLock_);
        if (bitmap_) {
            BITMAP info{};
            GetObjectW(bitmap_, sizeof info, &info);
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(memory, bitmap_);
            // Drawn at the bitmap's own size from the top-left corner; the rest of the client area
            // keeps the black class background.
            BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
            SelectObject(memory, old);
            DeleteDC(memory);
        }
    }
    EndPaint(hwnd_, &paint);
}

}  // namespace netlisten
