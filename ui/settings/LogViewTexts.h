#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The catalog texts of the network log page, in the current language; changed when the language's
// catalog changes.
class LogViewTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString copy READ copy NOTIFY changed)
    Q_PROPERTY(QString clear READ clear NOTIFY changed)
    Q_PROPERTY(QString reset READ reset NOTIFY changed)
    Q_PROPERTY(QString empty READ empty NOTIFY changed)
    Q_PROPERTY(QString systemInfo READ systemInfo NOTIFY changed)

public:
    explicit LogViewTexts(QObject* parent = nullptr);

    QString title() const;
    QString copy() const;
    QString clear() const;
    QString reset() const;
    QString empty() const;
    QString systemInfo() const;

signals:
    void changed();
};
