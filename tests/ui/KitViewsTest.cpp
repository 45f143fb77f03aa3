/*
 * Loads the root view into a window and checks dialogs and pages from both ends: keys go in
 * through the window, and results are read from the C++ side that asked. The fixture builds a
 * container over fake preferences, a RootApp over that container, and then the window. A test
 * starts a dialog or page from C++, lets events run until the view has settled, sends keys, and
 * waits again for the answer or the page stack.
 */
#include "core/navigator/AppNavigator.h"
#include "core/navigator/AppNavigatorProvider.h"
#include "core/settings/PersistenceProvider.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "core/state/ProviderContainer.h"
#include "support/EventLoopWait.h"
#include "support/FakePreferenceStore.h"
#include "support/FakeUiLanguage.h"
#include "support/WaitFor.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/KitProviders.h"
#include "ui/kit/PageNavigator.h"
#include "ui/pairing/PairingRequestPageController.h"
#include "ui/root/QmlNavigatorSingleton.h"
#include "ui/root/QmlThemeSingleton.h"
#include "ui/root/RootApp.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace {

// Lets a test start a dialog without awaiting it. A QCoro task runs at once up to its first
// suspension and goes on after its handle is dropped, so callers may ignore the returned task. The
// answer is written through the pointer later, so the target must outlive the dialog.
template <class T> QCoro::Task<> keepViewAnswer(QCoro::Task<T> task, std::optional<T>* answer) {
    *answer = co_await std::move(task);
}

// The kit's views in the real root view, offscreen, driven by keys as a user would.
class KitViewsTest : public ::testing::Test {
protected:
    KitViewsTest() {
        // Both singletons are set before setSource, since the QML may ask for them while it loads.
        QmlThemeSingleton::setInstance(&root_.theme());
        QmlNavigatorSingleton::setInstance(&root_.navigatorView());
        window_.setResizeMode(QQuickView::SizeRootObjectToView);
        window_.resize(800, 600);
        window_.setSource(QUrl(QStringLiteral("qrc:/Vistrela/RootView.qml")));
        window_.show();
        window_.requestActivate();
        // Keys are sent only after the window is exposed.
        processEventsUntil([this] { return window_.isExposed(); });
    }

    // Searches anew on every pass, because the view may create the dialog only after the request.
    // It also waits for `opened`, so that keys are not sent to a dialog still on its way in.
    QObject* find(const char* name) {
        QObject* found = nullptr;
        processEventsUntil([&] {
            found = window_.contentItem()->findChild<QObject*>(QString::fromLatin1(name));
            return found && found->property("opened").toBool();
        });
        return found;
    }

    // The order of these members matters. Each initializer uses the ones above it, and the window,
    // declared last, is destroyed first, while the objects its QML refers to still exist.
    std::shared_ptr<FakePreferenceStore> preferences_ = std::make_shared<FakePreferenceStore>();
    ProviderContainer container_{
        {overrideProvider(persistenceProvider, std::make_shared<PersistenceService>(
                                                   preferences_, std::make_shared<FakeUiLanguage>()))}};
    RootApp root_{{container_.read(settingsProvider), std::nullopt, container_.read(appNavigatorProvider),
                   container_.read(pageNavigatorProvider), container_.read(dialogHostProvider),
                   container_.read(snackBarsProvider), nullptr, nullptr}};
    DialogHost& dialogs_ = container_.get(dialogHostProvider);
    QQuickView window_;
};

// Escape yields a definite false. The outer optional stays empty until the dialog's coroutine has
// finished, which is what the wait looks for.
TEST_F(KitViewsTest, escapeDismissesTheConfirmDialogAsNotConfirmed) {
    std::optional<bool> answer;
    keepViewAnswer(dialogs_.showConfirmDialog(QStringLiteral("End show?"), QStringLiteral("It ends.")),
                   &answer);
    ASSERT_NE(find("confirmDialog"), nullptr);
    QTest::keyClick(&window_, Qt::Key_Escape);
    processEventsUntil([&] { return answer.has_value(); });
    EXPECT_EQ(answer, std::optional(false));
}

TEST_F(KitViewsTest, theNumericFieldDropsTypedNonDigitsAndEnterAnswersTheText) {
    // The outer optional tells whether the dialog has finished, the inner one is its own answer.
    std::optional<std::optional<QString>> answer;
    keepViewAnswer(
        dialogs_.showTextInputDialog({QStringLiteral("Port"), QString(), QString(), true, std::nullopt}),
        &answer);
    ASSERT_NE(find("textInputDialog"), nullptr);
    for (const char key : {'1', '2', 'a', '3'})
        QTest::keyClick(&window_, key);
    QTest::keyClick(&window_, Qt::Key_Return);
    processEventsUntil([&] { return answer.has_value(); });
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, std::optional(QStringLiteral("123")));
}

// The stack's depth counts the first page, so one pushed page makes 2. Waiting for `busy` to clear
// as well lets the slide end before the next key is sent.
TEST_F(KitViewsTest, aPushedPageSlidesInAndEscapeBringsBackTheFirstUnlessItRefuses) {
    PageNavigator& pages = container_.get(pageNavigatorProvider);
    auto* stack = window_.contentItem()->findChild<QQuickItem*>(QStringLiteral("pageStack"));
    ASSERT_NE(stack, nullptr);
    const int id = pages.openWithController(
        QStringLiteral("PairingRequestPage.qml"),
        std::make_shared<PairingRequestPageController>(PairingRequestPageController::Dependencies{},
                                                       FavoriteDevice{}, nullptr));
    processEventsUntil(
        [&] { return stack->property("depth").toInt() == 2 && !stack->property("busy").toBool(); });
    EXPECT_EQ(stack->property("depth").toInt(), 2);

    // With the refusal set, Escape leaves the page current. Once it is lifted, the same key pops
    // it.
    pages.setRefusesPop(id, true);
    QTest::keyClick(&window_, Qt::Key_Escape);
    EXPECT_TRUE(pages.isCurrent(id));
    pages.setRefusesPop(id, false);
    QTest::keyClick(&window_, Qt::Key_Escape);
    processEventsUntil(
        [&] { return stack->property("depth").toInt() == 1 && !stack->property("busy").toBool(); });
    // The view's stack and the navigator keep separate depths, and both must be back at 1.
    EXPECT_EQ(stack->property("depth").toInt(), 1);
    EXPECT_EQ(pages.depth(), 1);
}

} // namespace
