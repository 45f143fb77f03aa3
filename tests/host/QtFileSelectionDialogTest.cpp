/*
 * Works real QFileDialog windows the way a user would and checks what QtFileSelectionDialog passes
 * to its callbacks. The calls return while the panel is still open, so a test finds it with
 * openDialog, accepts or rejects it, and runs the event loop until the callback has filled an
 * optional. Because openDialog takes the first visible dialog, one left over from an earlier step
 * would be mistaken for the new one; several tests therefore wait until it is gone.
 */
#include "host/QtFileSelectionDialog.h"
#include "ImageFixtures.h"
#include "support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>
#include <optional>

namespace {

QFileDialog* openDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The visibility check passes over dialogs that are closed but not yet deleted.
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

TEST(QtFileSelectionDialog, opensWithoutBlockingAndAnswersWithTheChosenFiles) {
    QTemporaryDir folder;
    // The contents do not matter, but the files must exist for the dialog to accept them in its
    // ExistingFiles mode.
    const QString first = ImageFixtures::writeFile(folder.path(), QStringLiteral("a.JPG"), "x");
    const QString second = ImageFixtures::writeFile(folder.path(), QStringLiteral("b.png"), "y");
    QWindow owner;
    owner.show();
    QtFileSelectionDialog dialogs(&owner);
    // An empty optional means that no answer has come yet, which differs from an answer with an
    // empty list.
    std::optional<QStringList> chosen;
    dialogs.selectFiles({QStringLiteral("*.jpg"), QStringLiteral("*.JPG"), QStringLiteral("*.png")},
                        [&](QStringList paths) { chosen = paths; });

    // selectFiles has returned while the dialog is still up: no event loop of its own ran.
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(chosen);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("*.jpg *.JPG *.png")});
    ASSERT_NE(dialog->windowHandle(), nullptr);
    EXPECT_EQ(dialog->windowHandle()->transientParent(), &owner);

    dialog->setDirectory(folder.path());
    // Several names are given as one string with each in double quotes, the form that the dialog's
    // name field uses for a multiple selection.
    dialog->selectFile(QStringLiteral("\"a.JPG\" \"b.png\""));
    // Called by name through the meta-object, because QFileDialog declares accept as protected.
    QMetaObject::invokeMethod(dialog, "accept");
    ASSERT_TRUE(processEventsUntil([&] { return chosen.has_value(); }));
    EXPECT_EQ(chosen, (QStringList{first, second}));
    ASSERT_TRUE(processEventsUntil([] { return openDialog() == nullptr; }));
}

// Picks `names` in `folder` in the open dialog.
void pickIn(QFileDialog* dialog, const QString& folder, const QString& names) {
    dialog->setDirectory(folder);
    dialog->selectFile(names);
    QMetaObject::invokeMethod(dialog, "accept");
}

// The panel opens in the pictures folder (the home folder without one), not in the folder the program
// was started from; after a pick it opens where the files were picked, also after a cancelled panel.
TEST(QtFileSelectionDialog, opensInThePicturesFolderThenWhereTheFilesWereLastPicked) {
    QtFileSelectionDialog dialogs(nullptr);
    // Opens a panel, notes its folder, cancels it and waits until it has gone. Each call is thus
    // also a cancelled panel, which the last two checks rely on. An empty string means that no
    // dialog appeared.
    const auto openedIn = [&] {
        std::optional<QStringList> chosen;
        dialogs.selectFiles({}, [&](QStringList paths) { chosen = paths; });
        QFileDialog* dialog = openDialog();
        const QString folder = dialog ? dialog->directory().absolutePath() : QString();
        if (dialog)
            dialog->reject();
        processEventsUntil([&] { return chosen.has_value() && openDialog() == nullptr; });
        return folder;
    };
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The test needs an environment whose pictures folder does not exist yet, and stops here
    // otherwise, since the fallback to the home folder could not be seen.
    ASSERT_FALSE(QDir(pictures).exists());
    EXPECT_EQ(openedIn(), QDir::homePath());
    ASSERT_TRUE(QDir().mkpath(pictures));
    EXPECT_EQ(openedIn(), pictures);

    QTemporaryDir folder;
    const QString photo = ImageFixtures::writeFile(folder.path(), QStringLiteral("a.jpg"), "x");
    std::optional<QStringList> chosen;
    dialogs.selectFiles({}, [&](QStringList paths) { chosen = paths; });
    ASSERT_NE(openDialog(), nullptr);
    pickIn(openDialog(), folder.path(), QStringLiteral("a.jpg"));
    ASSERT_TRUE(processEventsUntil([&] { return chosen.has_value() && openDialog() == nullptr; }));
    EXPECT_EQ(chosen, QStringList{photo});
    EXPECT_EQ(openedIn(), folder.path());
    // The call before this one ended in a cancel, so the same folder here shows that cancelling
    // keeps the remembered place.
    EXPECT_EQ(openedIn(), folder.path());
}

