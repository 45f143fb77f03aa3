#include "gallery/library/GalleryLibraryFile.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <random>
#include <unistd.h>

namespace {

// What the saving child said before it died: the last generation it finished and the last it began.
struct ChildReport {
    int saved = 0;
    int writing = 0;
    QByteArray pending;

    void read(QProcess& child) {
        pending += child.readAllStandardOutput();
        qsizetype end = 0;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QList<QByteArray> words = pending.left(end).split(' ');
            pending.remove(0, end + 1);
            if (words.size() != 2)
                continue;
            (words[0] == "saved" ? saved : writing) = words[1].toInt();
        }
    }
};

TEST(LibraryCrashTest, aSaveKilledAtAnyMomentLeavesTheLastSavedOrTheNewLibraryWhole) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killAfterMicros(0, 15'000);
    // Each round starts a process, which under the sanitizers takes half a second: 80 random kill moments
    // within a save still land in every part of the write many times over.
    for (int round = 0; round < 80; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        QProcess child;
        child.start(QStringLiteral(VISTRELA_LIBRARY_SAVE_CHILD), {folder.path()});
        ASSERT_TRUE(child.waitForStarted(10000));
        ChildReport report;
        // One save completes before each kill.
        while (report.saved == 0) {
            ASSERT_TRUE(child.waitForReadyRead(10000)) << child.readAllStandardError().toStdString();
            report.read(child);
        }
        ::usleep(static_cast<useconds_t>(killAfterMicros(random)));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));
        report.read(child);

        GalleryLibraryFile file(folder.path());
        const std::optional<GalleryLibrarySnapshot> loaded = test::waitFor(file.load());
        ASSERT_TRUE(loaded);
        ASSERT_EQ(loaded->workingSelection.size(), 400);
        const std::int64_t generation = *loaded->workingSelection.front().size;
        for (const GalleryItem& item : loaded->workingSelection)
            ASSERT_EQ(item.size, generation);
        EXPECT_TRUE(generation == report.saved || generation == report.writing)
            << "loaded " << generation << ", saved " << report.saved << ", writing " << report.writing;
    }
}

} // namespace
