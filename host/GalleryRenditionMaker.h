#pragma once

#include "core/channel/ChannelReply.h"

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <functional>

// Makes renditions on a small pool of its own and answers each one on the thread it lives on (the main
// thread). The pool and its queue are bounded, so a display asking for many pictures at once cannot
// start any number of full-size decodes: beyond the queue a request is answered at once with an error,
// and App makes that rendition with its own encoder.
class GalleryRenditionMaker : public QObject {
    Q_OBJECT
public:
    using Reply = std::function<void(ChannelReply)>;

    static constexpr int defaultWaitingLimit = 64;
    // How long an idle worker, with the buffers it keeps, waits for the next rendition: three times the
    // longest slide interval, so that a running show, which asks for its next pictures at least once a
    // slide, never meets a cold worker, while the buffers go soon after the show.
    static constexpr int idleThreadExpiryMs = 180'000;

    // `threads` is kept within 2..4.
    explicit GalleryRenditionMaker(int threads = defaultThreadCount(), int waitingLimit = defaultWaitingLimit,
                                   QObject* parent = nullptr);
    // Drops what has not started and waits for what runs; their replies are never sent.
    ~GalleryRenditionMaker() override;

    // Replies later with the JPEG bytes, or "rendition-failed" with the reason.
    void make(QString path, qint64 maxEdge, qint64 quality, Reply reply);

    int threadCount() const { return pool_.maxThreadCount(); }
    // Renditions accepted and not yet answered.
    int inFlight() const { return inFlight_; }

    static int defaultThreadCount();
    static QString queueFullMessage();

private:
    void finish(const Reply& reply, const ChannelReply& result);

    int waitingLimit_;
    int inFlight_ = 0;
    // Last, so that it is the first to go and no worker outlives the members it reports to.
    QThreadPool pool_;
};
