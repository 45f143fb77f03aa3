/*
 * Checks that the theme's derived colours stay in step with the settings, for C++ callers and for
 * QML bindings alike. A changed setting reaches the theme through the settings notifier; the theme
 * then emits `changed`, and the tests compare its properties with the shared rules applied to the
 * expected scheme. Preferences live in a fake store and the desktop scheme gets an unconnected
 * bus, so the machine's own settings play no part.
 */
#include "ui/root/AppTheme.h"
#include "core/platform/DesktopColorScheme.h"
#include "core/settings/PersistenceProvider.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "core/state/ProviderContainer.h"
#include "support/FakePreferenceStore.h"
#include "support/FakeUiLanguage.h"
#include "support/WaitFor.h"
#include "ui/kit/SchemeColors.h"
#include "ui/root/QmlThemeSingleton.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <functional>
#include <memory>

namespace {

// Pairs the name under which QML reads a colour with the rule that must produce it.
struct DerivedColor {
    const char* property;
    std::function<QColor(const ColorScheme&)> rule;
};

// An entry here is covered by both the value check and the notify check. The name must match the
// property exactly; a misspelt one fails at the isValid() assertion.
const DerivedColor derivedColors[] = {
    {"accentFillColor", &SchemeColors::accentFillColor},
    {"onAccentFillColor", &SchemeColors::onAccentFillColor},
    {"primaryContainerColor", &SchemeColors::primaryContainerColor},
    {"onPrimaryContainerColor", &SchemeColors::onPrimaryContainerColor},
    {"onPrimaryColor", &SchemeColors::onPrimaryColor},
    {"onSurfaceVariantColor", &SchemeColors::onSurfaceVariantColor},
    {"outlineVariantColor", &SchemeColors::outlineVariantColor},
    {"surfaceTintColor", &SchemeColors::surfaceTintColor},
    {"cardSurfaceColor", &SchemeColors::cardSurfaceColor},
    {"translucentSurfaceColor", &SchemeColors::translucentSurfaceColor},
};

class AppThemeTest : public ::testing::Test {
protected:
    // Each member is built from those above it, so the order matters. The theme comes last and is
    // destroyed first, while the settings it refers to still exist.
    std::shared_ptr<FakePreferenceStore> preferences_ = std::make_shared<FakePreferenceStore>();
    ProviderContainer container_{
        {overrideProvider(persistenceProvider, std::make_shared<PersistenceService>(
                                                   preferences_, std::make_shared<FakeUiLanguage>()))}};
    SettingsNotifier& settings_ = container_.get(settingsProvider);
    // No connection was opened under this name, so Qt hands back a disconnected bus and no desktop
    // preference arrives. The tests start from the light scheme.
    DesktopColorScheme lightDesktop_{QDBusConnection(QStringLiteral("none"))};
    AppTheme theme_{settings_, std::nullopt, lightDesktop_};

    void expectDerivedColorsOf(const ColorScheme& scheme) {
        // Reads by property name, as a binding does, rather than through the C++ getters.
        for (const DerivedColor& color : derivedColors)
            EXPECT_EQ(theme_.property(color.property).value<QColor>(), color.rule(scheme)) << color.property;
    }
};

// Each derived colour is the shared rule applied to the scheme in force, and announces its changes with
// the scheme's: a dark theme and another accent colour reach every view that binds one.
TEST_F(AppThemeTest, theDerivedColoursFollowTheSchemeInForceAndNotifyWithIt) {
    const QMetaObject& meta = AppTheme::staticMetaObject;
    for (const DerivedColor& color : derivedColors) {
        // An unknown name has index -1, which yields an invalid property instead of a crash.
        const QMetaProperty property = meta.property(meta.indexOfProperty(color.property));
        ASSERT_TRUE(property.isValid()) << color.property;
        // A binding re-evaluates only on its property's notify signal; without `changed` here a
        // view would keep the first colour it read.
        EXPECT_EQ(property.notifySignal().name(), QByteArrayLiteral("changed")) << color.property;
    }
    expectDerivedColorsOf(theme_.lightScheme());
    const QColor lightCard = theme_.cardSurfaceColor();
    QSignalSpy changes(&theme_, &AppTheme::changed);

    test::waitFor(settings_.setThemeMode(AppThemeMode::Dark));
    // One signal stands for the whole change of scheme, not one for each of the ten colours.
    EXPECT_EQ(changes.count(), 1);
    expectDerivedColorsOf(theme_.darkScheme());
    EXPECT_NE(theme_.cardSurfaceColor(), lightCard);
    EXPECT_EQ(theme_.accentFillColor(), theme_.darkScheme().primary);

    test::waitFor(settings_.setPrimaryColor(0xFF1E88E5));
    EXPECT_EQ(changes.count(), 2);
    // The dark mode set earlier is still in force, so the expected scheme is built from the new
    // seed with dark set to true. Building it here keeps the check independent of the theme's own
    // scheme.
    expectDerivedColorsOf(ColorScheme::fromSeed(QColor::fromRgba(0xFF1E88E5), true));
}

// Views read the theme through QML: a binding to a derived colour follows a change of the scheme, and
// the type scale, spacing and shared sizes arrive as numbers rather than undefined.
TEST_F(AppThemeTest, viewsBindTheDerivedColoursAndReadTheScalesAsNumbers) {
    // Has to come before the engine creates the component, whose bindings read the singleton at
    // once.
    QmlThemeSingleton::setInstance(&theme_);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Vistrela
        QtObject {
            property color fill: AppTheme.accentFillColor
            property var sizes: [AppTheme.typeScale.displaySmall, AppTheme.typeScale.headlineLarge,
                                 AppTheme.typeScale.headlineSmall, AppTheme.typeScale.titleLarge,
                                 AppTheme.typeScale.bodyExtraLarge, AppTheme.typeScale.bodyLarge,
                                 AppTheme.typeScale.labelLarge, AppTheme.typeScale.labelMedium,
                                 AppTheme.spacing.extraSmall, AppTheme.spacing.small, AppTheme.spacing.medium,
                                 AppTheme.spacing.large, AppTheme.spacing.extraLarge,
                                 AppTheme.sizes.touchTarget, AppTheme.sizes.appBarHeight, AppTheme.sizes.icon]
        }
    )",
                      QUrl(QStringLiteral("qrc:/AppThemeProbe.qml")));
    // Declared after the engine, so the probe is destroyed first. create() returns null when the
    // QML does not load, and the error text then says why.
    std::unique_ptr<QObject> probe(component.create());
    ASSERT_NE(probe, nullptr) << component.errorString().toStdString();
    EXPECT_EQ(probe->property("fill").value<QColor>(), theme_.accentFillColor());

    test::waitFor(settings_.setThemeMode(AppThemeMode::Dark));
    // Read without turning the event loop, so the binding has to update during the change itself.
    EXPECT_EQ(probe->property("fill").value<QColor>(), theme_.darkScheme().primary);

    const QVariantList sizes = probe->property("sizes").toList();
    // Follows the order of the QML list: eight type sizes, five spacings, three shared sizes.
    // Entry 13, for example, is touchTarget and must be 48.
    const QVariantList expected{36, 32, 24, 22, 18, 16, 14, 12, 4, 8, 12, 16, 24, 48, 56, 24};
    ASSERT_EQ(sizes.size(), expected.size());
    for (qsizetype i = 0; i < sizes.size(); ++i)
        EXPECT_EQ(sizes.at(i).toInt(), expected.at(i).toInt())
            << "entry " << i << ": " << sizes.at(i).toString().toStdString();
}

} // namespace
