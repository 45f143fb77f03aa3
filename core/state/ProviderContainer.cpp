#include "core/state/ProviderContainer.h"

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
