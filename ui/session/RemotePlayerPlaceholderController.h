#pragma once

#include "gallery/session/IncomingGallerySession.h"
#include "ui/session/SessionPageController.h"

// The page that stands in for the slideshow player while this installation displays a session: who
// sends the show and how much of its item list has arrived, with a way back that ends the show.
class RemotePlayerPlaceholderController : public SessionPageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made for each incoming session")
    Q_PROPERTY(QString sourceName READ sourceName NOTIFY sessionChanged)
    Q_PROPERTY(int loadedCount READ loadedCount NOTIFY sessionChanged)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY sessionChanged)
    // "loaded / itemCount".
    Q_PROPERTY(QString progressText READ progressText NOTIFY sessionChanged)
    // Loaded of itemCount, 0 .. 1.
    Q_PROPERTY(double progress READ progress NOTIFY sessionChanged)
    // Why the item list stopped loading; empty while it loads.
    Q_PROPERTY(QString errorText READ errorText NOTIFY sessionChanged)

public:
    using SessionPageController::SessionPageController;

    QString sourceName() const { return session_.source.alias; }
    int loadedCount() const { return int(session_.items.size()); }
    int itemCount() const { return session_.itemCount; }
    QString progressText() const;
    double progress() const;
    QString errorText() const { return session_.manifestError.value_or(QString()); }

protected:
    std::optional<QString> follow(const std::optional<QString>& sessionId) override;
    QCoro::Task<bool> endSession() override;

private:
    IncomingGallerySession session_;
};
