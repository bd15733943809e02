#pragma once
// CImagesDlg: the storyboard window (dialog 201). Up to nine stills side by side, each with a
// label; the current tile shows the still at the time last passed to Display, the tiles before
// it earlier stills and those after it later ones. Stills come from a recorder's video server
// (port 4009) or from VideoFrame records handed over in memory. It runs modally on the
// storyboard thread; SetTime and RequestClose come from COM threads.
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "afxwin.h"
#include "atlbase.h"
#include "jpegdecoder/jpeg_decoder.h"
#include "media/recording_servers.h"
#include "sockets/sockets.h"
#include "storyboard_layout.h"

namespace framestrip {

inline constexpr UINT IDD_IMAGES = 201;
inline constexpr int IDC_FIRST_PICTURE = 201;
inline constexpr int IDC_FIRST_LABEL = 213;
inline constexpr UINT kArrange = WM_APP;
inline constexpr UINT kSetNowIsUpperLeft = WM_APP + 1;
inline constexpr UINT kSetShrink = WM_APP + 2;

using MemorySource = std::shared_ptr<const std::vector<uint8_t>>;

// What a test can see of a running storyboard.
struct StoryboardState {
    HWND window = nullptr;
    bool initialised = false;  // Display arranges at once from then on
    int tileCount = 0;
    int currentTile = 0;
    int tileWidth = 0, tileHeight = 0;
    std::array<int64_t, kMaxTiles> tileTimes{};
    std::array<bool, kMaxTiles> tileDrawn{};  // pixels of the tile's size made its bitmap
    int arrangements = 0;     // WM_APP requests that arranged the tiles
    int requestsHandled = 0;  // WM_APP requests handled, arranging or not
};

class CImagesDlg : public CDialog {
public:
    // For memory stills (source may hold no bytes: then recorder mode with no recorder) or for
    // a recorder's video server. Shows "JPEG decoder not found!" and leaves DecoderReady()
    // false when the decoder cannot be created.
    CImagesDlg(MemorySource memory, bool nowIsUpperLeft, bool shrink);
    CImagesDlg(std::string recorder, std::string station, bool nowIsUpperLeft, bool shrink);
    ~CImagesDlg() override;

    bool DecoderReady() const { return decoder_ != nullptr; }
    // The window has gone (WM_DESTROY): the modal run is over or about to be.
    bool Ended() const { return ended_; }
    // The window handle for other threads: set once initialised, cleared at WM_DESTROY.
    HWND Window() const { return window_; }

    // Any thread.
    void SetTime(int64_t time);
    void RequestClose();
    StoryboardState State();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    LRESULT OnArrange(WPARAM, LPARAM);
    LRESULT OnSetNowIsUpperLeft(WPARAM value, LPARAM);
    LRESULT OnSetShrink(WPARAM value, LPARAM);
    LRESULT OnMove(WPARAM, LPARAM);
    LRESULT OnDestroyMessage(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    struct Tile {
        int64_t time = 0;                 // 0: empty (guarded by tileLock_)
        std::vector<uint8_t> pixels;      // decoded (and shrunk) still
        int pixelWidth = 0, pixelHeight = 0;  // the size the pixels were made for
        HBITMAP bitmap = nullptr;
    };

    bool MemoryMode() const { return memory_ && !memory_->empty(); }
    void CreateDecoder();
    void LayOut();
    void Fetch(int64_t time);
    void ReadFirstBlock(IRWSocket* connection);
    void Append(int n);
    void FillFromMemory(int64_t time);
    // Puts a still into tile t: its time, then its decoded pixels. lockDuringDecode: the tile
    // lock is held over the decode too (the reply handler's way).
    void PutStill(int t, const VideoFrame& frame, bool lockDuringDecode);
    void EmptyTile(int t);
    void RebuildBitmaps();
    void UpdateLabels();
    bool NextMemoryRecord(VideoFrame& frame);
    int64_t ToLocal(int64_t time) const;
    CComPtr<IRWSocket> Connection();
    void CloseConnection();
    void PostCloseOnce();

    std::atomic<bool> closing_{false};
    std::atomic<bool> initialised_{false};
    std::atomic<bool> closePosted_{false};
    std::atomic<bool> ended_{false};
    std::atomic<HWND> window_{nullptr};
    bool nowIsUpperLeft_;
    bool shrink_;
    bool thirtyTwoBitPixels_ = true;
    MemorySource memory_;
    size_t cursor_ = 0;
    std::string recorder_;
    std::string station_;
    CComPtr<IJpegDecoder> decoder_;

    std::array<CStatic, kMaxTiles> pictures_;
    std::array<CStatic, kMaxTiles> labels_;

    std::mutex tileLock_;
    std::array<Tile, kMaxTiles> tiles_;
    std::array<bool, kMaxTiles> drawn_{};  // the tile's bitmap shows its still
    int imageWidth_ = 320, imageHeight_ = 240;
    Grid grid_;
    std::atomic<int> lastTile_{0};
    int64_t shownTime_ = -1;
    int arrangements_ = 0;
    int requestsHandled_ = 0;

    std::mutex connectionLock_;
    CComPtr<IRWSocket> connection_;

    std::mutex requestLock_;  // also over window_, initialised_ and ended_ as they change together
    int64_t requestedTime_ = 0;
    bool timeHeld_ = false;  // a time came before the window was ready
};

}  // namespace framestrip
