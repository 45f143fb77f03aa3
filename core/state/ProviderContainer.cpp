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
    if (values_.emplace(key, std::move(value)).second)
        creationOrder_.push_back(key);
}

ProviderContainer::BuildingMark::BuildingMark(ProviderContainer& container, const void* key,
                                              const QString& name)
    : container_(container) {
    auto& building = container.building_;
    const auto first = std::find_if(building.begin(), building.end(),
                                    [key](const auto& entry) { return entry.first == key; });
    if (first != building.end()) {
        QString path;
        for (auto entry = first; entry != building.end(); ++entry)
            path += entry->second + QStringLiteral(" -> ");
        throw ProviderCycleError(("Provider read cycle: " + path + name).toStdString());
    }
    building.emplace_back(key, name);
}

ProviderContainer::BuildingMark::~BuildingMark() {
    container_.building_.pop_back();
}
