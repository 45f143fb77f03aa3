#pragma once

#include <QImage>
#include <QMutex>
#include <QString>
#include <functional>

class QQuickImageResponse;

// Where a make hands its picture to one response. The engine makes a response on its image thread and
// deletes it there, whenever it likes after a cancel or a finish, while the make runs on the UI
// thread; the two meet only here, under one lock, so that a picture that arrives late reaches no
// deleted response.
class GalleryImageDelivery {
public:
    explicit GalleryImageDelivery(QQuickImageResponse* response);

    // Ends the response with the picture, or with the error; only the first end counts.
    void deliver(QImage image);
    void fail(QString error);

    // The engine no longer wants the picture (it cancels on the response's own thread): the response
    // ends within the call, and `whenCancelled` runs.
    void cancel();
    // The response is gone; nothing reaches it any more.
    void detach();
    // Runs `action` (on the cancelling thread) when the response is cancelled later; false, and no
    // action kept, when it is cancelled already.
    bool whenCancelled(std::function<void()> action);
    bool wanted() const;

    QImage image() const;
    QString error() const;

private:
    void finish();

    mutable QMutex mutex_;
    QQuickImageResponse* response_;
    bool cancelled_ = false;
    bool finished_ = false;
    std::function<void()> whenCancelled_;
    QImage image_;
    QString error_;
};
