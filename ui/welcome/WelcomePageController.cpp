/*
 * Runs the welcome pages: which page is current, the language list and choice, and the closing
 * step. The view and the controller share an animated page move: goToWelcomePage asks for the
 * animation, the view plays it and calls pageAnimationFinished, and then the current page changes.
 * Wheel input is gathered until it is worth such a move. The slow work runs in coroutines, which
 * hold copies or a lifetime guard because the controller may be gone when they resume.
 */
#include "ui/welcome/WelcomePageController.h"

#include "core/async/EventBoundary.h"
#include "core/locale/AppLocale.h"
#include "core/logging/Logger.h"
#include "core/navigator/AppNavigator.h"
#include "core/settings/SettingsNotifier.h"
#include "i18n/AppLocaleCatalog.h"
#include "i18n/CurrentTexts.h"
#include "i18n/LocaleSettings.h"
#include "ui/welcome/LocaleCodeBadge.h"
#include "ui/welcome/WelcomeWheel.h"

#include <cmath>

namespace {

const Logger& welcomeLogger() {
    static const Logger logger(QStringLiteral("Welcome"));
    return logger;
}

} // namespace

WelcomePageController::WelcomePageController(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies)) {
    // One signal announces both a new catalog and a change of the stored settings.
    connect(&localeSettings(), &LocaleSettings::catalogChanged, this,
            &WelcomePageController::languagesChanged);
    connect(dependencies_.settings.get(), &Notifier::changed, this, &WelcomePageController::languagesChanged);
}

void WelcomePageController::setCurrentPage(int page) {
    if (page < 0 || page >= welcomePageCount || page == currentPage_)
        return;
    currentPage_ = page;
    emit currentPageChanged();
}

QVariantList WelcomePageController::languages() const {
    QVariantList languages;
    for (const AppLocale locale : appLocaleCatalog.locales) {
        // An empty name is replaced by the tag below; preload announces the list again once the
        // catalogs are in.
        const QString name = localeNativeName(locale);
        const QString code = localeCodeBadgeText(locale);
        languages.append(QVariantMap{
            {QStringLiteral("tag"), localeTag(locale)},
            {QStringLiteral("code"), code},
            {QStringLiteral("codeSize"), localeCodeBadgeFontSize(code)},
            {QStringLiteral("name"), name.isEmpty() ? localeTag(locale) : name},
        });
    }
    return languages;
}

QString WelcomePageController::selectedLanguage() const {
    const std::optional<AppLocale> locale = dependencies_.settings->state().locale;
    // An empty string tells the view that no language has been stored.
    return locale ? localeTag(*locale) : QString();
}

QString WelcomePageController::languageInEffect() const {
    return localeTag(currentLocale());
}

void WelcomePageController::next() {
    if (lastPage())
        finish();
    else
        goToWelcomePage(currentPage_ + 1, true);
}

void WelcomePageController::goToWelcomePage(int target, bool scrollToTop) {
    // A move asked for during another is dropped, not queued.
    if (animating_ || target < 0 || target >= welcomePageCount || target == currentPage_)
        return;
    animating_ = true;
    animationTarget_ = target;
    emit animatingChanged();
    emit pageAnimationRequested(target, scrollToTop);
}

// The view must call this after a requested animation; until then animating_ stays set and
// goToWelcomePage ignores requests.
void WelcomePageController::pageAnimationFinished() {
    if (!animating_)
        return;
    // Set before the flag falls, so a listener to currentPageChanged still finds the move in
    // progress.
    setCurrentPage(animationTarget_);
    animating_ = false;
    emit animatingChanged();
}

