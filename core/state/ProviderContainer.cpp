/*
 * Keeps the provided values, the order they were stored in and the stack of factories now running.
 * A factory's dependencies are stored before its own value, which makes reverse order the right
 * one for release.
 */
#include "core/state/ProviderContainer.h"

#include "core/state/ProviderCycleError.h"

#include <algorithm>

ProviderContainer::ProviderContainer(std::vector<ProviderOverride> overrides) {
    for (auto& entry : overrides)
        store(entry.key, std::move(entry.value));
}

ProviderContainer::~ProviderContainer() {
    for (auto key = creationOrder_.rbegin(); key != creationOrder_.rend(); ++key)
        values_.erase(*key);
}

void ProviderContainer::store(const void* key, std::shared_ptr<void> value) {
    // The first value for a key wins, and a duplicate adds no second entry to the order.
    if (values_.emplace(key, std::move(value)).second)
        creationOrder_.push_back(key);
}

ProviderContainer::BuildingMark::BuildingMark(ProviderContainer& container, const void* key,
                                              const QString& name)
    : building_(container.building_) {
    const auto first = std::find_if(building_.begin(), building_.end(),
                                    [key](const auto& entry) { return entry.first == key; });
    if (first != building_.end()) {
        QString path;
        // If A reads B and B reads A, the message ends in "A -> B -> A". The throw precedes the
        // push, so this mark leaves nothing to pop.
        for (auto entry = first; entry != building_.end(); ++entry)
            path += entry->second + QStringLiteral(" -> ");
        throw ProviderCycleError(("Provider read cycle: " + path + name).toStdString());
    }
    building_.emplace_back(key, name);
}

ProviderContainer::BuildingMark::~BuildingMark() {
    building_.pop_back();
}
