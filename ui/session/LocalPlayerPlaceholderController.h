#pragma once

#include "gallery/session/LocalGallerySession.h"
#include "ui/session/SessionPageController.h"

// The page that stands in for the slideshow player while this computer shows a show on its own screen:
// how the check of the photos goes, why it failed, or where the show stands, with a way back that ends
// the show.
class LocalPlayerPlaceholderController : public SessionPageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made for each local session")
    // This computer as a show target.
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY sessionChanged)
    // Checking the photos and not failed: the progress shows.
    Q_PROPERTY(bool preparing READ preparing NOTIFY sessionChanged)
    // The check's share done, 0 .. 1.
    Q_PROPERTY(double progress READ progress NOTIFY sessionChanged)
    // Why the show cannot play; empty otherwise.
    Q_PROPERTY(QString errorText READ errorText NOTIFY sessionChanged)
    // "Preparing photos…" over "done / total" while preparing, then the shown photo: "position / count".
    Q_PROPERTY(QString statusText READ statusText NOTIFY sessionChanged)

public:
    using SessionPageController::SessionPageController;

    QString deviceName() const;
    bool preparing() const { return session_.preparing && !session_.error; }
    double progress() const;
    QString errorText() const { return session_.error.value_or(QString()); }
    QString statusText() const;

protected:
    std::optional<QString> follow(const std::optional<QString>& sessionId) override;
    QCoro::Task<bool> endSession() override;

private:
    LocalGallerySession session_;
};
