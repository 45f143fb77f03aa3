#pragma once

#include "core/settings/PreferenceStore.h"

#include <QObject>
#include <QSettings>
#include <memory>

// The preference store as an INI file. The file holds the device's private key, so its folder is kept at
// mode 0700 and the file itself at 0600 from before the first byte is written; every flush replaces the
// file atomically. Changes made during one turn of the event loop are persisted together in one flush.
class IniPreferenceStore final : public QObject, public PreferenceStore {
    Q_OBJECT
public:
    // Opens the file at `filePath`, creating it and its folder when missing. Throws PreferenceStoreError
    // when the folder or the file cannot be made private or the file cannot be read.
    static std::shared_ptr<IniPreferenceStore> open(const QString& filePath);
    ~IniPreferenceStore() override;

    const QString& filePath() const { return filePath_; }

    bool contains(const QString& key) const override;
    std::optional<bool> readBool(const QString& key) const override;
    std::optional<qint64> readInt(const QString& key) const override;
    std::optional<QString> readText(const QString& key) const override;
    std::optional<QStringList> readTextList(const QString& key) const override;

    QCoro::Task<> write(QString key, PreferenceValue value) override;
    QCoro::Task<> writeAll(std::vector<std::pair<QString, PreferenceValue>> entries) override;
    QCoro::Task<> remove(QString key) override;
    QCoro::Task<> clear() override;

    // One persisting step and the writes waiting for it.
    struct PendingFlush;

private:
    explicit IniPreferenceStore(QString filePath);

    // The flush that will carry the changes made so far, scheduled for the next turn of the event loop.
    std::shared_ptr<PendingFlush> scheduleFlush();
    void flush();
    std::optional<QString> persistNow();

    QString filePath_;
    std::unique_ptr<QSettings> settings_;
    bool lastFlushFailed_ = false;
    std::shared_ptr<PendingFlush> pending_;
};
