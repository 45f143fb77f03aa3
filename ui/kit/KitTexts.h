#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The catalog texts the shared views show themselves, in the current language; changed when the
// language's catalog changes.
class KitTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString close READ close NOTIFY changed)
    Q_PROPERTY(QString ok READ ok NOTIFY changed)
    Q_PROPERTY(QString cancel READ cancel NOTIFY changed)
    Q_PROPERTY(QString refresh READ refresh NOTIFY changed)

public:
    explicit KitTexts(QObject* parent = nullptr);

    QString close() const;
    QString ok() const;
    QString cancel() const;
    QString refresh() const;

signals:
    void changed();
};
