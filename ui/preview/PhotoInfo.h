#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What the file information sheet shows of one photo; the details arrive once the file was read.
class PhotoInfo : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The photo preview makes the file information")
    Q_PROPERTY(QString name READ name CONSTANT)
    // "…" until the file was read.
    Q_PROPERTY(QString details READ details NOTIFY detailsChanged)
    // The capture time, else the modification time, as the language writes it; empty without either.
    Q_PROPERTY(QString time READ time CONSTANT)

public:
    PhotoInfo(QString name, QString time, QObject* parent = nullptr);

    QString name() const { return name_; }
    QString details() const { return details_; }
    void setDetails(QString details);
    QString time() const { return time_; }

signals:
    void detailsChanged();

private:
    QString name_;
    QString details_;
    QString time_;
};
