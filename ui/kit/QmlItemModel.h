#pragma once

#include <QAbstractItemModel>
#include <QtQml/qqmlregistration.h>

// Makes the list models that controllers publish (QAbstractItemModel properties) a type the views and
// qmllint know: Qt's own modules only ever name it as the base of their models.
struct QmlItemModel {
    Q_GADGET
    QML_FOREIGN(QAbstractItemModel)
    QML_ANONYMOUS
};