bool WelcomePageController::handleWheel(bool pointerOverPager, bool pageScrolled, double angleX,
                                        double angleY) {
    // Qt counts a wheel rolled towards the user (scrolling down) as negative; the pager goes forward then.
    const WelcomeWheelDecision decision = decideWelcomeWheel({
        .pointerOverPager = pointerOverPager,
        .pageScrolled = pageScrolled,
        .dx = -angleX,
        .dy = -angleY,
        .currentPage = currentPage_,
        .animating = animating_,
        .pageCount = welcomePageCount,
    });
    switch (decision.kind) {
    case WelcomeWheelDecision::Kind::Ignore:
        wheelTravel_ = 0;
        return false;
    case WelcomeWheelDecision::Kind::Consume:
        // What a trackpad keeps sending during the animation belongs to the swipe that started it.
        wheelTravel_ = 0;
        return true;
    case WelcomeWheelDecision::Kind::GoTo: {
        // The axis with the larger turn counts, vertical on a tie. Only size and change of sign
        // matter here, since the decision already holds the target.
        const double delta = std::abs(angleY) >= std::abs(angleX) ? angleY : angleX;
        // A turn back cancels what was gathered forward, and the other way round.
        if ((wheelTravel_ < 0) != (delta < 0))
            wheelTravel_ = 0;
        wheelTravel_ += delta;
        // Small turns add up: they are consumed, but move nothing until the sum reaches wheelStep.
        if (std::abs(wheelTravel_) < wheelStep)
            return true;
        wheelTravel_ = 0;
        goToWelcomePage(decision.target);
        return true;
    }
    }
    return false;
}

void WelcomePageController::finish() {
    runGuarded(finishWelcome(), welcomeLogger(), QStringLiteral("Finishing the welcome failed"));
}

void WelcomePageController::setBusy(bool busy) {
    if (busy == busy_)
        return;
    busy_ = busy;
    emit busyChanged();
}

QCoro::Task<> WelcomePageController::finishWelcome() {
    // A second call while onDone is still running does nothing.
    if (busy_)
        co_return;
    const Lifetime::Guard alive = lifetime_.guard();
    // The copy lives in the coroutine, so onDone stays valid even if the controller is destroyed
    // while it runs.
    const Dependencies dependencies = dependencies_;
    setBusy(true);
    QString failure;
    try {
        // Called inside the try so that a throw before the first suspension is caught too.
        QCoro::Task<> done = dependencies.onDone();
        co_await std::move(done);
    } catch (...) {
        failure = describeCurrentException();
    }
    // After the wait, members may be touched only past this check.
    if (!alive.alive())
        co_return;
    setBusy(false);
    if (failure.isNull())
        co_return;
    welcomeLogger().warning(QStringLiteral("Finishing the welcome failed"), failure);
    dependencies.navigator->showErrorSnackBar(failure);
}

void WelcomePageController::chooseLanguage(const QString& tag) {
    runGuarded(changeWelcomeLanguage(tag), welcomeLogger(), QStringLiteral("Changing the language failed"));
}

// The tag is taken by value because a reference could dangle once the coroutine suspends.
QCoro::Task<> WelcomePageController::changeWelcomeLanguage(QString tag) {
    const std::optional<AppLocale> locale = appLocaleFromTag(tag);
    if (!locale)
        co_return;
    // After the wait only this copy is used, so no guard is needed.
    const Dependencies dependencies = dependencies_;
    // The tray menu takes its texts when built, so the rebuild waits for the stored language; if
    // storing throws, it is skipped.
    QCoro::Task<> stored = dependencies.settings->set<&SettingsState::locale>(locale);
    co_await std::move(stored);
    // initTray logs its own failures and never throws; the language is set either way.
    dependencies.rebuildTray();
}

void WelcomePageController::preload() {
    runGuarded(preloadTextCatalogs(), welcomeLogger(), QStringLiteral("Loading the texts failed"));
}

QCoro::Task<> WelcomePageController::preloadTextCatalogs() {
    const Lifetime::Guard alive = lifetime_.guard();
    QCoro::Task<> loading = loadAllTextCatalogs();
    co_await std::move(loading);
    if (alive.alive())
        emit languagesChanged();
}
