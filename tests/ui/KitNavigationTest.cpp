/*
 * Checks page navigation, dialogs and snack bars without a real view. The navigator and the dialog
 * host announce what a view should do through signals, which QSignalSpy records, and the tests
 * then act as the view or the user by popping, answering or dismissing. Waiting callers are stood
 * in for by keepAnswer(), which fills an optional when its task ends. Answers arrive within the
 * call that causes them, so the tests read them on the next line without running an event loop.
 * Snack bars take their time from a fake clock that moves only when a test advances it.
 */
#include "support/FakeClock.h"
#include "support/WaitFor.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/PageNavigator.h"
#include "ui/kit/SnackBars.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {

// Runs a task to its end in the background, keeping what it answered.
template <class T> QCoro::Task<> keepAnswer(QCoro::Task<T> task, std::optional<T>* answer) {
    *answer = co_await std::move(task);
}

TEST(PageNavigator, aPushedPageAnswersWhatItPopsWithAndTheUsersBackAnswersNone) {
    PageNavigator pages;
    QSignalSpy pushed(&pages, &PageNavigator::pushRequested);
    QSignalSpy popped(&pages, &PageNavigator::popRequested);

    // Two levels of empty: the outer optional stays unset while the page is open, and a set one
    // holding an empty PageResult means the page was popped without a result.
    std::optional<PageNavigator::PageResult> first;
    // The push runs up to its wait for the result at once, so the signal is already recorded on
    // the next line. The returned task can be dropped, because a QCoro coroutine carries on
    // without its Task object.
    keepAnswer(pages.push(QStringLiteral("SettingsTabPage.qml"), {{QStringLiteral("standalone"), true}}),
               &first);
    ASSERT_EQ(pushed.count(), 1);
    const int firstId = pushed.at(0).at(0).toInt();
    EXPECT_EQ(pushed.at(0).at(1).toString(), QStringLiteral("SettingsTabPage.qml"));
    const QVariantMap properties = pushed.at(0).at(2).toMap();
    // The navigator adds the page's id to the properties passed by the caller, so that the page
    // can name itself when it pops.
    EXPECT_EQ(properties.value(QStringLiteral("pageId")).toInt(), firstId);
    EXPECT_TRUE(properties.value(QStringLiteral("standalone")).toBool());
    EXPECT_TRUE(pages.isCurrent(firstId));
    EXPECT_FALSE(pages.isCurrent(PageNavigator::firstPageId));

    // Unlike push(), open() returns the id without waiting for a result; resultOf() can wait for
    // it later by that id.
    const int secondId = pages.open(QStringLiteral("AboutTabPage.qml"));
    EXPECT_FALSE(pages.isCurrent(firstId));
    EXPECT_TRUE(pages.contains(firstId));
    // Only the current page pops.
    EXPECT_FALSE(pages.pop(firstId, QVariant(1)));
    std::optional<PageNavigator::PageResult> second;
    keepAnswer(pages.resultOf(secondId), &second);
    EXPECT_TRUE(pages.requestPop());
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(*second, std::nullopt);
    // The signal carries the depth to go back to: of the first page, the settings page and the
    // about page, two remain.
    EXPECT_EQ(popped.last().at(0).toInt(), 2);

    // The same call that was refused above now succeeds, because the page is on top again.
    EXPECT_TRUE(pages.pop(firstId, QVariant(QStringLiteral("done"))));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, PageNavigator::PageResult(QVariant(QStringLiteral("done"))));
    EXPECT_EQ(pages.depth(), 1);
    // The first page can't be popped, neither by the user's back nor by its own id, so the depth
    // never falls below 1 here.
    EXPECT_FALSE(pages.requestPop());
    EXPECT_FALSE(pages.pop(PageNavigator::firstPageId));
}