TEST(QtFileSelectionDialog, aCancelledDialogAnswersOnceWithNothing) {
    QtFileSelectionDialog dialogs(nullptr);
    int answers = 0;
    std::optional<QStringList> chosen;
    dialogs.selectFiles({}, [&](QStringList paths) {
        ++answers;
        chosen = paths;
    });
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    ASSERT_TRUE(processEventsUntil([&] { return chosen.has_value(); }));
    // One more pass through the event loop gives a wrong second answer the chance to arrive before
    // the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(chosen->isEmpty());
}

TEST(QtFileSelectionDialog, anOpenDialogGoesAwayWithItsOwnerWithoutAnAnswer) {
    // Declared outside the block, because the callback refers to it and the count is read after
    // the dialogs object has been destroyed with its panel open.
    int answers = 0;
    {
        QtFileSelectionDialog dialogs(nullptr);
        dialogs.selectFiles({}, [&](QStringList) { ++answers; });
        ASSERT_NE(openDialog(), nullptr);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_EQ(answers, 0);
}

TEST(QtFileSelectionDialog, theSavePanelSuggestsTheNameAsksBeforeReplacingAndAnswersThePath) {
    QTemporaryDir folder;
    QtFileSelectionDialog dialogs(nullptr);
    // The outer optional tells whether the callback ran, the inner one whether a path was chosen.
    // A cancel would fill the outer one with an empty inner one.
    std::optional<std::optional<QString>> chosen;
    dialogs.chooseSavePath(QStringLiteral("Vistrela (de).json"),
                           [&](std::optional<QString> path) { chosen = path; });

    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(chosen);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    // Only the part after the last slash is compared, since the folder in which the panel opens is
    // not the point here.
    EXPECT_EQ(dialog->selectedFiles().value(0).section(QLatin1Char('/'), -1),
              QStringLiteral("Vistrela (de).json"));

    dialog->setDirectory(folder.path());
    dialog->selectFile(QStringLiteral("mine.json"));
    QMetaObject::invokeMethod(dialog, "accept");
    ASSERT_TRUE(processEventsUntil([&] { return chosen.has_value(); }));
    EXPECT_EQ(*chosen, std::optional(folder.filePath(QStringLiteral("mine.json"))));
    ASSERT_TRUE(processEventsUntil([] { return openDialog() == nullptr; }));

    // Cancelled: none, once.
    int answers = 0;
    // Starts with a text, so the empty value at the end can only come from the callback.
    std::optional<QString> cancelled = QStringLiteral("not answered");
    dialogs.chooseSavePath(QStringLiteral("x.json"), [&](std::optional<QString> path) {
        ++answers;
        cancelled = path;
    });
    ASSERT_NE(openDialog(), nullptr);
    openDialog()->reject();
    ASSERT_TRUE(processEventsUntil([&] { return answers > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(cancelled, std::nullopt);
}

} // namespace
