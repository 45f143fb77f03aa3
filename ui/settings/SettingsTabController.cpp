/*
 * Supplies the settings tab with the current values of its entries and carries out what a tap on
 * one of them starts. The readers of stored values work from the notifiers' state at each call and
 * cache nothing, so the one changed signal is enough to refresh them. Most taps pass through a
 * small void method that hands a coroutine to run; the coroutine opens a dialog, waits for the
 * answer and gives it to the settings notifier or to actions_. The tab can be destroyed while a
 * dialog is open, so a coroutine either keeps its own shared pointer to what it needs after the
 * wait or checks a lifetime guard before it touches a member again.
 */
#include "ui/settings/SettingsTabController.h"

#include "core/async/EventBoundary.h"
#include "core/logging/Logger.h"
#include "core/platform/Platform.h"
#include "core/settings/SettingsNotifier.h"
#include "gallery/library/GalleryLibraryNotifier.h"
#include "i18n/CurrentTexts.h"
#include "i18n/LocaleSettings.h"
#include "network/records/PeerAlias.h"
#include "ui/kit/DeviceNameInput.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/PageNavigator.h"
#include "ui/kit/SlideshowPickers.h"
#include "ui/kit/TransitionTypeLabel.h"
#include "ui/kit/ViewNames.h"
#include "ui/settings/AccentColorChoice.h"
#include "ui/settings/ProductPages.h"
#include "ui/settings/ThemeModeCycle.h"
#include "ui/theme/ThemeChoice.h"
#include "ui/welcome/WelcomePageController.h"

#include <algorithm>

namespace {

// The logger is a function-local static, so it is built at first use and does not depend on the
// order in which static objects of other sources are initialised.
const Logger& tabLogger() {
    static const Logger logger(QStringLiteral("SettingsPage"));
    return logger;
}

// The dialog works with text in both directions: a limit of 50 is offered as "50", and the answer
// stays text until askRecentLimit hands it to actions_.
DialogHost::TextInputRequest recentLimitRequest(int current) {
    return {.title = currentTexts().settings().maxUnpinnedAlbums(),
            .initialText = QString::number(current),
            .hint = {},
            .numeric = true};
}

// All three parameters are taken by value because a coroutine keeps copies of its parameters in
// its frame, but not the captures of the lambda that called it. The id comes through a shared
// pointer since it is not yet known when that lambda is made.
QCoro::Task<> closeWelcomePage(std::shared_ptr<PageNavigator> pages, std::shared_ptr<int> pageId,
                               Lifetime::Guard settingsShown) {
    // Once the settings tab is gone, nothing is popped; the id is read only here, after
    // showWelcomeAgain has filled it in.
    if (settingsShown.alive())
        pages->pop(*pageId, true);
    co_return;
}

} // namespace

// The parameter is moved from in the first member initialiser, so actions_ and access_ are built
// from dependencies_. This relies on dependencies_ being declared before them in the class.
SettingsTabController::SettingsTabController(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies))
    , actions_(dependencies_.actions)
    , access_({dependencies_.actions.settings}) {
    // Three sources feed the same signal: the settings for the stored values, the library for
    // canClearRecents, and the catalog for the translated texts. Without the last one, a language
    // change would leave texts such as intervalText in the old language.
    connect(dependencies_.actions.settings.get(), &Notifier::changed, this, &SettingsTabController::changed);
    connect(dependencies_.library.get(), &Notifier::changed, this, &SettingsTabController::changed);
    connect(&localeSettings(), &LocaleSettings::catalogChanged, this, &SettingsTabController::changed);
}

// The reference points into the notifier's own state, so the coroutines here read the field they
// need before they wait and do not hold the reference across the wait.
const SettingsState& SettingsTabController::state() const {
    return dependencies_.actions.settings->state();
}

bool SettingsTabController::desktop() const {
    return isDesktop();
}

QString SettingsTabController::intervalText() const {
    return currentTexts().slideshow().intervalSeconds(state().slideshowInterval);
}

QString SettingsTabController::transitionText() const {
    return transitionTypeLabel(state().slideshowTransitionType);
}

QString SettingsTabController::recentMaxEntriesText() const {
    return QString::number(state().recentMaxEntries);
}

// An empty list gives false, and so does a list of pinned albums only; one unpinned album among
// several pinned ones is enough for true.
bool SettingsTabController::canClearRecents() const {
    const QList<RecentAlbum>& albums = dependencies_.library->state().recentAlbums;
    return std::any_of(albums.begin(), albums.end(), [](const RecentAlbum& album) { return !album.pinned; });
}

QString SettingsTabController::deviceName() const {
    return state().deviceName;
}

QString SettingsTabController::portText() const {
    return QString::number(state().port);
}

