#pragma once

#include "core/platform/SystemColors.h"
#include "core/state/ProviderContainer.h"
#include "core/state/ProviderNotInitialized.h"

#include <QStringList>
#include <optional>

// The command-line arguments exactly as the program got them; the log page shows them.
inline const Provider<QStringList> startupArgumentsProvider{
    "startupArgumentsProvider", [](ProviderContainer&) { return std::make_shared<QStringList>(); }};

// The system colour palette that start-up read, or none.
inline const Provider<std::optional<SystemColors>> dynamicColorProvider{
    "dynamicColorProvider", [](ProviderContainer&) -> std::shared_ptr<std::optional<SystemColors>> {
        throw ProviderNotInitialized("not initialized");
    }};
