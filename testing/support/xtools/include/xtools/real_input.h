#pragma once
// Real keyboard and mouse input for the display tests: xdotool (XTEST) run beside the window's
// loop, bounded in time.
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "xtools/x_tools.h"

namespace xtools {

// xdotool acting on the X window of a window of this process, bounded in time. Runs beside the
// window's loop, which must keep serving the display meanwhile. The window is named by its X
// window id (XWindowOf in own_windows.h gives it), never searched for.
class RealInput {
public:
    ~RealInput() { Join(); }
    // Focuses the X window `window` and runs the actions, where "%1" names that window.
    void Send(const std::string& window, std::vector<std::string> actions) {
        std::vector<std::string> args = FocusCommand();
        for (auto& action : actions) args.push_back(std::move(action));
        Start(window, {std::move(args)});
    }
    // Runs the actions on the X window `window` ("%1" in them names it) without focusing it
    // first: a click on a window behind the one in front, as a mouse gives it.
    void SendUnfocused(const std::string& window, std::vector<std::string> actions) {
        std::vector<std::string> args = {"timeout", "20", "xdotool"};
        for (auto& action : actions) args.push_back(std::move(action));
        Start(window, {std::move(args)});
    }
    // Focuses the window, then types the keys as a second xdotool run: without a window stack its
    // keys go through XTEST to the focused window, as a keyboard's would. Chained after the focus
    // they would be sent to that window itself, and a key that closes it would leave the key's
    // release aimed at a window already gone (an X error, xdotool failing).
    void Type(const std::string& window, std::vector<std::string> keys) {
        std::vector<std::string> typing = {"timeout", "20", "xdotool"};
        for (auto& key : keys) typing.push_back(std::move(key));
        Start(window, {FocusCommand(), std::move(typing)});
    }
    // Runs xdotool commands as they are, one after another, stopping at the first that fails.
    void Run(std::vector<std::vector<std::string>> commands) {
        for (auto& command : commands) command.insert(command.begin(), {"timeout", "20", "xdotool"});
        Start(std::nullopt, std::move(commands));
    }
    bool Idle() const { return done_; }
    // Runs on xdotool's thread once each Send, Type or Run has ended: a test waiting on its own
    // thread's queue can be woken by it.
    void OnIdle(std::function<void()> idle) { onIdle_ = std::move(idle); }
    // 0 once all went well; xdotool's status, or kNotFound when Send or Type was given no window
    // (one the display did not show).
    int Status() const { return status_; }
    // Once ended with a failure: the command that failed, its status and what it wrote to its
    // standard error; "" when all went well.
    std::string Failure() const {
        std::lock_guard<std::mutex> lock(failureLock_);
        return failure_;
    }
    static constexpr int kNotFound = 1;

private:
    static constexpr const char* kTheWindow = "%1";
    static std::vector<std::string> FocusCommand() {
        return {"timeout", "20", "xdotool", "windowfocus", "--sync", kTheWindow};
    }
    // Runs the commands one after another, stopping at the first that fails; the commands' "%1"
    // names the window, when one is given.
    void Start(std::optional<std::string> window, std::vector<std::vector<std::string>> commands) {
        Join();
        done_ = false;
        if (window)
            for (auto& command : commands)
                for (auto& word : command)
                    if (word == kTheWindow) word = *window;
        const bool found = !window || !window->empty();
        {
            std::lock_guard<std::mutex> lock(failureLock_);
            failure_.clear();
        }
        worker_ = std::thread([this, found, commands = std::move(commands)] {
            int status = found ? 0 : kNotFound;
            std::string failure = found ? "" : "no window to act on (the display did not show it)";
            if (status == 0)
                for (const auto& command : commands) {
                    const ProgramEnd end = RunProgramKeepingErrors(command);
                    if ((status = end.status) == 0) continue;
                    for (const auto& word : command) failure += word + " ";
                    failure += "ended with status " + std::to_string(status) +
                               (end.errors.empty() ? std::string(", saying nothing") : ": " + end.errors);
                    break;
                }
            {
                std::lock_guard<std::mutex> lock(failureLock_);
                failure_ = std::move(failure);
            }
            status_ = status;
            done_ = true;
            if (onIdle_) onIdle_();
        });
    }
    void Join() {
        if (worker_.joinable()) worker_.join();
    }
    std::thread worker_;
    std::atomic<bool> done_{true};
    std::atomic<int> status_{0};
    std::function<void()> onIdle_;
    mutable std::mutex failureLock_;
    std::string failure_;
};

}  // namespace xtools
