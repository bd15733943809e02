// Peak resident memory of a piece of work, for benchmarks and tests that state a memory goal.
#pragma once

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <type_traits>
#include <utility>

#include "testsupport/sanitizers.h"

namespace testsupport {

// Under AddressSanitizer every block carries red zones and freed blocks wait in a quarantine, so a
// peak measures the sanitizer's allocator as much as the work: only comparisons between two pieces
// of work measured alike still say something.
inline constexpr bool kPeaksMeasureTheWorkAlone = !kUnderAddressSanitizer;

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"), 0 when it cannot be read.
inline long StatusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return 0;
}

// How far the resident size rose above where it stood before `work`, at its highest while `work`
// ran. The kernel's high-water mark is reset first ("5" to clear_refs), so earlier peaks of the
// program do not count.
template <typename Work>
long PeakResidentGrowthKb(Work&& work) {
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKb("VmRSS");
    work();
    return StatusKb("VmHWM") - before;
}

// What work run in a child process needed and answered.
struct ChildMeasurement {
    long peakKb = -1;  // PeakResidentGrowthKb, -1 when it cannot tell
    int answer = -1;   // what the work returned (0 for work that returns nothing)
};

// PeakResidentGrowthKb of `work` run in a child process that starts with its free heap given back,
// so memory earlier work left to the allocator does not hide what this needs. The child starts at
// once, so several can run side by side; Wait gives what it measured.
class MeasuredChild {
public:
    template <typename Work>
    explicit MeasuredChild(Work&& work) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) return;
        child_ = fork();
        if (child_ == 0) {
            close(pipeEnds[0]);
            malloc_trim(0);
            ChildMeasurement measured{0, 0};
            measured.peakKb = PeakResidentGrowthKb([&] {
                if constexpr (std::is_void_v<decltype(work())>) work();
                else measured.answer = static_cast<int>(work());
            });
            [[maybe_unused]] const ssize_t written = write(pipeEnds[1], &measured, sizeof measured);
            _exit(0);
        }
        close(pipeEnds[1]);
        if (child_ < 0) close(pipeEnds[0]);
        else from_ = pipeEnds[0];
    }
    ~MeasuredChild() { Wait(); }
    MeasuredChild(const MeasuredChild&) = delete;
    MeasuredChild& operator=(const MeasuredChild&) = delete;

    ChildMeasurement Wait() {
        if (from_ >= 0) {
            if (read(from_, &measured_, sizeof measured_) != sizeof measured_) measured_ = {};
            close(from_);
            from_ = -1;
        }
        if (child_ > 0) waitpid(child_, nullptr, 0);
        child_ = -1;
        return measured_;
    }

private:
    pid_t child_ = -1;
    int from_ = -1;
    ChildMeasurement measured_;
};

template <typename Work>
ChildMeasurement MeasureInChild(Work&& work) {
    return MeasuredChild(std::forward<Work>(work)).Wait();
}

template <typename Work>
long PeakResidentGrowthKbInChild(Work&& work) {
    return MeasureInChild(std::forward<Work>(work)).peakKb;
}

// Minor page faults of the program so far: pages it touched that the kernel had to map afresh.
inline long MinorPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

}  // namespace testsupport
