#pragma once

// First, so that moc has read a Qt header before the coroutine headers (it cannot parse them otherwise).
#include <QObject>

#include "ui/settings/NetworkSettingsForm.h"
#include "ui/settings/NetworkSettingsValues.h"

#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class AppNavigator;
class SettingsNotifier;

// The behaviour of the network settings dialog (port and the three discovery methods): it opens on the
// current settings and stores the user's fields on save. The controller lives as long as the dialog.
class NetworkSettingsDialogController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
public:
    struct Dependencies {
        // The seven settings the dialog opens with and stores.
        std::shared_ptr<SettingsNotifier> settings;
        // Where a refused IP range is told.
        std::shared_ptr<AppNavigator> navigator;
    };

    explicit NetworkSettingsDialogController(Dependencies dependencies, QObject* parent = nullptr);

    // The fields the dialog opens with.
    NetworkSettingsForm initialForm() const;
    bool saving() const { return saving_; }

    // Stores the seven settings read from `form` together and gives the port the dialog closes with.
    // None, with nothing stored, while an earlier save runs and when the IP range is refused (the error
    // snack bar says "Invalid IP range"); none also when the dialog closed during the save. A failing
    // store write passes on once every write has ended and the busy mark is cleared.
    QCoro::Task<std::optional<int>> save(NetworkSettingsForm form);

signals:
    void savingChanged();

private:
    static QCoro::Task<> storeAll(std::shared_ptr<SettingsNotifier> settings, NetworkSettingsValues values);
    void setSaving(bool saving);

    Dependencies dependencies_;
    bool saving_ = false;
};
