#pragma once

#include "ui/kit/KeyedListModel.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

// One part of the program and the licence it comes under, with the licence's text as shipped.
struct LicenseRow {
    QString key;
    QString component;
    QString license;
    // Where the text ships, ":/vistrela/assets/licenses/LGPL-3.0.txt".
    QString resource;
    QString text;

    bool operator==(const LicenseRow&) const = default;
};

class LicenseRowsModel : public KeyedListModel<LicenseRow> {
public:
    enum Role { ComponentRole = Qt::UserRole + 1, LicenseRole, TextRole };

    LicenseRowsModel();
};

// The licences page: the program's own licence, then those of what it is built with and ships, each
// with its text as packaged with the program.
class LicensesPageController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The about tab makes the licences page's controller")
    Q_PROPERTY(QAbstractItemModel* licenses READ licenses CONSTANT)
public:
    explicit LicensesPageController(QObject* parent = nullptr);

    QAbstractItemModel* licenses() { return &rows_; }
    const QList<LicenseRow>& rows() const { return rows_.records(); }

    // The parts and their licences, without the texts.
    static QList<LicenseRow> shippedLicenses();

private:
    LicenseRowsModel rows_;
};
