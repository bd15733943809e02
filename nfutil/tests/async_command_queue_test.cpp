/*
 * Tests ASyncCommandQueue against the database fixture. Commands run in order on one worker
 * thread, and results and errors come back through per-command callbacks. Failed opens are
 * retried, given up after the fixture's limit, or logged to the event log when no callback
 * listens. Each test waits on promises set from the callbacks, bounded by kPatience, so a hang
 * fails the test instead of blocking it. A last test checks that CallbackThread runs its start,
 * body and exit callbacks on its own thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "database_fixture.h"
#include "nfutil/async_command_queue.h"
#include "nfutil/callback_thread.h"
#include "nfutil/database_command.h"
#include "platform_root.h"
#include "testsupport/bounded.h"
#include "testsupport/waits.h"
#include "winsync.h"

namespace {

using nfutiltest::Narrow;

// Generous bound for work on another thread; never a timing assertion.
constexpr auto kPatience = std::chrono::seconds(15);

class CommandQueue : public nfutiltest::Database {
protected:
    // A command for the queue: it has no connection yet, the worker brings its own.
    static _CommandPtr Text(const char16_t* text) {
        _CommandPtr command;
        command.CreateInstance(__uuidof(Command));
        command->PutCommandText(text);
        command->PutCommandType(adCmdText);
        return command;
    }
};

TEST_F(CommandQueue, RunsCommandsInOrderOnItsWorkerAndCallsBack) {
    nfutil::ASyncCommandQueue queue(DsnString().c_str());
    for (int i = 1; i <= 5; ++i) {
        // Ids 1 to 5 go in as separate commands so that the later select can show they ran in
        // queue order.
        const std::u16string insert = u"insert into spots values (" + platform::Utf8ToUtf16(std::to_string(i)) + u", 't')";
        queue.QueueCommand(Text(insert.c_str()), adCmdText, nfutil::ErrorCallback(), nullptr, 0);
    }
    std::promise<std::vector<LONG>> rows;
    DWORD callbackThread = 0;
    // The ids in insertion order: the autoincrementing rowid shows the order the inserts ran in.
    queue.QueueCommand(Text(u"select id from spots order by rowid"), adCmdText, nfutil::ErrorCallback(),
                       [&](_RecordsetPtr recordset) {
                           // Recorded to prove that the completion callback runs on the worker,
                           // not on the test thread.
                           callbackThread = GetCurrentThreadId();
                           std::vector<LONG> ids;
                           for (; recordset && !recordset->GetEndOfFile(); recordset->MoveNext())
                               ids.push_back(static_cast<LONG>(recordset->GetCollect(LONG{0})));
                           // Set once, after all rows are read, so the test thread sees the whole
                           // list.
                           rows.set_value(ids);
                       },
                       0);
    auto result = rows.get_future();
    ASSERT_EQ(result.wait_for(kPatience), std::future_status::ready);
    EXPECT_EQ(result.get(), (std::vector<LONG>{1, 2, 3, 4, 5}));
    EXPECT_EQ(callbackThread, queue.WorkerThreadId());
    EXPECT_NE(callbackThread, GetCurrentThreadId());
}

TEST_F(CommandQueue, ExecutionFailuresReachTheCommandsCallback) {
    nfutil::ASyncCommandQueue queue(DsnString().c_str());
    std::promise<std::string> error;
    std::promise<bool> completed;
    queue.QueueCommand(Text(u"select title from nowhere"), adCmdText,
                       [&](const _bstr_t& text) {
                           error.set_value(Narrow(text));
                           // Returning true gives up on the command; its completion callback still
                           // runs, with a null recordset.
                           return true;
                       },
                       [&](_RecordsetPtr recordset) { completed.set_value(!recordset); }, 0);
    auto text = error.get_future();
    auto empty = completed.get_future();
    ASSERT_EQ(empty.wait_for(kPatience), std::future_status::ready);
    // The driver's message must reach the callback with the missing table's name intact.
    EXPECT_NE(text.get().find("no such table: nowhere"), std::string::npos);
    EXPECT_TRUE(empty.get());
}

// A callback that throws something other than a COM error ends its own command only: the
// worker lives on and runs the commands after it.
TEST_F(CommandQueue, ACallbackThatThrowsLeavesTheWorkerRunning) {
    nfutil::ASyncCommandQueue queue(DsnString().c_str());
    struct Case {
        const char* what;
        // Two kinds of throw are tried, because the worker must survive both a std::exception and
        // a plain value.
        std::function<void()> fail;
    } const cases[] = {
        {"a standard exception", [] { throw std::runtime_error("the caller's own failure"); }},
        {"something else", [] { throw 42; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This completion throws; the next command's completion is the only proof that the worker
        // carried on.
        queue.QueueCommand(Text(u"select 1"), adCmdText, nfutil::ErrorCallback(), [&](_RecordsetPtr) { c.fail(); }, 0);
        std::promise<bool> next;
        queue.QueueCommand(Text(u"select 2"), adCmdText, nfutil::ErrorCallback(),
                           [&](_RecordsetPtr recordset) { next.set_value(static_cast<bool>(recordset)); }, 0);
        auto ran = next.get_future();
        ASSERT_EQ(ran.wait_for(kPatience), std::future_status::ready);
        EXPECT_TRUE(ran.get());
    }
}

TEST_F(CommandQueue, AFailedOpenOnTheWorkerIsReportedAndTheProcessGoesOn) {
    std::promise<std::string> error;
    std::promise<bool> completed;
    {
        // The password sits in the string so that the reported text can be checked for it.
        nfutil::ASyncCommandQueue queue(u"DSN=no_such_source;PWD=hunter2");
        queue.QueueCommand(Text(u"select 1"), adCmdText,
                           [&](const _bstr_t& text) {
                               error.set_value(Narrow(text));
                               return true;  // give up: the command is dropped
                           },
                           [&](_RecordsetPtr recordset) { completed.set_value(!recordset); }, 0);
        auto empty = completed.get_future();
        ASSERT_EQ(empty.wait_for(kPatience), std::future_status::ready);
        EXPECT_TRUE(empty.get());
        // The reported text must not contain the password from the connection string.
        EXPECT_EQ(error.get_future().get().find("hunter2"), std::string::npos);
    }
    {
        // Without a callback the failure goes to the event log, and the queue still ends cleanly.
        nfutil::ASyncCommandQueue queue(u"DSN=no_such_source");
        queue.QueueCommand(Text(u"select 1"), adCmdText, nfutil::ErrorCallback(), nullptr, 0);
        // Waits on changes to the event-log folder until an error record exists; the queue's
        // destructor at the end of the block must still return.
        testsupport::WaitForFolderChange(platform::PlatformFolder("eventlog"),
                                         [&] { return !Records(EVENTLOG_ERROR_TYPE).empty(); }, kPatience);
    }
    const auto records = Records(EVENTLOG_ERROR_TYPE);
    ASSERT_FALSE(records.empty());
    // rfind at position 0 tests that the text starts with the prefix.
    EXPECT_EQ(records[0].strings.at(0).rfind("Command queue could not open its connection: ", 0), 0u);
}

TEST_F(CommandQueue, AnOpenThatFailsIsRetriedUntilTheDatabaseIsBack) {
    const auto away = folder_.path() / "away";
    std::filesystem::rename(source_.databaseFolder(), away);
    std::promise<LONG> count;
    std::vector<std::string> errors;
    std::mutex errorsLock;
    // The test relies on opens failing while the database folder is moved away, rather than on a
    // fresh database being made.
    const std::u16string noCreate = DsnString() + u";NoCreat=1";
    nfutil::ASyncCommandQueue queue(noCreate.c_str());
    queue.QueueCommand(Text(u"select count(*) from spots"), adCmdText,
                       [&](const _bstr_t& text) {
                           std::lock_guard guard(errorsLock);
                           errors.push_back(Narrow(text));
                           // Bringing the database back on the second failure lets the third
                           // attempt open; returning false keeps the command.
                           if (errors.size() == 2) std::filesystem::rename(away, source_.databaseFolder());
                           return false;  // keep the command and try again
                       },
                       [&](_RecordsetPtr recordset) { count.set_value(recordset ? static_cast<LONG>(recordset->GetCollect(LONG{0})) : -1); },
                       0);
    auto result = count.get_future();
    ASSERT_EQ(result.wait_for(kPatience), std::future_status::ready);
    // A count of 0 shows the original, empty spots table was reached, and exactly two errors show
    // the retrying stopped once the open succeeded.
    EXPECT_EQ(result.get(), 0);
    std::lock_guard guard(errorsLock);
    EXPECT_EQ(errors.size(), 2u);
}

// The fixture's policy allows five attempts. Waiting commands are then dropped, each told once,
// and the queue opens afresh for the next command once the database is back.
TEST_F(CommandQueue, AnOpenThatKeepsFailingGivesUpAfterTheSetAttempts) {
    struct Case {
        const char* name;
        bool firstHasCallback;
        size_t attemptRecords;  // the failures no callback heard of
    };
    // With a first callback, that callback hears all five failures and none is logged; with no
    // callbacks, each of the five attempts is logged.
    for (const Case& c : {Case{"first command with a callback", true, 0}, Case{"no callbacks", false, 5}}) {
        SCOPED_TRACE(c.name);
        const size_t earlier = Records(EVENTLOG_ERROR_TYPE).size();
        const auto away = folder_.path() / "away";
        std::filesystem::rename(source_.databaseFolder(), away);
        const std::u16string noCreate = DsnString() + u";NoCreat=1";
        nfutil::ASyncCommandQueue queue(noCreate.c_str());
        std::atomic<int> firstAsked{0}, secondAsked{0};
        std::promise<bool> done[3];
        // Makes a completion for slot which, setting its promise to whether the recordset was
        // null.
        auto complete = [&](int which) { return [&, which](_RecordsetPtr recordset) { done[which].set_value(!recordset); }; };
        nfutil::ErrorCallback firstCallback;
        if (c.firstHasCallback)
            firstCallback = [&](const _bstr_t&) {
                ++firstAsked;
                return false;  // always "try again"
            };
        queue.QueueCommand(Text(u"select 1"), adCmdText, firstCallback, complete(0), 0);
        queue.QueueCommand(Text(u"select 2"), adCmdText,
                           [&](const _bstr_t&) {
                               ++secondAsked;
                               return false;
                           },
                           complete(1), 0);
        queue.QueueCommand(Text(u"select 3"), adCmdText, nfutil::ErrorCallback(), complete(2), 0);
        for (auto& d : done) {
            auto emptied = d.get_future();
            ASSERT_EQ(emptied.wait_for(kPatience), std::future_status::ready);
            EXPECT_TRUE(emptied.get()) << "dropped with an empty recordset";
        }
        // Only the first command's callback hears each attempt; the waiting second command is told
        // just once, when the queue gives up.
        EXPECT_EQ(firstAsked, c.firstHasCallback ? 5 : 0);
        EXPECT_EQ(secondAsked, 1);
        size_t attempts = 0, givingUp = 0;
        const auto records = Records(EVENTLOG_ERROR_TYPE);
        // Only records added during this case are counted, since the log still holds those from
        // the earlier case.
        for (size_t i = earlier; i < records.size(); ++i) {
            const std::string& text = records[i].strings.at(0);
            if (text.find("giving up after 5 attempts: ") != std::string::npos)
                ++givingUp;
            else if (text.rfind("Command queue could not open its connection: ", 0) == 0)
                ++attempts;
        }
        // Exactly one giving-up record in either case.
        EXPECT_EQ(givingUp, 1u);
        EXPECT_EQ(attempts, c.attemptRecords);

        // The folder comes back before a new command is queued, and that command must open afresh
        // rather than stay given up.
        std::filesystem::rename(away, source_.databaseFolder());
        std::promise<LONG> count;
        queue.QueueCommand(Text(u"select count(*) from spots"), adCmdText, nfutil::ErrorCallback(),
                           [&](_RecordsetPtr recordset) {
                               count.set_value(recordset ? static_cast<LONG>(recordset->GetCollect(LONG{0})) : -1);
                           },
                           0);
        auto result = count.get_future();
        ASSERT_EQ(result.wait_for(kPatience), std::future_status::ready);
        EXPECT_EQ(result.get(), 0) << "the queue opens again once the database is back";
    }
}

TEST_F(CommandQueue, DestroyingAnIdleQueueEndsItsWorker) {
    auto queue = std::make_unique<nfutil::ASyncCommandQueue>(DsnString().c_str());
    // The worker exists as soon as the queue is constructed.
    EXPECT_NE(queue->WorkerThreadId(), 0u);
    // One command learns which thread the worker is, and leaves the queue idle again.
    testsupport::ThreadProbe worker;
    std::promise<void> ran;
    queue->QueueCommand(Text(u"select 1"), adCmdText, nfutil::ErrorCallback(),
                        [&](_RecordsetPtr) {
                            worker.Here();
                            ran.set_value();
                        },
                        0);
    ASSERT_EQ(ran.get_future().wait_for(kPatience), std::future_status::ready);
    // Destruction must return within ten seconds, and the worker thread must actually end
    // afterwards.
    testsupport::RunWithin(std::chrono::seconds(10), "destroying the idle queue", [&] { queue.reset(); });
    EXPECT_TRUE(worker.WaitUntilEnded(std::chrono::seconds(5)));
}

TEST(CallbackThread, RunsStartBodyAndExitOnItsOwnThread) {
    std::vector<std::string> order;
    std::mutex orderLock;
    std::vector<DWORD> threads;
    // Manual-reset and unsignalled, so the body blocks until SetEvent.
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const auto note = [&](const char* step) {
        std::lock_guard guard(orderLock);
        order.push_back(step);
        threads.push_back(GetCurrentThreadId());
    };
    auto thread = std::make_shared<nfutil::CallbackThread>(
        [&]() -> DWORD {
            note("body");
            WaitForSingleObject(release, INFINITE);
            return 7;
        },
        0, [&](nfutil::CallbackThread&) { note("start"); }, [&](nfutil::CallbackThread&) { note("exit"); });
    EXPECT_FALSE(thread->Wait(0));  // the body is held
    SetEvent(release);
    // Once released, Wait(INFINITE) returns true when the thread ends, and Wait(0) then reports
    // the end at once.
    EXPECT_TRUE(thread->Wait(INFINITE));
    EXPECT_TRUE(thread->Wait(0));
    // Start runs before the body and exit runs after it, each on the thread whose id ThreadId
    // reports.
    EXPECT_EQ(order, (std::vector<std::string>{"start", "body", "exit"}));
    for (DWORD id : threads) EXPECT_EQ(id, thread->ThreadId());
    CloseHandle(release);
}

}  // namespace
