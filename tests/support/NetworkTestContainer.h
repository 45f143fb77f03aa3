#pragma once

#include "core/identity/StoredSecurityContext.h"
#include "core/settings/PersistenceService.h"
#include "core/state/ProviderContainer.h"
#include "support/FakeClock.h"
#include "support/FakePreferenceStore.h"

#include <memory>
#include <vector>

// The state container as start-up makes it, over an in-memory store that holds a fixed test identity,
// with a fake clock and the raw device description "Test OS 1"; further replacements come on top.
struct NetworkTestContainer {
    explicit NetworkTestContainer(std::vector<ProviderOverride> extra = {});

    // The identity in the store.
    static const StoredSecurityContext& identity();

    std::shared_ptr<FakePreferenceStore> store = std::make_shared<FakePreferenceStore>();
    std::shared_ptr<PersistenceService> persistence;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::unique_ptr<ProviderContainer> container;
};