// A stored locale is shown by its native name; without one, the row shows the catalog's text for
// the system language, which does follow the current language.
QString SettingsTabController::languageText() const {
    const std::optional<AppLocale> locale = state().locale;
    return locale ? localeNativeName(*locale) : currentTexts().settings().languageSystem();
}

QString SettingsTabController::themeMode() const {
    return appThemeModeName(state().themeMode);
}

QString SettingsTabController::themeModeText() const {
    return themeModeLabel(state().themeMode);
}

// The stored colour is first mapped to one of the accent choices, and the text is that of the
// choice rather than of the colour itself.
QString SettingsTabController::accentText() const {
    return accentColorChoiceText(accentColorChoiceOf(state().primaryColor));
}

QColor SettingsTabController::accentSwatch() const {
    return themeSeedColor(state().primaryColor, dependencies_.accentColorPage.systemColors);
}

// The task is moved in, so the caller gives it up and returns without waiting for it. The text in
// what goes along with the tab's logger to describe a failure.
void SettingsTabController::run(QCoro::Task<> task, const QString& what) {
    runGuarded(std::move(task), tabLogger(), what);
}

void SettingsTabController::chooseInterval() {
    run(pickInterval(), QStringLiteral("Choosing the interval failed"));
}

void SettingsTabController::chooseTransition() {
    run(pickTransition(), QStringLiteral("Choosing the transition failed"));
}

void SettingsTabController::editRecentLimit() {
    run(askRecentLimit(), QStringLiteral("Changing the recent albums' limit failed"));
}

// The condition is tested again here and not left to the view, so a call while there is nothing
// unpinned starts no task.
void SettingsTabController::clearUnpinnedAlbums() {
    if (canClearRecents())
        run(actions_.clearRecents(), QStringLiteral("Clearing the recent albums failed"));
}

void SettingsTabController::editDeviceName() {
    run(renameDevice(), QStringLiteral("Renaming the device failed"));
}

void SettingsTabController::editNetworkSettings() {
    run(askNetworkSettings(), QStringLiteral("Changing the network settings failed"));
}

// Each opening gets a new controller built from a copy of the stored dependencies, so no state
// carries over from an earlier visit to the log page.
void SettingsTabController::openNetworkLog() {
    dependencies_.pages->openWithController(ViewName::logPage,
                                            std::make_shared<LogPageController>(dependencies_.logPage));
}

void SettingsTabController::chooseLanguage() {
    const auto picker = std::make_shared<LanguagePickerController>(dependencies_.languagePicker);
    // The dialog's id exists only once the dialog is open, so the picker is opened first and told
    // its id afterwards.
    picker->shownIn(dependencies_.dialogs->openWithController(ViewName::languagePickerPage, picker));
}

void SettingsTabController::selectThemeMode(const QString& mode) {
    if (const std::optional<AppThemeMode> chosen = appThemeModeFromName(mode))
        run(changeThemeMode(*chosen), QStringLiteral("Changing the theme failed"));
}

// The next mode is worked out from the stored mode at the moment of the tap, before the task is
// handed to run.
void SettingsTabController::cycleThemeMode() {
    run(changeThemeMode(nextThemeMode(state().themeMode)), QStringLiteral("Changing the theme failed"));
}

void SettingsTabController::chooseAccentColor() {
    dependencies_.dialogs->openWithController(
        ViewName::accentColorPage,
        std::make_shared<AccentColorPageController>(dependencies_.accentColorPage));
}

void SettingsTabController::setAutostart(bool enabled) {
    run(actions_.changeAutostart(enabled), QStringLiteral("Changing the autostart failed"));
}

// The welcome pages of the settings tab are only shown: the flag that they were completed stays.
void SettingsTabController::showWelcomeAgain() {
    const std::shared_ptr<PageNavigator> pages = dependencies_.pages;
    // The callback below has to exist before the page does, so the id is shared with it instead of
    // copied. It holds firstPageId until the last statement overwrites it with the id of the
    // opened page; a plain int captured by value would stay at the initial number.
    const auto pageId = std::make_shared<int>(PageNavigator::firstPageId);
    // The callback captures this guard and not the tab itself, so it can still be called after the
    // tab has been destroyed.
    const Lifetime::Guard settingsShown = lifetime_.guard();
    const auto welcome = std::make_shared<WelcomePageController>(WelcomePageController::Dependencies{
        .settings = dependencies_.actions.settings,
        .navigator = dependencies_.actions.navigator,
        .onDone = [pages, pageId, settingsShown] { return closeWelcomePage(pages, pageId, settingsShown); },
        .rebuildTray = dependencies_.rebuildTray,
    });
    *pageId = pages->openWithController(ViewName::welcomePage, welcome);
}

void SettingsTabController::sendFeedback() {
    dependencies_.productPages->open(ProductPages::Page::Contact);
}

void SettingsTabController::openHomepage() {
    dependencies_.productPages->open(ProductPages::Page::Home);
}

