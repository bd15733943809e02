#pragma once
// Fingerprints made up for the tests, and the engines every behaviour test runs against.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine.h"

namespace printmatch::test {

using Afp = std::vector<uint8_t>;

// A random tick with `bits` of its 48 bits set.
uint64_t RandomTick(std::mt19937& rng, int bits = 8);
void AppendTick(Afp& afp, uint64_t tick);
uint64_t TickAt(const Afp& afp, int32_t tick);
void SetTick(Afp& afp, int32_t tick, uint64_t value);
// `ticks` random valid, non-empty ticks, none of them the marker tick.
Afp RandomAfp(std::mt19937& rng, int32_t ticks);
// Ticks [first, first + count) of afp.
Afp Slice(const Afp& afp, int32_t first, int32_t count);
Afp Concat(const Afp& a, const Afp& b);
inline Bytes View(const Afp& afp) { return Bytes{afp.data(), static_cast<uint32_t>(afp.size())}; }

struct NamedEngine {
    std::string name;
    const Engine* engine;
};
// The reference and every fast kernel level this machine runs.
std::vector<NamedEngine> AllEngines();
std::string EngineName(const ::testing::TestParamInfo<NamedEngine>& info);

// A request with the common defaults of the examples: offset 0, every output asked for.
CompareRequest Request(const Afp& source, const Afp& target);

}  // namespace printmatch::test
