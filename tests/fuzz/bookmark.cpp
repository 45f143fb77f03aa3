// Bookmark data as App hands it back to the host to resolve: strict base64 of the record's JSON, naming a
// file by path, device and inode.
#include "fuzz/support/FuzzApplication.h"
#include "host/BookmarkStore.h"
#include "host/HostMethodError.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzApplication(FuzzApplicationKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    BookmarkStore store;
    try {
        const ResolvedBookmark resolved = store.resolve(
            QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
        if (resolved.accessStarted)
            store.stop(resolved.path);
    } catch (const HostMethodError&) {
    }
    return 0;
}
