#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The texts of the home page and its quick options, in the current language; changed when the language's
// catalog changes. The tabs' labels come with the tabs' model.
class HomePageTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The home page's controller has its texts")
    Q_PROPERTY(QString navigationBar READ navigationBar NOTIFY changed)
    Q_PROPERTY(QString settings READ settings NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString quickOptions READ quickOptions NOTIFY changed)
    Q_PROPERTY(QString fullscreen READ fullscreen NOTIFY changed)
    Q_PROPERTY(QString autoplay READ autoplay NOTIFY changed)
    Q_PROPERTY(QString saveToRecent READ saveToRecent NOTIFY changed)

public:
    explicit HomePageTexts(QObject* parent = nullptr);

    QString navigationBar() const;
    QString settings() const;
    QString error() const;
    QString quickOptions() const;
    QString fullscreen() const;
    QString autoplay() const;
    QString saveToRecent() const;

signals:
    void changed();
};
