/*
 * Defines the providers whose values startApp supplies as overrides. Without one, the arguments
 * read as an empty list, while the palette and the device description throw, so a forgotten
 * override shows at the first read.
 */
#include "core/startup/StartupProviders.h"

#include "core/platform/DeviceInfo.h"
#include "core/state/ProviderContainer.h"
#include "core/state/ProviderNotInitialized.h"

const Provider<QStringList> startupArgumentsProvider{
    "startupArgumentsProvider", [](ProviderContainer&) { return std::make_shared<QStringList>(); }};

const Provider<std::optional<SystemColors>> dynamicColorProvider{
    "dynamicColorProvider", [](ProviderContainer&) -> std::shared_ptr<std::optional<SystemColors>> {
        throw ProviderNotInitialized("not initialized");
    }};

const Provider<DeviceInfo> deviceRawInfoProvider{
    "deviceRawInfoProvider", [](ProviderContainer&) -> std::shared_ptr<DeviceInfo> {
        throw ProviderNotInitialized("deviceRawInfoProvider not initialized");
    }};
