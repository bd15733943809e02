// Loading documents whose shape made a reader superlinear, each at two sizes four times apart:
// N namespace declarations in scope with 10 N prefixed elements; namespace declarations nested
// level in level, all in scope at the innermost; qualified names that the name
// table's element index would file in one bucket; one long attribute value, which expat keeps
// re-reading while it arrives in pieces; a flood of distinct element names; and one start tag of
// distinct attribute names, which expat would make a record for each of, also stored as UTF-16
// in either byte order and behind a long character reference. Namespace names used by many
// prefixed names, which expat writes out for each prefixed attribute and the layer would read for
// each name, are loaded at two sizes sixteen times apart, 1 and 16 MiB: one name of half the
// document, and one of the longest length the layer takes, on attributes and on elements.
// Printed at the end, each with its goal: the time per input byte at the larger size over that at
// the smaller (at most 1.5:
// linear), the peak memory per input byte likewise, and the peak memory at the larger size over
// its input.
//
// Each load is timed on its own, many times, the sizes taken in random turns so that both meet
// the same spells of load on the machine, and the least time counts: the machine's other work
// only ever adds time, so the least is the figure it disturbed least. Peak memory is measured
// once per document, in a child process that starts with its free heap given back, so memory an
// earlier load left to the allocator does not hide what this one needs.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "msxml2.h"
#include "objbase.h"
#include "testsupport/peak_memory.h"
#include "per_byte_reporter.h"
#include "testsupport/utf16_bytes.h"
#include "xml_dom.h"

