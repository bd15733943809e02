#pragma once
// CVideoWindow: the player's pop-up window that shows the stills of a recorder playback one at
// a time, each when the audio reaches its time. It lives on the player's window thread; its
// reader thread reads still blocks from the video server and decodes them.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "atlbase.h"
#include "jpegdecoder/jpeg_decoder.h"
#include "sockets/sockets.h"
#include "wingdi.h"
#include "winsync.h"

namespace netlisten {

// Messages of the window beside the standard ones.
inline constexpr UINT kCloseRequest = WM_APP;
inline constexpr UINT kShowNextStill = WM_APP + 1;

class CVideoWindow {
public:
    // `ready` is called once the window exists (from its WM_CREATE).
    explicit CVideoWindow(std::function<void()> ready);
    ~CVideoWindow();
    CVideoWindow(const CVideoWindow&) = delete;
    CVideoWindow& operator=(const CVideoWindow&) = delete;

    // On the window thread: creates the hidden window; false when that fails.
    bool Create(const std::u16string& title);
    HWND hwnd() const { return hwnd_; }
    // Blocks the reader has handled, whole or not.
    LONG BlocksRead() const { return blocksRead_; }

    // From the player's callers.
    void Fetch(const std::string& server, const std::string& station, LONGLONG time);
    void SetTime(LONGLONG time);
    void RequestClose();

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    void OnCreate();
    void ShowNextStill();
    void Paint();
    void DropConnection();
    void ReaderThread();
    void ReadOneStill(IRWSocket* connection);
    // Sets the connection (under the connection lock) and the copy other threads close it by.
    void SetConnection(IRWSocket* connection);
    void CloseConnection();
    int BitsPerPixel() const { return thirtyTwoBitPixels_ ? 32 : 24; }

    std::function<void()> ready_;
    // Written on the window thread (created, destroyed), read by the player's callers.
    std::atomic<HWND> hwnd_{nullptr};
    std::atomic<bool> closing_{false};
    std::atomic<bool> showPending_{false};
    std::atomic<LONG> blocksRead_{0};
    bool thirtyTwoBitPixels_ = true;
    CComPtr<IJpegDecoder> decoder_;

    std::mutex timeLock_;  // the three times, the still waiting and the bitmap
    LONGLONG currentTime_ = 0;
    LONGLONG shownTime_ = 0;
    LONGLONG nextTime_ = 0;
    CComBSTR pixels_;
    bool pixelsUsable_ = false;  // the decode gave exactly the promised pixels
    LONG width_ = 0;
    LONG height_ = 0;
    HBITMAP bitmap_ = nullptr;

    // Held by the reader while it reads and decodes, so never taken on the window thread for long.
    std::mutex connectionLock_;
    CComPtr<IRWSocket> connection_;
    // The same connection for closing it from any thread without waiting for a read to end.
    std::mutex closerLock_;
    CComPtr<IRWSocket> closer_;
    std::atomic<bool> haveConnection_{false};
    HANDLE frameEvent_ = nullptr;
    std::thread reader_;
};

}  // namespace netlisten