TEST(PageNavigator, aPageThatRefusesPopsStaysAndHearsOfEachAttempt) {
    PageNavigator pages;
    QSignalSpy refused(&pages, &PageNavigator::popRefused);
    const int id = pages.open(QStringLiteral("RemotePage.qml"));
    pages.setRefusesPop(id, true);

    // The refusal holds back only requestPop(), the user's way out. Each attempt emits popRefused
    // with the page's id, which lets the page react, for instance by asking for confirmation.
    EXPECT_FALSE(pages.requestPop());
    EXPECT_FALSE(pages.requestPop());
    EXPECT_TRUE(pages.isCurrent(id));
    ASSERT_EQ(refused.count(), 2);
    EXPECT_EQ(refused.at(0).at(0).toInt(), id);

    // The page itself (its confirmed end) still pops it.
    EXPECT_TRUE(pages.pop(id));
    EXPECT_EQ(pages.depth(), 1);
}

TEST(PageNavigator, poppingToTheFirstAnswersEveryPageNoneAndTheEndOfTheStackToo) {
    // Declared outside the block because the navigator's end still writes to them.
    std::optional<PageNavigator::PageResult> lower;
    std::optional<PageNavigator::PageResult> upper;
    std::optional<PageNavigator::PageResult> left;
    {
        PageNavigator pages;
        keepAnswer(pages.push(QStringLiteral("A.qml")), &lower);
        keepAnswer(pages.push(QStringLiteral("B.qml")), &upper);
        // A refusal on the top page does not hold back popToFirst().
        pages.setRefusesPop(pages.currentPageId(), true);
        QSignalSpy popped(&pages, &PageNavigator::popRequested);
        pages.popToFirst();
        EXPECT_EQ(pages.depth(), 1);
        // Two pages go, but the view gets one request with the final depth 1, not one per page.
        ASSERT_EQ(popped.count(), 1);
        EXPECT_EQ(popped.at(0).at(0).toInt(), 1);
        // Left open on purpose: the end of the block destroys the navigator, which must answer
        // this waiter.
        keepAnswer(pages.push(QStringLiteral("C.qml")), &left);
    }
    // make_optional with no argument is a set optional holding an empty PageResult. It differs
    // from nullopt, so a page that never answered would fail here.
    EXPECT_EQ(lower, std::make_optional<PageNavigator::PageResult>());
    EXPECT_EQ(upper, std::make_optional<PageNavigator::PageResult>());
    EXPECT_EQ(left, std::make_optional<PageNavigator::PageResult>());
}

// A page's controller, held by nothing but the navigator (and the view's item).
struct HeldController {
    std::weak_ptr<QObject> controller;
    int pageId = 0;
};

// The local shared pointer ends with this function and only a weak one is returned, so expired()
// tells whether the navigator and the item have let go.
HeldController openHeld(PageNavigator& pages) {
    auto controller = std::make_shared<QObject>();
    const int id = pages.openWithController(QStringLiteral("PairingRequestPage.qml"), controller,
                                            {{QStringLiteral("standalone"), true}});
    return {controller, id};
}

TEST(PageNavigator, aPagesControllerIsGivenToTheViewAndLivesUntilThePageIsPoppedWithoutAView) {
    PageNavigator pages;
    QSignalSpy pushed(&pages, &PageNavigator::pushRequested);
    const HeldController held = openHeld(pages);
    ASSERT_EQ(pushed.count(), 1);
    const QVariantMap properties = pushed.at(0).at(2).toMap();
    // The view gets a plain QObject pointer, which owns nothing; the navigator's hold keeps it
    // valid.
    EXPECT_EQ(properties.value(QStringLiteral("controller")).value<QObject*>(), held.controller.lock().get());
    EXPECT_TRUE(properties.value(QStringLiteral("standalone")).toBool());
    EXPECT_EQ(properties.value(QStringLiteral("pageId")).toInt(), held.pageId);

    // Covered by another page, it stays.
    const int above = pages.open(QStringLiteral("AboutTabPage.qml"));
    EXPECT_FALSE(held.controller.expired());
    EXPECT_TRUE(pages.pop(above));
    EXPECT_FALSE(held.controller.expired());

    // The waiter still reads it when it hears the answer; without a view it goes right after.
    bool aliveForTheWaiter = false;
    // The lambda is a temporary that is gone after this statement, while its coroutine is still
    // suspended. Values therefore come in as parameters, which live in the coroutine's frame;
    // captures would dangle on resumption.
    [](PageNavigator& navigator, HeldController page, bool* alive) -> QCoro::Task<> {
        QCoro::Task<PageNavigator::PageResult> popped = navigator.resultOf(page.pageId);
        co_await std::move(popped);
        *alive = !page.controller.expired();
    }(pages, held, &aliveForTheWaiter);
    // The order inside this call matters: the waiter resumes first and finds the controller alive,
    // and only then is the controller released. By the time pop() returns, both have happened.
    EXPECT_TRUE(pages.pop(held.pageId));
    EXPECT_TRUE(aliveForTheWaiter);
    EXPECT_TRUE(held.controller.expired());
}