namespace {

constexpr int kSizeStep = 4;
constexpr int kElementsPerDeclaration = 10;
constexpr int kDeclarationsSmall = 2000;
// Nested declarations: at the larger size 12,000 in scope at once, which the reader still takes.
constexpr int kDeclarationsPerLevel = 50;
constexpr int kNestedLevelsSmall = 60;
// Colliding names: enough that a quadratic index takes seconds at the larger size. Its figure
// runs above the goal (1.6-1.9) with no more work per byte: the loads execute the same
// instructions per byte at both sizes, but on a machine of 1 MiB second-level cache the larger
// misses that cache more than twice as often per byte, its name tables and tree being four
// times as large (a document of one name repeated, at the same two sizes, shows 1.4 there).
constexpr int kCollisionsSmall = 2500;
constexpr std::int64_t kMebibyte = std::int64_t{1} << 20;
constexpr std::int64_t kLongValueSmall = 4 * kMebibyte;
// Distinct names: a hostile reply of some MiB, far more names than any real document has.
constexpr std::int64_t kFloodSmall = 1 * kMebibyte;
// The attribute flood in UTF-16 or behind a reference: at the smaller size as well, more
// attributes than the layer takes.
constexpr std::int64_t kLongFloodSmall = 2 * kMebibyte;
// Namespace names used by many names: 1 MiB and sixteen times that.
constexpr std::int64_t kNamespaceUseSizeStep = 16;
constexpr std::int64_t kNamespaceUseSmall = 1 * kMebibyte;
// The longest namespace name the layer takes.
constexpr std::size_t kLongestNamespaceName = 1024;
constexpr int kAttributesPerElement = 500;

std::string NamespaceFlood(std::int64_t declarations) {
    std::string text = "<r";
    for (std::int64_t i = 0; i < declarations; ++i)
        text += " xmlns:p" + std::to_string(i) + "='urn:" + std::to_string(i) + "'";
    text += ">";
    for (std::int64_t i = 0; i < declarations * kElementsPerDeclaration; ++i)
        text += "<p" + std::to_string(i % declarations) + ":e/>";
    return text + "</r>";
}

// `levels` elements nested in each other, each declaring the same prefixes afresh: every
// declaration stays in scope down to the innermost element.
std::string NestedNamespaces(std::int64_t levels) {
    std::string text;
    for (std::int64_t level = 0; level < levels; ++level) {
        text += "<e";
        for (int i = 0; i < kDeclarationsPerLevel; ++i)
            text += " xmlns:p" + std::to_string(i) + "='urn:" + std::to_string(level) + ":" + std::to_string(i) + "'";
        text += "><p0:x/>";
    }
    for (std::int64_t level = 0; level < levels; ++level) text += "</e>";
    return text;
}

// The document numbers its names and namespaces in the order they first appear: the root "r"
// is name 0, "xmlns" 1 and "d" 2; namespaces 0 and 1 are built in, "urn:k" is namespace k + 2.
// "d" in `spread` namespaces makes those namespaces exist; each name eI is then met in
// namespace 2 and later, for the chosen ones, in a second namespace picked so that the pair
// (name << 32 | namespace) falls in one bucket of an unhashed map of the final size.
std::string CollidingNames(std::int64_t collisions) {
    const std::int64_t spread = 2 * collisions;
    constexpr std::uint64_t kFirstEName = 3;
    constexpr std::uint64_t kFirstSpreadNamespace = 2;
    // The map holds "d" in each namespace and two entries per chosen name.
    std::unordered_map<std::uint64_t, int> model;
    for (std::int64_t i = 0; i < spread + 2 * collisions; ++i) model.emplace(static_cast<std::uint64_t>(i), 0);
    const std::uint64_t buckets = model.bucket_count();
    const std::uint64_t step = (std::uint64_t{1} << 32) % buckets;

    std::string text = "<r>";
    for (std::int64_t k = 0; k < spread; ++k) text += "<d xmlns='urn:" + std::to_string(k) + "'/>";
    std::string second;
    std::int64_t chosen = 0;
    for (std::uint64_t name = kFirstEName; chosen < collisions; ++name) {
        const std::string element = "e" + std::to_string(name);
        text += "<" + element + " xmlns='urn:0'/>";
        // The namespace that puts (name, namespace) in bucket 0.
        const std::uint64_t ns = (buckets - (name % buckets) * step % buckets) % buckets;
        if (ns <= kFirstSpreadNamespace || ns >= kFirstSpreadNamespace + static_cast<std::uint64_t>(spread)) continue;
        second += "<" + element + " xmlns='urn:" + std::to_string(ns - kFirstSpreadNamespace) + "'/>";
        ++chosen;
    }
    return text + second + "</r>";
}

std::string LongAttributeValue(std::int64_t bytes) { return "<r a='" + std::string(bytes, 'v') + "'/>"; }

std::string NameFlood(std::int64_t bytes) {
    std::string text = "<r>";
    for (std::int64_t i = 0; static_cast<std::int64_t>(text.size()) < bytes; ++i) text += "<n" + std::to_string(i) + "/>";
    return text + "</r>";
}

std::string AttributeFlood(std::int64_t bytes) {
    std::string text = "<r";
    for (std::int64_t i = 0; static_cast<std::int64_t>(text.size()) < bytes; ++i) text += " a" + std::to_string(i) + "=''";
    return text + "/>";
}

// The attribute flood as UTF-16 text of `bytes`, its names `name` and a number.
std::string Utf16AttributeFlood(std::int64_t bytes, std::u16string_view name, testsupport::ByteOrder order) {
    const auto units = static_cast<std::size_t>(bytes / 2);
    std::u16string text = u"\uFEFF<r";
    for (std::int64_t i = 0; text.size() < units; ++i) {
        text.append(u" ").append(name);
        for (const char digit : std::to_string(i)) text += static_cast<char16_t>(digit);
        text.append(u"=''");
    }
    return testsupport::Utf16Bytes(text + u"/>", order);
}

std::string BigEndianAttributeFlood(std::int64_t bytes) {
    return Utf16AttributeFlood(bytes, u"a", testsupport::ByteOrder::BigEndian);
}

// Its names hold a unit whose first byte in this order is that of '>'.
std::string LittleEndianAttributeFlood(std::int64_t bytes) {
    return Utf16AttributeFlood(bytes, u"\u4E3E", testsupport::ByteOrder::LittleEndian);
}

// Half of `bytes` a character reference's leading zeros, then the flood until a sixteenth is
// left: the piece of input that ends the reference also holds the whole tag.
std::string AttributeFloodAfterALongReference(std::int64_t bytes) {
    constexpr std::int64_t kSixteenths = 16;
    std::string text = "<r>&#" + std::string(static_cast<std::size_t>(bytes / 2), '0') + "65;<e";
    const std::int64_t floodEnd = bytes / kSixteenths * (kSixteenths - 1);
    for (std::int64_t i = 0; static_cast<std::int64_t>(text.size()) < floodEnd; ++i) text += " a" + std::to_string(i) + "=''";
    return text + "/></r>";
}

// The prefix p bound to a namespace name of `nameBytes`, then prefixed attributes on elements of
// kAttributesPerElement each until the document is `bytes` long.
std::string NamespaceOnAttributes(std::int64_t bytes, std::size_t nameBytes) {
    std::string text = "<r xmlns:p='" + std::string(nameBytes, 'n') + "'>";
    while (static_cast<std::int64_t>(text.size()) < bytes) {
        text += "<e";
        for (int i = 0; i < kAttributesPerElement; ++i) text += " p:a" + std::to_string(i) + "=''";
        text += "/>";
    }
    return text + "</r>";
}

// The prefix p bound to a namespace name of `nameBytes`, then prefixed elements until the
// document is `bytes` long.
std::string NamespaceOnElements(std::int64_t bytes, std::size_t nameBytes) {
    std::string text = "<r xmlns:p='" + std::string(nameBytes, 'n') + "'>";
    while (static_cast<std::int64_t>(text.size()) < bytes) text += "<p:e/>";
    return text + "</r>";
}

std::string HalfNamespaceNameOnAttributes(std::int64_t bytes) {
    return NamespaceOnAttributes(bytes, static_cast<std::size_t>(bytes / 2));
}
std::string HalfNamespaceNameOnElements(std::int64_t bytes) {
    return NamespaceOnElements(bytes, static_cast<std::size_t>(bytes / 2));
}
std::string LongestNamespaceNameOnAttributes(std::int64_t bytes) {
    return NamespaceOnAttributes(bytes, kLongestNamespaceName);
}
std::string LongestNamespaceNameOnElements(std::int64_t bytes) {
    return NamespaceOnElements(bytes, kLongestNamespaceName);
}

// Whether the document loaded; a budget may refuse a hostile one, which is the point of it.
bool Load(const std::string& bytes) {
    IXMLDOMDocument* document = nullptr;
    CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                     reinterpret_cast<void**>(&document));
    VARIANT_BOOL ok = VARIANT_FALSE;
    platform::LoadXmlFromBytes(document, bytes.data(), bytes.size(), &ok);
    document->Release();
    return ok == VARIANT_TRUE;
}

