/*
 * Exposes fixed labels to QML as read-only properties, so that bindings follow a language switch
 * without the page being rebuilt. The properties share one notification, and each getter produces
 * its text on request.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The texts of the recent tab and its cards, in the current language; changed when the language's catalog
// changes. The texts that name an album or count come with the rows.
class RecentTabTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The recent tab's controller has its texts")
    Q_PROPERTY(QString all READ all NOTIFY changed)
    Q_PROPERTY(QString albums READ albums NOTIFY changed)
    Q_PROPERTY(QString select READ select NOTIFY changed)
    Q_PROPERTY(QString empty READ empty NOTIFY changed)
    Q_PROPERTY(QString cancel READ cancel NOTIFY changed)
    Q_PROPERTY(QString openInShow READ openInShow NOTIFY changed)
    Q_PROPERTY(QString pin READ pin NOTIFY changed)
    Q_PROPERTY(QString unpin READ unpin NOTIFY changed)
    Q_PROPERTY(QString deleteLabel READ deleteLabel NOTIFY changed)
    Q_PROPERTY(QString menu READ menu NOTIFY changed)
    Q_PROPERTY(QString selectAll READ selectAll NOTIFY changed)
    Q_PROPERTY(QString invertSelection READ invertSelection NOTIFY changed)
    Q_PROPERTY(QString rename READ rename NOTIFY changed)
    Q_PROPERTY(QString removeUnavailable READ removeUnavailable NOTIFY changed)

public:
    explicit RecentTabTexts(QObject* parent = nullptr);

    // A text added here needs its own Q_PROPERTY with the NOTIFY signal, or QML bindings to it
    // would keep the old language.
    QString all() const;
    QString albums() const;
    QString select() const;
    QString empty() const;
    QString cancel() const;
    QString openInShow() const;
    QString pin() const;
    QString unpin() const;
    // Named with a suffix because a method cannot be called delete.
    QString deleteLabel() const;
    QString menu() const;
    QString selectAll() const;
    QString invertSelection() const;
    QString rename() const;
    QString removeUnavailable() const;

signals:
    // One emission makes every bound text be read again, since all the properties name this
    // signal.
    void changed();
};
