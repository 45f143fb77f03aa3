#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "gallery/library/GalleryLibraryNotifier.h"
#include "support/EventLoopWait.h"
#include "ui/ShowTabWindow.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;

// The program's root view, offscreen, with the show tab of the source of a world of two installations,
// driven by the mouse and the keys as a user would.
class ShowTabViews : public ::testing::Test, public ShowTabWindow {
protected:
    ShowTabViews() { open(); }

    void click(QQuickItem* item) {
        ASSERT_NE(item, nullptr);
        ShowTabWindow::click(item);
    }
};

TEST_F(ShowTabViews, theFilterMenuStaysOpenWhileItsEntriesAreToggled) {
    const auto hiddenTypes = [&] { return sourceContainer().get(settingsProvider).state().hideDeviceTypes; };
    QQuickItem* button = named(u"deviceTypeFilterButton"_s);
    click(button);
    auto* menu = button->findChild<QObject*>(u"deviceTypeFilterMenu"_s);
    ASSERT_NE(menu, nullptr);
    const auto open = [&] { return menu->property("opened").toBool(); };
    ASSERT_TRUE(processEventsUntil(open));
    const auto entry = [&](const QString& label) {
        return find([&](QQuickItem* item) {
            return item->objectName() == u"deviceTypeFilterEntry"_s &&
                   findIn(item, [&](QQuickItem* text) { return text->property("text") == QVariant(label); });
        });
    };
    click(entry(u"This Device"_s));
    EXPECT_TRUE(processEventsUntil([&] { return hiddenTypes() == 0; }));
    EXPECT_TRUE(open());
    ASSERT_NE(named(u"deviceTile"_s), nullptr);

    click(entry(u"Linux"_s));
    EXPECT_TRUE(processEventsUntil([&] { return hiddenTypes() == 16; }));
    EXPECT_TRUE(open());
}

TEST_F(ShowTabViews, aTappedRowGrowsIntoThePreviewWhoseKeysPageRemoveAndClose) {
    pickPhotos(3);
    click(named(u"selectionPanelHeader"_s));
    QQuickItem* firstRow = named(u"selectionListRow"_s);
    ASSERT_NE(firstRow, nullptr);
    processEventsUntil([&] { return firstRow->height() > 0 && firstRow->mapToScene({0, 0}).y() > 0; });
    QTest::qWait(400);
    click(firstRow);
    ASSERT_TRUE(settled(2));
    QQuickItem* page = named(u"photoPreviewPage"_s);
    ASSERT_NE(page, nullptr);
    QQuickItem* title = named(u"previewTitle"_s, page);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text"), QVariant(u"1 / 3"_s));
    // The opening flight ends with the page's own photo shown.
    EXPECT_TRUE(processEventsUntil([&] { return page->property("opening").toReal() == 1.0; }));
    EXPECT_FALSE(page->property("flying").toBool());

    QTest::keyClick(&window, Qt::Key_Right);
    EXPECT_TRUE(processEventsUntil([&] { return title->property("text") == QVariant(u"2 / 3"_s); }));
    QTest::keyClick(&window, Qt::Key_Delete);
    EXPECT_TRUE(processEventsUntil([&] { return title->property("text") == QVariant(u"2 / 2"_s); }));
    EXPECT_EQ(library().state().workingSelection.size(), 2);
    EXPECT_EQ(library().state().workingSelection.at(1).displayName, u"photo-2.jpg"_s);

    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(settled(1));
    EXPECT_EQ(library().state().workingSelection.size(), 2);
}

TEST_F(ShowTabViews, theHiddenSectionsNeedHelpOpensTheGuide) {
    click(named(u"showHiddenDevicesButton"_s));
    click(named(u"needHelpButton"_s));
    EXPECT_EQ(opened, QStringList{u"https://guide.example/"_s});
}

} // namespace