TEST(PageNavigator, aPagesControllerLivesUntilBothItsPopAndTheViewsItemAreGone) {
    PageNavigator pages;
    // Popped while its item still slides out.
    const HeldController sliding = openHeld(pages);
    auto slidingItem = std::make_unique<QObject>();
    // Tells the navigator which item shows the page, so the controller is also kept for as long as
    // that item lives.
    pages.showsPageIn(sliding.pageId, slidingItem.get());
    std::optional<PageNavigator::PageResult> answer;
    keepAnswer(pages.resultOf(sliding.pageId), &answer);
    // The result is delivered at the pop and does not wait for the item, though the controller
    // does.
    EXPECT_TRUE(pages.popWithResult(sliding.pageId, QVariant(7)));
    EXPECT_EQ(answer, std::make_optional<PageNavigator::PageResult>(QVariant(7)));
    EXPECT_FALSE(sliding.controller.expired());
    slidingItem.reset();
    EXPECT_TRUE(sliding.controller.expired());

    // Its item gone first (the window closed), it stays until its pop.
    const HeldController open = openHeld(pages);
    auto openItem = std::make_unique<QObject>();
    pages.showsPageIn(open.pageId, openItem.get());
    // The opposite order: with the item gone, the page is still on the stack and its controller
    // must stay usable until popToFirst() takes it off.
    openItem.reset();
    EXPECT_FALSE(open.controller.expired());
    pages.popToFirst();
    EXPECT_TRUE(open.controller.expired());

    // A page opened without a controller leaves its item alone.
    const int plain = pages.open(QStringLiteral("AboutTabPage.qml"));
    // With no controller to keep, nothing may be attached to the item, which its empty list of
    // children shows.
    QObject plainItem;
    pages.showsPageIn(plain, &plainItem);
    EXPECT_TRUE(plainItem.children().isEmpty());
}

TEST(PageNavigator, theNavigatorsEndAnswersItsPagesAndLetsGoOfTheirControllers) {
    HeldController held;
    std::optional<PageNavigator::PageResult> answer;
    {
        PageNavigator pages;
        // No item was ever named for this page, so the navigator's end alone is enough to free the
        // controller.
        held = openHeld(pages);
        keepAnswer(pages.resultOf(held.pageId), &answer);
    }
    EXPECT_EQ(answer, std::make_optional<PageNavigator::PageResult>());
    EXPECT_TRUE(held.controller.expired());
}