void Measure(benchmark::State& state, std::string (*make)(std::int64_t)) {
    static std::map<std::pair<std::string (*)(std::int64_t), std::int64_t>, std::pair<long, bool>> once;
    const std::string bytes = make(state.range(0));
    auto found = once.find({make, state.range(0)});
    if (found == once.end()) {
        const long peakKb = testsupport::PeakResidentGrowthKbInChild([&] { Load(bytes); });
        found = once.emplace(std::pair{make, state.range(0)}, std::pair{peakKb, Load(bytes)}).first;
    }
    for (auto _ : state) benchmark::DoNotOptimize(Load(bytes));
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.counters["peak_kb"] = static_cast<double>(found->second.first);
    state.counters["loaded"] = found->second.second ? 1 : 0;
}

void NamespaceDeclarationsInScope(benchmark::State& state) { Measure(state, NamespaceFlood); }
void NestedNamespaceDeclarations(benchmark::State& state) { Measure(state, NestedNamespaces); }
void CollidingElementNames(benchmark::State& state) { Measure(state, CollidingNames); }
void OneLongAttributeValue(benchmark::State& state) { Measure(state, LongAttributeValue); }
void DistinctNames(benchmark::State& state) { Measure(state, NameFlood); }
void DistinctAttributesOfOneElement(benchmark::State& state) { Measure(state, AttributeFlood); }
void DistinctAttributesInUtf16BigEndian(benchmark::State& state) { Measure(state, BigEndianAttributeFlood); }
void DistinctAttributesInUtf16LittleEndian(benchmark::State& state) { Measure(state, LittleEndianAttributeFlood); }
void DistinctAttributesAfterALongReference(benchmark::State& state) {
    Measure(state, AttributeFloodAfterALongReference);
}
void LongNamespaceNameOnAttributes(benchmark::State& state) { Measure(state, HalfNamespaceNameOnAttributes); }
void LongNamespaceNameOnElements(benchmark::State& state) { Measure(state, HalfNamespaceNameOnElements); }
void NamespaceNameAtTheLimitOnAttributes(benchmark::State& state) {
    Measure(state, LongestNamespaceNameOnAttributes);
}
void NamespaceNameAtTheLimitOnElements(benchmark::State& state) { Measure(state, LongestNamespaceNameOnElements); }

