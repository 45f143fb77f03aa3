/*
 * Checks how PersistenceService turns stored preferences into typed settings, what its initialize
 * writes on a first and on a later start, and how setters change memory, the store and the
 * interface language. Read rules run as a parameter table over a FakePreferenceStore holding at
 * most one key, while file mode and reopening are tested with an IniPreferenceStore in a temporary
 * directory. The service's coroutines are run to their end by test::waitFor, so a step is finished
 * before the next expectation looks at its result. Fixture tests share one fake store and one fake
 * language within a test, so a second initializeFake plays a later start on what the first one
 * left.
 */
#include "core/settings/PersistenceService.h"
#include "core/identity/SecurityContextCheck.h"
#include "core/logging/LogHub.h"
#include "core/settings/IniPreferenceStore.h"
#include "core/settings/PreferenceKeys.h"
#include "core/settings/PreferenceStoreError.h"
#include "support/FakePreferenceStore.h"
#include "support/FakeUiLanguage.h"
#include "support/TestIdentity.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Stands in for the lookup of the computer name, so that the alias written on a first start does
// not depend on the machine running the test.
QCoro::Task<QString> deskName() {
    co_return QStringLiteral("Studio Desk");
}
// Plays a lookup that finds no name, which initialize has to answer with the default alias.
QCoro::Task<QString> noName() {
    co_return QString();
}

// Collects the records of the log while it lives.
class LogCapture {
public:
    // The listener keeps a pointer to this object, so a capture must stay where it was built. A
    // copy would also unlisten the same handle a second time.
    LogCapture()
        : handle_(LogHub::root().listen([this](const LogRecord& record) { records.push_back(record); })) {}
    // Has to unlisten before records is destroyed, or a later log call would append to a dead
    // vector.
    ~LogCapture() { LogHub::root().unlisten(handle_); }

    // Both level and logger name must match exactly, so warnings from other loggers do not disturb
    // a count.
    int countAt(LogLevel level, const QString& loggerName) const {
        return static_cast<int>(std::count_if(records.begin(), records.end(), [&](const LogRecord& record) {
            return record.level == level && record.loggerName == loggerName;
        }));
    }

    // Kept in order of arrival. Declared before handle_ so that the vector exists by the time the
    // constructor registers the listener.
    std::vector<LogRecord> records;

private:
    int handle_;
};

// ---- read rules ---------------------------------------------------------------------------------------

struct ReadRuleCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    QString key;
    // Without a value the key stays out of the store, which tests the default instead of the
    // conversion.
    std::optional<PreferenceValue> stored;
    // Returns text whatever the type of the setting, so that ports, flags, colours and locales fit
    // into one table.
    std::function<QString(const PersistenceService&)> read;
    QString expected;
};

