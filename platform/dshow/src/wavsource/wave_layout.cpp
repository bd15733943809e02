// The RIFF WAVE layout reader: walks the chunks with every size checked against what holds it.
#include <cstring>

#include "wavfile.h"
#include "vfwmsgs.h"

namespace platform::dshow {

namespace {

constexpr uint32_t kMaxFormatChunk = 1024;  // a WAVEFORMATEX and a sane amount of extra bytes
constexpr DWORD kMaxSampleRate = 384000;

// Assembles a little-endian 32-bit value. The top byte is widened to uint32_t before its shift, so
// a top byte of 0x80 or more does not shift into the sign of an int. For example, the bytes 10 00
// 00 00 give 16.
uint32_t Le32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

// A short read counts as a failure, so callers never parse a partly filled buffer.
bool ReadExactly(const WaveReadAt& read, uint64_t offset, void* buffer, size_t length) {
    return read(offset, buffer, length) == length;
}

// Accepts only PCM and GSM 6.10. It writes samplesPerBlock only when it returns S_OK, so the
// caller's earlier value survives a rejected format.
HRESULT CheckFormat(const WAVEFORMATEX& wfx, DWORD* samplesPerBlock) {
    if (wfx.nSamplesPerSec == 0 || wfx.nSamplesPerSec > kMaxSampleRate) return VFW_E_INVALID_FILE_FORMAT;
    if (wfx.wFormatTag == WAVE_FORMAT_PCM) {
        const WORD bits = wfx.wBitsPerSample;
        if (wfx.nChannels < 1 || wfx.nChannels > 8 || (bits != 8 && bits != 16 && bits != 24 && bits != 32))
            return VFW_E_UNSUPPORTED_STREAM;
        // PCM fields must agree with each other. For 2 channels of 16 bits at 44100 Hz,
        // nBlockAlign must be 4 and nAvgBytesPerSec must be 176400. Since channels are at least 1
        // and bits at least 8, nBlockAlign is never zero here.
        if (wfx.nBlockAlign != wfx.nChannels * bits / 8 || wfx.nAvgBytesPerSec != wfx.nSamplesPerSec * wfx.nBlockAlign)
            return VFW_E_INVALID_FILE_FORMAT;
        *samplesPerBlock = 1;
        return S_OK;
    }
    if (wfx.wFormatTag == WAVE_FORMAT_GSM610) {
        // Raw 33-byte frames of 160 samples, as the recorders deliver them.
        if (wfx.nChannels != 1 || wfx.nBlockAlign != 33) return VFW_E_UNSUPPORTED_STREAM;
        if (wfx.nAvgBytesPerSec == 0) return VFW_E_INVALID_FILE_FORMAT;
        *samplesPerBlock = 160;
        return S_OK;
    }
    return VFW_E_UNSUPPORTED_STREAM;
}

}  // namespace

// The layout is reset first, so a failed call leaves it empty. The walk stops at the first data
// chunk, and any chunks after it are never read.
PLATFORM_API HRESULT ReadWaveLayout(uint64_t fileSize, const WaveReadAt& read, WaveLayout* layout) {
    if (!layout || !read) return E_POINTER;
    *layout = WaveLayout{};
    BYTE head[12];
    if (fileSize < sizeof(head) || !ReadExactly(read, 0, head, sizeof(head))) return VFW_E_UNKNOWN_FILE_TYPE;
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return VFW_E_UNKNOWN_FILE_TYPE;
    // Computed in 64 bits, so a declared size of 0xFFFFFFFF cannot wrap. A declared size below 4
    // would end the RIFF before its own "WAVE" tag, so it is rejected with anything past the end
    // of the file.
    const uint64_t riffEnd = 8 + static_cast<uint64_t>(Le32(head + 4));
    if (riffEnd > fileSize || riffEnd < sizeof(head)) return VFW_E_INVALID_FILE_FORMAT;

    std::vector<BYTE> format;
    DWORD samplesPerBlock = 1;
    // Each step moves at past a whole chunk body that lies inside riffEnd. Padding can put at one
    // byte past riffEnd, which ends the loop.
    for (uint64_t at = sizeof(head); at < riffEnd;) {
        BYTE chunk[8];
        // The subtraction cannot underflow because at < riffEnd. Requiring 8 bytes also keeps body
        // <= riffEnd for the check below.
        if (riffEnd - at < sizeof(chunk) || !ReadExactly(read, at, chunk, sizeof(chunk))) return VFW_E_INVALID_FILE_FORMAT;
        const uint64_t size = Le32(chunk + 4);
        const uint64_t body = at + sizeof(chunk);
        // The check is written as a subtraction rather than body + size > riffEnd, so it stays
        // exact however large size is.
        if (size > riffEnd - body) return VFW_E_INVALID_FILE_FORMAT;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // A second fmt chunk is refused, as is one too short for the 16 bytes that come before
            // cbSize. The upper bound caps the allocation below.
            if (!format.empty() || size < 16 || size > kMaxFormatChunk) return VFW_E_INVALID_FILE_FORMAT;
            std::vector<BYTE> raw(static_cast<size_t>(size));
            if (!ReadExactly(read, body, raw.data(), raw.size())) return VFW_E_INVALID_FILE_FORMAT;
            WORD extra = 0;
            // Only a chunk long enough to hold cbSize has extra bytes, and those bytes must lie
            // within the chunk. For example, a chunk of 20 bytes with cbSize 2 gives 18 + 2 = 20
            // and is accepted, while cbSize 4 is refused.
            if (size >= sizeof(WAVEFORMATEX)) {
                extra = static_cast<WORD>(raw[16] | (raw[17] << 8));
                if (sizeof(WAVEFORMATEX) + extra > size) return VFW_E_INVALID_FILE_FORMAT;
            }
            // The buffer is zero-filled, so a 16-byte chunk leaves the cbSize bytes zero. It keeps
            // only the header and its declared extra bytes; any trailing bytes in the chunk are
            // dropped by the min below.
            format.assign(sizeof(WAVEFORMATEX) + extra, 0);
            std::memcpy(format.data(), raw.data(), std::min<size_t>(raw.size(), format.size()));
            auto* wfx = reinterpret_cast<WAVEFORMATEX*>(format.data());
            wfx->cbSize = extra;
            const HRESULT hr = CheckFormat(*wfx, &samplesPerBlock);
            if (FAILED(hr)) return hr;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A data chunk seen before any fmt chunk makes the file invalid rather than being
            // skipped.
            if (format.empty()) return VFW_E_INVALID_FILE_FORMAT;
            layout->format = std::move(format);
            layout->dataOffset = body;
            // Rounds down to whole blocks; CheckFormat made nBlockAlign non-zero. For example, 101
            // bytes of 4-byte PCM gives 100, and 100 bytes of 33-byte GSM gives 99.
            layout->dataBytes = size / layout->Wave().nBlockAlign * layout->Wave().nBlockAlign;
            layout->samplesPerBlock = samplesPerBlock;
            return S_OK;
        }
        // RIFF pads odd-sized bodies to an even length. A chunk of size 5 puts the next header at
        // body + 6.
        at = body + size + (size & 1);
    }
    // Reached when the RIFF ends without a data chunk.
    return VFW_E_INVALID_FILE_FORMAT;
}

}  // namespace platform::dshow
