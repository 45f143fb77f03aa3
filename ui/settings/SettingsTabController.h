#pragma once

// First, so that moc has read a Qt header before the coroutine headers.
#include <QObject>

#include "core/async/Lifetime.h"
#include "ui/settings/AccentColorPageController.h"
#include "ui/settings/LanguagePickerController.h"
#include "ui/settings/LogPageController.h"
#include "ui/settings/NetworkSettingsDialogController.h"
#include "ui/settings/SettingsAccess.h"
#include "ui/settings/SettingsPageController.h"

#include <QColor>
#include <QString>
#include <QtQml/qqml.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogHost;
class GalleryLibraryNotifier;
class PageNavigator;
class ProductPages;

// The settings tab: every entry of its five sections with its current value, and what a tap on each
// does. Switches are bound through `settings`; the entries that open a dialog or a page, or do more
// than store a value, are the operations below. It lives as long as its page: work that outlasts the
// page stops touching it.
class SettingsTabController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings screens make the settings tab's controller")
    Q_PROPERTY(SettingsAccess* settings READ settings CONSTANT)
    // The launch-at-login and background switches are shown on desktops only.
    Q_PROPERTY(bool desktop READ desktop CONSTANT)
    Q_PROPERTY(QString intervalText READ intervalText NOTIFY changed)
    Q_PROPERTY(QString transitionText READ transitionText NOTIFY changed)
    Q_PROPERTY(QString recentMaxEntriesText READ recentMaxEntriesText NOTIFY changed)
    // Some recent album is not pinned.
    Q_PROPERTY(bool canClearRecents READ canClearRecents NOTIFY changed)
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY changed)
    Q_PROPERTY(QString portText READ portText NOTIFY changed)
    Q_PROPERTY(QString languageText READ languageText NOTIFY changed)
    // "light", "system" or "dark".
    Q_PROPERTY(QString themeMode READ themeMode NOTIFY changed)
    Q_PROPERTY(QString themeModeText READ themeModeText NOTIFY changed)
    Q_PROPERTY(QString accentText READ accentText NOTIFY changed)
    Q_PROPERTY(QColor accentSwatch READ accentSwatch NOTIFY changed)
public:
    struct Dependencies {
        // The server restart, the login entry and the recent albums' changes.
        SettingsPageController::Dependencies actions;
        // Whether some recent album is unpinned.
        std::shared_ptr<GalleryLibraryNotifier> library;
        // Where the network log and the welcome pages are pushed.
        std::shared_ptr<PageNavigator> pages;
        // Where the name, number, network, language and colour dialogs and the pickers open.
        std::shared_ptr<DialogHost> dialogs;
        // What the pages and dialogs opened from here work with.
        LogPageController::Dependencies logPage;
        LanguagePickerController::Dependencies languagePicker;
        // Its system colour is also the swatch's while the setting holds none.
        AccentColorPageController::Dependencies accentColorPage;
        // The welcome pages' tray rebuild after a language choice.
        std::function<void()> rebuildTray;
        // "Send feedback" and "Homepage".
        std::shared_ptr<ProductPages> productPages;
    };

    explicit SettingsTabController(Dependencies dependencies, QObject* parent = nullptr);

    SettingsAccess* settings() { return &access_; }
    bool desktop() const;
    QString intervalText() const;
    QString transitionText() const;
    QString recentMaxEntriesText() const;
    bool canClearRecents() const;
    QString deviceName() const;
    QString portText() const;
    QString languageText() const;
    QString themeMode() const;
    QString themeModeText() const;
    QString accentText() const;
    QColor accentSwatch() const;

    // Each entry's tap; the work runs on by itself and reports its own failures.
    Q_INVOKABLE void chooseInterval();
    Q_INVOKABLE void chooseTransition();
    Q_INVOKABLE void editRecentLimit();
    Q_INVOKABLE void clearUnpinnedAlbums();
    Q_INVOKABLE void editDeviceName();
    Q_INVOKABLE void editNetworkSettings();
    Q_INVOKABLE void openNetworkLog();
    Q_INVOKABLE void chooseLanguage();
    // A toggle of the theme selector ("light", "system", "dark"); another name is ignored.
    Q_INVOKABLE void selectThemeMode(const QString& mode);
    // A tap on the theme row elsewhere: light, then system, then dark, then light again.
    Q_INVOKABLE void cycleThemeMode();
    Q_INVOKABLE void chooseAccentColor();
    Q_INVOKABLE void setAutostart(bool enabled);
    Q_INVOKABLE void showWelcomeAgain();
    Q_INVOKABLE void sendFeedback();
    Q_INVOKABLE void openHomepage();

    // The interval picker's answer is stored (clamped to 3..60 seconds); a cancel stores nothing.
    QCoro::Task<> pickInterval();
    QCoro::Task<> pickTransition();
    // The number dialog, then the limit and the trim.
    QCoro::Task<> askRecentLimit();
    // The name dialog (at most 100 characters), then the rename and the server restart.
    QCoro::Task<> renameDevice();
    // The network dialog, then the server restart on the port it stored.
    QCoro::Task<> askNetworkSettings();
    QCoro::Task<> changeThemeMode(AppThemeMode mode);

signals:
    void changed();

private:
    const SettingsState& state() const;
    void run(QCoro::Task<> task, const QString& what);

    Dependencies dependencies_;
    SettingsPageController actions_;
    SettingsAccess access_;
    Lifetime lifetime_;
};
