/*
 * Checks the theme rules and the language's reading direction as plain functions, then the
 * navigator and the QML root view with real objects. The fixture gives each test its own provider
 * container over fake storage. RootApp and the test take their objects from that container, so a
 * call on the navigator in C++ can be followed into the QML tree. The tests that load the view
 * themselves install the theme and navigator singletons first, while the last one leaves the
 * loading to RootApp.
 */
#include "ui/root/RootApp.h"
#include "core/navigator/AppNavigator.h"
#include "core/navigator/AppNavigatorProvider.h"
#include "core/platform/DesktopColorScheme.h"
#include "core/settings/PersistenceProvider.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "core/state/ProviderContainer.h"
#include "support/EventLoopWait.h"
#include "support/FakeAppWindow.h"
#include "support/FakeClock.h"
#include "support/FakePreferenceStore.h"
#include "support/FakeUiLanguage.h"
#include "support/QtWarningCapture.h"
#include "support/WaitFor.h"
#include "ui/kit/KitProviders.h"
#include "ui/root/AppTheme.h"
#include "ui/root/QmlNavigatorSingleton.h"
#include "ui/root/QmlNavigatorView.h"
#include "ui/root/QmlThemeSingleton.h"
#include "ui/root/ToolkitLanguage.h"
#include "ui/theme/ThemeChoice.h"

#include <gtest/gtest.h>

#include <QDBusVariant>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <optional>

namespace {

TEST(ThemeChoice, theSeedIsTheUsersColourElseTheDesktopsElseTheDefault) {
    // Each source has its own colour, so a result shows which one was used: with 0xFF00AA00 chosen
    // by the user, the desktop's 0xFF2060A0 must lose.
    const SystemColors desktop{0xFF2060A0};
    EXPECT_EQ(themeSeedColor(0xFF00AA00, desktop), QColor::fromRgba(0xFF00AA00));
    EXPECT_EQ(themeSeedColor(std::nullopt, desktop), QColor::fromRgba(0xFF2060A0));
    EXPECT_EQ(themeSeedColor(std::nullopt, std::nullopt), QColor::fromRgba(0xFFB63CCB));
}

TEST(ThemeChoice, onlyTheSystemModeFollowsTheDesktop) {
    // Both desktop states are tried, because a Light mode that merely copied the desktop would
    // still pass with a light one.
    for (const bool desktopDark : {false, true}) {
        EXPECT_FALSE(themeIsDark(AppThemeMode::Light, desktopDark));
        EXPECT_TRUE(themeIsDark(AppThemeMode::Dark, desktopDark));
        EXPECT_EQ(themeIsDark(AppThemeMode::System, desktopDark), desktopDark);
    }
}

TEST(DesktopColorScheme, onlyThePortalsDarkValuePrefersDark) {
    EXPECT_TRUE(DesktopColorScheme::prefersDarkFromPortalValue(QVariant::fromValue(1u)));
    // The same 1 inside two D-Bus variants: unwrapping a single layer would leave another variant
    // instead of the number.
    EXPECT_TRUE(DesktopColorScheme::prefersDarkFromPortalValue(
        QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(1u)))))));
    // Other numbers, a text and an invalid variant, which holds no value, all count as no
    // preference for dark.
    for (const QVariant& other :
         {QVariant::fromValue(0u), QVariant::fromValue(2u), QVariant(QStringLiteral("dark")), QVariant()})
        EXPECT_FALSE(DesktopColorScheme::prefersDarkFromPortalValue(other)) << other.toString().toStdString();
}

TEST(ToolkitLanguage, theReadingDirectionFollowsTheLanguage) {
    EXPECT_EQ(ToolkitLanguage::layoutDirectionOf(AppLocale::En), Qt::LeftToRight);
    EXPECT_EQ(ToolkitLanguage::layoutDirectionOf(AppLocale::Ar), Qt::RightToLeft);
}

class RootAppTest : public ::testing::Test {
protected:
    // Declared before the container, whose initializer reads it: members are initialised in the
    // order of their declaration.
    std::shared_ptr<FakePreferenceStore> preferences_ = std::make_shared<FakePreferenceStore>();
    ProviderContainer container_{
        {overrideProvider(persistenceProvider, std::make_shared<PersistenceService>(
                                                   preferences_, std::make_shared<FakeUiLanguage>()))}};
    // No D-Bus connection has this name, so the object is a disconnected one and the colour scheme
    // of the machine running the tests cannot change the results.
    DesktopColorScheme lightDesktop_{QDBusConnection(QStringLiteral("none"))};
};

