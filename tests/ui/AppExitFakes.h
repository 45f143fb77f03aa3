#pragma once

#include "core/async/Completion.h"
#include "core/navigator/NavigatorView.h"
#include "gallery/session/GallerySessionEnds.h"
#include "support/FakeAppWindow.h"
#include "ui/root/AppExitServices.h"

#include <QStringList>
#include <memory>
#include <stdexcept>

// Everything the exit touches writes into one journal, so that tests see the order across services.
using Journal = QStringList;

// Gallery sessions whose ends are journalled; the outgoing end can end, refuse, fail or hang until
// `hang` completes, and `failingEnd` names an end that throws.
class FakeGallerySessions : public GallerySessionEnds {
public:
    enum class OutgoingEnd { Ends, NotEnded, Fails, Hangs };

    explicit FakeGallerySessions(Journal& journal)
        : journal_(journal) {}

    Sessions sessions() const override { return current; }
    QCoro::Task<bool> endOutgoingSessionOnce() override {
        journal_ << QStringLiteral("endOutgoingOnce");
        const OutgoingEnd behaviour = outgoingEnd;
        const std::shared_ptr<Completion> gate = hang;
        if (behaviour == OutgoingEnd::Fails)
            throw std::runtime_error("display unreachable");
        if (behaviour == OutgoingEnd::Hangs)
            co_await gate->wait();
        co_return behaviour == OutgoingEnd::Ends;
    }
    QCoro::Task<> endOutgoingSession(bool rescan) override {
        return end(QStringLiteral("endOutgoing"), rescan);
    }
    QCoro::Task<> endIncomingSession(bool rescan) override {
        return end(QStringLiteral("endIncoming"), rescan);
    }
    QCoro::Task<> endLocalSession() override {
        journal_ << QStringLiteral("endLocal");
        if (failingEnd == QStringLiteral("endLocal"))
            throw std::runtime_error("endLocal failed");
        co_return;
    }

    Sessions current;
    OutgoingEnd outgoingEnd = OutgoingEnd::Ends;
    std::shared_ptr<Completion> hang = std::make_shared<Completion>();
    QString failingEnd;

private:
    QCoro::Task<> end(QString name, bool rescan) {
        journal_ << name + (rescan ? QStringLiteral(" rescan") : QStringLiteral(" no rescan"));
        if (failingEnd == name)
            throw std::runtime_error((name + QStringLiteral(" failed")).toStdString());
        co_return;
    }

    Journal& journal_;
};

// The window calls that matter to an exit, in the shared journal.
class JournalWindow : public FakeAppWindow {
public:
    explicit JournalWindow(Journal& journal)
        : journal_(journal) {}

    void hideWindow() override {
        journal_ << QStringLiteral("hide");
        FakeAppWindow::hideWindow();
    }
    void activateWindow() override {
        journal_ << QStringLiteral("activate");
        FakeAppWindow::activateWindow();
    }
    void setPreventClose(bool prevent) override {
        journal_ << (prevent ? QStringLiteral("preventClose on") : QStringLiteral("preventClose off"));
        FakeAppWindow::setPreventClose(prevent);
    }
    void destroyWindow() override {
        journal_ << QStringLiteral("destroyWindow");
        FakeAppWindow::destroyWindow();
    }

private:
    Journal& journal_;
};

class FakeNavigatorView : public NavigatorView {
public:
    void showErrorSnackBar(const QString& message) override { errors << message; }
    void showInfoSnackBar(const QString& message) override { infos << message; }
    QCoro::Task<bool> confirm(QString, QString) override { co_return false; }

    QStringList errors;
    QStringList infos;
};

// The tray removal and the exit announcement: journalled when they start; each can hang until its gate
// completes, or fail.
struct FakeExitOperations {
    explicit FakeExitOperations(Journal& journal)
        : journal(&journal) {}

    // Lets whatever still hangs finish, so that no coroutine outlives the test.
    ~FakeExitOperations() {
        trayGate->complete();
        announceGate->complete();
    }

    static QCoro::Task<> operation(Journal* journal, QString name, std::shared_ptr<Completion> gate,
                                   bool hangs, bool fails) {
        *journal << name;
        if (hangs)
            co_await gate->wait();
        if (fails)
            throw std::runtime_error((name + QStringLiteral(" failed")).toStdString());
    }

    QCoro::Task<> destroyTray() {
        return operation(journal, QStringLiteral("destroyTray"), trayGate, trayHangs, false);
    }
    QCoro::Task<> announceExit() {
        return operation(journal, QStringLiteral("announceExit"), announceGate, announceHangs, announceFails);
    }

    Journal* journal;
    std::shared_ptr<Completion> trayGate = std::make_shared<Completion>();
    std::shared_ptr<Completion> announceGate = std::make_shared<Completion>();
    bool trayHangs = false;
    bool announceHangs = false;
    bool announceFails = false;
    QList<int> endedWith;
};
