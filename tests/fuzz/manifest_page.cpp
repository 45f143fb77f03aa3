// Pages of a session's item list as the display gathers them from its source: the input chooses the
// item count and the refs already loaded, then gives one page per line.
#include "fuzz/support/FuzzApplication.h"
#include "fuzz/support/FuzzInput.h"
#include "gallery/session/ManifestRefs.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzApplication(FuzzApplicationKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const int itemCount = static_cast<int>(input.number(0, 10'000));
    QList<SessionItemRef> loaded;
    const int preloaded = static_cast<int>(input.number(0, 3));
    for (int index = 0; index < preloaded && index < itemCount; ++index)
        loaded.append(SessionItemRef{QStringLiteral("%1").arg(index, 32, 16, QLatin1Char('0'))});
    ManifestRefs refs(loaded, itemCount);
    while (!input.empty()) {
        const QByteArrayView line = input.takeUntil('\n');
        Json page;
        try {
            page = parseJson(line);
        } catch (const JsonFormatError&) {
            continue;
        }
        try {
            const int loadedBefore = refs.loaded();
            const int added = refs.appendPage(page);
            if (refs.loaded() != loadedBefore + added || refs.loaded() > std::max(itemCount, preloaded))
                std::abort();
        } catch (const JsonFormatError&) {
        }
        try {
            SessionItemRef::fromJson(page);
        } catch (const JsonFormatError&) {
        }
    }
    return 0;
}
