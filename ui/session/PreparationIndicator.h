#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

class Clock;
class ClockTimer;

// Whether the remote control shows the preparation's progress: only once a session has prepared for
// half a second, so that a quick preparation shows nothing but the page. Each new session waits anew.
class PreparationIndicator : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds delay{500};

    struct Dependencies {
        std::shared_ptr<Clock> clock;
    };

    explicit PreparationIndicator(Dependencies dependencies, QObject* parent = nullptr);
    ~PreparationIndicator() override;

    // The outgoing session's id and whether it prepares; none without one.
    void follow(const std::optional<QString>& sessionId, bool preparing);
    bool visible() const { return visible_; }

signals:
    void visibleChanged();

private:
    void setVisible(bool visible);

    std::unique_ptr<ClockTimer> timer_;
    std::optional<QString> sessionId_;
    bool preparing_ = false;
    bool visible_ = false;
};