QString text(int value) {
    return QString::number(value);
}
QString text(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
// Writes "none" for an absent value, which keeps it apart from a stored 0.
QString text(const std::optional<int>& value) {
    return value ? QString::number(*value) : QStringLiteral("none");
}

// These readers each fetch one setting and format it for comparison with ReadRuleCase::expected.
// They take the service as const, so reading is shown to need no change to it.
const auto port = [](const PersistenceService& s) { return text(s.getPort()); };
const auto multicastPort = [](const PersistenceService& s) {
    return text(s.get<&SettingsState::multicastPort>());
};
const auto interval = [](const PersistenceService& s) {
    return text(s.get<&SettingsState::slideshowInterval>());
};
const auto recentMax = [](const PersistenceService& s) {
    return text(s.get<&SettingsState::recentMaxEntries>());
};
const auto theme = [](const PersistenceService& s) {
    return appThemeModeName(s.get<&SettingsState::themeMode>());
};
const auto transition = [](const PersistenceService& s) {
    return slideshowTransitionTypeName(s.get<&SettingsState::slideshowTransitionType>());
};
const auto locale = [](const PersistenceService& s) {
    const std::optional<AppLocale> value = s.get<&SettingsState::locale>();
    return value ? localeTag(*value) : QStringLiteral("none");
};
const auto hidden = [](const PersistenceService& s) {
    return text(s.get<&SettingsState::hideDeviceTypes>());
};
// Prints the colour as lower-case hex with its alpha byte first and no prefix: 0xFF112233 gives
// "ff112233".
const auto color = [](const PersistenceService& s) {
    const std::optional<QRgb> value = s.get<&SettingsState::primaryColor>();
    return value ? QString::number(*value, 16) : QStringLiteral("none");
};
const auto alias = [](const PersistenceService& s) { return s.get<&SettingsState::deviceName>(); };
const auto group = [](const PersistenceService& s) { return s.get<&SettingsState::multicastGroup>(); };
const auto closeToTray = [](const PersistenceService& s) {
    return text(s.get<&SettingsState::closeToTray>());
};
const auto welcome = [](const PersistenceService& s) { return text(s.getWelcomeCompleted()); };

class PersistenceReadRuleTest : public ::testing::TestWithParam<ReadRuleCase> {};

// Builds the service directly instead of through initialize, because initialize writes first-start
// keys and rewrites locale tags, which would hide what the read rule does by itself.
TEST_P(PersistenceReadRuleTest, ReadsTheStoredValueThroughItsRule) {
    const ReadRuleCase& rule = GetParam();
    auto store = std::make_shared<FakePreferenceStore>();
    // Seeded ahead of the constructor, so the service finds the value whether it reads at once or
    // on demand.
    if (rule.stored)
        store->seed(rule.key, *rule.stored);
    const PersistenceService service(store, std::make_shared<FakeUiLanguage>());
    EXPECT_EQ(rule.read(service), rule.expected);
}

// Values outside a range are handled in two ways. A bad port falls back to the default, so 0 and
// 65536 both read as 41287, while the interval and the recent limit move to the nearest bound: 90
// becomes 60 and 4 becomes 5. The port 4294967297 is 2^32 + 1, which would pass as port 1 if it
// were cut to 32 bits before the range check. Names match by exact case, so "Dark" reads as
// "system". The tags "zh" and "pt-BR" read as none here because only initialize converts them.
INSTANTIATE_TEST_SUITE_P(
    Keys, PersistenceReadRuleTest,
    ::testing::Values(
        ReadRuleCase{"PortAbsent", PreferenceKey::port, std::nullopt, port, "41287"},
        ReadRuleCase{"PortZero", PreferenceKey::port, qint64(0), port, "41287"},
        ReadRuleCase{"Port65536", PreferenceKey::port, qint64(65536), port, "41287"},
        ReadRuleCase{"PortBeyondInt", PreferenceKey::port, qint64(4294967297), port, "41287"},
        ReadRuleCase{"Port65535", PreferenceKey::port, qint64(65535), port, "65535"},
        ReadRuleCase{"PortAsText", PreferenceKey::port, QStringLiteral("8080"), port, "41287"},
        ReadRuleCase{"MulticastPortAbsent", PreferenceKey::multicastPort, std::nullopt, multicastPort,
                     "none"},
        ReadRuleCase{"MulticastPortZero", PreferenceKey::multicastPort, qint64(0), multicastPort, "none"},
        ReadRuleCase{"MulticastPort53317", PreferenceKey::multicastPort, qint64(53317), multicastPort,
                     "53317"},
        ReadRuleCase{"IntervalAbsent", PreferenceKey::slideshowInterval, std::nullopt, interval, "5"},
        ReadRuleCase{"Interval1", PreferenceKey::slideshowInterval, qint64(1), interval, "3"},
        ReadRuleCase{"Interval90", PreferenceKey::slideshowInterval, qint64(90), interval, "60"},
        ReadRuleCase{"RecentMaxAbsent", PreferenceKey::recentMaxEntries, std::nullopt, recentMax, "20"},
        ReadRuleCase{"RecentMax4", PreferenceKey::recentMaxEntries, qint64(4), recentMax, "5"},
        ReadRuleCase{"RecentMax101", PreferenceKey::recentMaxEntries, qint64(101), recentMax, "100"},
        ReadRuleCase{"ThemeDark", PreferenceKey::themeMode, QStringLiteral("dark"), theme, "dark"},
        ReadRuleCase{"ThemeCapitalDark", PreferenceKey::themeMode, QStringLiteral("Dark"), theme, "system"},
        ReadRuleCase{"ThemeUnknown", PreferenceKey::themeMode, QStringLiteral("sepia"), theme, "system"},
        ReadRuleCase{"TransitionWipe", PreferenceKey::slideshowTransitionType, QStringLiteral("wipe"),
                     transition, "wipe"},
        ReadRuleCase{"TransitionUnknown", PreferenceKey::slideshowTransitionType, QStringLiteral("spin"),
                     transition, "slide"},
        ReadRuleCase{"LocaleZhHans", PreferenceKey::locale, QStringLiteral("zh-Hans"), locale, "zh-Hans"},
        ReadRuleCase{"LocaleBareZh", PreferenceKey::locale, QStringLiteral("zh"), locale, "none"},
        ReadRuleCase{"LocaleWithRegion", PreferenceKey::locale, QStringLiteral("pt-BR"), locale, "none"},
        ReadRuleCase{"LocaleAbsent", PreferenceKey::locale, std::nullopt, locale, "none"},
        ReadRuleCase{"HiddenTypesAbsent", PreferenceKey::hideDeviceTypes, std::nullopt, hidden, "64"},
        ReadRuleCase{"ColorStored", PreferenceKey::primaryColor, qint64(0xFF112233), color, "ff112233"},
        ReadRuleCase{"ColorAbsent", PreferenceKey::primaryColor, std::nullopt, color, "none"},
        ReadRuleCase{"AliasAbsent", PreferenceKey::alias, std::nullopt, alias, "My Device"},
        ReadRuleCase{"GroupAbsent", PreferenceKey::multicastGroup, std::nullopt, group, "224.0.0.192"},
        ReadRuleCase{"CloseToTrayAbsent", PreferenceKey::closeToTray, std::nullopt, closeToTray, "true"},
        ReadRuleCase{"WelcomeAbsent", PreferenceKey::welcomeCompleted, std::nullopt, welcome, "false"}),
    [](const ::testing::TestParamInfo<ReadRuleCase>& info) { return std::string(info.param.name); });

// ---- initialize ---------------------------------------------------------------------------------------

class PersistenceInitializeTest : public ::testing::Test {
protected:
    // Lies in a subfolder that the new temporary directory does not have yet, so starting up must
    // create it. The test of a store that cannot be opened relies on this by putting a plain file
    // in the folder's place.
    QString file() const { return dir_.path() + QStringLiteral("/config/preferences.ini"); }

    // Opens a new store on the same path at each call, so a second call sees only what the first
    // one brought to the file.
    std::shared_ptr<PersistenceService>
    initializeFile(PersistenceService::ComputerNameSource name = &deskName) {
        return test::waitFor(
            PersistenceService::initialize(IniPreferenceStore::open(file()), language_, name));
    }

    // Passes the same fake_ each time, so seeded values and the results of an earlier call are
    // there for the next one.
    std::shared_ptr<PersistenceService>
    initializeFake(PersistenceService::ComputerNameSource name = &deskName) {
        return test::waitFor(PersistenceService::initialize(fake_, language_, name));
    }

    // Googletest builds a new fixture for each test, so each one starts with an empty directory,
    // which is deleted with its content afterwards.
    QTemporaryDir dir_;
    // Its list of calls grows over the whole test. Tests that compare the full list therefore
    // start or switch the language only as often as they list.
    std::shared_ptr<FakeUiLanguage> language_ = std::make_shared<FakeUiLanguage>();
    std::shared_ptr<FakePreferenceStore> fake_ = std::make_shared<FakePreferenceStore>();
};

// Inspects the result from both sides: the file through stat and a separate QSettings, and the
// service through its getters.
TEST_F(PersistenceInitializeTest, FirstStartWritesExactlyTheFirstStartKeysIntoAPrivateFile) {
    // Must be set before the start, because the certificate made there takes its common name from
    // it.
    language_->displayName = QStringLiteral("Vistrela Test");
    const auto service = initializeFile();

    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(file()).constData(), &status), 0);
    // The mask keeps the set-id and sticky bits along with the permissions, so the mode has to be
    // exactly read and write for the owner.
    EXPECT_EQ(status.st_mode & 07777, 0600u);

    QSettings written(file(), QSettings::IniFormat);
    QStringList keys = written.allKeys();
    keys.sort();
    // Settings that still have their default, such as the port, must not be written: their absence
    // is what lets the read rules supply the default. The expected list is in sorted order to
    // match the sort above.
    EXPECT_EQ(keys, (QStringList{"alias", "cert", "fingerprint", "key", "primary_color", "version",
                                 "welcome_completed"}));
    EXPECT_EQ(written.value(QStringLiteral("version")).toString(), QStringLiteral("1"));
    // This is 0xFFB63CCB in decimal. It is larger than a signed 32-bit integer can hold, so a
    // colour stored through a plain int would come out negative here.
    EXPECT_EQ(written.value(QStringLiteral("primary_color")).toString(), QStringLiteral("4290133195"));
    EXPECT_EQ(written.value(QStringLiteral("welcome_completed")).toString(), QStringLiteral("false"));
    EXPECT_EQ(written.value(QStringLiteral("alias")).toString(), QStringLiteral("Studio Desk"));

    // With no locale stored, the start asks for the device language once and makes no other
    // language call.
    EXPECT_EQ(language_->calls, QStringList{QStringLiteral("device")});
    const StoredSecurityContext identity = service->getSecurityContext();
    EXPECT_FALSE(findSecurityContextProblem(identity).has_value());
    // The stored certificate is wrapped as PEM first, since QSslCertificate is told to parse that
    // format.
    const QSslCertificate certificate(certificatePem(identity.certificate).toLatin1(), QSsl::Pem);
    EXPECT_EQ(certificate.subjectInfo(QSslCertificate::CommonName),
              QStringList{QStringLiteral("Vistrela Test")});
    EXPECT_FALSE(service->getWelcomeCompleted());
    EXPECT_EQ(service->get<&SettingsState::primaryColor>(), QRgb(0xFFB63CCB));
}

