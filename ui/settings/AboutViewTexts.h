#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The catalog texts of the about tab and its licences page, in the current language; changed when the
// language's catalog changes.
class AboutViewTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(QString licenses READ licenses NOTIFY changed)
    Q_PROPERTY(QString termsOfUse READ termsOfUse NOTIFY changed)
    Q_PROPERTY(QString privacyPolicy READ privacyPolicy NOTIFY changed)
    Q_PROPERTY(QString showMore READ showMore NOTIFY changed)
    Q_PROPERTY(QString showLess READ showLess NOTIFY changed)

public:
    explicit AboutViewTexts(QObject* parent = nullptr);

    QString description() const;
    QString licenses() const;
    QString termsOfUse() const;
    QString privacyPolicy() const;
    QString showMore() const;
    QString showLess() const;

signals:
    void changed();
};