// Escape, a tap on the scrim or a drag down reach the host as a dismissal.
TEST(DialogHost, eachDialogAnswersByItsButtonsAndADismissalAsNone) {
    DialogHost dialogs;
    QSignalSpy requested(&dialogs, &DialogHost::dialogRequested);
    // Each request carries the dialog's id, its QML file and its properties, in that order.
    const auto lastId = [&requested] { return requested.last().at(0).toInt(); };

    // The dialog is opened through a function so that it appears only when its turn in the loop
    // comes. An empty answer stands for a dismissal.
    struct Case {
        const char* name;
        std::function<QCoro::Task<bool>()> open;
        std::optional<QVariant> answer;
        bool expected;
    };
    const std::vector<Case> cases{
        {"confirm OK",
         [&] { return dialogs.showConfirmDialog(QStringLiteral("End show?"), QStringLiteral("m")); },
         QVariant(true), true},
        {"confirm Cancel",
         [&] { return dialogs.showConfirmDialog(QStringLiteral("t"), QStringLiteral("m")); }, QVariant(false),
         false},
        {"confirm dismissed",
         [&] { return dialogs.showConfirmDialog(QStringLiteral("t"), QStringLiteral("m")); }, std::nullopt,
         false},
        {"notice button",
         [&] {
             return dialogs.showNoticeDialog(
                 {QStringLiteral("t"), QStringLiteral("m"), QStringLiteral("b"), true});
         },
         QVariant(true), true},
        {"notice dismissed",
         [&] {
             return dialogs.showNoticeDialog(
                 {QStringLiteral("t"), QStringLiteral("m"), QStringLiteral("b"), true});
         },
         std::nullopt, false},
    };
    // Each dialog is open until it is answered or dismissed. A dismissal must give false, the same
    // as Cancel, so callers of these yes-or-no dialogs need no third case.
    for (const Case& c : cases) {
        std::optional<bool> answered;
        keepAnswer(c.open(), &answered);
        const int id = lastId();
        EXPECT_TRUE(dialogs.isOpen(id)) << c.name;
        if (c.answer)
            dialogs.answer(id, *c.answer);
        else
            dialogs.dismiss(id);
        EXPECT_EQ(answered, std::optional(c.expected)) << c.name;
        EXPECT_FALSE(dialogs.isOpen(id)) << c.name;
    }
    // Index 3 is the fourth case, the first notice, after three confirm dialogs; reordering the
    // cases would break these checks.
    const QVariantMap notice = requested.at(3).at(2).toMap();
    EXPECT_EQ(requested.at(3).at(1).toString(), QStringLiteral("NoticeDialog.qml"));
    EXPECT_TRUE(notice.value(QStringLiteral("emphasised")).toBool());
    EXPECT_EQ(notice.value(QStringLiteral("buttonLabel")).toString(), QStringLiteral("b"));
}

TEST(DialogHost, theTextInputAnswersTheTrimmedTextAndNoneWhenCancelled) {
    DialogHost dialogs;
    QSignalSpy requested(&dialogs, &DialogHost::dialogRequested);
    // Blank input is still an answer: "   " trims to an empty text, while only a dismissal gives
    // none.
    const std::vector<std::pair<std::optional<QString>, std::optional<QString>>> cases{
        {QStringLiteral("  abc  "), QStringLiteral("abc")},
        {QStringLiteral("   "), QString()},
        {QStringLiteral("123"), QStringLiteral("123")},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [entered, expected] : cases) {
        // Unset means the dialog has not answered yet, set but empty means it was cancelled, and
        // otherwise it holds the text.
        std::optional<std::optional<QString>> answered;
        keepAnswer(dialogs.showTextInputDialog({QStringLiteral("Name"), QStringLiteral("old"), {}, false}),
                   &answered);
        const int id = requested.last().at(0).toInt();
        if (entered)
            dialogs.answer(id, *entered);
        else
            dialogs.dismiss(id);
        ASSERT_TRUE(answered.has_value());
        EXPECT_EQ(*answered, expected) << entered.value_or(QStringLiteral("<cancel>")).toStdString();
    }
    EXPECT_EQ(requested.at(0).at(2).toMap().value(QStringLiteral("text")).toString(), QStringLiteral("old"));
}

TEST(DialogHost, aSecondAnswerAndTheHostsEndChangeNothingAnsweredAndAnswerTheRestNone) {
    std::optional<bool> answered;
    std::optional<bool> open;
    {
        DialogHost dialogs;
        QSignalSpy closes(&dialogs, &DialogHost::closeRequested);
        keepAnswer(dialogs.showConfirmDialog(QStringLiteral("t"), QStringLiteral("m")), &answered);
        // The host numbers its dialogs from 1, so the first one can be named without reading the
        // signal.
        dialogs.answer(1, QVariant(true));
        // Whoever comes first wins: the late false and the dismissal neither change the answer nor
        // ask the view to close again.
        dialogs.answer(1, QVariant(false));
        dialogs.dismiss(1);
        EXPECT_EQ(closes.count(), 1);
        // Still open when the block ends, so the host's destructor has to answer it, with false as
        // for a dismissal.
        keepAnswer(dialogs.showConfirmDialog(QStringLiteral("t"), QStringLiteral("m")), &open);
    }
    EXPECT_EQ(answered, std::optional(true));
    EXPECT_EQ(open, std::optional(false));
}

