#include "ui/QmlTextSections.h"
#include "core/locale/AppLocale.h"
#include "i18n/LocaleSettings.h"
#include "support/WaitFor.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The sections' objects as a view reads them, in English and then in German.
class QmlTextSectionsTest : public ::testing::Test {
protected:
    ~QmlTextSectionsTest() override { test::waitFor(localeSettings().selectLocale(AppLocale::En)); }

    // A view of the module that binds each of `bindings` (name: expression) to a property of its own.
    std::unique_ptr<QObject> viewBinding(const QString& bindings) {
        QQmlComponent component(&engine_);
        component.setData((u"import QtQml\nimport Vistrela\nQtObject {\n"_s + bindings + u"}\n"_s).toUtf8(),
                          QUrl(u"qrc:/Vistrela/TextBindings.qml"_s));
        std::unique_ptr<QObject> view(component.create());
        EXPECT_TRUE(view) << component.errorString().toStdString();
        return view;
    }

    QQmlEngine engine_;
};

// A text without arguments is a property, also the list of names and the key named like a C++ keyword; a
// view's bindings take the new language's texts, each section telling of the change once.
TEST_F(QmlTextSectionsTest, aViewsBindingsFollowALanguageChange) {
    const std::unique_ptr<QObject> view = viewBinding(u"property string close: CommonTexts.close\n"
                                                      u"property string remove: CommonTexts.delete_\n"
                                                      u"property string navigation: HomeTexts.navigationBar\n"
                                                      u"property var typeNames: DevicesTexts.typeNames\n"_s);
    ASSERT_TRUE(view);
    auto* common = engine_.singletonInstance<QmlCommonTexts*>(qmlTypeId("Vistrela", 1, 0, "CommonTexts"));
    ASSERT_NE(common, nullptr);
    QSignalSpy changed(common, &QmlCommonTexts::changed);
    struct Case {
        AppLocale locale;
        QString close;
        QString remove;
        QString navigation;
        QString thisDevice;
    };
    const Case cases[] = {
        {AppLocale::De, u"Schließen"_s, u"Löschen"_s, u"Navigationsleiste"_s, u"Dieses Gerät"_s},
        {AppLocale::En, u"Close"_s, u"Delete"_s, u"Navigation bar"_s, u"This Device"_s},
    };
    for (const Case& c : cases) {
        const qsizetype before = changed.count();
        test::waitFor(localeSettings().selectLocale(c.locale));
        EXPECT_EQ(changed.count(), before + 1) << localeTag(c.locale).toStdString();
        EXPECT_EQ(view->property("close").toString(), c.close);
        EXPECT_EQ(view->property("remove").toString(), c.remove);
        EXPECT_EQ(view->property("navigation").toString(), c.navigation);
        EXPECT_EQ(view->property("typeNames").toStringList().value(6), c.thisDevice);
    }
}

// A text with arguments or a count is a function of them, reading the language in force when it is called.
TEST_F(QmlTextSectionsTest, aTextWithArgumentsIsAFunctionOfThem) {
    const std::unique_ptr<QObject> view = viewBinding({});
    ASSERT_TRUE(view);
    struct Case {
        QString call;
        QString english;
        QString german;
    };
    const Case cases[] = {
        {u"PairingTexts.question(\"Kitchen\")"_s, u"Pair with Kitchen?"_s, u"Mit Kitchen koppeln?"_s},
        {u"DevicesTexts.portOptional(41287)"_s, u"The port is optional. Default: 41287."_s,
         u"Der Port ist optional. Standard: 41287."_s},
        {u"SlideshowTexts.intervalSeconds(1)"_s, u"1 second"_s, u"1 Sekunde"_s},
        {u"SlideshowTexts.intervalSeconds(5)"_s, u"5 seconds"_s, u"5 Sekunden"_s},
        {u"CommonTexts.secondsUnit(5)"_s, u"seconds"_s, u"Sekunden"_s},
    };
    const auto evaluated = [&](const QString& call) {
        QQmlExpression expression(qmlContext(view.get()), view.get(), call);
        const QString result = expression.evaluate().toString();
        EXPECT_FALSE(expression.hasError()) << expression.error().toString().toStdString();
        return result;
    };
    for (const Case& c : cases)
        EXPECT_EQ(evaluated(c.call), c.english) << c.call.toStdString();
    test::waitFor(localeSettings().selectLocale(AppLocale::De));
    for (const Case& c : cases)
        EXPECT_EQ(evaluated(c.call), c.german) << c.call.toStdString();
}

} // namespace
