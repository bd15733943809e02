// Base class rules: allocators, samples, pin enumeration and connection checks.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "test_filters.h"
#include "testsupport/bounded.h"

namespace {

using namespace dshowtest;

// The creation result is not checked. The query adds the reference that the returned CComPtr owns.
CComPtr<IMemAllocator> NewAllocator() {
    HRESULT hr = S_OK;
    CUnknown* object = CMemAllocator::CreateInstance(nullptr, &hr);
    CComPtr<IMemAllocator> allocator;
    object->NonDelegatingQueryInterface(IID_IMemAllocator, reinterpret_cast<void**>(&allocator));
    return allocator;
}

// A GetBuffer made before Commit fails, properties cannot change once committed, and a GetBuffer
// blocked on the only buffer returns VFW_E_NOT_COMMITTED once the allocator is decommitted.
TEST(Allocator, DecommitWakesAWaitingGetBuffer) {
    CComPtr<IMemAllocator> allocator = NewAllocator();
    // The properties are one buffer of 64 bytes, alignment 1 and no prefix. A single buffer is
    // what makes the waiter's GetBuffer block.
    ALLOCATOR_PROPERTIES want{1, 64, 1, 0}, actual{};
    ASSERT_EQ(allocator->SetProperties(&want, &actual), S_OK);
    IMediaSample* sample = nullptr;
    EXPECT_EQ(allocator->GetBuffer(&sample, nullptr, nullptr, 0), VFW_E_NOT_COMMITTED);
    ASSERT_EQ(allocator->Commit(), S_OK);
    EXPECT_EQ(allocator->SetProperties(&want, &actual), VFW_E_ALREADY_COMMITTED);
    ASSERT_EQ(allocator->GetBuffer(&sample, nullptr, nullptr, 0), S_OK);

    std::atomic<HRESULT> second{S_OK};
    testsupport::ThreadProbe waiting;
    std::thread waiter([&] {
        waiting.Here();
        IMediaSample* other = nullptr;
        second = allocator->GetBuffer(&other, nullptr, nullptr, 0);  // the only buffer is out
        if (other) other->Release();
    });
    // Decommitting before the waiter sleeps in GetBuffer would only test the not-committed error,
    // not the wake-up.
    EXPECT_TRUE(waiting.WaitUntilAsleep(std::chrono::seconds(10)));
    // Decommit succeeds while the first sample is still out; that sample is released only at the
    // end.
    ASSERT_EQ(allocator->Decommit(), S_OK);
    waiter.join();
    EXPECT_EQ(second.load(), VFW_E_NOT_COMMITTED);
    sample->Release();
}

TEST(Sample, TimesAndMediaTimesAreSeparateAndLengthsChecked) {
    CComPtr<IMemAllocator> allocator = NewAllocator();
    ALLOCATOR_PROPERTIES want{1, 64, 1, 0}, actual{};
    allocator->SetProperties(&want, &actual);
    allocator->Commit();
    IMediaSample* sample = nullptr;
    ASSERT_EQ(allocator->GetBuffer(&sample, nullptr, nullptr, 0), S_OK);
    REFERENCE_TIME start = 0, end = 0;
    // A fresh sample has no stream times.
    EXPECT_EQ(sample->GetTime(&start, &end), VFW_E_SAMPLE_TIME_NOT_SET);
    LONGLONG mediaStart = 5, mediaEnd = 9;
    ASSERT_EQ(sample->SetMediaTime(&mediaStart, &mediaEnd), S_OK);
    // Media times are stored apart from stream times, so setting them leaves GetTime failing.
    EXPECT_EQ(sample->GetTime(&start, &end), VFW_E_SAMPLE_TIME_NOT_SET);
    start = 10;
    end = 20;
    ASSERT_EQ(sample->SetTime(&start, &end), S_OK);
    start = end = 0;
    EXPECT_EQ(sample->GetTime(&start, &end), S_OK);
    EXPECT_EQ(start, 10);
    EXPECT_EQ(end, 20);
    // The buffer holds 64 bytes, so a length of 65 is refused and 64 is accepted.
    EXPECT_EQ(sample->SetActualDataLength(65), VFW_E_BUFFER_OVERFLOW);
    EXPECT_EQ(sample->SetActualDataLength(64), S_OK);
    sample->Release();
    // A sample handed out again carries nothing of its last use.
    ASSERT_EQ(allocator->GetBuffer(&sample, nullptr, nullptr, 0), S_OK);
    // These calls show that stream and media times are both cleared when the sample returns to the
    // allocator.
    EXPECT_EQ(sample->GetTime(&start, &end), VFW_E_SAMPLE_TIME_NOT_SET);
    EXPECT_EQ(sample->GetMediaTime(&mediaStart, &mediaEnd), VFW_E_MEDIA_TIME_NOT_SET);
    sample->Release();
    allocator->Decommit();
}

TEST(Pins, AddingAPinPutsOldEnumeratorsOutOfSync) {
    HRESULT hr = S_OK;
    auto* source = new TestSource(&hr, SourcePlan{});
    CComPtr<IBaseFilter> filter = AsFilter(source);
    CComPtr<IEnumPins> pins;
    ASSERT_EQ(filter->EnumPins(&pins), S_OK);
    // Adds a pin after the enumerator was made. Its next Next reports out of sync until Reset,
    // after which both pins are seen.
    source->AddAnotherPin(&hr);
    IPin* pin = nullptr;
    EXPECT_EQ(pins->Next(1, &pin, nullptr), VFW_E_ENUM_OUT_OF_SYNC);
    ASSERT_EQ(pins->Reset(), S_OK);
    IPin* both[2] = {};
    ULONG fetched = 0;
    EXPECT_EQ(pins->Next(2, both, &fetched), S_OK);
    EXPECT_EQ(fetched, 2u);
    // Next returned S_OK with both pins fetched, so neither entry is null.
    for (IPin* p : both) p->Release();
    CComPtr<IPin> second;
    // Pins are found by their number as a name; there is no third pin.
    EXPECT_EQ(filter->FindPin(u"2", &second), S_OK);
    EXPECT_EQ(filter->FindPin(u"3", &second), VFW_E_NOT_FOUND);
}

TEST(Pins, ConnectionsCheckDirectionAndType) {
    HRESULT hr = S_OK;
    SourcePlan plan;
    plan.subtype = MEDIASUBTYPE_MJPG;
    auto* source = new TestSource(&hr, plan);
    auto* renderer = new TestRenderer(&hr);
    auto* other = new TestRenderer(&hr);
    CComPtr<IBaseFilter> s = AsFilter(source), r = AsFilter(renderer), o = AsFilter(other);
    CComPtr<IPin> out, in, in2;
    s->FindPin(u"1", &out);
    r->FindPin(u"In", &in);
    o->FindPin(u"In", &in2);
    // Connecting an input to another input is refused for direction before any type is tried.
    EXPECT_EQ(in->Connect(in2, nullptr), VFW_E_INVALID_DIRECTION);
    // The renderer accepts no MJPG type, so the source's output cannot connect to it.
    EXPECT_EQ(out->Connect(in, nullptr), VFW_E_NO_ACCEPTABLE_TYPES);
    AM_MEDIA_TYPE mt{};
    EXPECT_EQ(in->ConnectionMediaType(&mt), VFW_E_NOT_CONNECTED);
}

// A worker that answers its first request and ends.
class OneAnswerThread final : public CAMThread {
public:
    // Answers a single request by echoing its value back as the reply, then returns, which ends
    // the thread.
    DWORD ThreadProc() override {
        const DWORD request = GetRequest();
        Reply(request);
        return 0;
    }
};

TEST(WorkerThread, ARequestThatFindsTheThreadEndedIsNotLeftForTheNext) {
    OneAnswerThread worker;
    ASSERT_TRUE(worker.Create());
    EXPECT_EQ(worker.CallWorker(1), 1u);
    // The worker has answered and ends: nothing answers this one.
    EXPECT_EQ(worker.CallWorker(2), static_cast<DWORD>(E_FAIL));
    // The unanswered request 2 is not left queued.
    EXPECT_FALSE(worker.CheckRequest(nullptr));
    worker.Close();
    EXPECT_FALSE(worker.ThreadExists());
    // After Close there is no thread, so the call fails the same way.
    EXPECT_EQ(worker.CallWorker(3), static_cast<DWORD>(E_FAIL));
    // The next thread's first request is the one sent to it.
    ASSERT_TRUE(worker.Create());
    // A request left over from the old thread would be answered first here instead of 4.
    EXPECT_EQ(worker.CallWorker(4), 4u);
    worker.Close();
}

}  // namespace
