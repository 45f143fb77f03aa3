#pragma once

// First, so that moc has read a Qt header before the coroutine headers.
#include <QObject>

#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class GallerySessionController;
class PageNavigator;

// What every session page does alike: it lives as long as the session it was opened for and closes
// itself once that session is gone (or another one took its place). The user's pops are refused and
// taken as the page's end action instead, so that no page leaves while its session runs on unseen.
class SessionPageController : public QObject, public std::enable_shared_from_this<SessionPageController> {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool ending READ ending NOTIFY endingChanged)

public:
    struct Dependencies {
        // The stack the page is on, which it pops itself from.
        std::shared_ptr<PageNavigator> pages;
        // The session the page shows, and ends.
        std::shared_ptr<GallerySessionController> sessions;
    };

    explicit SessionPageController(Dependencies dependencies, QObject* parent = nullptr);

    // Reads the session it is for; false when there is none to show.
    bool takeSession();
    // The page is open under this id: from now on it follows its session and refuses the user's pops.
    void showOn(int pageId);

    bool ending() const { return ending_; }
    // The page's way back: ends the session, once at a time; the page closes when it is gone.
    Q_INVOKABLE void end();

signals:
    void endingChanged();
    // What the page shows changed: its session's record, or the language of its texts.
    void sessionChanged();

protected:
    const std::shared_ptr<GallerySessionController>& sessions() const { return dependencies_.sessions; }
    // Copies the record of the page's session: the one with this id, or with none the one of its role now
    // running. Answers the id of the session copied, none once it is gone.
    virtual std::optional<QString> follow(const std::optional<QString>& sessionId) = 0;
    // Ends the session; false while it is still on.
    virtual QCoro::Task<bool> endSession() = 0;

private:
    void onSessionsChanged();
    void closeOnceGone();
    // Holds the controller until the end has run, also when its page closes on the way.
    QCoro::Task<> endAndClose(std::shared_ptr<SessionPageController> self);
    void setEnding(bool ending);

    Dependencies dependencies_;
    std::optional<QString> sessionId_;
    int pageId_ = 0;
    bool gone_ = false;
    bool ending_ = false;
};