TEST_F(RootAppTest, theThemeFollowsTheModeAndAccentSettings) {
    SettingsNotifier& settings = container_.get(settingsProvider);
    AppTheme theme(settings, std::nullopt, lightDesktop_);
    // The spy starts after the theme is built, so it counts only what the settings change later.
    QSignalSpy changes(&theme, &AppTheme::changed);
    EXPECT_FALSE(theme.dark());
    EXPECT_EQ(theme.scheme(), ColorScheme::fromSeed(QColor::fromRgba(0xFFB63CCB), false));

    test::waitFor(settings.setThemeMode(AppThemeMode::Dark));
    EXPECT_TRUE(theme.dark());
    EXPECT_EQ(theme.scheme(), theme.darkScheme());

    test::waitFor(settings.setPrimaryColor(0xFF1E88E5));
    // A new accent rebuilds both schemes, not only the dark one in use at this point.
    EXPECT_EQ(theme.lightScheme(), ColorScheme::fromSeed(QColor::fromRgba(0xFF1E88E5), false));
    EXPECT_EQ(theme.darkScheme(), ColorScheme::fromSeed(QColor::fromRgba(0xFF1E88E5), true));
    // One signal for the mode and one for the accent, although the accent replaced two schemes.
    EXPECT_EQ(changes.count(), 2);

    // A change of a setting the theme does not use leaves it alone.
    test::waitFor(settings.setRecentZoom(1));
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(RootAppTest, aQuestionWithoutTheViewIsUnconfirmedAndAnOpenOneEndsWithTheView) {
    AppNavigator navigator;
    // With no view attached the question must still complete, with false; a caller waiting for the
    // answer would otherwise hang.
    EXPECT_FALSE(test::waitFor(navigator.confirm(QStringLiteral("t"), QStringLiteral("m"))));

    // The test keeps its own share of the host, so it can still ask about the dialog after the
    // view is destroyed.
    auto dialogs = std::make_shared<DialogHost>();
    auto view = std::make_unique<QmlNavigatorView>(QmlNavigatorView::Dependencies{
        std::make_shared<PageNavigator>(), dialogs,
        std::make_shared<SnackBars>(SnackBars::Dependencies{std::make_shared<FakeClock>()})});
    navigator.attach(view.get());
    // Connected before the question is asked, because the request is expected during the call
    // itself, with no event loop turn between.
    QSignalSpy asked(dialogs.get(), &DialogHost::dialogRequested);
    auto pending = navigator.confirm(QStringLiteral("t"), QStringLiteral("m"));
    ASSERT_EQ(asked.count(), 1);
    // Detached before the view is destroyed, since the navigator was given a plain pointer to it.
    navigator.attach(nullptr);
    view.reset();
    // The first argument of the recorded signal is the number by which the host knows the dialog.
    EXPECT_FALSE(dialogs->isOpen(asked.at(0).at(0).toInt()));
    EXPECT_FALSE(test::waitFor(std::move(pending)));
}

// The real root view, offscreen: it loads, a snack bar shows its text, and the confirmation dialog's
// buttons answer the question.
TEST_F(RootAppTest, theRootViewShowsSnackBarsAndAsksQuestions) {
    RootApp root({container_.read(settingsProvider), std::nullopt, container_.read(appNavigatorProvider),
                  container_.read(pageNavigatorProvider), container_.read(dialogHostProvider),
                  container_.read(snackBarsProvider), nullptr, nullptr});
    // Both singletons are set before the source is loaded, because bindings are evaluated during
    // loading.
    QmlThemeSingleton::setInstance(&root.theme());
    QmlNavigatorSingleton::setInstance(&root.navigatorView());
    // Declared after the root, so it is destroyed first and its bindings go before the theme and
    // navigator they read.
    QQuickView window;
    window.setResizeMode(QQuickView::SizeRootObjectToView);
    window.resize(820, 680);
    window.setSource(QUrl(QStringLiteral("qrc:/Vistrela/RootView.qml")));
    ASSERT_EQ(window.status(), QQuickView::Ready) << window.errors().value(0).toString().toStdString();
    window.show();
    // The theme's cross-fade reaches the view as a number, not as undefined.
    QQmlExpression fade(qmlContext(window.rootObject()), window.rootObject(),
                        QStringLiteral("AppTheme.animationMilliseconds"));
    EXPECT_EQ(fade.evaluate(), QVariant(200));

    const AppNavigator& navigator = container_.get(appNavigatorProvider);
    // Without a mounted view, the questions below would end at once as unconfirmed and no dialog
    // would appear.
    ASSERT_TRUE(navigator.isMounted());
    navigator.showErrorSnackBar(QStringLiteral("<b>Port in use</b>"));
    auto* snackBar = window.rootObject()->findChild<QQuickItem*>(QStringLiteral("snackBar"));
    ASSERT_NE(snackBar, nullptr);
    EXPECT_TRUE(snackBar->isVisible());
    EXPECT_EQ(snackBar->property("message").toString(), QStringLiteral("<b>Port in use</b>"));

    for (const bool confirmed : {true, false}) {
        auto answer = navigator.confirm(QStringLiteral("End show?"), QStringLiteral("It ends."));
        QObject* dialog = nullptr;
        processEventsUntil([&] {
            dialog = window.rootObject()->findChild<QObject*>(QStringLiteral("confirmDialog"));
            return dialog != nullptr;
        });
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->property("title").toString(), QStringLiteral("End show?"));
        // The QML function is called by name, and its untyped parameter is passed as a QVariant.
        QMetaObject::invokeMethod(dialog, "answer", Q_ARG(QVariant, confirmed));
        EXPECT_EQ(test::waitFor(std::move(answer)), confirmed);
        // The next round looks the dialog up by the same name, so the old one must be gone first
        // or it could be found and answered instead.
        processEventsUntil(
            [&] { return !window.rootObject()->findChild<QObject*>(QStringLiteral("confirmDialog")); });
    }
}

