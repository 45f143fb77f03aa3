#pragma once

#include "core/async/Clock.h"
#include "core/async/Completion.h"
#include "core/navigator/NavigatorView.h"
#include "gallery/session/GallerySessionEnds.h"
#include "network/fakes/FakeMulticast.h"
#include "network/fakes/RecordingMulticast.h"
#include "network/multicast/MulticastService.h"
#include "support/FakeAppWindow.h"
#include "support/FakeTrayIcon.h"

#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

// Everything the exit touches writes into one journal, so that tests see the order across services.
using Journal = QStringList;

// Gallery sessions whose ends are journalled; the outgoing end can end, refuse, fail or hang until
// `hang` completes, `failingEnd` names an end that throws and `hangingEnd` one that waits for `hang`.
class FakeGallerySessions : public GallerySessionEnds {
public:
    enum class OutgoingEnd { Ends, NotEnded, Fails, Hangs };

    explicit FakeGallerySessions(Journal& journal)
        : journal_(journal) {}

    Sessions sessions() const override { return current; }
    QCoro::Task<bool> endOutgoingSessionOnce(SessionStopReason reason) override {
        journal_ << QStringLiteral("endOutgoingOnce ") + sessionStopReasonText(reason);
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
    QCoro::Task<> endLocalSession(SessionStopReason reason) override {
        return end(QStringLiteral("endLocal ") + sessionStopReasonText(reason), std::nullopt);
    }

    Sessions current;
    OutgoingEnd outgoingEnd = OutgoingEnd::Ends;
    std::shared_ptr<Completion> hang = std::make_shared<Completion>();
    QString failingEnd;
    QString hangingEnd;

private:
    QCoro::Task<> end(QString name, std::optional<bool> rescan) {
        journal_ << name + (!rescan   ? QString()
                            : *rescan ? QStringLiteral(" rescan")
                                      : QStringLiteral(" no rescan"));
        if (hangingEnd == name) {
            const std::shared_ptr<Completion> gate = hang;
            co_await gate->wait();
        }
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

// The notification-area icon, whose removal is journalled.
class JournalTrayIcon : public FakeTrayIcon {
public:
    explicit JournalTrayIcon(Journal& journal)
        : journal_(journal) {}

    void destroy() override {
        journal_ << QStringLiteral("destroyTray");
        FakeTrayIcon::destroy();
    }

private:
    Journal& journal_;
};

// The multicast service on sockets that only record. Each datagram is journalled as "announceExit" when
// it goes out: the exit announcement is the only one an exit sends.
inline std::shared_ptr<MulticastService> journalMulticast(Journal& journal) {
    auto network = std::make_shared<FakeNetwork>();
    network->now = [&journal] {
        journal << QStringLiteral("announceExit");
        return std::chrono::milliseconds(0);
    };
    return recordingMulticast(std::move(network));
}
