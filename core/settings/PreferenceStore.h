#pragma once

#include "core/settings/PreferenceValue.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>
#include <vector>

// A key-value store read whole when it is opened. Reads are answered at once from memory; a write or a
// removal changes the value in memory at once and completes when the change has been persisted, so a
// read right after a write sees the new value even before the write completes. A read of a key that
// holds a value of another kind answers nothing.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual bool contains(const QString& key) const = 0;
    virtual std::optional<bool> readBool(const QString& key) const = 0;
    virtual std::optional<qint64> readInt(const QString& key) const = 0;
    virtual std::optional<QString> readText(const QString& key) const = 0;
    virtual std::optional<QStringList> readTextList(const QString& key) const = 0;

    virtual QCoro::Task<> write(QString key, PreferenceValue value) = 0;
    // Writes every entry in the same persisting step: all of them reach the medium or none does.
    virtual QCoro::Task<> writeAll(std::vector<std::pair<QString, PreferenceValue>> entries) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;
    // Removes every key.
    virtual QCoro::Task<> clear() = 0;
};