QCoro::Task<> SettingsTabController::pickInterval() {
    // This copy is the only thing used after the wait, so no lifetime guard is needed: a choice
    // made after the tab has gone is still stored.
    const std::shared_ptr<SettingsNotifier> settings = dependencies_.actions.settings;
    QCoro::Task<std::optional<int>> picking =
        pickSlideshowInterval(pickerDialogsOn(dependencies_.dialogs), state().slideshowInterval);
    const std::optional<int> seconds = co_await std::move(picking);
    // No answer means the stored interval is left as it is.
    if (!seconds)
        co_return;
    QCoro::Task<> storing = settings->set<&SettingsState::slideshowInterval>(*seconds);
    co_await std::move(storing);
}

QCoro::Task<> SettingsTabController::pickTransition() {
    // As in pickInterval, the copied pointer lets the choice be stored without touching the tab
    // after the wait.
    const std::shared_ptr<SettingsNotifier> settings = dependencies_.actions.settings;
    QCoro::Task<std::optional<SlideshowTransitionType>> picking =
        pickSlideshowTransition(pickerDialogsOn(dependencies_.dialogs), state().slideshowTransitionType);
    const std::optional<SlideshowTransitionType> type = co_await std::move(picking);
    if (!type)
        co_return;
    QCoro::Task<> storing = settings->set<&SettingsState::slideshowTransitionType>(*type);
    co_await std::move(storing);
}

QCoro::Task<> SettingsTabController::askRecentLimit() {
    // The guard is taken before the wait because actions_ is a member, and it is destroyed
    // together with the tab.
    const Lifetime::Guard alive = lifetime_.guard();
    QCoro::Task<std::optional<QString>> asking =
        dependencies_.dialogs->showTextInputDialog(recentLimitRequest(state().recentMaxEntries));
    const std::optional<QString> entered = co_await std::move(asking);
    // This test has to stay ahead of any use of a member after the wait; when the tab is gone, the
    // entered number is dropped.
    if (!alive.alive())
        co_return;
    // The answer is passed on unchecked: an empty optional from a cancel and a text that is no
    // number are both left to actions_ to deal with.
    QCoro::Task<> limiting = actions_.changeRecentMaxEntries(entered);
    co_await std::move(limiting);
}

QCoro::Task<> SettingsTabController::renameDevice() {
    // The guard serves the same purpose as in askRecentLimit, since actions_ is needed again once
    // the name has been entered.
    const Lifetime::Guard alive = lifetime_.guard();
    QCoro::Task<std::optional<QString>> asking =
        dependencies_.dialogs->showTextInputDialog(deviceNameInputRequest(state().deviceName));
    std::optional<QString> entered = co_await std::move(asking);
    if (!alive.alive())
        co_return;
    // The field holds the name to its length; a longer text from elsewhere is cut there too.
    if (entered)
        entered = entered->left(maxPeerAliasLength);
    // A cancel arrives here as an empty optional, because the cut above applies only to a text
    // that was entered.
    QCoro::Task<> renaming = actions_.changeDeviceName(entered);
    co_await std::move(renaming);
}

QCoro::Task<> SettingsTabController::askNetworkSettings() {
    const Lifetime::Guard alive = lifetime_.guard();
    // The pointer is used for the dialog's own dependencies, for opening it and for its answer, so
    // all three refer to the same host.
    const std::shared_ptr<DialogHost> dialogs = dependencies_.dialogs;
    const auto dialog =
        std::make_shared<NetworkSettingsDialogController>(NetworkSettingsDialogController::Dependencies{
            .settings = dependencies_.actions.settings,
            .navigator = dependencies_.actions.navigator,
            .dialogs = dialogs,
        });
    // The id returned here ties the steps together: the controller needs it to know its dialog,
    // and answerOf needs it to wait for that dialog's answer.
    const int dialogId = dialogs->openWithController(ViewName::networkSettingsDialog, dialog);
    dialog->shownIn(dialogId);
    QCoro::Task<DialogHost::Answer> answering = dialogs->answerOf(dialogId);
    const DialogHost::Answer answer = co_await std::move(answering);
    // There are two reasons to stop: the dialog was closed without an answer, or the tab went away
    // while it was open. In the second case the restart through actions_ does not happen.
    if (!answer || !alive.alive())
        co_return;
    // toInt returns 0 for an answer it cannot convert, such as the text "abc", so the flag is
    // needed to keep that 0 from being applied as a port.
    bool read = false;
    const int port = answer->toInt(&read);
    if (!read)
        co_return;
    QCoro::Task<> applying = actions_.applyNetworkSettings(port);
    co_await std::move(applying);
}

// This is no coroutine itself but passes on the notifier's task, so the tab adds no frame that
// would refer to it while the mode is being stored.
QCoro::Task<> SettingsTabController::changeThemeMode(AppThemeMode mode) {
    return dependencies_.actions.settings->setThemeMode(mode);
}
