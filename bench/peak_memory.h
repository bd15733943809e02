// Peak resident memory of a piece of work, for benchmarks that state a memory goal.
#pragma once

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace benchsupport {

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

// PeakResidentGrowthKb of `work` run in a child process that starts with its free heap given back,
// so memory earlier work left to the allocator does not hide what this needs; -1 when it cannot
// tell.
template <typename Work>
long PeakResidentGrowthKbInChild(Work&& work) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        malloc_trim(0);
        const long kb = PeakResidentGrowthKb(work);
        [[maybe_unused]] const ssize_t written = write(pipeEnds[1], &kb, sizeof kb);
        _exit(0);
    }
    close(pipeEnds[1]);
    long kb = -1;
    if (child < 0 || read(pipeEnds[0], &kb, sizeof kb) != sizeof kb) kb = -1;
    close(pipeEnds[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return kb;
}

// Minor page faults of the program so far: pages it touched that the kernel had to map afresh.
inline long MinorPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

}  // namespace benchsupport
