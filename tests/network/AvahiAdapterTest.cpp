/*
 * Drives the Qt-backed AvahiPoll table through its C function pointers, and feeds the browser
 * hand-made sightings, so that both are tested without an Avahi daemon. In the poll tests a local
 * probe travels as userdata: the callback records its calls there, and spinUntil runs the event
 * loop until the probe shows the expected state. Probes and pipes therefore have to outlive the
 * watches and timeouts that refer to them. The connection tests point the system bus address at a
 * path that does not exist before they construct the connection.
 */
#include "network/mdns/AvahiBrowser.h"
#include "network/mdns/AvahiClientConnection.h"
#include "network/mdns/QtAvahiPoll.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/time.h>
#include <unistd.h>

namespace {

// Runs the event loop until `done` holds or a generous guard passes (the guard only ends a hang).
template <class Predicate> bool spinUntil(Predicate done) {
    // The predicate is asked once before the loop starts, then on each tick of a zero-interval
    // timer, so it is evaluated between other events and should be cheap and free of side effects.
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(20'000);
    QTimer poll;
    // Passing the loop as context ties the connection to its lifetime. The lambda may capture by
    // reference because exec() runs inside this very frame.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(0);
    if (!done())
        loop.exec();
    // Asked again because the guard may have ended the loop; false tells the caller that the time
    // ran out.
    return done();
}

struct Pipe {
    Pipe() { EXPECT_EQ(::pipe(fds), 0); }
    ~Pipe() {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    // If pipe() fails, the expectation does not stop the test and the destructor still runs; with
    // -1 it then closes an invalid descriptor instead of descriptor 0.
    int fds[2] = {-1, -1};
};

struct WatchProbe {
    const AvahiPoll* api = nullptr;
    int calls = 0;
    AvahiWatchEvent seen = static_cast<AvahiWatchEvent>(0);
    bool freeInCallback = false;
};

void onWatch(AvahiWatch* watch, int fd, AvahiWatchEvent event, void* userdata) {
    auto* probe = static_cast<WatchProbe*>(userdata);
    ++probe->calls;
    // The events reported by the getter during the callback have to match those passed as an
    // argument.
    probe->seen = probe->api->watch_get_events(watch);
    EXPECT_EQ(probe->seen, event);
    char byte = 0;
    // Taking the byte out makes the descriptor unreadable again. Left in, it would keep the watch
    // ready, and the exact call counts of the test would not hold.
    EXPECT_EQ(::read(fd, &byte, 1), 1);
    // Freeing comes last, as the watch must not be touched afterwards.
    if (probe->freeInCallback)
        probe->api->watch_free(watch);
}

TEST(QtAvahiPoll, deliversReadinessOfAWatchedDescriptorUntilTheWatchIsQuietedOrFreed) {
    QtAvahiPoll poll;
    Pipe pipe;
    WatchProbe probe{poll.api()};
    AvahiWatch* watch = poll.api()->watch_new(poll.api(), pipe.fds[0], AVAHI_WATCH_IN, &onWatch, &probe);
    ASSERT_EQ(::write(pipe.fds[1], "a", 1), 1);
    ASSERT_TRUE(spinUntil([&] { return probe.calls == 1; }));
    EXPECT_EQ(probe.seen, AVAHI_WATCH_IN);

    // No events asked for: a waiting byte stays unread.
    poll.api()->watch_update(watch, static_cast<AvahiWatchEvent>(0));
    ASSERT_EQ(::write(pipe.fds[1], "b", 1), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(probe.calls, 1);

    // Freed from inside its own callback, the watch is never called again.
    probe.freeInCallback = true;
    // The unread "b" still waits in the pipe, so asking for input again is enough to bring the
    // second call.
    poll.api()->watch_update(watch, AVAHI_WATCH_IN);
    ASSERT_TRUE(spinUntil([&] { return probe.calls == 2; }));
    // With "c" waiting, a watch that was still active would be called a third time.
    ASSERT_EQ(::write(pipe.fds[1], "c", 1), 1);
    QCoreApplication::processEvents();
    // processEvents() does not by itself carry out deferred deletions requested at this loop
    // level, so they are flushed by hand; the pass after it shows that nothing is called once they
    // are done.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(probe.calls, 2);
}

TEST(QtAvahiPoll, reportsWritability) {
    QtAvahiPoll poll;
    Pipe pipe;
    struct Probe {
        const AvahiPoll* api;
        AvahiWatchEvent seen;
    } probe{poll.api(), static_cast<AvahiWatchEvent>(0)};
    // The write end of an empty pipe is writable from the start, so nothing has to be written to
    // trigger this watch. The lambda captures nothing and can thus serve as a C callback.
    AvahiWatch* watch = poll.api()->watch_new(
        poll.api(), pipe.fds[1], AVAHI_WATCH_OUT,
        [](AvahiWatch* w, int, AvahiWatchEvent event, void* userdata) {
            auto* p = static_cast<Probe*>(userdata);
            p->seen = event;
            // The pipe stays writable, so without quieting the watch here it would be called again
            // on later passes of the loop.
            p->api->watch_update(w, static_cast<AvahiWatchEvent>(0));
        },
        &probe);
    ASSERT_TRUE(spinUntil([&] { return probe.seen == AVAHI_WATCH_OUT; }));
    poll.api()->watch_free(watch);
}

struct TimeoutProbe {
    const AvahiPoll* api = nullptr;
    int calls = 0;
    bool rearm = false;
    bool freeInCallback = false;
};

timeval nowPlus(int milliseconds) {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    // Microseconds beyond a full second are carried over: 900,000 plus 200 ms gives 1,100,000,
    // which becomes one more second and 100,000 microseconds.
    tv.tv_usec += milliseconds * 1000;
    tv.tv_sec += tv.tv_usec / 1'000'000;
    tv.tv_usec %= 1'000'000;
    return tv;
}

void onTimeout(AvahiTimeout* timeout, void* userdata) {
    auto* probe = static_cast<TimeoutProbe*>(userdata);
    ++probe->calls;
    if (probe->rearm) {
        // Cleared before rearming, so the second call takes neither branch and the sequence ends
        // at two calls.
        probe->rearm = false;
        const timeval due = nowPlus(0);
        probe->api->timeout_update(timeout, &due);
    } else if (probe->freeInCallback) {
        probe->api->timeout_free(timeout);
    }
}

TEST(QtAvahiPoll, firesATimeoutOnceAtItsAbsoluteTimeAndAgainWhenRearmedFromItsCallback) {
    QtAvahiPoll poll;
    TimeoutProbe probe{poll.api()};
    probe.rearm = true;
    // The time is an absolute moment, one second ago, so the timeout is due as soon as the loop
    // runs.
    const timeval past = nowPlus(-1000);
    AvahiTimeout* timeout = poll.api()->timeout_new(poll.api(), &past, &onTimeout, &probe);
    ASSERT_TRUE(spinUntil([&] { return probe.calls == 2; }));
    // One more pass gives a timeout that wrongly repeats the chance to show a third call.
    QCoreApplication::processEvents();
    EXPECT_EQ(probe.calls, 2);
    poll.api()->timeout_free(timeout);
}

TEST(QtAvahiPoll, aDisabledTimeoutDoesNotFireAndOneFreedInItsCallbackIsGone) {
    QtAvahiPoll poll;
    TimeoutProbe quiet{poll.api()};
    const timeval due = nowPlus(0);
    AvahiTimeout* disabled = poll.api()->timeout_new(poll.api(), &due, &onTimeout, &quiet);
    // A null time disables the timeout. This happens before the loop has run, so it cannot have
    // fired yet.
    poll.api()->timeout_update(disabled, nullptr);
    TimeoutProbe freed{poll.api()};
    freed.freeInCallback = true;
    // The handle is not kept because the callback frees it. This timeout shares its due time with
    // the disabled one, so its firing shows that the loop has reached that moment.
    poll.api()->timeout_new(poll.api(), &due, &onTimeout, &freed);
    ASSERT_TRUE(spinUntil([&] { return freed.calls == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(quiet.calls, 0);
    poll.api()->timeout_free(disabled);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(AvahiBrowser, reportsAServiceOnceAcrossInterfacesAndProtocolsAndLostOnlyWhenItsLastSightingGoes) {
    // Without a system bus the connection has no client; the counting needs none, and no daemon of this
    // machine is reached.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/vistrela-test-bus");
    AvahiClientConnection connection;
    qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    AvahiBrowser browser(connection, QStringLiteral("_vorelt-vistrela._tcp"));
    QSignalSpy found(&browser, &DnsSdBrowser::found);
    QSignalSpy lost(&browser, &DnsSdBrowser::lost);
    const QString type = QStringLiteral("_vorelt-vistrela._tcp");
    const QString domain = QStringLiteral("local");
    using S = AvahiBrowser::Sighting;
    // Interface and protocol together identify a sighting: "Peer" is seen at (2, 0), (3, 0) and
    // (2, 1) but found once, and "Other" accounts for the second signal.
    browser.onSighting(S::Appeared, 2, 0, QStringLiteral("Peer"), type, domain);
    browser.onSighting(S::Appeared, 3, 0, QStringLiteral("Peer"), type, domain);
    browser.onSighting(S::Appeared, 2, 1, QStringLiteral("Peer"), type, domain);
    browser.onSighting(S::Appeared, 2, 0, QStringLiteral("Other"), type, domain);
    ASSERT_EQ(found.count(), 2);
    EXPECT_EQ(found.at(0).at(0).value<DnsSdService>().name, QStringLiteral("Peer"));

    browser.onSighting(S::Disappeared, 2, 0, QStringLiteral("Peer"), type, domain);
    // The repeated removal of (2, 0) must not count twice. A bare counter would fall from three to
    // zero after these three calls and report the loss while (2, 1) is still there.
    browser.onSighting(S::Disappeared, 2, 0, QStringLiteral("Peer"), type, domain);
    browser.onSighting(S::Disappeared, 3, 0, QStringLiteral("Peer"), type, domain);
    EXPECT_EQ(lost.count(), 0);
    browser.onSighting(S::Disappeared, 2, 1, QStringLiteral("Peer"), type, domain);
    ASSERT_EQ(lost.count(), 1);
    EXPECT_EQ(lost.at(0).at(0).value<DnsSdService>().name, QStringLiteral("Peer"));

    // Seen again after it was lost: found again.
    browser.onSighting(S::Appeared, 3, 0, QStringLiteral("Peer"), type, domain);
    // Three in all: "Peer", "Other" and "Peer" once more.
    EXPECT_EQ(found.count(), 3);
    // A removal of something never seen is ignored.
    browser.onSighting(S::Disappeared, 9, 0, QStringLiteral("Ghost"), type, domain);
    EXPECT_EQ(lost.count(), 1);
}

TEST(AvahiClientConnection, withoutASystemBusReportsDnsSdUnavailableWithAReason) {
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/vistrela-test-bus");
    AvahiClientConnection connection;
    // A failed connection is an ordinary state and not an exception: the object exists, hands out
    // a null client and can say why.
    EXPECT_EQ(connection.usableClient(), nullptr);
    EXPECT_FALSE(connection.isUsable());
    EXPECT_FALSE(connection.unavailableReason().isEmpty());
    qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

} // namespace
