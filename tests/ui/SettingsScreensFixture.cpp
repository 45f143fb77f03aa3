/*
 * Assembles the dependency tree of the settings and about screens from one container, for tests
 * that build the screens or a single page of them. Services are read from the container, while
 * copying text, opening an address and rebuilding the tray go into the DesktopRecorder instead of
 * reaching the desktop. System facts are fixed values, so text made from them does not depend on
 * the machine the test runs on.
 */
#include "ui/SettingsScreensFixture.h"

#include "core/async/ClockProvider.h"
#include "core/navigator/AppNavigatorProvider.h"
#include "core/netlog/NetworkLogProvider.h"
#include "core/netstate/NetworkStateProvider.h"
#include "core/settings/PersistenceProvider.h"
#include "core/settings/SettingsProvider.h"
#include "core/startup/StartupProviders.h"
#include "gallery/library/GalleryLibraryProvider.h"
#include "gallery/library/RecentAlbumsProvider.h"
#include "network/multicast/MulticastProvider.h"
#include "network/registry/NearbyDevicesProvider.h"
#include "network/scan/DiscoveryProviders.h"
#include "network/server/ServerProvider.h"
#include "ui/kit/KitProviders.h"
#include "ui/settings/ProductPages.h"

namespace settings_test {

// The save panel is passed on as a plain pointer and not owned here, so the caller keeps it alive
// while the language picker may use it.
SettingsScreens::Dependencies settingsScreensOf(ProviderContainer& container,
                                                std::shared_ptr<DesktopRecorder> desktop,
                                                const QString& pagesFolder, SaveFilePanel* savePanel) {
    // Each closure holds its own share of the recorder, so the recorder lives as long as some
    // screen can still call one, even if the test passed a temporary pointer.
    const auto copy = [desktop](const QString& text) { desktop->copied.append(text); };
    const auto rebuildTray = [desktop] { ++desktop->trayRebuilds; };
    // Looks before it asks: a container without the provider gives no system colours, rather than
    // a lookup of something it does not hold.
    const std::optional<SystemColors> systemColors =
        container.has(dynamicColorProvider) ? container.get(dynamicColorProvider) : std::nullopt;
    // One ProductPages serves both tabs, so pages opened from either use the same folder and are
    // recorded in the same list. Apart from the maker's name, its link fields stay empty.
    const auto productPages = std::make_shared<ProductPages>(ProductPages::Dependencies{
        .links = ProductLinks{.homepage = {},
                              .contact = {},
                              .termsOfUse = {},
                              .privacyPolicy = {},
                              .makerName = QStringLiteral("The Vistrela developers"),
                              .websiteHost = {}},
        .folder = pagesFolder,
        .openUrl =
            [desktop](const QUrl& url) {
                desktop->opened.append(url);
                // Reports success, so the caller takes the address as opened.
                return true;
            },
    });
    const auto settings = container.read(settingsProvider);
    const auto navigator = container.read(appNavigatorProvider);
    const auto dialogs = container.read(dialogHostProvider);
    const auto pages = container.read(pageNavigatorProvider);
    const auto library = container.read(galleryLibraryProvider);
    // Designated initialisers have to follow the order in which the members are declared, so a new
    // dependency goes in at its declared place.
    return {
        .settingsTab =
            {
                .actions = {settings, container.read(serverProvider), container.read(nearbyDevicesProvider),
                            container.read(multicastProvider), container.read(scanServiceProvider), navigator,
                            container.read(recentAlbumsProvider)},
                .library = library,
                .pages = pages,
                .dialogs = dialogs,
                .logPage = {
                    .networkLog = container.read(networkLogProvider),
                    .settings = settings,
                    .networkState = container.read(networkStateProvider),
                    .executablePath = QStringLiteral("/opt/vistrela/Vistrela"),
                    .arguments = {},
                    .systemName = QStringLiteral("Test OS 1"),
                    .localeName = QStringLiteral("en_US"),
                    .systemInfo =
                        [] {
                            return SystemInfoEntries{
                                {QStringLiteral("hostName"), QStringLiteral("test-host")}};
                        },
                    .displays =
                        [] {
                            // The two sizes differ in height, 1080 against 1050, so a text that
                            // mixes them up can be noticed.
                            return QList<DisplayDescription>{{0, QStringLiteral("Screen"), QSize(1920, 1080),
                                                              QPoint(0, 0), QSize(1920, 1050), 1}};
                        },
                    .copyText = copy,
                    .navigator = navigator,
                    .persistence = container.read(persistenceProvider),
                    .library = library,
                },
                .languagePicker =
                    {
                        .settings = settings,
                        .dialogs = dialogs,
                        .navigator = navigator,
                        .rebuildTray = rebuildTray,
                        .savePanel = savePanel,
                    },
                .accentColorPage =
                    {
                        .settings = settings,
                        .systemColors = systemColors,
                        .clock = container.read(clockProvider),
                        .copyText = copy,
                        .pasteText = [desktop] { return desktop->clipboard; },
                    },
                .rebuildTray = rebuildTray,
                .productPages = productPages,
            },
        .aboutTab =
            {
                .version = QStringLiteral("1.0.0"),
                .clock = container.read(clockProvider),
                .productPages = productPages,
                .pages = pages,
            },
    };
}

} // namespace settings_test
