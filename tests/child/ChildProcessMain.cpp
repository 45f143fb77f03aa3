#include "core/locale/AppLocale.h"
#include "core/locale/LocaleResolution.h"
#include "i18n/CurrentTexts.h"
#include "i18n/GenericPluralRules.h"
#include "i18n/LocaleSettings.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

// The texts a start shows after its language steps: with no language stored, it follows the system
// language, then gives the catalogs their plural rules.
void printStartTexts() {
    test::waitFor(localeSettings().followSystemLanguage());
    test::waitFor(installGenericPluralRules(localeSettings()));
    const TextCatalog t = currentTexts();
    const QString lines =
        QStringLiteral("text.locale=") + localeTag(currentLocale()) + QStringLiteral("\ntext.restart=") +
        t.server().restart() + QStringLiteral("\ntext.nearby=") + t.devices().nearby() +
        QStringLiteral("\ntext.intervalSeconds=") + t.slideshow().intervalSeconds(2) + QLatin1Char('\n');
    std::fputs(lines.toUtf8().constData(), stdout);
}

// The locale that the system's languages, as Qt reads them from the environment, resolve to.
void printSystemLocale() {
    const QString line = QStringLiteral("resolved=") +
                         localeTag(resolveSystemLocales(systemPreferredLocales())) + QLatin1Char('\n');
    std::fputs(line.toUtf8().constData(), stdout);
}

} // namespace

// What a fresh process makes of the environment a test starts it with, printed as "key=value" lines:
// child_process start-texts | system-locale
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QString command = QCoreApplication::arguments().value(1);
    if (command == QStringLiteral("start-texts"))
        printStartTexts();
    else if (command == QStringLiteral("system-locale"))
        printSystemLocale();
    else {
        std::fputs("usage: child_process start-texts | system-locale\n", stderr);
        return 2;
    }
    std::fflush(stdout);
    return 0;
}
