// The chunks the audio pin asks ahead: whole samples' rests, never past the segment's end, at
// most a window of them, asked again only once the window runs low.
#include <gtest/gtest.h>

#include <vector>

#include "chunk_window.h"

namespace {

using streamtap::ChunkWindow;
constexpr LONGLONG kSample = 1848;

std::vector<LONGLONG> Sizes(const std::vector<StreamingChunkRequest>& asks) {
    std::vector<LONGLONG> sizes;
    for (const auto& ask : asks) sizes.push_back(ask.count);
    return sizes;
}

TEST(ChunkWindowTest, AsksForTheRestOfEachSampleUpToTheSegmentsEnd) {
    const std::vector<LONGLONG> full(ChunkWindow::kMostAsked, kSample);
    struct Case {
        const char* what;
        LONGLONG position;
        LONGLONG inSample;
        LONGLONG end;
        std::vector<LONGLONG> asked;
    } cases[] = {
        {"a long segment: a window of whole samples", 0, 0, 1000 * kSample, full},
        {"the segment ends inside the window", 0, 0, 2 * kSample + 99, {kSample, kSample, 99}},
        {"the read begins inside a sample", 5 * kSample + 100, 100, 5 * kSample + 100 + 2 * kSample,
         {kSample - 100, kSample, 100}},
        {"the segment's end reached", 7 * kSample, 0, 7 * kSample, {}},
        {"a stop moved before the read position", 7 * kSample, 0, 3 * kSample, {}},
    };
    for (const auto& c : cases) {
        ChunkWindow window;
        EXPECT_EQ(Sizes(window.Plan(c.position, c.inSample, kSample, c.end)), c.asked) << c.what;
    }
}

TEST(ChunkWindowTest, AsksAgainOnlyWhenFewAreLeftAndGoesOnAfterThem) {
    ChunkWindow window;
    const LONGLONG end = 100 * kSample + 10;
    LONGLONG read = 0;  // the stream position of the window's first chunk
    window.Add(window.Plan(read, 0, kSample, end));
    ASSERT_EQ(window.Count(), ChunkWindow::kMostAsked);
    // Reading down to the threshold asks for nothing.
    while (window.Count() >= ChunkWindow::kAskBelow) {
        EXPECT_TRUE(window.Plan(read, 0, kSample, end).empty());
        read += window.Front();
        window.PopFront();
    }
    // Below it, the window fills again with the samples after those still held.
    const auto more = window.Plan(read, 0, kSample, end);
    EXPECT_EQ(more.size(), ChunkWindow::kMostAsked - window.Count());
    window.Add(more);
    std::vector<LONGLONG> order;
    while (!window.Empty()) {
        order.push_back(window.Front());
        window.PopFront();
    }
    EXPECT_EQ(order, std::vector<LONGLONG>(ChunkWindow::kMostAsked, kSample));

    // A partial chunk at the segment's end is the last one asked, however low the window runs.
    window.Clear();
    window.Add(window.Plan(99 * kSample, 0, kSample, end));
    EXPECT_EQ(window.Count(), 2u);
    EXPECT_TRUE(window.Plan(99 * kSample, 0, kSample, end).empty());
}

}  // namespace