// The root view mirrors everything below it by the application's reading direction, and follows a change
// of it while it shows: the page stack (a control) reads it as its own.
TEST_F(RootAppTest, theRootViewMirrorsItsPagesByTheReadingDirection) {
    RootApp root({container_.read(settingsProvider), std::nullopt, container_.read(appNavigatorProvider),
                  container_.read(pageNavigatorProvider), container_.read(dialogHostProvider),
                  container_.read(snackBarsProvider), nullptr, nullptr});
    QmlThemeSingleton::setInstance(&root.theme());
    QmlNavigatorSingleton::setInstance(&root.navigatorView());
    // The direction belongs to the whole application, so the test sets its starting value itself.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    QQuickView window;
    window.setSource(QUrl(QStringLiteral("qrc:/Vistrela/RootView.qml")));
    ASSERT_EQ(window.status(), QQuickView::Ready) << window.errors().value(0).toString().toStdString();
    auto* pageStack = window.rootObject()->findChild<QQuickItem*>(QStringLiteral("pageStack"));
    ASSERT_NE(pageStack, nullptr);
    EXPECT_FALSE(pageStack->property("mirrored").toBool());

    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    // No events are processed after the change, so the mirroring must follow within the call.
    EXPECT_TRUE(pageStack->property("mirrored").toBool());
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    EXPECT_FALSE(pageStack->property("mirrored").toBool());
}

// The host's window outlives the program's root: at the end the root unloads its view before the theme
// and the navigator that its bindings read go, so the quit leaves no QML error behind.
TEST_F(RootAppTest, theRootUnloadsItsViewBeforeWhatItsBindingsReadGoes) {
    // Plays the host's part: it owns the view and is declared before the root, so it outlives it.
    class ViewWindow : public FakeAppWindow {
    public:
        void setRootView(const QUrl& source) override { view.setSource(source); }
        QWindow* qtWindow() override { return &view; }
        QQuickView view;
    } window;
    auto root = std::make_unique<RootApp>(RootApp::Dependencies{
        container_.read(settingsProvider), std::nullopt, container_.read(appNavigatorProvider),
        container_.read(pageNavigatorProvider), container_.read(dialogHostProvider),
        container_.read(snackBarsProvider), nullptr, nullptr});
    ASSERT_EQ(root->show(&window), &window.view);
    ASSERT_EQ(window.view.status(), QQuickView::Ready)
        << window.view.errors().value(0).toString().toStdString();
    window.view.show();
    // Leaves a snack bar requested when the root goes, so the teardown is tried with more than an
    // idle view.
    container_.get(appNavigatorProvider).showErrorSnackBar(QStringLiteral("Port in use"));
    QCoreApplication::processEvents();

    // Capturing starts only now, so the list holds what the teardown reports and nothing from
    // loading.
    QtWarningCapture warnings;
    root.reset();
    // Gives queued work left by the teardown a chance to run while warnings are still captured.
    QCoreApplication::processEvents();
    // A null root object shows that the QML tree was unloaded, not just hidden.
    EXPECT_EQ(window.view.rootObject(), nullptr);
    EXPECT_EQ(warnings.take(), QStringList());
}

} // namespace
