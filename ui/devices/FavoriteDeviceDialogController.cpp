/*
 * Holds the dialog's edits beside the untouched favourite and combines them only on confirm. The
 * setters and the name editing change working fields and emit one shared signal. The result is
 * built from the original plus those fields, so the rest of the record stays as it was when the
 * dialog opened.
 */
#include "ui/devices/FavoriteDeviceDialogController.h"

#include "ui/kit/DeviceTypeIcon.h"

// favorite_ feeds the fields after it and name_ feeds fieldText_, so the class must declare them
// in that order.
FavoriteDeviceDialogController::FavoriteDeviceDialogController(FavoriteDevice favorite, QObject* parent)
    : QObject(parent)
    , favorite_(std::move(favorite))
    , startShows_(favorite_.allowStartShow)
    , controlShows_(favorite_.allowControlShow)
    , hideFromList_(favorite_.hideDevice)
    , customName_(favorite_.editedAlias.has_value())
    , name_(favorite_.displayName())
    , fieldText_(name_) {}

QString FavoriteDeviceDialogController::deviceTypeIcon() const {
    return deviceTypeIconName(favorite_.deviceType);
}

void FavoriteDeviceDialogController::setStartShows(bool on) {
    // Ignoring an equal value stops a two-way QML binding from looping.
    if (on == startShows_)
        return;
    startShows_ = on;
    emit changed();
}

void FavoriteDeviceDialogController::setControlShows(bool on) {
    if (on == controlShows_)
        return;
    controlShows_ = on;
    emit changed();
}

void FavoriteDeviceDialogController::setHideFromList(bool on) {
    if (on == hideFromList_)
        return;
    hideFromList_ = on;
    emit changed();
}

void FavoriteDeviceDialogController::startEditingName() {
    if (editingName_)
        return;
    editingName_ = true;
    emit changed();
}

void FavoriteDeviceDialogController::finishEditingName(const QString& typed) {
    // Blank input drops the custom name: two spaces bring back the device's own alias, while " TV
    // " is kept with its spaces.
    customName_ = !typed.trimmed().isEmpty();
    name_ = customName_ ? typed : favorite_.alias;
    fieldText_ = name_;
    editingName_ = false;
    emit changed();
}

void FavoriteDeviceDialogController::confirm(const QString& typed) {
    // Confirming during editing takes the typed text as well; otherwise the argument is ignored
    // and the last finished name counts.
    if (editingName_)
        finishEditingName(typed);
    result_ = favorite_.withEditedAlias(customName_ ? std::optional<QString>(name_) : std::nullopt)
                  .withPermissions(startShows_, controlShows_)
                  .withHideDevice(hideFromList_);
}
