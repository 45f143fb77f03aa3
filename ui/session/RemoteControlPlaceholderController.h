#pragma once

#include "gallery/session/OutgoingGallerySession.h"
#include "ui/session/SessionPageController.h"

class SnackBars;

// The page that stands in for the remote control while this installation sends a show: the display,
// how its preparation goes and then whether it answers, with a way back that ends the show there.
class RemoteControlPlaceholderController : public SessionPageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made for each outgoing session")
    Q_PROPERTY(QString displayName READ displayName NOTIFY sessionChanged)
    // Preparing and not failed: the progress shows.
    Q_PROPERTY(bool preparing READ preparing NOTIFY sessionChanged)
    // The availability check's share done, 0 .. 1; negative while there is nothing to count.
    Q_PROPERTY(double progress READ progress NOTIFY sessionChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY sessionChanged)
    // Why the preparation failed; empty otherwise.
    Q_PROPERTY(QString errorText READ errorText NOTIFY sessionChanged)
    // "Preparing photos…" while preparing, then the display's state: "position / count • status".
    Q_PROPERTY(QString statusText READ statusText NOTIFY sessionChanged)
    // Whether the display takes commands; the status shows in the accent colour then.
    Q_PROPERTY(bool controlAvailable READ controlAvailable NOTIFY sessionChanged)

public:
    struct Dependencies {
        SessionPageController::Dependencies page;
        // Tells the user when the display could not be told that the show ended.
        std::shared_ptr<SnackBars> snackBars;
    };

    explicit RemoteControlPlaceholderController(Dependencies dependencies, QObject* parent = nullptr);

    QString displayName() const { return session_.device.alias; }
    bool preparing() const { return session_.preparing && !session_.error; }
    double progress() const;
    QString progressText() const;
    QString errorText() const { return session_.error.value_or(QString()); }
    QString statusText() const;
    bool controlAvailable() const;

protected:
    std::optional<QString> follow(const std::optional<QString>& sessionId) override;
    QCoro::Task<bool> endSession() override;

private:
    std::shared_ptr<SnackBars> snackBars_;
    OutgoingGallerySession session_;
};
