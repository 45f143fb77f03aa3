#pragma once

#include "network/favorites/FavoriteDevice.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The favourite dialog's state: the user's own name for a device, what the device may do here and
// whether the show tab hides it. It changes nothing itself: "OK" leaves the edited copy of the favourite
// in result() for whoever opened the dialog.
class FavoriteDeviceDialogController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made for each favourite dialog")
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString deviceTypeIcon READ deviceTypeIcon CONSTANT)
    Q_PROPERTY(bool editingName READ editingName NOTIFY changed)
    // What the name field starts with each time it opens.
    Q_PROPERTY(QString fieldText READ fieldText NOTIFY changed)
    Q_PROPERTY(bool startShows READ startShows WRITE setStartShows NOTIFY changed)
    Q_PROPERTY(bool controlShows READ controlShows WRITE setControlShows NOTIFY changed)
    Q_PROPERTY(bool hideFromList READ hideFromList WRITE setHideFromList NOTIFY changed)

public:
    explicit FavoriteDeviceDialogController(FavoriteDevice favorite, QObject* parent = nullptr);

    QString name() const { return name_; }
    QString deviceTypeIcon() const;
    bool editingName() const { return editingName_; }
    QString fieldText() const { return fieldText_; }
    bool startShows() const { return startShows_; }
    bool controlShows() const { return controlShows_; }
    bool hideFromList() const { return hideFromList_; }
    void setStartShows(bool on);
    void setControlShows(bool on);
    void setHideFromList(bool on);

    Q_INVOKABLE void startEditingName();
    // The field's text as typed: a name that is blank once trimmed gives the device's own alias back.
    Q_INVOKABLE void finishEditingName(const QString& typed);
    // "OK": finishes an open edit with the field's text `typed`, then makes the result.
    Q_INVOKABLE void confirm(const QString& typed);

    // After "OK", the favourite with exactly its edited alias, permissions and hide flag set; every other
    // field as the dialog was given it. None before.
    const std::optional<FavoriteDevice>& result() const { return result_; }

signals:
    void changed();

private:
    FavoriteDevice favorite_;
    bool startShows_;
    bool controlShows_;
    bool hideFromList_;
    bool customName_;
    QString name_;
    QString fieldText_;
    bool editingName_ = false;
    std::optional<FavoriteDevice> result_;
};
