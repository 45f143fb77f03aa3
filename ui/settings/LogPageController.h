#pragma once

// First, so that moc has read a Qt header before the coroutine headers.
#include <QObject>

#include "core/async/Lifetime.h"
#include "ui/kit/KeyedListModel.h"
#include "ui/settings/LogLinesModel.h"
#include "ui/settings/LogReport.h"

#include <QAbstractItemModel>
#include <QStringList>
#include <QtQml/qqml.h>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class AppNavigator;
class GalleryLibraryNotifier;
class NetworkLogNotifier;
class NetworkStateNotifier;
class PersistenceService;
class SettingsNotifier;

// One row of the information tab: its key, label and value.
struct InfoRow {
    QString key;
    QString label;
    QString value;

    bool operator==(const InfoRow&) const = default;
};

class InfoRowsModel : public KeyedListModel<InfoRow> {
public:
    enum Role { LabelRole = Qt::UserRole + 1, ValueRole };

    InfoRowsModel();
};

// The network log page: the log as it grows, the device's network and system facts, copying both as
// text for a problem report, clearing the log, and resetting every stored setting. It lives as long as
// its page; work that outlasts the page stops touching it.
class LogPageController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings tab makes the log page's controller")
    Q_PROPERTY(QAbstractItemModel* lines READ lines CONSTANT)
    Q_PROPERTY(bool logEmpty READ logEmpty NOTIFY logChanged)
    Q_PROPERTY(QAbstractItemModel* infoRows READ infoRows CONSTANT)
public:
    struct Dependencies {
        std::shared_ptr<NetworkLogNotifier> networkLog;
        // The device name, the port and the whole settings row.
        std::shared_ptr<SettingsNotifier> settings;
        // The local addresses.
        std::shared_ptr<NetworkStateNotifier> networkState;
        // The program's command line: its executable and its arguments.
        QString executablePath;
        QStringList arguments;
        // The operating system's name and version ("Debian GNU/Linux 12 (bookworm)") and the locale's
        // name ("en_US").
        QString systemName;
        QString localeName;
        // This computer's facts and its displays, read when the page opens, when a screen comes or goes,
        // and for each copied report; the facts may fail.
        std::function<SystemInfoEntries()> systemInfo;
        std::function<QList<DisplayDescription>()> displays;
        // Puts a text on the clipboard.
        std::function<void(const QString&)> copyText;
        // The reset's question and the snack bars.
        std::shared_ptr<AppNavigator> navigator;
        // Emptied by the reset.
        std::shared_ptr<PersistenceService> persistence;
        std::shared_ptr<GalleryLibraryNotifier> library;
    };

    explicit LogPageController(Dependencies dependencies, QObject* parent = nullptr);

    QAbstractItemModel* lines() { return &lines_; }
    bool logEmpty() const;
    QAbstractItemModel* infoRows() { return &infoRows_; }
    // The information tab's rows as shown: the facts as read when the page opened (or a screen came or
    // went), "-" for facts that could not be read.
    QList<InfoRow> shownInfoRows() const { return infoRows_.records(); }

    Q_INVOKABLE void copyLog();
    Q_INVOKABLE void clearLog();
    Q_INVOKABLE void copySystemReport();
    Q_INVOKABLE void resetSettings();

    // The log's lines on the clipboard, then "Copied to clipboard" while the page is shown.
    QCoro::Task<> copyLogText();
    // The report, with the system's facts read afresh; nothing at all when they cannot be read.
    QCoro::Task<> copyReport();
    // After the user confirms: every stored setting, the identity and the favourites go (the store
    // refuses writes until the next start), and the library forgets its selection and every recent
    // album. A failure is shown.
    QCoro::Task<> reset();

signals:
    void logChanged();

private:
    void readFacts();
    void refreshInfoRows();
    QList<ReportRow> reportRows(const QString& systemInfo, const QString& displays) const;

    Dependencies dependencies_;
    LogLinesModel lines_;
    InfoRowsModel infoRows_;
    std::optional<SystemInfoEntries> systemInfo_;
    QList<DisplayDescription> displays_;
    Lifetime lifetime_;
};
