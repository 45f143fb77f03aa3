/*
 * Tests a binding that exposes one stored setting, chosen by its string key, as a QVariant. The
 * fixture chains a fake preference store, a notifier and an access object; bindings get the access
 * object first and the key second. Reads and outside changes flow from the notifier to the
 * binding, while writes go the other way and are checked both in the binding's value and in the
 * store. Warning and log captures cover the refused, failed and unknown-key paths.
 */
#include "ui/settings/SettingBinding.h"
#include "core/logging/LogRecord.h"
#include "core/settings/PersistenceService.h"
#include "core/settings/SettingsNotifier.h"
#include "support/EventLoopWait.h"
#include "support/FakePreferenceStore.h"
#include "support/FakeUiLanguage.h"
#include "support/LogCapture.h"
#include "support/QtWarningCapture.h"
#include "support/WaitFor.h"
#include "ui/settings/SettingsAccess.h"

#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SettingBindingTest : public ::testing::Test {
protected:
    std::unique_ptr<SettingBinding> bound(const QString& key) {
        auto binding = std::make_unique<SettingBinding>();
        binding->setSettings(&access);
        binding->setKey(key);
        return binding;
    }

    // Declaration order matters: the notifier is built from the store and the access object from
    // the notifier, so each must be initialised before the next one uses it.
    std::shared_ptr<FakePreferenceStore> store = std::make_shared<FakePreferenceStore>();
    std::shared_ptr<SettingsNotifier> settings = std::make_shared<SettingsNotifier>(
        std::make_shared<PersistenceService>(store, std::make_shared<FakeUiLanguage>()));
    SettingsAccess access{{.settings = settings}};
};

TEST_F(SettingBindingTest, readsTheSettingAndFollowsAChangeMadeElsewhere) {
    const std::unique_ptr<SettingBinding> interval = bound(u"slideshow_interval"_s);
    // The spy starts after the binding is set up, so only later changes are counted.
    QSignalSpy changes(interval.get(), &SettingBinding::valueChanged);
    EXPECT_EQ(interval->value(), QVariant(5));

    test::waitFor(settings->set<&SettingsState::slideshowInterval>(12));
    EXPECT_EQ(interval->value(), QVariant(12));
    // A change to an unrelated setting must not emit valueChanged, so the count stays at the one
    // signal caused by the interval going from 5 to 12.
    test::waitFor(settings->setRecentZoom(1));
    EXPECT_EQ(changes.count(), 1);

    EXPECT_EQ(bound(u"theme_mode"_s)->value(), QVariant(u"system"_s));
    // A setting with no value reads as a QVariant holding nullptr, which is valid and so distinct
    // from the invalid QVariant of an unknown key.
    EXPECT_EQ(bound(u"multicast_port"_s)->value(), QVariant::fromValue(nullptr));
}