// The second start gets an empty computer name on purpose. Were the alias worked out again it
// would become "My Device", so "Studio Desk" shows that the stored one was kept.
TEST_F(PersistenceInitializeTest, ALaterStartKeepsTheIdentityAndTheAlias) {
    const StoredSecurityContext first = initializeFile()->getSecurityContext();
    const auto again = initializeFile(&noName);
    EXPECT_EQ(again->getSecurityContext(), first);
    EXPECT_EQ(again->get<&SettingsState::deviceName>(), QStringLiteral("Studio Desk"));
}

TEST_F(PersistenceInitializeTest, AnEmptyComputerNameGivesTheDefaultAlias) {
    EXPECT_EQ(initializeFake(&noName)->get<&SettingsState::deviceName>(), QStringLiteral("My Device"));
}

// A version key marks a store that has been started before. If the welcome flag is missing there,
// the user is not shown as new, and the first-start colour is not added either.
TEST_F(PersistenceInitializeTest, AVersionWithoutTheWelcomeFlagCountsAsWelcomed) {
    fake_->seed(PreferenceKey::version, qint64(1));
    EXPECT_TRUE(initializeFake()->getWelcomeCompleted());
    EXPECT_FALSE(fake_->contains(PreferenceKey::primaryColor));
}

// Uses 7 because a first start writes 1: a start that rewrote the version would be noticed.
TEST_F(PersistenceInitializeTest, AStoredFalseWelcomeFlagStaysFalseAndTheVersionIsKept) {
    fake_->seed(PreferenceKey::version, qint64(7));
    fake_->seed(PreferenceKey::welcomeCompleted, false);
    EXPECT_FALSE(initializeFake()->getWelcomeCompleted());
    EXPECT_EQ(fake_->readInt(PreferenceKey::version), 7);
}

