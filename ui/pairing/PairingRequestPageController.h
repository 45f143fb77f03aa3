#pragma once

// First, so that moc has read a Qt header before the coroutine headers.
#include <QObject>

#include "core/async/Lifetime.h"
#include "network/favorites/FavoriteDevice.h"
#include "network/server/PairResponseChannel.h"

#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <qcoro/qcorotask.h>

class DialogHost;
class PageNavigator;
class PairingRequestActions;
class SnackBars;

// The pairing request page: a peer asks to pair, the user approves or declines, after adjusting under
// "Advanced" the name and rights the peer will have here. Leaving the page any other way declines; only
// the first answer counts. The page answers the one request it was opened for, and closes without
// storing anything once that request can no longer be answered.
class PairingRequestPageController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made for each pairing request")
    Q_PROPERTY(QString name READ name NOTIFY candidateChanged)
    Q_PROPERTY(QString address READ address CONSTANT)
    Q_PROPERTY(QString deviceTypeIcon READ deviceTypeIcon CONSTANT)
    Q_PROPERTY(bool answered READ answered NOTIFY answeredChanged)
    // In the current language, also when it changes while the page is open.
    Q_PROPERTY(QString deviceTypeName READ deviceTypeName NOTIFY textsChanged)

public:
    struct Dependencies {
        // Stores an approved candidate and hands the answer to the waiting request.
        std::shared_ptr<PairingRequestActions> actions;
        // The page closes itself once answered.
        std::shared_ptr<PageNavigator> pages;
        // "Paired with …" after an approval.
        std::shared_ptr<SnackBars> snackBars;
        // The favourite dialog of "Advanced".
        std::shared_ptr<DialogHost> dialogs;
    };

    // The available height below which the page takes its compact sizes.
    static constexpr double compactBelowHeight = 606;

    PairingRequestPageController(Dependencies dependencies, FavoriteDevice candidate,
                                 std::shared_ptr<PairResponseChannel> request, QObject* parent = nullptr);

    void setPageId(int pageId) { pageId_ = pageId; }

    const FavoriteDevice& candidate() const { return candidate_; }
    QString name() const { return candidate_.displayName(); }
    QString address() const { return candidate_.ip; }
    QString deviceTypeIcon() const;
    QString deviceTypeName() const;
    bool answered() const { return answered_; }

    // The page's sizes for the height it has: compact below 606 logical pixels.
    Q_INVOKABLE static bool isCompact(double height) { return height < compactBelowHeight; }

    Q_INVOKABLE void approve();
    Q_INVOKABLE void decline();
    // The favourite dialog on the candidate; its result becomes the candidate. Nothing is stored until
    // Approve.
    Q_INVOKABLE void editAdvanced();
    QCoro::Task<> advanced();
    // The page went without an answer: the requester hears no.
    void left();
    // The request ended without an answer from here (its wait timed out, the requester left, the server
    // stopped): the page closes, storing nothing.
    void requestEnded();

signals:
    void answeredChanged();
    void textsChanged();
    void candidateChanged();

private:
    QCoro::Task<> approveAndClose();
    bool takeAnswer();

    Dependencies dependencies_;
    FavoriteDevice candidate_;
    std::shared_ptr<PairResponseChannel> request_;
    int pageId_ = 0;
    bool answered_ = false;
    // The open "Advanced" dialog, closed with the page when the request ends.
    int advancedDialogId_ = 0;
    Lifetime lifetime_;
};