class SnackBarsTest : public ::testing::Test {
protected:
    // Must stay declared before the bars, which are built from it.
    std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
    SnackBars bars_{{clock_}};
};

TEST_F(SnackBarsTest, aSecondBarReplacesTheFirstAtOnceAndAnErrorStaysTenSecondsWithItsCloseIcon) {
    bars_.showErrorSnackBar(QStringLiteral("first"));
    clock_->advance(3s);
    bars_.showErrorSnackBar(QStringLiteral("second"));
    EXPECT_EQ(bars_.message(), QStringLiteral("second"));
    EXPECT_TRUE(bars_.showCloseIcon());
    EXPECT_TRUE(bars_.errorColors());
    EXPECT_EQ(bars_.icon(), QStringLiteral("error"));
    EXPECT_TRUE(bars_.actionLabel().isEmpty());

    // The first one's time does not end the second.
    clock_->advance(9999ms);
    EXPECT_TRUE(bars_.visible());
    clock_->advance(1ms);
    EXPECT_FALSE(bars_.visible());
}

TEST_F(SnackBarsTest, anInfoBarHasACloseIconExactlyWithoutAnActionAndLeavesAfterFourSeconds) {
    int pressed = 0;
    bars_.showInfoSnackBar(QStringLiteral("Server restarted"),
                           SnackBar::Action{QStringLiteral("Undo"), [&pressed] { ++pressed; }});
    EXPECT_FALSE(bars_.showCloseIcon());
    EXPECT_FALSE(bars_.errorColors());
    EXPECT_EQ(bars_.actionLabel(), QStringLiteral("Undo"));
    // One millisecond short of the four seconds, so the next step pins the exact end.
    clock_->advance(3999ms);
    EXPECT_TRUE(bars_.visible());
    clock_->advance(1ms);
    EXPECT_FALSE(bars_.visible());
    // Running out of time is not a press: the action must not run.
    EXPECT_EQ(pressed, 0);

    bars_.showInfoSnackBar(QStringLiteral("plain"));
    EXPECT_TRUE(bars_.showCloseIcon());
    EXPECT_EQ(bars_.icon(), QStringLiteral("info"));
    bars_.dismiss();
    EXPECT_FALSE(bars_.visible());
    // Dismissing has to stop the bar's timer too, or it would keep running with no bar to end.
    EXPECT_EQ(clock_->activeTimerCount(), 0);
}

TEST_F(SnackBarsTest, pressingTheActionRunsItOnceAndTakesTheBarAway) {
    int pressed = 0;
    bars_.showInfoSnackBar(QStringLiteral("m"),
                           SnackBar::Action{QStringLiteral("Open"), [&pressed] { ++pressed; }});
    // Kept to check that a later bar gets a higher number, by which it can be told from this one.
    const int serial = bars_.serial();
    bars_.pressAction();
    // The first press already took the bar away, so this one finds no action to run.
    bars_.pressAction();
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(bars_.visible());

    SnackBar custom;
    custom.message = QStringLiteral("custom");
    custom.background = QColor(Qt::darkGreen);
    // A duration of its own replaces the usual one, so this bar is gone after one second.
    custom.duration = 1s;
    bars_.showAppSnackBar(custom);
    EXPECT_GT(bars_.serial(), serial);
    EXPECT_TRUE(bars_.hasBackground());
    // A colour left unset is reported as missing even when the other one is given, so the two are
    // independent.
    EXPECT_FALSE(bars_.hasForeground());
    clock_->advance(1s);
    EXPECT_FALSE(bars_.visible());
}

} // namespace
