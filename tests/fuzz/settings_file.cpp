// The preference file as the program reads it at start: the settings through each row's rule, the stored
// identity and its check, the favourite devices and the window geometry.
#include "core/identity/SecurityContextCheck.h"
#include "core/settings/IniPreferenceStore.h"
#include "core/settings/PersistenceService.h"
#include "core/settings/PreferenceStoreError.h"
#include "core/window/WindowDimensionsReader.h"
#include "fuzz/support/FuzzApplication.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "support/FakeUiLanguage.h"

#include <QFile>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzApplication(FuzzApplicationKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QString path =
        QString::fromLocal8Bit(fuzzScratchFolder()) + QStringLiteral("/config/settings.ini");
    std::shared_ptr<IniPreferenceStore> store;
    try {
        // Made private the first time, as the program's store makes it; each input then replaces its text.
        static const bool prepared = IniPreferenceStore::open(path) != nullptr;
        QFile file(path);
        if (!prepared || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) !=
                static_cast<qint64>(size))
            return 0;
        file.close();
        store = IniPreferenceStore::open(path);
    } catch (const PreferenceStoreError&) {
        return 0;
    }
    const PersistenceService persistence(store, std::make_shared<FakeUiLanguage>());
    persistence.getSettings();
    persistence.getWelcomeCompleted();
    try {
        findSecurityContextProblem(persistence.getSecurityContext());
    } catch (const PreferenceStoreError&) {
    }
    FavoriteDevicesNotifier::decode(persistence.getFavoriteDevices());
    readWindowDimensions(persistence.getWindowDimensions(), [&persistence](const QString& key) {
        return persistence.getLegacyWindowNumber(key);
    });
    return 0;
}
