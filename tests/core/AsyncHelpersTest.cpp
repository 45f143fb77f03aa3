/*
 * Runs asynchronous helpers through scripted timelines on a fake clock, so the outcome depends on
 * the order of steps and not on real time. Small coroutines play the work: they sleep on the
 * clock, then return or throw. A capturing coroutine awaits the helper's task and stores how it
 * ended in an Outcome, which the test reads between calls to advance. These coroutines hold plain
 * pointers to the clock, trace and outcome, so those objects must live until the work has ended.
 */
#include "core/async/AdmissionGate.h"
#include "core/async/Coalescer.h"
#include "core/async/Debouncer.h"
#include "core/async/EventBoundary.h"
#include "core/async/SerialChain.h"
#include "core/async/SingleFlight.h"
#include "core/logging/LogHub.h"
#include "support/FakeClock.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// Work that takes `delay` on the fake clock and records when it started and ended.
QCoro::Task<int> timedWork(FakeClock* clock, std::vector<std::string>* trace, std::string name,
                           std::chrono::milliseconds delay, int result) {
    // A QCoro task runs at once up to its first suspension, so this entry appears as soon as a
    // helper calls the work. That lets a test tell a started piece from a queued one without
    // moving the clock.
    trace->push_back("start " + name);
    co_await clock->sleep(delay);
    trace->push_back("end " + name);
    co_return result;
}

QCoro::Task<int> failingWork(FakeClock* clock, std::chrono::milliseconds delay) {
    // Sleeping first makes the exception come out of a resumed coroutine, after the call that
    // started the work has long returned.
    co_await clock->sleep(delay);
    throw std::runtime_error("broken");
}

// While done is false the task is still pending. After that, either value is set or error holds
// the text of the exception.
template <class T> struct Outcome {
    std::optional<T> value;
    std::string error;
    bool done = false;
};

// Starts a task and records how it ends, so a test can step the clock in between.
template <class T> QCoro::Task<> capture(QCoro::Task<T> task, Outcome<T>* outcome) {
    // Callers drop the task this returns. QCoro keeps a suspended coroutine alive without it, and
    // the awaited task lives in this frame because it was passed by value.
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            outcome->value = co_await std::move(task);
    } catch (const std::exception& e) {
        outcome->error = e.what();
    }
    outcome->done = true;
}

// Stands in for the result of a void task, as std::optional<void> cannot exist. A filled value
// then means that the task ended without throwing.
struct Unit {};
QCoro::Task<> captureVoid(QCoro::Task<> task, Outcome<Unit>* outcome) {
    try {
        co_await std::move(task);
        outcome->value = Unit{};
    } catch (const std::exception& e) {
        outcome->error = e.what();
    }
    outcome->done = true;
}

// Expected timeline: a runs from 0 to 100 ms, b from 100 to 110 and c from 110 to 160, although
// the three are requested together at 0.
TEST(SerialChain, runsPiecesInCallOrderOneAtATimeAndAFailureStopsNothingBehindIt) {
    FakeClock clock;
    SerialChain chain;
    std::vector<std::string> trace;
    Outcome<int> a, b, c;
    capture(chain.run([&] { return timedWork(&clock, &trace, "a", 100ms, 1); }), &a);
    capture(chain.run([&] { return failingWork(&clock, 10ms); }), &b);
    capture(chain.run([&] { return timedWork(&clock, &trace, "c", 50ms, 3); }), &c);
    EXPECT_EQ(trace, (std::vector<std::string>{"start a"}));
    clock.advance(100ms);
    EXPECT_EQ(a.value, 1);
    // The 10 ms of b start counting when a ends. Had it started at the request, it would have been
    // done by now.
    EXPECT_FALSE(b.done);
    clock.advance(10ms);
    EXPECT_EQ(b.error, "broken");
    // The start of c within the same clock step shows that the exception of b reached its own
    // caller and did not break the chain.
    EXPECT_EQ(trace, (std::vector<std::string>{"start a", "end a", "start c"}));
    clock.advance(50ms);
    EXPECT_EQ(c.value, 3);
    EXPECT_TRUE(chain.isIdle());
}