// Copies a complete store without its fingerprint into a new one, so the only thing wrong at the
// second start is the missing part.
TEST_F(PersistenceInitializeTest, AMissingFingerprintReplacesAllThreePartsInOneWrite) {
    const StoredSecurityContext old = initializeFake()->getSecurityContext();
    auto missing = std::make_shared<FakePreferenceStore>();
    // The keys come from the store itself, so value() has an entry for each and can be
    // dereferenced.
    for (const QString& key : fake_->keys())
        if (key != PreferenceKey::fingerprint)
            missing->seed(key, *fake_->value(key));

    const StoredSecurityContext renewed =
        test::waitFor(PersistenceService::initialize(missing, language_, &deskName))->getSecurityContext();
    // The key and certificate were still present, yet they must change too: a new hash is not
    // simply computed for the old certificate.
    EXPECT_NE(renewed.privateKey, old.privateKey);
    EXPECT_NE(renewed.certificate, old.certificate);
    EXPECT_NE(renewed.certificateHash, old.certificateHash);
    EXPECT_FALSE(findSecurityContextProblem(renewed).has_value());
    // One writeAll entry means the three parts are handed over together, so the store is never
    // given a new key beside an old certificate. Alias and version are already there and cause no
    // write.
    EXPECT_EQ(missing->changes(), QStringList{QStringLiteral("writeAll key,cert,fingerprint")});
}

