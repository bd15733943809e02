// The system's files in a new Windows folder: the busy cursor programs load from "cursors".

#include "system_files.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <system_error>

namespace platform::process {
namespace {

constexpr std::uint32_t kAniHeaderSize = 36;  // the "anih" chunk: nine 32-bit fields
constexpr std::uint32_t kJiffiesPerFrame = 6;  // a tenth of a second a frame

void Put32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// An animated cursor whose frames the display does not read: the platform draws the desktop's own
// busy cursor for it, so the person sees the cursor their desktop shows while a program works.
std::string BusyCursorFile() {
    std::string header;
    Put32(header, kAniHeaderSize);  // cbSize
    Put32(header, 0);               // frames: the desktop's
    Put32(header, 0);               // steps
    for (int unused = 0; unused < 4; ++unused) Put32(header, 0);  // width, height, bits, planes
    Put32(header, kJiffiesPerFrame);
    Put32(header, 0);  // attributes
    std::string chunks = "ACON";
    chunks += "anih";
    Put32(chunks, kAniHeaderSize);
    chunks += header;
    std::string file = "RIFF";
    Put32(file, static_cast<std::uint32_t>(chunks.size()));
    return file + chunks;
}

}  // namespace

void InstallSystemFiles(const std::filesystem::path& windows) {
    std::error_code error;
    const auto cursors = windows / "cursors";
    std::filesystem::create_directories(cursors, error);
    if (error) return;  // a program loading one finds none, as where a file was removed
    std::ofstream(cursors / "hourglas.ani", std::ios::binary) << BusyCursorFile();
}

}  // namespace platform::process
