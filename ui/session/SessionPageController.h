#pragma once

// First, so that moc has read a Qt header before the coroutine headers.
#include <QObject>

#include "ui/kit/DialogHost.h"
#include "ui/kit/SlideshowPickers.h"

#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>

class GallerySessionController;
class PageNavigator;

// What every session page does alike: it lives as long as the session it was opened for and closes
// itself once that session is gone (or another one took its place). The user's pops are refused and
// taken as a wish to leave: the page asks "End show?" and ends the session on "OK", so that no page
// leaves while its session runs on unseen. The dialogs a page opens are its own: when the session goes
// while one is open, the page closes it first, since a dialog is no page of the stack and would stay.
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
        // Where the page asks its questions.
        std::shared_ptr<DialogHost> dialogs;
    };

    explicit SessionPageController(Dependencies dependencies, QObject* parent = nullptr);
    ~SessionPageController() override;

    // Reads the session it is for; false when there is none to show.
    bool takeSession();
    // The page is open under this id: from now on it follows its session and refuses the user's pops.
    void showOn(int pageId);

    bool ending() const { return ending_; }
    // The page's way back: asks "End show?", then ends the session, once at a time; the page closes
    // when it is gone.
    Q_INVOKABLE void end();
    // The same, answering whether the show was ended.
    QCoro::Task<bool> confirmEnd();

signals:
    void endingChanged();
    // What the page shows changed: its session's record, or the language of its texts.
    void sessionChanged();

protected:
    const std::shared_ptr<GallerySessionController>& sessions() const { return dependencies_.sessions; }
    const std::shared_ptr<DialogHost>& dialogs() const { return dependencies_.dialogs; }
    // Copies the record of the page's session: the one with this id, or with none the one of its role now
    // running. Answers the id of the session copied, none once it is gone.
    virtual std::optional<QString> follow(const std::optional<QString>& sessionId) = 0;
    // Ends the session; false while it is still on.
    virtual QCoro::Task<bool> endSession() = 0;
    // The message under "End show?".
    virtual QString endQuestionMessage() const = 0;
    // Whether the page may ask now; the player asks nothing while another of its dialogs is open.
    virtual bool mayAskToEnd() const { return true; }
    // The user kept the show on, or its end failed.
    virtual void endDeclined() {}
    // The page's dialogs open and close; the player keeps its controls up meanwhile.
    virtual void dialogOpened() {}
    virtual void dialogClosed() {}
    // The session is gone; the page is about to close.
    virtual void sessionGone() {}

    // Opens one of the page's dialogs and awaits its answer; none when it was dismissed, also by the
    // session's end.
    QCoro::Task<DialogHost::Answer> showDialog(QString view, QVariantMap properties);
    // The page's dialogs as the show's pickers open them.
    PickerDialogs pageDialogs();
    // The session is still the page's, and the page is not ending.
    bool live() const { return !gone_ && !ending_; }
    // The page is open and on top, with none of the window's dialogs over it.
    bool inFront() const;
    void setEnding(bool ending);

private:
    void onSessionsChanged();
    void markGone();
    void closeOnceGone();
    QCoro::Task<bool> askAndEnd(std::shared_ptr<SessionPageController> self);

    Dependencies dependencies_;
    std::optional<QString> sessionId_;
    int pageId_ = 0;
    bool gone_ = false;
    bool ending_ = false;
    bool asking_ = false;
    std::set<int> openDialogs_;
};
