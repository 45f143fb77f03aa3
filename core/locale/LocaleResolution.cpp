/*
 * Turns language tags into one of the program's locales. A tag is split by parseRequest, every
 * locale is scored against the parts, and the highest score wins if it reaches 2. matchLocaleTag
 * reports a miss as none, while parseLocaleTag and resolveLocale turn it into English.
 * resolveSystemLocales walks a whole preference list and therefore has to tell real English from
 * that fallback.
 */
#include "core/locale/LocaleResolution.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

struct LocaleRequest {
    QString language;
    std::optional<QString> script;
    std::optional<QString> country;
};

struct Match {
    AppLocale locale = baseAppLocale;
    int score = 0;
};

// Without an equal language a candidate reaches at most 1, for script and country both absent on
// both sides; this is why callers demand 2. "de" gives De 4 + 1 = 5 and En 1; "zh-Hant" gives
// ZhHant 7 + 1 = 8 and ZhHans 4.
int score(AppLocale candidate, const LocaleRequest& request) {
    const std::optional<QString> script = scriptCode(candidate);
    const std::optional<QString> country = countryCode(candidate);
    int result = 0;
    if (languageCode(candidate) == request.language)
        result = request.script && request.script == script ? 7 : 4;
    if (request.country && request.country == country)
        result += 2;
    if (script == request.script && country == request.country)
        result += 1;
    return result;
}

Match bestMatch(const LocaleRequest& request) {
    Match best;
    bool first = true;
    for (const AppLocale candidate : allAppLocales) {
        const int candidateScore = score(candidate, request);
        // Strictly greater, so the earlier locale wins a tie: plain "zh" gives both Chinese
        // locales 4 and resolves to ZhHans.
        if (first || candidateScore > best.score)
            best = Match{candidate, candidateScore};
        first = false;
    }
    return best;
}

// The whole text must fit the form, so "de_DE.UTF-8" gives none. Parts that are missing stay
// nullopt rather than empty, because score() compares absent with absent.
std::optional<LocaleRequest> parseRequest(const QString& tag) {
    static const QRegularExpression form(
        QStringLiteral("^([a-z]{2,3})(?:[-_]([A-Za-z]{4}))?(?:[-_]([A-Z]{2}|[0-9]{3}))?$"));
    const QRegularExpressionMatch match = form.match(tag);
    if (!match.hasMatch())
        return std::nullopt;
    LocaleRequest request{match.captured(1), std::nullopt, std::nullopt};
    if (match.hasCaptured(2))
        request.script = match.captured(2);
    if (match.hasCaptured(3))
        request.country = match.captured(3);
    return request;
}

// Linux names no script in its locales, so zh_TW would otherwise read as Simplified Chinese.
bool isTraditionalChineseRegion(const LocaleRequest& request) {
    static const QStringList regions{QStringLiteral("TW"), QStringLiteral("HK"), QStringLiteral("MO")};
    return request.language == QLatin1String("zh") && !request.script && request.country &&
           regions.contains(*request.country);
}

// Looks only at the text before the first "-" or "_", so it also recognises entries that
// parseRequest rejects, such as "en_US.UTF-8".
bool isEnglish(const QString& systemLocale) {
    const QString language = systemLocale.section(QRegularExpression(QStringLiteral("[-_]")), 0, 0);
    return QLocale(language).language() == QLocale::English;
}

} // namespace

AppLocale resolveLocale(const QString& language, const std::optional<QString>& script,
                        const std::optional<QString>& country) {
    const Match best = bestMatch(LocaleRequest{language, script, country});
    return best.score < 2 ? baseAppLocale : best.locale;
}

AppLocale parseLocaleTag(const QString& tag) {
    return matchLocaleTag(tag).value_or(baseAppLocale);
}

std::optional<AppLocale> matchLocaleTag(const QString& tag) {
    const std::optional<LocaleRequest> request = parseRequest(tag);
    if (!request)
        return std::nullopt;
    const Match best = bestMatch(*request);
    if (best.score < 2)
        return std::nullopt;
    return best.locale;
}

AppLocale resolveSystemLocales(const QStringList& systemLocales) {
    for (const QString& systemLocale : systemLocales) {
        const std::optional<LocaleRequest> request = parseRequest(systemLocale);
        // The region rule must come before the scoring, which would tie both Chinese locales at 4
        // for "zh_TW" and pick ZhHans.
        const AppLocale resolved = request && isTraditionalChineseRegion(*request)
                                       ? AppLocale::ZhHant
                                       : parseLocaleTag(systemLocale);
        if (resolved != baseAppLocale)
            return resolved;
        // The base locale may mean English or merely no match. With "da-DK", "de-DE" the first
        // entry is skipped and De is returned; with "en-US", "de-DE" the search ends at English.
        if (isEnglish(systemLocale))
            return baseAppLocale;
    }
    return baseAppLocale;
}

QStringList systemPreferredLocales() {
    return QLocale::system().uiLanguages();
}
