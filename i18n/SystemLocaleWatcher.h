#pragma once

#include <QObject>

// Reports that the system's preferred languages may have changed, once per burst of locale-change events.
// Installed as an event filter on the application, it sees the events of every window.
class SystemLocaleWatcher : public QObject {
    Q_OBJECT

public:
    explicit SystemLocaleWatcher(QObject* parent = nullptr);

Q_SIGNALS:
    void systemLocalesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool reportPending_ = false;
};