constexpr int kLoads = 30;
constexpr int kLongLoads = 10;  // the documents of MiB
void EachLoadAlone(benchmark::internal::Benchmark* benchmark, std::int64_t small, int loads) {
    benchsupport::EachRunAlone(benchmark, small, kSizeStep, loads);
}
BENCHMARK(NamespaceDeclarationsInScope)->Apply([](auto* b) { EachLoadAlone(b, kDeclarationsSmall, kLoads); });
BENCHMARK(NestedNamespaceDeclarations)->Apply([](auto* b) { EachLoadAlone(b, kNestedLevelsSmall, kLoads); });
BENCHMARK(CollidingElementNames)->Apply([](auto* b) { EachLoadAlone(b, kCollisionsSmall, kLongLoads); });
BENCHMARK(OneLongAttributeValue)->Apply([](auto* b) { EachLoadAlone(b, kLongValueSmall, kLongLoads); });
BENCHMARK(DistinctNames)->Apply([](auto* b) { EachLoadAlone(b, kFloodSmall, kLongLoads); });
BENCHMARK(DistinctAttributesOfOneElement)->Apply([](auto* b) { EachLoadAlone(b, kFloodSmall, kLongLoads); });
BENCHMARK(DistinctAttributesInUtf16BigEndian)->Apply([](auto* b) { EachLoadAlone(b, kLongFloodSmall, kLongLoads); });
BENCHMARK(DistinctAttributesInUtf16LittleEndian)->Apply([](auto* b) { EachLoadAlone(b, kLongFloodSmall, kLongLoads); });
BENCHMARK(DistinctAttributesAfterALongReference)->Apply([](auto* b) { EachLoadAlone(b, kLongFloodSmall, kLongLoads); });
void EachNamespaceUseAlone(benchmark::internal::Benchmark* benchmark) {
    benchsupport::EachRunAlone(benchmark, kNamespaceUseSmall, kNamespaceUseSizeStep, kLongLoads);
}
BENCHMARK(LongNamespaceNameOnAttributes)->Apply(EachNamespaceUseAlone);
BENCHMARK(LongNamespaceNameOnElements)->Apply(EachNamespaceUseAlone);
BENCHMARK(NamespaceNameAtTheLimitOnAttributes)->Apply(EachNamespaceUseAlone);
BENCHMARK(NamespaceNameAtTheLimitOnElements)->Apply(EachNamespaceUseAlone);

bool Loaded(const benchsupport::PerByteFigures& figures) { return figures.counters.at("loaded") > 0; }

}  // namespace

int main(int argc, char** argv) {
    // Large blocks always come fresh from the system: otherwise the allocator's moving threshold
    // lets a smaller document reuse pages an earlier load faulted in while a larger one cannot,
    // and the sizes would differ by that rather than by their work.
    constexpr int kFreshBlockBytes = 1 << 20;
    mallopt(M_MMAP_THRESHOLD, kFreshBlockBytes);
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // The sizes in random turns unless the command line says otherwise (a later flag wins).
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchsupport::PerByteReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.EachAtBothSizes([](const std::string& shape, const benchsupport::PerByteFigures& small,
                                const benchsupport::PerByteFigures& large) {
        std::printf("%s, %.0f over %.0f bytes: time per byte %.2f (processor time %.2f), peak memory per byte %.2f "
                    "(goals: at most 1.5); peak memory %.1f times the input at the larger size; loaded: %s, %s\n",
                    shape.c_str(), large.bytes, small.bytes, large.timePerByte / small.timePerByte,
                    large.cpuPerByte / small.cpuPerByte,
                    large.peakPerByte / small.peakPerByte, large.peakPerByte, Loaded(small) ? "yes" : "no",
                    Loaded(large) ? "yes" : "no");
    });
    benchmark::Shutdown();
    return 0;
}
