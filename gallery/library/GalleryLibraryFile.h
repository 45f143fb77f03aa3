#pragma once

#include "core/logging/Logger.h"
#include "gallery/library/GalleryLibraryStore.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The library file "gallery_library_v1.json" in the application data folder, with its siblings:
// "<file>.tmp", written and flushed to the disk before it is renamed over the file; "<file>.bak", never
// made here but restored when the file is missing and deleted after each write; "<file>.unreadable",
// where a file that could not be read is kept before the first write replaces it.
// When the folder is unknown, or a backup could not be restored, nothing is written for the rest of the
// run: a write would lose the backup, the only copy.
class GalleryLibraryFile : public GalleryLibraryStore {
public:
    static inline const QString fileName = QStringLiteral("gallery_library_v1.json");

    // `folder` is the application data folder; none when the platform names none.
    explicit GalleryLibraryFile(std::optional<QString> folder);

    QCoro::Task<std::optional<GalleryLibrarySnapshot>> load() override;
    QCoro::Task<> write(GalleryLibrarySnapshot snapshot) override;
    void writeFinal(const GalleryLibrarySnapshot& snapshot) override;

    // Writes `text` to "<path>.tmp", flushes it to the disk, renames it over `path` and flushes the
    // folder; a crash at any moment leaves the old or the new file. Throws std::runtime_error.
    static void replaceDurably(const QString& path, const QByteArray& text);

private:
    bool writesEnabled() const { return writesEnabled_ && !closed_; }
    void writeText(const QByteArray& text);
    void keepUnreadableFile();
    void warnUnreadable() const;
    void restoreBackupIfMissing() const;
    QString sibling(const char* suffix) const;

    std::optional<QString> path_;
    bool writesEnabled_ = true;
    bool closed_ = false;
    // Why the file on disk could not be read; it is kept aside before the next write replaces it.
    std::optional<QString> unreadableReason_;
    Logger logger_{QStringLiteral("GalleryLibrary")};
};