// Here all three parts are present, but the fingerprint belongs to another certificate, so a check
// for missing keys alone would accept the identity.
TEST_F(PersistenceInitializeTest, AnIdentityWhosePartsDoNotBelongTogetherIsReplacedWithAWarning) {
    const StoredSecurityContext stranger = TestIdentity::named(QStringLiteral("Alpha")).stored();
    const StoredSecurityContext own = initializeFake()->getSecurityContext();
    fake_->seed(PreferenceKey::fingerprint, stranger.certificateHash);
    // Drops the writes of the first start, so that changes() shows only what the repair does.
    fake_->forgetChanges();

    // Begins after the first start, so the one expected warning can come only from the repair.
    LogCapture log;
    const StoredSecurityContext renewed = initializeFake()->getSecurityContext();
    EXPECT_NE(renewed.certificateHash, stranger.certificateHash);
    EXPECT_NE(renewed.certificateHash, own.certificateHash);
    EXPECT_FALSE(findSecurityContextProblem(renewed).has_value());
    EXPECT_EQ(fake_->changes(), QStringList{QStringLiteral("writeAll key,cert,fingerprint")});
    ASSERT_EQ(log.countAt(LogLevel::Warning, QStringLiteral("Init")), 1);
    // Private key text must stay out of the log, in the message as well as in the error. Searching
    // for the first 32 characters also catches a key that was printed in shortened form.
    for (const LogRecord& record : log.records) {
        EXPECT_FALSE(record.message.contains(own.privateKey.left(32)));
        EXPECT_FALSE(record.error.value_or(QString()).contains(own.privateKey.left(32)));
    }
}

