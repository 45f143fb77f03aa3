#pragma once

// First, so that moc has read a Qt header before the coroutine headers.
#include <QObject>

#include "core/async/Lifetime.h"
#include "core/locale/AppLocale.h"
#include "ui/kit/KeyedListModel.h"

#include <QAbstractItemModel>
#include <QString>
#include <QtQml/qqml.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class AppNavigator;
class DialogHost;
class SaveFilePanel;
class SettingsNotifier;

// One entry of the language list: the tag ("" for the system language) and the name it is shown by.
struct LanguageRow {
    QString tag;
    QString name;

    bool operator==(const LanguageRow&) const = default;
};

// The system language, then the 22 languages in catalog order, each by its own name (empty until its
// texts are loaded).
class LanguageRowsModel : public KeyedListModel<LanguageRow> {
public:
    enum Role { TagRole = Qt::UserRole + 1, NameRole };

    LanguageRowsModel();
};

// The language picker, a dialog opened from the settings tab: choosing an entry stores the language
// (every text follows at once), rebuilds the tray in it and closes the dialog; on desktops its title
// row saves the chosen language's packaged translation file where the user picks. Failures are logged
// and shown while the dialog is still open.
class LanguagePickerController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings tab makes the language picker's controller")
    Q_PROPERTY(QAbstractItemModel* languages READ languages CONSTANT)
    // The stored language's tag, "" while the language follows the system.
    Q_PROPERTY(QString selectedTag READ selectedTag NOTIFY selectedTagChanged)
    Q_PROPERTY(bool canSaveTranslation READ canSaveTranslation CONSTANT)
public:
    struct Dependencies {
        // The language setting.
        std::shared_ptr<SettingsNotifier> settings;
        // The dialog the picker is shown in, which it closes.
        std::shared_ptr<DialogHost> dialogs;
        // The error snack bars.
        std::shared_ptr<AppNavigator> navigator;
        // Rebuilds the tray's menu in the new language; never fails.
        std::function<void()> rebuildTray;
        // Where the translation file goes; none where the desktop offers no save panel.
        SaveFilePanel* savePanel = nullptr;
    };

    explicit LanguagePickerController(Dependencies dependencies, QObject* parent = nullptr);

    QAbstractItemModel* languages() { return &rows_; }
    QString selectedTag() const;
    bool canSaveTranslation() const;

    // The dialog the picker is shown in, once opened.
    void shownIn(int dialogId) { dialogId_ = dialogId; }
    bool isShown() const;

    Q_INVOKABLE void choose(const QString& tag);
    Q_INVOKABLE void saveTranslation();
    // Once shown: loads every language's texts, so that each entry shows its own name.
    Q_INVOKABLE void preload();

    // Stores the language (none: follow the system), rebuilds the tray, closes the dialog while it is
    // shown. The present setting stores nothing and still rebuilds and closes.
    QCoro::Task<> onSelected(std::optional<AppLocale> choice);
    // Asks where the translation file of the stored language goes and writes it there; a cancelled
    // panel does nothing.
    QCoro::Task<> saveTranslationFile();
    QCoro::Task<> preloadTextCatalogs();

signals:
    void selectedTagChanged();

private:
    void refreshNames();

    Dependencies dependencies_;
    LanguageRowsModel rows_;
    int dialogId_ = 0;
    Lifetime lifetime_;
};
