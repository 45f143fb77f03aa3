/*
 * Applies each change to the map and the log before returning its task, so reads see the new value
 * even while the task is held or about to fail. The changing methods all end in settle(), which
 * picks from the current hold and fail settings how that task will finish.
 */
#include "support/FakePreferenceStore.h"

#include "core/settings/PreferenceStoreError.h"

namespace {

// Both arguments are copies taken at the call: the gate stays alive after the store replaces it,
// and a later failWrites() does not alter a write already waiting.
QCoro::Task<> settleAfter(std::shared_ptr<Completion> gate, bool failing) {
    if (gate)
        co_await gate->wait();
    if (failing)
        throw PreferenceStoreError("the fake store refuses to persist");
}

} // namespace

QCoro::Task<> FakePreferenceStore::write(QString key, PreferenceValue value) {
    changes_.append(QStringLiteral("write ") + key);
    values_[key] = std::move(value);
    return settle();
}

QCoro::Task<> FakePreferenceStore::writeAll(std::vector<std::pair<QString, PreferenceValue>> entries) {
    QStringList keys;
    for (auto& [key, value] : entries) {
        keys.append(key);
        // If a key occurs twice, the last value stays, while the log names the key both times.
        values_[key] = std::move(value);
    }
    changes_.append(QStringLiteral("writeAll ") + keys.join(QLatin1Char(',')));
    return settle();
}

QCoro::Task<> FakePreferenceStore::remove(QString key) {
    changes_.append(QStringLiteral("remove ") + key);
    values_.erase(key);
    return settle();
}

QCoro::Task<> FakePreferenceStore::clear() {
    changes_.append(QStringLiteral("clear"));
    values_.clear();
    return settle();
}

std::optional<PreferenceValue> FakePreferenceStore::value(const QString& key) const {
    const auto found = values_.find(key);
    if (found == values_.end())
        return std::nullopt;
    return found->second;
}

QStringList FakePreferenceStore::keys() const {
    QStringList keys;
    for (const auto& entry : values_)
        keys.append(entry.first);
    return keys;
}

void FakePreferenceStore::releaseWrites() {
    held_ = false;
    // A fresh gate is in place before the old one completes, so code resumed by the release can
    // hold writes again without meeting a gate already open.
    std::shared_ptr<Completion> released = std::exchange(gate_, std::make_shared<Completion>());
    released->complete();
}

QCoro::Task<> FakePreferenceStore::settle() {
    return settleAfter(held_ ? gate_ : nullptr, failing_);
}
