#pragma once

#include "core/identity/StoredSecurityContext.h"
#include "core/settings/PersistenceService.h"
#include "core/state/ProviderContainer.h"
#include "support/FakeClock.h"
#include "support/FakePreferenceStore.h"

#include <memory>
#include <vector>

// The state container of the running program over an in-memory store that holds a generated identity,
// with a fake clock and the server bound to the loopback address; further replacements come on top.
struct FirstFrameTestContainer {
    explicit FirstFrameTestContainer(std::vector<ProviderOverride> extra = {});

    // One identity per test process: RSA keys are slow to make.
    static const StoredSecurityContext& identity();

    std::shared_ptr<FakePreferenceStore> store = std::make_shared<FakePreferenceStore>();
    std::shared_ptr<PersistenceService> persistence;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::unique_ptr<ProviderContainer> container;
};
