#pragma once

#include "core/async/Completion.h"
#include "core/settings/PreferenceStore.h"

#include <QStringList>
#include <map>
#include <memory>

// An in-memory preference store for tests: it records every change it is asked for, can hold the
// completion of writes until the test releases them, and can make writes fail.
class FakePreferenceStore : public PreferenceStore {
public:
    bool contains(const QString& key) const override { return values_.contains(key); }
    std::optional<bool> readBool(const QString& key) const override { return read<bool>(key); }
    std::optional<qint64> readInt(const QString& key) const override { return read<qint64>(key); }
    std::optional<QString> readText(const QString& key) const override { return read<QString>(key); }
    std::optional<QStringList> readTextList(const QString& key) const override {
        return read<QStringList>(key);
    }

    QCoro::Task<> write(QString key, PreferenceValue value) override;
    QCoro::Task<> writeAll(std::vector<std::pair<QString, PreferenceValue>> entries) override;
    QCoro::Task<> remove(QString key) override;
    QCoro::Task<> clear() override;

    // Sets a value without recording a change, as if it had been stored earlier.
    void seed(const QString& key, PreferenceValue value) { values_[key] = std::move(value); }
    std::optional<PreferenceValue> value(const QString& key) const;
    QStringList keys() const;

    // "write <key>", "writeAll <key>,<key>", "remove <key>", "clear", in call order.
    const QStringList& changes() const { return changes_; }
    void forgetChanges() { changes_.clear(); }

    // While held, changes apply in memory at once but their tasks complete only on release.
    void holdWrites() { held_ = true; }
    void releaseWrites();
    // Changes apply in memory, then their tasks fail with PreferenceStoreError.
    void failWrites(bool fail) { failing_ = fail; }

private:
    template <class T> std::optional<T> read(const QString& key) const {
        const auto found = values_.find(key);
        if (found == values_.end())
            return std::nullopt;
        if (const T* held = std::get_if<T>(&found->second))
            return *held;
        return std::nullopt;
    }

    QCoro::Task<> settle();

    std::map<QString, PreferenceValue> values_;
    QStringList changes_;
    bool held_ = false;
    bool failing_ = false;
    std::shared_ptr<Completion> gate_ = std::make_shared<Completion>();
};