TEST(SingleFlight, aSecondCallerJoinsTheRunningFlightAndSharesItsResultOrFailure) {
    FakeClock clock;
    SingleFlight<int> guard;
    std::vector<std::string> trace;
    Outcome<int> first, second, later;
    capture(guard.run([&] { return timedWork(&clock, &trace, "scan", 100ms, 7); }), &first);
    // This function is never called: the caller joins the flight in progress, so neither "again"
    // nor the 8 turns up below.
    capture(guard.run([&] { return timedWork(&clock, &trace, "again", 100ms, 8); }), &second);
    EXPECT_TRUE(guard.isRunning());
    clock.advance(100ms);
    EXPECT_EQ(first.value, 7);
    EXPECT_EQ(second.value, 7);
    EXPECT_EQ(trace, (std::vector<std::string>{"start scan", "end scan"}));
    EXPECT_FALSE(guard.isRunning());

    Outcome<int> failedA, failedB;
    capture(guard.run([&] { return failingWork(&clock, 10ms); }), &failedA);
    // The joiner's own work could not fail, so "broken" in failedB can have come only from the
    // flight it joined.
    capture(guard.run([&] { return timedWork(&clock, &trace, "unused", 10ms, 0); }), &failedB);
    clock.advance(10ms);
    EXPECT_EQ(failedA.error, "broken");
    EXPECT_EQ(failedB.error, "broken");

    // A failed flight must free the guard as a successful one does. Otherwise this call would join
    // the dead flight and never get its 9.
    capture(guard.run([&] { return timedWork(&clock, &trace, "next", 10ms, 9); }), &later);
    clock.advance(10ms);
    EXPECT_EQ(later.value, 9);
}

// State shared by the successive passes of one coalescer. The count of started passes doubles as
// the index into failures.
struct PassScript {
    FakeClock* clock;
    int passes = 0;
    std::vector<bool> failures; // per pass; missing entries succeed
};

QCoro::Task<> scriptedPass(PassScript* script) {
    // The count goes up before the sleep, so passes includes a pass that is still running or that
    // later fails. The first pass gets index 0.
    const size_t index = static_cast<size_t>(script->passes++);
    co_await script->clock->sleep(100ms);
    if (index < script->failures.size() && script->failures[index])
        throw std::runtime_error("pass failed");
}

QCoro::Task<std::string> namedWork(FakeClock* clock) {
    co_await clock->sleep(10ms);
    co_return std::string("a result long enough to live on the heap");
}

// A string on the heap makes a wrong move visible: if the first waiter were given the stored
// result by move, the others would no longer read the full text.
TEST(SingleFlight, everyJoinedCallerGetsTheWholeValue) {
    FakeClock clock;
    SingleFlight<std::string> guard;
    Outcome<std::string> first, second, third;
    capture(guard.run([&] { return namedWork(&clock); }), &first);
    capture(guard.run([&] { return namedWork(&clock); }), &second);
    capture(guard.run([&] { return namedWork(&clock); }), &third);
    clock.advance(10ms);
    EXPECT_EQ(first.value, "a result long enough to live on the heap");
    EXPECT_EQ(second.value, first.value);
    EXPECT_EQ(third.value, first.value);
}

// Returns an optional because that is the gate's result type, in which an empty value means that
// the work was turned away. A negative result asks for an exception after the sleep.
QCoro::Task<std::optional<int>> gatedWork(FakeClock* clock, std::vector<std::string>* trace, std::string name,
                                          std::chrono::milliseconds delay, int result) {
    trace->push_back("start " + name);
    co_await clock->sleep(delay);
    trace->push_back("end " + name);
    if (result < 0)
        throw std::runtime_error("broken");
    co_return result;
}