// Each write goes through the notifier's setter, so the setting's limit holds; a value of another kind
// is refused with a warning and changes nothing.
TEST_F(SettingBindingTest, writesThroughTheNotifiersRulesAndRefusesTheWrongKind) {
    // The rows share one store and run in order, so a refused row expects what an earlier row left
    // behind: 7.5 leaves the interval at 60 because 1e12 was limited to 60 before it. An empty
    // stored value means the store holds nothing for the key, as when port 70000 falls back to
    // 41287 or when 0 clears the multicast port 7000. Moving a row can change what later rows must
    // expect.
    const struct {
        const char* key;
        QVariant written;
        QVariant kept;
        std::optional<PreferenceValue> stored;
        bool refused = false;
    } cases[] = {
        {"slideshow_autoplay", false, false, false},
        {"slideshow_interval", 100, 60, qint64(60)},
        {"slideshow_interval", 1, 3, qint64(3)},
        {"slideshow_interval", 1e12, 60, qint64(60)},
        {"port", 70000, 41287, std::nullopt},
        {"multicast_port", 7000, 7000, qint64(7000)},
        {"multicast_port", 0, QVariant::fromValue(nullptr), std::nullopt},
        {"theme_mode", u"dark"_s, u"dark"_s, u"dark"_s},
        {"scan_ip_range", u"10.0.0.1-20"_s, u"10.0.0.1-20"_s, u"10.0.0.1-20"_s},
        {"primary_color", QColor(0xff, 0, 0), QColor(0xff, 0, 0), qint64(0xffff0000)},
        {"alias", u"Desk"_s, u"Desk"_s, u"Desk"_s},
        {"slideshow_autoplay", 1, false, false, true},
        {"slideshow_interval", 7.5, 60, qint64(60), true},
        {"slideshow_interval", u"10"_s, 60, qint64(60), true},
        {"theme_mode", u"purple"_s, u"dark"_s, u"dark"_s, true},
        {"alias", QVariant(), u"Desk"_s, u"Desk"_s, true},
    };
    for (const auto& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        SCOPED_TRACE(key.toStdString() + " = " + c.written.toString().toStdString());
        // A fresh binding for each row shows that earlier writes live in the shared settings and
        // not in the binding that made them.
        const std::unique_ptr<SettingBinding> binding = bound(key);
        QtWarningCapture warnings;

        binding->setValue(c.written);

        // There is no wait after setValue, so both the shown value and the fake store must already
        // be up to date here.
        EXPECT_EQ(binding->value(), c.kept);
        EXPECT_EQ(store->value(key), c.stored);
        const QStringList said = warnings.take();
        if (c.refused)
            EXPECT_TRUE(said.size() == 1 && said[0].contains(u"cannot hold"_s))
                << said.join(u'\n').toStdString();
        else
            EXPECT_EQ(said, QStringList());
    }
}

TEST_F(SettingBindingTest, aFailedWriteIsLoggedAndTheNewValueStaysShown) {
    const std::unique_ptr<SettingBinding> loop = bound(u"slideshow_loop"_s);
    store->failWrites(true);
    LogCapture log;

    loop->setValue(false);

    // The log record may arrive only after setValue has returned, so the event loop runs until
    // there is one; the capture has to exist before the write.
    EXPECT_TRUE(processEventsUntil([&] { return !log.records().isEmpty(); }));
    EXPECT_EQ(log.count(u"Settings"_s, u"Could not store the setting \"slideshow_loop\""_s), 1);
    EXPECT_EQ(loop->value(), QVariant(false));
}

TEST_F(SettingBindingTest, anUnknownKeyIsAQmlWarningAndBindsNothing) {
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import Vistrela\nSettingBinding { key: \"slideshow_speed\" }",
                      QUrl(u"file:Unknown.qml"_s));
    // The QML is created with no settings attached and gets them afterwards, so the capture must
    // begin before create() to catch warnings from either step.
    QtWarningCapture warnings;

    std::unique_ptr<QObject> object(component.create());

    ASSERT_TRUE(object) << component.errorString().toStdString();
    auto* binding = qobject_cast<SettingBinding*>(object.get());
    binding->setSettings(&access);
    // Reading an unbound key yields an invalid QVariant and adds no warning, which the total of
    // two below depends on.
    EXPECT_FALSE(binding->value().isValid());
    binding->setValue(true);
    const QStringList said = warnings.take();
    ASSERT_EQ(said.size(), 2) << said.join(u'\n').toStdString();
    // The object sits on the second line of the inline QML, after the import, hence position 2 in
    // the warning.
    EXPECT_TRUE(said[0].contains(u"Unknown.qml:2"_s)) << said[0].toStdString();
    EXPECT_TRUE(said[0].contains(u"No setting has the key \"slideshow_speed\""_s)) << said[0].toStdString();
    EXPECT_TRUE(said[1].contains(u"slideshow_speed"_s)) << said[1].toStdString();
    EXPECT_TRUE(store->changes().isEmpty());
}

} // namespace
