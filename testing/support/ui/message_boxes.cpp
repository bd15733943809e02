/*
 * While the recorder lives, it is the platform's message box hook: every box goes through Show,
 * which records it, wakes waiters, runs the OnShown callback outside the lock, then answers with
 * the first scripted answer or the Unscripted rule. The recorded boxes, the callback and the
 * Answers queue are all guarded by the one mutex, which Answers holds by reference.
 */
#include "uitest/message_boxes.h"

#include "ui_platform.h"
#include "utf.h"

namespace uitest {

MessageBoxRecorder::Answers& MessageBoxRecorder::Answers::operator=(std::initializer_list<int> answers) {
    std::lock_guard lock(lock_);
    // Replaces any answers still pending.
    queue_.assign(answers);
    return *this;
}

MessageBoxRecorder::Answers& MessageBoxRecorder::Answers::operator=(const std::deque<int>& answers) {
    std::lock_guard lock(lock_);
    queue_ = answers;
    return *this;
}

void MessageBoxRecorder::Answers::push_back(int answer) {
    std::lock_guard lock(lock_);
    queue_.push_back(answer);
}

void MessageBoxRecorder::Answers::clear() {
    std::lock_guard lock(lock_);
    queue_.clear();
}

bool MessageBoxRecorder::Answers::empty() const {
    std::lock_guard lock(lock_);
    return queue_.empty();
}

// answers is given a reference to lock_, which is already constructed because it is declared
// first. The hook captures this, so boxes must not be shown after the recorder is gone.
MessageBoxRecorder::MessageBoxRecorder(Unscripted unscripted) : answers(lock_), unscripted_(unscripted) {
    platform::SetMessageBoxHook([this](HWND owner, std::u16string_view text, std::u16string_view caption, UINT type) {
        return Show(owner, text, caption, type);
    });
}

// Clears the hook unconditionally, whoever set it.
MessageBoxRecorder::~MessageBoxRecorder() { platform::SetMessageBoxHook(nullptr); }

void MessageBoxRecorder::OnShown(std::function<void(const ShownBox&)> seen) {
    std::lock_guard lock(lock_);
    // Show copies the callback per box, so a replacement takes effect from the next box.
    onShown_ = std::move(seen);
}

int MessageBoxRecorder::Show(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type) {
    // The views are copied into owned strings because the record outlives the call.
    ShownBox box{owner, std::u16string(text), std::u16string(caption), type};
    std::function<void(const ShownBox&)> seen;
    {
        std::lock_guard lock(lock_);
        shown_.push_back(box);
        seen = onShown_;
    }
    // Notified after the lock is released, so woken waiters can take it at once.
    shownChanged_.notify_all();
    // Outside the lock: the callback may look at what was recorded or script the answer.
    if (seen) seen(box);
    // The lock is taken again after the callback, so an answer the callback pushed applies to this
    // very box.
    std::lock_guard lock(lock_);
    if (!answers.queue_.empty()) {
        const int answer = answers.queue_.front();
        answers.queue_.pop_front();
        return answer;
    }
    // MB_YESNO with YesToQuestions gives IDYES; MB_OKCANCEL gives IDOK in either mode.
    const UINT buttons = type & MB_TYPEMASK;
    const bool question = buttons == MB_YESNO || buttons == MB_YESNOCANCEL;
    return unscripted_ == Unscripted::YesToQuestions && question ? IDYES : IDOK;
}

std::size_t MessageBoxRecorder::size() const {
    std::lock_guard lock(lock_);
    return shown_.size();
}

bool MessageBoxRecorder::empty() const { return size() == 0; }

// at() throws for an index out of range; the reference points into the deque after the lock is
// released.
const ShownBox& MessageBoxRecorder::operator[](std::size_t index) const {
    std::lock_guard lock(lock_);
    return shown_.at(index);
}

// Forgets the recorded boxes only; scripted answers stay.
void MessageBoxRecorder::clear() {
    std::lock_guard lock(lock_);
    shown_.clear();
}

std::vector<ShownBox> MessageBoxRecorder::Shown() const {
    std::lock_guard lock(lock_);
    return {shown_.begin(), shown_.end()};
}

std::vector<std::u16string> MessageBoxRecorder::Texts() const {
    std::lock_guard lock(lock_);
    std::vector<std::u16string> texts;
    for (const auto& box : shown_) texts.push_back(box.text);
    return texts;
}

std::string MessageBoxRecorder::Described() const {
    std::lock_guard lock(lock_);
    std::string described;
    for (const auto& box : shown_)
        described += " [" + platform::Utf16ToUtf8(box.caption) + ": " + platform::Utf16ToUtf8(box.text) + "]";
    return described;
}

bool MessageBoxRecorder::WaitForCount(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(lock_);
    // The predicate is checked under the lock, so spurious wakeups are handled; false only if
    // still short when the limit ends.
    return shownChanged_.wait_for(lock, limit, [&] { return shown_.size() >= count; });
}

}  // namespace uitest
