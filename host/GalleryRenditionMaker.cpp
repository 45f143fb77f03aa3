#include "host/GalleryRenditionMaker.h"

#include "host/GalleryRendition.h"
#include "host/GalleryRenditionError.h"
#include "host/GalleryRenditionPlan.h"

#include <QImageReader>
#include <QThread>
#include <algorithm>

namespace {

const QString renditionFailed = QStringLiteral("rendition-failed");

ChannelReply renditionReply(const QString& path, qint64 maxEdge, qint64 quality) {
    try {
        return ChannelReply::success(createGalleryRendition(path, maxEdge, quality));
    } catch (const GalleryRenditionError& error) {
        return ChannelReply::error(renditionFailed, error.description());
    } catch (...) {
        // Anything else (an allocation refused for a huge picture) must not leave the worker.
        return ChannelReply::error(
            renditionFailed, GalleryRenditionError::describe(GalleryRenditionError::Case::decodeFailed));
    }
}

} // namespace

GalleryRenditionMaker::GalleryRenditionMaker(int threads, int waitingLimit, QObject* parent)
    : QObject(parent)
    , waitingLimit_(std::max(0, waitingLimit)) {
    pool_.setMaxThreadCount(std::clamp(threads, 2, 4));
    // Idle workers end once a show has stopped asking, and with them the buffers they keep.
    pool_.setExpiryTimeout(idleThreadExpiryMs);
    // A global setting of Qt's image reader, made here on the main thread before any decode runs:
    // Qt's default of 128 MB is too small for a full-size decode of the largest source accepted.
    QImageReader::setAllocationLimit(
        std::max(QImageReader::allocationLimit(), renditionAllocationLimitMegabytes));
}

GalleryRenditionMaker::~GalleryRenditionMaker() {
    pool_.clear();
    pool_.waitForDone();
}

int GalleryRenditionMaker::defaultThreadCount() {
    return std::clamp(QThread::idealThreadCount(), 2, 4);
}

QString GalleryRenditionMaker::queueFullMessage() {
    return QStringLiteral("Too many renditions are waiting.");
}

void GalleryRenditionMaker::make(QString path, qint64 maxEdge, qint64 quality, Reply reply) {
    if (inFlight_ >= pool_.maxThreadCount() + waitingLimit_) {
        const ChannelReply refused = ChannelReply::error(renditionFailed, queueFullMessage());
        QMetaObject::invokeMethod(
            this, [reply = std::move(reply), refused] { reply(refused); }, Qt::QueuedConnection);
        return;
    }
    ++inFlight_;
    pool_.start([this, path = std::move(path), maxEdge, quality, reply = std::move(reply)]() mutable {
        ChannelReply result = renditionReply(path, maxEdge, quality);
        QMetaObject::invokeMethod(
            this, [this, reply = std::move(reply), result = std::move(result)] { finish(reply, result); },
            Qt::QueuedConnection);
    });
}

void GalleryRenditionMaker::finish(const Reply& reply, const ChannelReply& result) {
    --inFlight_;
    reply(result);
}
