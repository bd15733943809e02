#pragma once
// Real keyboard and mouse input for the display tests: xdotool (XTEST) run beside the window's
// loop, bounded in time.
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "xtools/x_tools.h"

namespace xtools {

// xdotool acting on the X window of a window of this process, bounded in time. Runs beside the
// window's loop, which must keep serving the display meanwhile.
class RealInput {
public:
    ~RealInput() { Join(); }
    // Finds this process's window with the caption, focuses it and runs the actions, where
    // "%1" names that window.
    void Send(const std::string& caption, std::vector<std::string> actions) {
        std::vector<std::string> args = FocusCommand();
        for (auto& action : actions) args.push_back(std::move(action));
        Start(caption, {std::move(args)});
    }
    // Runs the actions on the window with the caption ("%1" in them names it) without focusing
    // it first: a click on a window behind the one in front, as a mouse gives it.
    void SendUnfocused(const std::string& caption, std::vector<std::string> actions) {
        std::vector<std::string> args = {"timeout", "20", "xdotool"};
        for (auto& action : actions) args.push_back(std::move(action));
        Start(caption, {std::move(args)});
    }
    // Focuses the window, then types the keys as a second xdotool run: without a window stack its
    // keys go through XTEST to the focused window, as a keyboard's would. Chained after the focus
    // they would be sent to that window itself, and a key that closes it would leave the key's
    // release aimed at a window already gone (an X error, xdotool failing).
    void Type(const std::string& caption, std::vector<std::string> keys) {
        std::vector<std::string> typing = {"timeout", "20", "xdotool"};
        for (auto& key : keys) typing.push_back(std::move(key));
        Start(caption, {FocusCommand(), std::move(typing)});
    }
    // Runs xdotool commands as they are, one after another, stopping at the first that fails.
    void Run(std::vector<std::vector<std::string>> commands) {
        for (auto& command : commands) command.insert(command.begin(), {"timeout", "20", "xdotool"});
        Start({}, std::move(commands));
    }
    bool Idle() const { return done_; }
    // Runs on xdotool's thread once each Send, Type or Run has ended: a test waiting on its own
    // thread's queue can be woken by it.
    void OnIdle(std::function<void()> idle) { onIdle_ = std::move(idle); }
    // 0 once all went well; xdotool's status, or kNotFound when no window had the caption.
    int Status() const { return status_; }
    static constexpr int kNotFound = 1;

private:
    static constexpr const char* kFoundWindow = "%1";
    static std::vector<std::string> FocusCommand() {
        return {"timeout", "20", "xdotool", "windowfocus", "--sync", kFoundWindow};
    }
    // Finds the window with the caption (when one is named), where the commands' "%1" names it,
    // then runs the commands one after another, stopping at the first that fails. The search is
    // the shared one, which outlasts other programs' windows coming and going: xdotool's own,
    // chained before the commands, would end them all when a window vanished under it.
    void Start(std::string caption, std::vector<std::vector<std::string>> commands) {
        Join();
        done_ = false;
        worker_ = std::thread([this, caption = std::move(caption), commands = std::move(commands)]() mutable {
            int status = 0;
            if (!caption.empty()) {
                const std::string window = FindXWindow(caption);
                if (window.empty()) status = kNotFound;
                for (auto& command : commands)
                    for (auto& word : command)
                        if (word == kFoundWindow) word = window;
            }
            if (status == 0)
                for (const auto& command : commands)
                    if ((status = RunProgram(command)) != 0) break;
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
};

}  // namespace xtools
