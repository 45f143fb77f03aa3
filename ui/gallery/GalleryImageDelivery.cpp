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
    {
        const QMutexLocker lock(&mutex_);
        if (cancelled_)
            return;
        cancelled_ = true;
        action = std::exchange(whenCancelled_, {});
        // A cancelled response still finishes, so that the engine lets go of it.
        if (!finished_) {
            error_ = QStringLiteral("The picture is no longer wanted");
            finish();
        }
    }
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

// Under the lock, so that the response cannot go while its end is posted; posted to the response's own
// thread, so that a cancel the engine makes never re-enters the engine, and dropped with the response
// should the engine delete it first.
void GalleryImageDelivery::finish() {
    finished_ = true;
    if (!response_)
        return;
    QQuickImageResponse* response = response_;
    QMetaObject::invokeMethod(
        response, [response] { emit response->finished(); }, Qt::QueuedConnection);
}
