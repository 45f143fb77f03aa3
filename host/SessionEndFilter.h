#pragma once

#include <QObject>

class QEvent;

// The end of the desktop session as the program must take it. The session manager first asks every
// program to save its data, also at a mere checkpoint and for a logout that is then cancelled: that
// request ends nothing. Only when the session really ends does it tell the program to go, which Qt
// turns into a quit event for the application: this filter, installed on the application, holds that
// event back and reports it, so that the program ends its shows and leaves by its own exit. The program's
// own ending does not pass through here: it leaves the event loop without a quit event.
class SessionEndFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void sessionEnding();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
