#include "ui/gallery/GalleryImageDelivery.h"

#include <QMutexLocker>
#include <QQuickImageResponse>

GalleryImageDelivery::GalleryImageDelivery(QQuickImageResponse* response)
    : response_(response) {}

void GalleryImageDelivery::deliver(QImage image) {
    const QMutexLocker lock(&mutex_);
    if (finished_)
        return;
    image_ = std::move(image);
    finish();
}

void GalleryImageDelivery::fail(QString error) {
    const QMutexLocker lock(&mutex_);
    if (finished_)
        return;
    error_ = std::move(error);
    finish();
}

void GalleryImageDelivery::cancel() {
    std::function<void()> action;
    QQuickImageResponse* endingNow = nullptr;
    {
        const QMutexLocker lock(&mutex_);
        if (cancelled_)
            return;
        cancelled_ = true;
        action = std::exchange(whenCancelled_, {});
        if (!finished_) {
            error_ = QStringLiteral("The picture is no longer wanted");
            finished_ = true;
            endingNow = response_;
        }
    }
    // A cancelled response still finishes, so that the engine lets go of it, and at once: the engine
    // cancels what is left on the last turn of its thread as it goes, and a finish posted behind that
    // turn is never seen, which leaves the response for good. Outside the lock, since the engine reads
    // the response's error on finishing; the engine deletes the response only on this thread, after this.
    if (endingNow)
        emit endingNow->finished();
    if (action)
        action();
}

void GalleryImageDelivery::detach() {
    const QMutexLocker lock(&mutex_);
    cancelled_ = true;
    whenCancelled_ = {};
    response_ = nullptr;
}

bool GalleryImageDelivery::whenCancelled(std::function<void()> action) {
    const QMutexLocker lock(&mutex_);
    if (cancelled_)
        return false;
    whenCancelled_ = std::move(action);
    return true;
}

bool GalleryImageDelivery::wanted() const {
    const QMutexLocker lock(&mutex_);
    return !cancelled_;
}

QImage GalleryImageDelivery::image() const {
    const QMutexLocker lock(&mutex_);
    return image_;
}

QString GalleryImageDelivery::error() const {
    const QMutexLocker lock(&mutex_);
    return error_;
}

// A make's end, on the UI thread: under the lock, so that the response cannot go while its end is
// posted; posted to the response's own thread, the engine's, and dropped with the response should the
// engine delete it first.
void GalleryImageDelivery::finish() {
    finished_ = true;
    if (!response_)
        return;
    QQuickImageResponse* response = response_;
    QMetaObject::invokeMethod(
        response, [response] { emit response->finished(); }, Qt::QueuedConnection);
}