TEST_F(PersistenceInitializeTest, AStoreThatCannotBeOpenedFailsWithTheInitialisingMessage) {
    {
        // A plain file named config prevents a folder of that name from being made. The inner
        // block closes it before the start is tried.
        QFile blocker(dir_.path() + QStringLiteral("/config"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    try {
        initializeFile();
        FAIL() << "initialised a store under a file";
    } catch (const PreferenceStoreError& error) {
        // Compares only the beginning, which leaves the cause that follows it free to differ.
        EXPECT_TRUE(std::string(error.what()).starts_with("initialising the preference store failed"));
    }
}

// ---- locale -------------------------------------------------------------------------------------------

struct StoredLocaleCase {
    const char* name;
    // The tag in the store before the start, or no value for an absent key.
    std::optional<QString> stored;
    // The tag expected in the store after the start. No value means the key was never there or has
    // been removed.
    std::optional<QString> storedAfter;
    // The single entry expected in the fake's call list: "device", or "fromTag" with the tag as
    // corrected, not as it was seeded.
    QString languageCall;
};

// Takes WithParamInterface instead of TestWithParam because the fixture already derives from Test,
// and a second Test base would make the class ambiguous.
class PersistenceStoredLocaleTest : public PersistenceInitializeTest,
                                    public ::testing::WithParamInterface<StoredLocaleCase> {};

TEST_P(PersistenceStoredLocaleTest, StartAppliesTheStoredTagAndKeepsOnlyExactTags) {
    // Hides the reader of the same name from the table above.
    const StoredLocaleCase& locale = GetParam();
    // Version and flag together make this a later start, so the locale is the only thing under
    // test.
    fake_->seed(PreferenceKey::version, qint64(1));
    fake_->seed(PreferenceKey::welcomeCompleted, true);
    if (locale.stored)
        fake_->seed(PreferenceKey::locale, *locale.stored);
    const auto service = initializeFake();
    EXPECT_EQ(fake_->readText(PreferenceKey::locale), locale.storedAfter);
    EXPECT_EQ(language_->calls, QStringList{locale.languageCall});
    EXPECT_EQ(service->get<&SettingsState::locale>().has_value(), locale.storedAfter.has_value());
}

// A tag is narrowed to one the application knows, written back and then applied: "pt-BR" becomes
// "pt", and "zh" becomes "zh-Hans" because Chinese needs a script. A language with no match, such
// as "tlh", is removed and the device language is used.
INSTANTIATE_TEST_SUITE_P(
    Tags, PersistenceStoredLocaleTest,
    ::testing::Values(StoredLocaleCase{"Absent", std::nullopt, std::nullopt, "device"},
                      StoredLocaleCase{"Exact", QStringLiteral("de"), QStringLiteral("de"), "fromTag de"},
                      StoredLocaleCase{"ExactWithScript", QStringLiteral("zh-Hant"),
                                       QStringLiteral("zh-Hant"), "fromTag zh-Hant"},
                      StoredLocaleCase{"BareLanguageNeedingAScript", QStringLiteral("zh"),
                                       QStringLiteral("zh-Hans"), "fromTag zh-Hans"},
                      StoredLocaleCase{"WithRegion", QStringLiteral("pt-BR"), QStringLiteral("pt"),
                                       "fromTag pt"},
                      StoredLocaleCase{"Unknown", QStringLiteral("tlh"), std::nullopt, "device"}),
    [](const ::testing::TestParamInfo<StoredLocaleCase>& info) { return std::string(info.param.name); });

// Calls to the language and changes to the store are kept in two separate lists, so this test
// shows that both happen once. Their order is checked by the next test.
TEST_F(PersistenceInitializeTest, SetLocaleSwitchesTheLanguageBeforeStoringTheChoice) {
    PersistenceService service(fake_, language_);
    test::waitFor(service.set<&SettingsState::locale>(AppLocale::De));
    EXPECT_EQ(language_->calls, QStringList{QStringLiteral("locale de")});
    EXPECT_EQ(fake_->changes(), QStringList{QStringLiteral("write locale")});
    EXPECT_EQ(service.get<&SettingsState::locale>(), AppLocale::De);

    // No locale means following the device: the key is removed and not stored as an empty text.
    test::waitFor(service.set<&SettingsState::locale>(std::nullopt));
    EXPECT_EQ(language_->calls, (QStringList{QStringLiteral("locale de"), QStringLiteral("device")}));
    EXPECT_FALSE(fake_->contains(PreferenceKey::locale));
}

TEST_F(PersistenceInitializeTest, SetLocaleStoresOnlyAfterTheLanguageSwitched) {
    // Looks into the store at the moment of the switch, which the two separate call lists cannot
    // show.
    class OrderCheckingLanguage : public FakeUiLanguage {
    public:
        explicit OrderCheckingLanguage(FakePreferenceStore* store)
            : store_(store) {}
        // Not a coroutine itself: the look into the store happens as soon as it is called, and the
        // task of the base class is handed on for the caller to await.
        QCoro::Task<> setLocale(AppLocale locale) override {
            storedWhenSwitching = store_->contains(PreferenceKey::locale);
            return FakeUiLanguage::setLocale(locale);
        }
        // Starts as true, so the test also fails if setLocale is never called.
        bool storedWhenSwitching = true;

    private:
        // Not owned. The fixture's fake_ keeps the store alive for longer than this object.
        FakePreferenceStore* store_;
    };
    auto language = std::make_shared<OrderCheckingLanguage>(fake_.get());
    PersistenceService service(fake_, language);
    test::waitFor(service.set<&SettingsState::locale>(AppLocale::Ja));
    EXPECT_FALSE(language->storedWhenSwitching);
    EXPECT_EQ(fake_->readText(PreferenceKey::locale), QStringLiteral("ja"));
}

// ---- setters, favourites, window geometry, reset -------------------------------------------------------

TEST_F(PersistenceInitializeTest, SettersStoreNamesIntegersAndRemoveKeysForNothing) {
    // Nothing is initialized, so the keys found below come from the setters alone.
    PersistenceService service(fake_, language_);
    test::waitFor(service.set<&SettingsState::themeMode>(AppThemeMode::Dark));
    test::waitFor(service.set<&SettingsState::slideshowTransitionType>(SlideshowTransitionType::Zoom));
    test::waitFor(service.set<&SettingsState::primaryColor>(QRgb(0xFF00FF00)));
    test::waitFor(service.set<&SettingsState::multicastPort>(5000));
    test::waitFor(service.set<&SettingsState::scanIpRange>(QStringLiteral("192.168.1.10-192.168.1.20")));
    // Limits hold on writing as well as on reading: 100 is stored as 60, and the recent limit of 1
    // below is stored as 5.
    test::waitFor(service.set<&SettingsState::slideshowInterval>(100));
    test::waitFor(service.set<&SettingsState::recentMaxEntries>(1));
    EXPECT_EQ(fake_->readText(PreferenceKey::themeMode), QStringLiteral("dark"));
    EXPECT_EQ(fake_->readText(PreferenceKey::slideshowTransitionType), QStringLiteral("zoom"));
    // Read as a 64-bit number because 0xFF00FF00 would be negative in a signed 32-bit one.
    EXPECT_EQ(fake_->readInt(PreferenceKey::primaryColor), qint64(0xFF00FF00));
    EXPECT_EQ(fake_->readInt(PreferenceKey::multicastPort), 5000);
    EXPECT_EQ(fake_->readInt(PreferenceKey::slideshowInterval), 60);
    EXPECT_EQ(fake_->readInt(PreferenceKey::recentMaxEntries), 5);

    // Setting no value removes the key, after which reading gives "none" again and not a leftover
    // number.
    test::waitFor(service.set<&SettingsState::primaryColor>(std::nullopt));
    test::waitFor(service.set<&SettingsState::multicastPort>(std::nullopt));
    test::waitFor(service.set<&SettingsState::scanIpRange>(std::nullopt));
    EXPECT_FALSE(fake_->contains(PreferenceKey::primaryColor));
    EXPECT_FALSE(fake_->contains(PreferenceKey::multicastPort));
    EXPECT_FALSE(fake_->contains(PreferenceKey::scanIpRange));
}

TEST_F(PersistenceInitializeTest, FavouritesAndWindowGeometrySurviveTheFile) {
    // The commas, quotes and backslashes are there because they have a meaning in INI lists. Badly
    // escaped, one entry would split in two or lose characters.
    const QStringList favourites{QStringLiteral(R"({"id":"1","alias":"Desk, left","ip":"192.168.1.4"})"),
                                 QStringLiteral(R"({"id":"2","alias":"Kitchen \"TV\"","ip":null})")};
    const QString geometry = QStringLiteral(R"({"x":10.0,"y":20.0,"width":820.0,"height":680.0})");
    {
        // The inner block ends the service and its store before the file is copied, so nothing is
        // left to be written.
        PersistenceService service(IniPreferenceStore::open(file()), language_);
        EXPECT_TRUE(service.getFavoriteDevices().isEmpty());
        EXPECT_FALSE(service.getWindowDimensions().has_value());
        test::waitFor(service.setFavoriteDevices(favourites));
        test::waitFor(service.setWindowDimensions(geometry));
    }
    // Reopening under another path makes the values come from the bytes on disk, not from anything
    // this process may still hold for the first path.
    const QString copy = dir_.path() + QStringLiteral("/copy/preferences.ini");
    // QFile::copy does not create folders, so the target folder has to exist first.
    QDir().mkpath(dir_.path() + QStringLiteral("/copy"));
    ASSERT_TRUE(QFile::copy(file(), copy));
    const PersistenceService reopened(IniPreferenceStore::open(copy), language_);
    EXPECT_EQ(reopened.getFavoriteDevices(), favourites);
    EXPECT_EQ(reopened.getWindowDimensions(), geometry);
}

// After clearAll the service stays usable but must not bring any key back, or a reset would leave
// traces of the old settings.
TEST_F(PersistenceInitializeTest, ClearAllEmptiesTheStoreAndRefusesEveryLaterWrite) {
    const auto service = initializeFake();
    test::waitFor(service->setFavoriteDevices(QStringList{QStringLiteral("{}")}));
    test::waitFor(service->clearAll());
    EXPECT_TRUE(fake_->keys().isEmpty());
    // The identity is gone from memory too, and asking for it is an error instead of an empty
    // result.
    EXPECT_THROW(service->getSecurityContext(), PreferenceStoreError);

    fake_->forgetChanges();
    LogCapture log;
    // Refused writes end normally without throwing, so callers still running after a reset are not
    // interrupted.
    test::waitFor(service->setFavoriteDevices(QStringList{QStringLiteral("{}")}));
    test::waitFor(service->setWindowDimensions(QStringLiteral("{}")));
    // Removing a key counts as a write too and is refused with a warning, though there is nothing
    // left to remove.
    test::waitFor(service->set<&SettingsState::multicastPort>(std::nullopt));
    test::waitFor(service->set<&SettingsState::locale>(AppLocale::Fr));
    test::waitFor(service->setWelcomeCompleted());
    EXPECT_TRUE(fake_->changes().isEmpty());
    EXPECT_TRUE(fake_->keys().isEmpty());
    // One warning for each of the five calls above, so no refusal is silent or reported twice.
    EXPECT_EQ(log.countAt(LogLevel::Warning, QStringLiteral("Settings")), 5);
    // The first record belongs to setFavoriteDevices, the first call since the capture began, and
    // names the key in quotes.
    EXPECT_TRUE(log.records.front().message.contains(QStringLiteral("\"devices\"")));
}

// The setter changes memory first and does not roll back when the write fails. A caller that
// catches the error therefore sees the new port for the rest of the run, though the store does not
// hold it.
TEST_F(PersistenceInitializeTest, AFailedWriteFailsTheSetterAfterTheValueChangedInMemory) {
    PersistenceService service(fake_, language_);
    fake_->failWrites(true);
    EXPECT_THROW(test::waitFor(service.set<&SettingsState::port>(8080)), PreferenceStoreError);
    EXPECT_EQ(service.getPort(), 8080);
}

} // namespace
