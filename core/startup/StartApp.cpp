/*
 * Runs start-up in a fixed order and returns the container that holds its results. Logging is set
 * up before the steps so that their messages are filtered and printed, and the settings store
 * comes next because desktopStart takes it as an argument. No exception is caught here, so a
 * failing step ends startApp.
 */
#include "core/startup/StartApp.h"

#include "core/logging/LogHub.h"
#include "core/logging/LogRecordPrinter.h"
#include "core/logging/Logger.h"
#include "core/platform/DeviceInfo.h"
#include "core/platform/Platform.h"
#include "core/platform/SystemColorsLoader.h"
#include "core/settings/PersistenceProvider.h"
#include "core/startup/PageTransition.h"
#include "core/startup/StartupProviders.h"

namespace {

void attachPrinterOnce() {
    // The static initializer runs once per process, so a repeated startApp does not print every
    // record twice.
    static const int handle = LogHub::root().listen(&logRecordPrinter);
    Q_UNUSED(handle);
}

} // namespace

LogLevel logThresholdFor(const QStringList& arguments) {
    const bool verbose =
        arguments.contains(QStringLiteral("-v")) || arguments.contains(QStringLiteral("--verbose"));
    return verbose ? LogLevel::All : LogLevel::Info;
}

bool isStartedAtLogin(const QStringList& arguments) {
    return arguments.contains(QStringLiteral("/startup")) || arguments.contains(QStringLiteral("-startup"));
}

QCoro::Task<std::unique_ptr<ProviderContainer>> startApp(QStringList arguments, StartupSteps steps) {
    // The platform binding is the QApplication that the host created before calling us.
    LogHub::root().setLevel(logThresholdFor(arguments));
    attachPrinterOnce();
    const Logger logger(QStringLiteral("Init"));

    std::shared_ptr<PersistenceService> store = co_await steps.initializeSettingsStore();
    co_await steps.registerPluralRules();

    if (isDesktop()) {
        const bool thisInstanceRuns = co_await steps.desktopStart(store, arguments);
        if (!thisInstanceRuns) {
            logger.info(QStringLiteral("Another instance is running; it was asked to come forward"));
            // The null pointer means "do not run": the caller must test it before using the
            // container.
            co_return std::unique_ptr<ProviderContainer>();
        }
    }

    steps.setImageCacheLimit(isDesktop() ? desktopImageCacheBytes : mobileImageCacheBytes);
    if (isDesktop())
        setDefaultPageTransition(PageTransition::HorizontalSlide);

    // These values go in at construction, before a factory can run; the device and colour
    // providers throw when read without them.
    std::vector<ProviderOverride> overrides;
    overrides.push_back(overrideProvider(persistenceProvider, store));
    overrides.push_back(
        overrideProvider(deviceRawInfoProvider, std::make_shared<DeviceInfo>(platformName())));
    overrides.push_back(overrideProvider(startupArgumentsProvider, std::make_shared<QStringList>(arguments)));
    const std::optional<SystemColors> colors = co_await loadSystemColors();
    // A missing palette is an empty optional behind a non-null pointer, so reading it yields
    // "none" instead of throwing.
    overrides.push_back(
        overrideProvider(dynamicColorProvider, std::make_shared<std::optional<SystemColors>>(colors)));
    co_return std::make_unique<ProviderContainer>(std::move(overrides));
}
