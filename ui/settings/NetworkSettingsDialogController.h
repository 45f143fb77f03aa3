#pragma once

// First, so that moc has read a Qt header before the coroutine headers (it cannot parse them otherwise).
#include <QObject>

#include "ui/settings/NetworkSettingsForm.h"
#include "ui/settings/NetworkSettingsValues.h"

#include <QtQml/qqml.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class AppNavigator;
class DialogHost;
class SettingsNotifier;

// The behaviour of the network settings dialog (port and the three discovery methods): it opens on the
// current settings and stores the user's fields on save. The controller lives as long as the dialog.
class NetworkSettingsDialogController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings tab makes the network dialog's controller")
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    // The fields as the dialog opens.
    Q_PROPERTY(QString portText READ portText CONSTANT)
    Q_PROPERTY(QString multicastText READ multicastText CONSTANT)
    Q_PROPERTY(QString ipRangeText READ ipRangeText CONSTANT)
    Q_PROPERTY(bool multicastScan READ multicastScan CONSTANT)
    Q_PROPERTY(bool mdnsScan READ mdnsScan CONSTANT)
    Q_PROPERTY(bool fullNetScan READ fullNetScan CONSTANT)
public:
    struct Dependencies {
        // The seven settings the dialog opens with and stores.
        std::shared_ptr<SettingsNotifier> settings;
        // Where a refused IP range is told.
        std::shared_ptr<AppNavigator> navigator;
        // The dialog it is shown in, which a save closes with the port; none in tests of the save alone.
        std::shared_ptr<DialogHost> dialogs;
    };

    explicit NetworkSettingsDialogController(Dependencies dependencies, QObject* parent = nullptr);

    // The fields the dialog opens with.
    NetworkSettingsForm initialForm() const;
    bool saving() const { return saving_; }
    QString portText() const { return opened_.portText; }
    QString multicastText() const { return opened_.multicastText; }
    QString ipRangeText() const { return opened_.ipRangeText; }
    bool multicastScan() const { return opened_.multicastScan; }
    bool mdnsScan() const { return opened_.mdnsScan; }
    bool fullNetScan() const { return opened_.fullNetScan; }

    // The dialog it is shown in, once opened.
    void shownIn(int dialogId) { dialogId_ = dialogId; }
    // "OK" or Enter in a field: saves, and a successful save closes the dialog with the port.
    Q_INVOKABLE void submit(const QString& portText, const QString& multicastText, const QString& ipRangeText,
                            bool multicastScan, bool mdnsScan, bool fullNetScan);
    // The same, awaitable.
    QCoro::Task<> saveAndClose(NetworkSettingsForm form);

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
    NetworkSettingsForm opened_;
    int dialogId_ = 0;
    bool saving_ = false;
};
