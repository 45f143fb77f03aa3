#pragma once

#include "bench/first_photo/RunQueueWait.h"
#include "core/logging/LogHub.h"
#include "gallery/fixtures/SessionWorld.h"
#include "gallery/session/FetchedPictureDecoder.h"
#include "support/FakeSessionStartPage.h"
#include "support/WaitFor.h"

#include <QElapsedTimer>
#include <QImage>
#include <cstdio>
#include <mutex>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>
#include <stdexcept>
#include <vector>

// What a show's start went through, in milliseconds from the source's start call.
struct FirstPhotoTimes {
    // The start call returned: the source's remote control is open.
    double startReturnedMs = 0;
    // The display accepted: its incoming session is published.
    double acceptedMs = 0;
    // The display's player is open and the first item of the show is known.
    double playerOpenMs = 0;
    // The first item's display rendition is fetched.
    double fetchedMs = 0;
    // And decoded: the first photo.
    double decodedMs = 0;
    qint64 fetchedBytes = 0;
    // How long the process's threads waited for a core from the start call to the decoded photo.
    double waitedMs = 0;

    // The session, for the floor's transfer of the same picture.
    QString sessionId;
    QString token;
    QString assetId;

    // The sessions' traces and in-app lines as they came, with the milliseconds they came at.
    struct Line {
        double ms = 0;
        QString text;
    };
    std::vector<Line> lines;

    // When the first line that begins with "[Gallery] " and `start` came; -1 when none did.
    double lineMs(const QString& start) const {
        for (const Line& line : lines)
            if (line.text.startsWith(QStringLiteral("[Gallery] ") + start))
                return line.ms;
        return -1;
    }
};

// From the source's start of a show towards the display to the display's first decoded picture: once
// the display's player is open and the first item of its play order is known, that item's display
// rendition at the display's edge is fetched and decoded, as the player does.
class FirstPhotoPath {
public:
    explicit FirstPhotoPath(SessionWorld& world)
        : world_(world) {}

    FirstPhotoTimes run(const Device& display, const QList<GalleryItem>& items) {
        FirstPhotoTimes times;
        QElapsedTimer timer;
        std::mutex linesMutex;
        const int listening = LogHub::root().listen([&](const LogRecord& record) {
            if (!record.message.startsWith(QStringLiteral("[Gallery] ")))
                return;
            const std::lock_guard lock(linesMutex);
            times.lines.push_back({static_cast<double>(timer.nsecsElapsed()) / 1e6, record.message});
        });
        const double waitedBefore = runQueueWaitMs();
        timer.start();
        QCoro::Task<> path = firstPhoto(&times, &timer, display, items);
        try {
            test::waitFor(std::move(path));
        } catch (...) {
            LogHub::root().unlisten(listening);
            // What the sessions said up to the failure, to tell where the start went wrong.
            for (const FirstPhotoTimes::Line& line : times.lines)
                std::fprintf(stderr, "%9.1f  %s\n", line.ms, qPrintable(line.text));
            throw;
        }
        times.waitedMs = runQueueWaitMs() - waitedBefore;
        LogHub::root().unlisten(listening);
        return times;
    }

private:
    static double at(const QElapsedTimer* timer) { return static_cast<double>(timer->nsecsElapsed()) / 1e6; }

    QCoro::Task<> firstPhoto(FirstPhotoTimes* times, const QElapsedTimer* timer, Device display,
                             QList<GalleryItem> items) {
        GallerySessionController& source = world_.source.controller();
        GallerySessionController& shown = world_.display.controller();
        const auto startPage = std::make_shared<FakeSessionStartPage>();
        QCoro::Task<> starting = source.startOutgoingSession(startPage, items, display);
        co_await std::move(starting);
        times->startReturnedMs = at(timer);

        while (!shown.state().incoming) {
            if (!source.state().outgoing)
                throw std::runtime_error("the start failed: " + startPage->errors.join(' ').toStdString());
            // Looked at again now and then too: a start that failed changes nothing on the display.
            co_await qCoro(&shown, &Notifier::changed, std::chrono::milliseconds(100));
        }
        times->acceptedMs = at(timer);
        // The player is pushed right after the acceptance, on the next turn of the event loop.
        while (!world_.display.pages->pushed.contains(SessionPages::Page::remotePlayer)) {
            if (!shown.state().incoming)
                throw std::runtime_error("the display ended the session before its player opened");
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        }
        const IncomingGallerySession& incoming = *shown.state().incoming;
        const PresentationState& state = incoming.state;
        const int first = state.shuffle ? state.shuffleOrder.value(state.currentIndex) : state.currentIndex;
        if (first < 0 || first >= incoming.items.size())
            throw std::runtime_error("the display does not know its first item");
        times->assetId = incoming.items[first].id;
        times->sessionId = incoming.sessionId;
        times->token = incoming.token;
        times->playerOpenMs = at(timer);

        QCoro::Task<std::optional<QByteArray>> fetching =
            shown.fetchSessionAsset(times->assetId, GalleryAssetVariant::Display, shown.displayEdge());
        const std::optional<QByteArray> bytes = co_await std::move(fetching);
        times->fetchedMs = at(timer);
        if (!bytes || bytes->isEmpty())
            throw std::runtime_error("the display could not fetch its first photo");
        times->fetchedBytes = bytes->size();
        const std::optional<QImage> picture = FetchedPictureDecoder::decode(*bytes);
        times->decodedMs = at(timer);
        if (!picture)
            throw std::runtime_error("the display could not decode its first photo");
    }

    SessionWorld& world_;
};
