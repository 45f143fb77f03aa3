/*
 * Runs the start with the application's own parts: initialize receives only an AppUiLanguage and
 * works on the file that appPreferenceFilePath names. Both tests first delete the whole folder of
 * that file, so they depend on no earlier run, but the path must lead to a place whose content may
 * be lost. Results are checked from outside the service, by reading the file with QSettings, by
 * describing the certificate with the openssl command, which has to be installed, and by asking
 * localeSettings for the language in use.
 */
#include "core/settings/AppPreferenceStore.h"
#include "core/settings/ComputerName.h"
#include "core/settings/PersistenceService.h"
#include "core/settings/PreferenceKeys.h"
#include "i18n/AppUiLanguage.h"
#include "i18n/LocaleSettings.h"
#include "support/FileMode.h"
#include "support/WaitFor.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The lines `openssl x509` prints for a DER certificate, keyed by what comes before the first "=" in
// lower case.
QMap<QString, QString> describeWithOpenSsl(const QByteArray& der) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/cert.der");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(der);
    // Brings the buffered bytes to disk before openssl opens the file.
    file.close();
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("x509"), QStringLiteral("-inform"), QStringLiteral("DER"),
                   QStringLiteral("-in"), path, QStringLiteral("-noout"), QStringLiteral("-fingerprint"),
                   QStringLiteral("-sha1"), QStringLiteral("-subject"), QStringLiteral("-nameopt"),
                   QStringLiteral("RFC2253"), QStringLiteral("-startdate"), QStringLiteral("-enddate"),
                   QStringLiteral("-dateopt"), QStringLiteral("iso_8601")});
    // Also false if the program could not be started, so a missing openssl fails here.
    EXPECT_TRUE(openssl.waitForFinished(30000));
    EXPECT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    QMap<QString, QString> lines;
    for (const QString& line : QString::fromUtf8(openssl.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Splits at the first "=" only, because a subject has more of them: "subject=C=,ST=" gives
        // the key "subject" and the value "C=,ST=". Empty lines and lines without "=" are skipped.
        if (equals > 0)
            lines.insert(line.left(equals).trimmed().toLower(), line.mid(equals + 1).trimmed());
    }
    return lines;
}

// "2026-12-16 02:00:01Z", as `-dateopt iso_8601` prints it.
QDateTime isoUtc(const QString& text) {
    // The quoted Z is matched as a plain letter, so the parsed time counts as local until the zone
    // is set below. That keeps the clock reading and changes only its meaning. Left local, two
    // dates on different sides of a clock change would be an hour off in their distance.
    QDateTime time = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss'Z'"));
    time.setTimeZone(QTimeZone::utc());
    return time;
}

TEST(PersistenceStartupTest, FirstStartMakesAPrivateStoreAndALaterStartKeepsItsIdentity) {
    const QString file = appPreferenceFilePath();
    const QString folder = QFileInfo(file).absolutePath();
    // Succeeds for a folder that does not exist as well, so a first run on a clean machine passes.
    ASSERT_TRUE(QDir(folder).removeRecursively());

    std::shared_ptr<PersistenceService> first =
        test::waitFor(PersistenceService::initialize(std::make_shared<AppUiLanguage>()));
    ASSERT_TRUE(first);
    EXPECT_EQ(fileModeOf(folder), 0700u);
    EXPECT_EQ(fileModeOf(file), 0600u);
    QStringList keys = QSettings(file, QSettings::IniFormat).allKeys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"alias", "cert", "fingerprint", "key", "primary_color", "version",
                                 "welcome_completed"}));
    const QString computer = test::waitFor(computerName());
    // The real name differs by machine and may be empty, so the expectation follows the same
    // fallback as the service.
    EXPECT_EQ(first->get<&SettingsState::deviceName>(),
              computer.isEmpty() ? QStringLiteral("My Device") : computer);
    const StoredSecurityContext identity = first->getSecurityContext();
    // Lets go of the first service, so the second start has to find the identity in the file.
    first.reset();

    const std::shared_ptr<PersistenceService> second =
        test::waitFor(PersistenceService::initialize(std::make_shared<AppUiLanguage>()));
    EXPECT_EQ(second->getSecurityContext(), identity);
    EXPECT_FALSE(second->getWelcomeCompleted());

    // The file holds the certificate as bare base64 without PEM lines, so decoding it gives the
    // DER bytes openssl is told to expect.
    const QString storedCertificate =
        QSettings(file, QSettings::IniFormat).value(QStringLiteral("cert")).toString();
    const QMap<QString, QString> described =
        describeWithOpenSsl(QByteArray::fromBase64(storedCertificate.toLatin1()));
    // Turns the form openssl prints into the stored one: "AB:0F" becomes "ab0f". This ties the
    // stored hash to SHA-1 over the DER bytes.
    EXPECT_EQ(described.value(QStringLiteral("sha1 fingerprint")).remove(QLatin1Char(':')).toLower(),
              identity.certificateHash);
    // The RFC2253 option prints the name in reverse, so the common name shown last stands first in
    // the certificate. The other fields are present but empty.
    EXPECT_TRUE(
        described.value(QStringLiteral("subject")).startsWith(QStringLiteral("C=,ST=,L=,OU=,O=,CN=Vistrela")))
        << described.value(QStringLiteral("subject")).toStdString();
    const QDateTime notBefore = isoUtc(described.value(QStringLiteral("notbefore")));
    const QDateTime notAfter = isoUtc(described.value(QStringLiteral("notafter")));
    ASSERT_TRUE(notBefore.isValid());
    ASSERT_TRUE(notAfter.isValid());
    // 15330 days are 1324512000 seconds. Comparing the distance leaves the test independent of the
    // day it runs.
    EXPECT_EQ(notBefore.secsTo(notAfter), qint64(15330) * 24 * 60 * 60);
}

TEST(PersistenceStartupTest, TheStoredLanguageIsTheInterfaceLanguageFromTheStartOn) {
    const QString file = appPreferenceFilePath();
    ASSERT_TRUE(QDir(QFileInfo(file).absolutePath()).removeRecursively());
    QDir().mkpath(QFileInfo(file).absolutePath());
    {
        // The inner block matters: QSettings writes its pending values when destroyed, so the tag
        // is in the file before the start reads it.
        QSettings seeded(file, QSettings::IniFormat);
        seeded.setValue(PreferenceKey::locale, QStringLiteral("de-AT"));
    }

    const std::shared_ptr<PersistenceService> service =
        test::waitFor(PersistenceService::initialize(std::make_shared<AppUiLanguage>()));
    // Asks the settings the interface itself uses, which shows that the start applied the language
    // and did not just load it. The seeded "de-AT" has been narrowed to German.
    EXPECT_EQ(localeSettings().currentLocale(), AppLocale::De);
    EXPECT_FALSE(localeSettings().followsSystemLocale());
    EXPECT_EQ(service->get<&SettingsState::locale>(), AppLocale::De);
    // The narrowed tag is written back, so the next start finds an exact one.
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).value(PreferenceKey::locale).toString(),
              QStringLiteral("de"));

    // Clearing the choice returns the running interface to the system language at once, without
    // another start.
    test::waitFor(service->set<&SettingsState::locale>(std::nullopt));
    EXPECT_TRUE(localeSettings().followsSystemLocale());
    EXPECT_FALSE(service->get<&SettingsState::locale>().has_value());
}

} // namespace
