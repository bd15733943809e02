#pragma once
// Where a window's thread leaves the pictures it paints for the window's real window, and the
// display thread takes the newest one: neither ever waits for the other beyond a copy, so a window
// whose thread is busy keeps its last picture on the screen while the others go on.
#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace platform::ui {

// A window's picture as its thread painted it, 0x00RRGGBB row after row.
struct WindowPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint64_t request = 0;  // the request it answers
};

class PictureMailbox {
public:
    // Display thread: the number of a new request for a picture, or none while the last one is
    // still unanswered (its thread busy): one at a time, so a busy thread finds no pile of them.
    std::optional<std::uint64_t> Ask() {
        std::lock_guard lock(lock_);
        if (awaiting_) return std::nullopt;
        awaiting_ = true;
        return ++asked_;
    }
    // Display thread: the request could not be handed to the window's thread.
    void Withdraw() {
        std::lock_guard lock(lock_);
        awaiting_ = false;
    }
    // The number the next request will have: pictures answering earlier ones predate whatever
    // the display thread handed the window's thread since.
    std::uint64_t NextRequest() {
        std::lock_guard lock(lock_);
        return asked_ + 1;
    }
    // Window's thread: the answer, replacing a picture the display thread has not taken yet.
    void Deliver(WindowPicture picture) {
        std::lock_guard lock(lock_);
        reached_ = std::max(reached_, picture.request);
        newest_ = std::move(picture);
        awaiting_ = false;
    }
    // Window's thread: a picture it painted of its own accord (UpdateWindow), numbered as the
    // last request it has come to; the request still awaited stays awaited.
    void DeliverOwn(WindowPicture picture) {
        std::lock_guard lock(lock_);
        picture.request = reached_;
        newest_ = std::move(picture);
    }
    // Window's thread: it has taken whatever the display thread handed it before the request
    // `number` (a size given from outside): pictures it paints from now on count as answering it.
    void Reached(std::uint64_t number) {
        std::lock_guard lock(lock_);
        reached_ = std::max(reached_, number);
    }
    // Display thread: the newest picture not taken yet.
    std::optional<WindowPicture> Take() {
        std::lock_guard lock(lock_);
        return std::exchange(newest_, std::nullopt);
    }

private:
    std::mutex lock_;
    std::optional<WindowPicture> newest_;
    bool awaiting_ = false;
    std::uint64_t asked_ = 0;
    std::uint64_t reached_ = 0;  // the newest request the window's thread has come to
};

}  // namespace platform::ui
