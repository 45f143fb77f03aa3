#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>
#include <QTimer>

// The operating system's sleep, wake and quit notifications from logind, as the event texts App knows:
// PrepareForSleep(true) is "sleep", PrepareForSleep(false) "woke_up", PrepareForShutdown(true)
// "terminate_app". While the program runs it holds a delay inhibitor, so that the exit announcement
// leaves before the computer sleeps; it is let go once App has handled "sleep" (or after a bound, or at
// once while App does not listen yet) and taken again on wake. Without logind the program runs on, with
// one log line.
class SystemEventSource : public QObject {
    Q_OBJECT
public:
    static constexpr int sleepGraceMilliseconds = 3000;

    explicit SystemEventSource(QDBusConnection bus, QObject* parent = nullptr);
    ~SystemEventSource() override;

    bool holdsInhibitor() const { return inhibitor_.isValid(); }

signals:
    void eventDelivered(const QString& event);

public slots:
    void onPrepareForSleep(bool start);
    void onPrepareForShutdown(bool start);

private:
    void deliver(const QString& event);
    void takeInhibitor();
    void releaseInhibitor();

    QDBusConnection bus_;
    QDBusUnixFileDescriptor inhibitor_;
    QTimer sleepGrace_;
};