// With two places and two queue slots, a and b run from 0, c and d wait, and e is refused. Then b
// fails at 50 ms, c runs from 50 to 60, d from 60 to 70, and a ends at 100.
TEST(AdmissionGate, runsUpToItsCapacityQueuesUpToItsLimitAndTurnsTheRestAway) {
    FakeClock clock;
    AdmissionGate gate(2, 2);
    std::vector<std::string> trace;
    const auto work = [&](std::string name, std::chrono::milliseconds delay, int result) {
        // The name, delay and result are captured by value because a queued piece is started after
        // this helper has returned and its parameters are gone.
        return gate.run<int>(
            [&clock, &trace, name, delay, result] { return gatedWork(&clock, &trace, name, delay, result); });
    };
    Outcome<std::optional<int>> a, b, c, d, e;
    capture(work("a", 100ms, 1), &a);
    capture(work("b", 50ms, -1), &b);
    capture(work("c", 10ms, 3), &c);
    capture(work("d", 10ms, 4), &d);
    capture(work("e", 10ms, 5), &e);
    EXPECT_EQ(trace, (std::vector<std::string>{"start a", "start b"}));
    EXPECT_EQ(gate.runningCount(), 2);
    EXPECT_EQ(gate.waitingCount(), 2);
    ASSERT_TRUE(e.done) << "the queue is full: turned away at once";
    // Two layers of optional: the outer one is filled because the task ended without an exception,
    // the inner one is empty because the work never ran.
    EXPECT_EQ(e.value, std::optional<std::optional<int>>(std::optional<int>()));

    // A failing piece frees its place like any other; the first waiter takes it on the next turn.
    clock.advance(50ms);
    EXPECT_EQ(b.error, "broken");
    EXPECT_EQ(gate.runningCount(), 2) << "the place passed to c at once";
    // The waiter resumes from the event loop, so the loop must turn before the clock moves again.
    // Only then has c begun the sleep that the next 10 ms should end.
    QCoreApplication::processEvents();
    EXPECT_EQ(trace.back(), "start c");
    clock.advance(10ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(c.value, std::optional<int>(3));
    EXPECT_EQ(trace.back(), "start d");
    // Moves from 60 to 100 ms, which covers both the end of d at 70 and the end of a at 100.
    clock.advance(40ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(a.value, std::optional<int>(1));
    EXPECT_EQ(d.value, std::optional<int>(4));
    EXPECT_EQ(gate.runningCount(), 0);
    EXPECT_EQ(gate.waitingCount(), 0);
}

TEST(AdmissionGate, aGateThatGoesTurnsItsWaitersAway) {
    FakeClock clock;
    std::vector<std::string> trace;
    Outcome<std::optional<int>> running, waiting;
    {
        // One place and four queue slots, so the second piece waits. The inner block destroys the
        // gate while one piece runs, but the clock and trace that piece uses live outside it.
        AdmissionGate gate(1, 4);
        capture(gate.run<int>([&] { return gatedWork(&clock, &trace, "running", 10ms, 1); }), &running);
        capture(gate.run<int>([&] { return gatedWork(&clock, &trace, "waiting", 10ms, 2); }), &waiting);
    }
    QCoreApplication::processEvents();
    ASSERT_TRUE(waiting.done);
    EXPECT_EQ(waiting.value, std::optional<std::optional<int>>(std::optional<int>()));
    clock.advance(10ms);
    EXPECT_EQ(running.value, std::optional<int>(1)) << "work already running finishes";
    EXPECT_EQ(trace, (std::vector<std::string>{"start running", "end running"}));
}

// Pass one runs from 0 to 100 ms and three requests arrive at 50. They share a second pass from
// 100 to 200, which gives two passes for four requests.
TEST(Coalescer, requestsDuringAPassGiveExactlyOneMorePass) {
    FakeClock clock;
    PassScript script{&clock, 0, {}};
    Coalescer restart([&] { return scriptedPass(&script); });
    Outcome<Unit> first, second, third, fourth;
    captureVoid(restart.request(), &first);
    clock.advance(50ms);
    captureVoid(restart.request(), &second);
    captureVoid(restart.request(), &third);
    captureVoid(restart.request(), &fourth);
    clock.advance(50ms);
    EXPECT_TRUE(first.done);
    // Pass one began before this request was made, so its end may not answer it: the work could
    // have missed what the caller had just changed.
    EXPECT_FALSE(second.done);
    clock.advance(100ms);
    EXPECT_TRUE(second.done && third.done && fourth.done);
    EXPECT_EQ(script.passes, 2);
    EXPECT_FALSE(restart.isRunning());
}

TEST(Coalescer, aFailedPassWithANewerRequestRetriesSilentlyElseFailsEveryWaiter) {
    FakeClock clock;
    // One entry per pass: the first fails and is retried, the second serves early and newer, the
    // third serves a, and the fourth fails b and c.
    PassScript script{&clock, 0, {true, false, false, true}};
    Coalescer restart([&] { return scriptedPass(&script); });
    Outcome<Unit> early, newer;
    captureVoid(restart.request(), &early);
    clock.advance(10ms);
    captureVoid(restart.request(), &newer);
    clock.advance(90ms); // pass 1 fails, a newer request exists: retried without a word
    EXPECT_FALSE(early.done);
    clock.advance(100ms);
    EXPECT_TRUE(early.value && newer.value);
    EXPECT_EQ(script.passes, 2);

    Outcome<Unit> a, b, c;
    captureVoid(restart.request(), &a);
    clock.advance(10ms);
    captureVoid(restart.request(), &b);
    captureVoid(restart.request(), &c);
    clock.advance(90ms);
    EXPECT_TRUE(a.value.has_value());
    clock.advance(100ms); // pass 4 fails and nothing newer came: both of its waiters fail
    EXPECT_EQ(b.error, "pass failed");
    EXPECT_EQ(c.error, "pass failed");
    EXPECT_EQ(script.passes, 4);
}

// As when a save's waiter drops the last hold on the notifier that owns the coalescer.
TEST(Coalescer, aWaiterThatDestroysItOnItsWakeEndsThePassLoopWithoutTouchingIt) {
    FakeClock clock;
    PassScript script{&clock, 0, {}};
    auto restart = std::make_unique<Coalescer>([&] { return scriptedPass(&script); });
    bool woken = false;
    // The pointer and flag are parameters, not captures, because the lambda object dies at the end
    // of this statement while the coroutine is still suspended. Parameters are kept in the
    // coroutine's frame.
    QCoro::Task<> waiting = [](std::unique_ptr<Coalescer>& owner, bool* woken) -> QCoro::Task<> {
        co_await owner->request();
        // Destroys the coalescer from inside the wake it gave. If its loop read a member after
        // this, it would read freed memory.
        owner.reset();
        *woken = true;
    }(restart, &woken);
    clock.advance(100ms);
    EXPECT_TRUE(woken);
    EXPECT_EQ(restart, nullptr);
    EXPECT_EQ(script.passes, 1);
}

// As when the notifier that owns the coalescer goes while it saves: nobody may be left waiting for ever.
TEST(Coalescer, destroyedDuringAPassItAnswersTheServedRequestsWithThePassAndFailsTheLaterOnes) {
    FakeClock clock;
    PassScript script{&clock, 0, {}};
    auto restart = std::make_unique<Coalescer>([&] { return scriptedPass(&script); });
    Outcome<Unit> served, later;
    captureVoid(restart->request(), &served);
    clock.advance(50ms);
    captureVoid(restart->request(), &later);
    // At 50 ms a pass is running for served, while later still waits for a pass that will now
    // never start.
    restart.reset();
    EXPECT_FALSE(served.done);
    clock.advance(50ms);
    EXPECT_TRUE(served.value.has_value());
    EXPECT_EQ(later.error, "Ended before a pass could serve the request");
    // Leaves ample time for another pass to show up, so the count below proves that the failed
    // request did not start one.
    clock.advance(1s);
    EXPECT_EQ(script.passes, 1);
}

// A waiter that asks again and then lets go of the coalescer gets an answer to its second request too.
TEST(Coalescer, aRequestMadeByAWaiterThatThenDestroysItFails) {
    FakeClock clock;
    PassScript script{&clock, 0, {}};
    auto restart = std::make_unique<Coalescer>([&] { return scriptedPass(&script); });
    Outcome<Unit> again;
    QCoro::Task<> waiting = [](std::unique_ptr<Coalescer>& owner, Outcome<Unit>* again) -> QCoro::Task<> {
        co_await owner->request();
        // The capture runs up to its first suspension at once, so the second request is registered
        // before the next line destroys the coalescer.
        captureVoid(owner->request(), again);
        owner.reset();
    }(restart, &again);
    clock.advance(100ms);
    EXPECT_EQ(restart, nullptr);
    EXPECT_EQ(again.error, "Ended before a pass could serve the request");
    EXPECT_EQ(script.passes, 1);
}

// The trigger at 300 ms restarts the 400 ms pause and moves the run from 400 to 700. Hence there
// is no run at 600 and one at 700, and the cancelled third trigger adds none.
TEST(Debouncer, runsOnceAfterTheTriggersPause) {
    FakeClock clock;
    int runs = 0;
    Debouncer debounce(clock, 400ms, [&] { ++runs; });
    debounce.trigger();
    clock.advance(300ms);
    debounce.trigger();
    clock.advance(300ms);
    EXPECT_EQ(runs, 0);
    clock.advance(100ms);
    EXPECT_EQ(runs, 1);
    debounce.trigger();
    debounce.cancel();
    clock.advance(1s);
    EXPECT_EQ(runs, 1);
}

QCoro::Task<> throwsAfter(FakeClock* clock) {
    co_await clock->sleep(5ms);
    throw std::runtime_error("socket closed");
}

TEST(EventBoundary, logsWhatTheCoroutineThrowsAsAWarning) {
    FakeClock clock;
    std::vector<LogRecord> records;
    // The listener writes into a local vector, so it must be removed from the shared root hub
    // before the test returns.
    const int handle = LogHub::root().listen([&](const LogRecord& r) { records.push_back(r); });
    // Nobody awaits this coroutine, so its exception has to end up in the log: the given text
    // becomes the message and the exception's text becomes the error.
    runGuarded(throwsAfter(&clock), Logger(QStringLiteral("Server")), QStringLiteral("Route failed"));
    clock.advance(5ms);
    LogHub::root().unlisten(handle);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, LogLevel::Warning);
    EXPECT_EQ(records[0].loggerName, QStringLiteral("Server"));
    EXPECT_EQ(records[0].message, QStringLiteral("Route failed"));
    EXPECT_EQ(records[0].error, QStringLiteral("socket closed"));
}

} // namespace
