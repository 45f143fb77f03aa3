#pragma once

// First, so that moc has read a Qt header before the coroutine headers.
#include <QObject>

#include "network/favorites/FavoriteDevice.h"

#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <qcoro/qcorotask.h>

class PageNavigator;
class PairingRequestActions;
class SnackBars;

// The pairing request page: a peer asks to pair, the user approves or declines. Leaving the page any
// other way declines; only the first answer counts.
class PairingRequestPageController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made for each pairing request")
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString address READ address CONSTANT)
    Q_PROPERTY(bool answered READ answered NOTIFY answeredChanged)
    // In the current language, also when it changes while the page is open.
    Q_PROPERTY(QString deviceTypeName READ deviceTypeName NOTIFY textsChanged)
    Q_PROPERTY(QString titleText READ titleText NOTIFY textsChanged)
    Q_PROPERTY(QString approveText READ approveText NOTIFY textsChanged)
    Q_PROPERTY(QString declineText READ declineText NOTIFY textsChanged)

public:
    struct Dependencies {
        // Stores an approved candidate and hands the answer to the waiting request.
        std::shared_ptr<PairingRequestActions> actions;
        // The page closes itself once answered.
        std::shared_ptr<PageNavigator> pages;
        // "Paired with …" after an approval.
        std::shared_ptr<SnackBars> snackBars;
    };

    PairingRequestPageController(Dependencies dependencies, FavoriteDevice candidate,
                                 QObject* parent = nullptr);

    void setPageId(int pageId) { pageId_ = pageId; }

    QString name() const { return candidate_.displayName(); }
    QString address() const { return candidate_.ip; }
    QString deviceTypeName() const;
    bool answered() const { return answered_; }
    QString titleText() const;
    QString approveText() const;
    QString declineText() const;

    Q_INVOKABLE void approve();
    Q_INVOKABLE void decline();
    // The page went without an answer: the requester hears no.
    void left();

signals:
    void answeredChanged();
    void textsChanged();

private:
    QCoro::Task<> approveAndClose();
    bool takeAnswer();

    Dependencies dependencies_;
    FavoriteDevice candidate_;
    int pageId_ = 0;
    bool answered_ = false;
};
