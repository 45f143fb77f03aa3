#include "network/server/TlsListener.h"

#include <QChildEvent>
#include <QMetaObject>

void TlsListener::childEvent(QChildEvent* event) {
    QSslServer::childEvent(event);
    if (event->type() != QEvent::ChildRemoved || resumeQueued_)
        return;
    // The child is inside its destructor here, and the listener forgets its handshake in a slot of the
    // same destruction; the next turn of the event loop sees the count without it. A burst of a thousand
    // departures resumes once.
    resumeQueued_ = true;
    QMetaObject::invokeMethod(this, &TlsListener::resumeIfListening, Qt::QueuedConnection);
}

void TlsListener::resumeIfListening() {
    resumeQueued_ = false;
    if (isListening())
        resumeAccepting();
}
