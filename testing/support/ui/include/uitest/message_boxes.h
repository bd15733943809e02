#pragma once
// Message boxes answered by the test instead of a person, without a window: every box shown is
// recorded, and answered with the answers the test scripted, in order, else by a fixed rule.
// While a recorder lives it holds the window layer's answer hook; one recorder at a time.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "winuser.h"

namespace uitest {

struct ShownBox {
    HWND owner = nullptr;
    std::u16string text;
    std::u16string caption;
    UINT type = 0;
};

class MessageBoxRecorder {
    // First: the scripted answers share it.
    mutable std::mutex lock_;

public:
    // What a box gets when no scripted answer is left.
    enum class Unscripted {
        Ok,              // IDOK, whatever its buttons
        YesToQuestions,  // IDYES for a Yes/No or Yes/No/Cancel box, else IDOK
    };

    // The answers of the next boxes, in order: each box takes the first one left.
    class Answers {
    public:
        Answers& operator=(std::initializer_list<int> answers);
        Answers& operator=(const std::deque<int>& answers);
        void push_back(int answer);
        void clear();
        bool empty() const;

    private:
        friend class MessageBoxRecorder;
        explicit Answers(std::mutex& lock) : lock_(lock) {}
        std::mutex& lock_;
        std::deque<int> queue_;
    };

    explicit MessageBoxRecorder(Unscripted unscripted = Unscripted::Ok);
    // Gives the boxes back to a person.
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    // Runs on the thread that shows each box, after it is recorded and before it is answered.
    void OnShown(std::function<void(const ShownBox&)> seen);

    // The boxes shown so far, in order. A box shown later never moves one already recorded, so
    // references stay good until clear(); iterating while another thread shows boxes is not
    // safe: take Shown() or wait with WaitForCount() then.
    std::size_t size() const;
    bool empty() const;
    const ShownBox& operator[](std::size_t index) const;
    const ShownBox& front() const { return (*this)[0]; }
    const ShownBox& back() const { return (*this)[size() - 1]; }
    std::deque<ShownBox>::const_iterator begin() const { return shown_.begin(); }
    std::deque<ShownBox>::const_iterator end() const { return shown_.end(); }
    void clear();

    std::vector<ShownBox> Shown() const;
    std::vector<std::u16string> Texts() const;
    // Every box shown so far as " [caption: text]", for a failing test to say what it met.
    std::string Described() const;
    // Waits until at least `count` boxes were shown; false when `limit` passed first.
    bool WaitForCount(std::size_t count, std::chrono::milliseconds limit) const;

    Answers answers;

private:
    int Show(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type);

    Unscripted unscripted_;
    mutable std::condition_variable shownChanged_;
    std::deque<ShownBox> shown_;
    std::function<void(const ShownBox&)> onShown_;
};

}  // namespace uitest
