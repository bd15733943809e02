// UUIDs: random ones (version 4) and time-based ones (version 1) with a per-process random
// node, and their text form.

#include <pthread.h>
#include <sys/random.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "winprocess.h"

namespace {

void RandomBytes(void* out, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(out);
    while (size > 0) {
        ssize_t n = getrandom(bytes, size, 0);
        if (n <= 0) continue;  // interrupted; the kernel's pool never runs dry once seeded
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
}

// 100-ns intervals between the UUID epoch (1582-10-15) and the Unix epoch.
constexpr std::uint64_t kUuidEpochOffset = 0x01B21DD213814000ull;

struct SequentialState {
    std::mutex lock;
    bool ready = false;
    std::uint64_t last_time = 0;
    std::uint16_t clock_sequence = 0;
    std::uint8_t node[6] = {};
};

SequentialState& State() {
    static SequentialState state;
    return state;
}

// A forked child must not repeat its parent's UUIDs: it picks a new node and sequence. The
// lock is held across the fork so the child never inherits it taken.
void LockBeforeFork() { State().lock.lock(); }
void UnlockInParent() { State().lock.unlock(); }
void ForgetInChild() {
    State().ready = false;
    State().lock.unlock();
}

void Prepare(SequentialState& state) {
    static std::once_flag registered;
    std::call_once(registered, [] { pthread_atfork(LockBeforeFork, UnlockInParent, ForgetInChild); });
    if (state.ready) return;
    RandomBytes(state.node, sizeof state.node);
    state.node[0] |= 0x01;  // multicast bit: not a network card address
    RandomBytes(&state.clock_sequence, sizeof state.clock_sequence);
    state.clock_sequence &= 0x3FFF;
    state.last_time = 0;
    state.ready = true;
}

template <class Char>
RPC_STATUS ToText(const UUID* uuid, Char** text) {
    if (!uuid || !text) return RPC_S_INVALID_ARG;
    char buffer[37];
    std::snprintf(buffer, sizeof buffer, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", uuid->Data1, uuid->Data2,
                  uuid->Data3, uuid->Data4[0], uuid->Data4[1], uuid->Data4[2], uuid->Data4[3], uuid->Data4[4],
                  uuid->Data4[5], uuid->Data4[6], uuid->Data4[7]);
    // Freed by RpcStringFree, a C boundary: malloc'ed.
    auto* out = static_cast<Char*>(std::malloc(sizeof buffer * sizeof(Char)));
    if (!out) return RPC_S_OUT_OF_MEMORY;
    for (std::size_t i = 0; i < sizeof buffer; ++i) out[i] = static_cast<Char>(buffer[i]);
    *text = out;
    return RPC_S_OK;
}

}  // namespace

extern "C" {

RPC_STATUS UuidCreate(UUID* uuid) {
    if (!uuid) return RPC_S_INVALID_ARG;
    RandomBytes(uuid, sizeof *uuid);
    uuid->Data3 = static_cast<std::uint16_t>((uuid->Data3 & 0x0FFF) | 0x4000);
    uuid->Data4[0] = static_cast<std::uint8_t>((uuid->Data4[0] & 0x3F) | 0x80);
    return RPC_S_OK;
}

RPC_STATUS UuidCreateSequential(UUID* uuid) {
    if (!uuid) return RPC_S_INVALID_ARG;
    SequentialState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    Prepare(state);
    const auto since_unix = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count() / 100;
    std::uint64_t time = static_cast<std::uint64_t>(since_unix) + kUuidEpochOffset;
    // Several in one clock tick, or a clock set back: keep counting up.
    if (time <= state.last_time) time = state.last_time + 1;
    state.last_time = time;

    uuid->Data1 = static_cast<std::uint32_t>(time);
    uuid->Data2 = static_cast<std::uint16_t>(time >> 32);
    uuid->Data3 = static_cast<std::uint16_t>(((time >> 48) & 0x0FFF) | 0x1000);
    uuid->Data4[0] = static_cast<std::uint8_t>(((state.clock_sequence >> 8) & 0x3F) | 0x80);
    uuid->Data4[1] = static_cast<std::uint8_t>(state.clock_sequence);
    std::memcpy(&uuid->Data4[2], state.node, sizeof state.node);
    return RPC_S_UUID_LOCAL_ONLY;
}

RPC_STATUS UuidToStringA(const UUID* uuid, RPC_CSTR* text) { return ToText(uuid, text); }

RPC_STATUS UuidToStringW(const UUID* uuid, RPC_WSTR* text) { return ToText(uuid, text); }

RPC_STATUS RpcStringFreeA(RPC_CSTR* text) {
    if (!text) return RPC_S_INVALID_ARG;
    std::free(*text);
    *text = nullptr;
    return RPC_S_OK;
}

RPC_STATUS RpcStringFreeW(RPC_WSTR* text) {
    if (!text) return RPC_S_INVALID_ARG;
    std::free(*text);
    *text = nullptr;
    return RPC_S_OK;
}

}  // extern "C"
