/*
 * Follows pairing requests from a TLS client on loopback to the page, dialogs and snack bars the
 * user sees, and back to the status the requester reads. A test sends a request, runs the event
 * loop until the page is pushed, takes the page's controller out of the recorded signal and acts
 * on it. The wait of a request runs on a stepped clock, so it times out only when a test advances
 * that clock. The second fixture leaves out the network: it calls the user interface directly and
 * hands it response channels made by the test.
 */
#include "core/json/Json.h"
#include "core/platform/PlatformServices.h"
#include "i18n/LocaleSettings.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/fixtures/TestInstallation.h"
#include "network/fixtures/TlsTestClient.h"
#include "network/pairing/DeviceNetworkUiProvider.h"
#include "network/pairing/PairingRequestActions.h"
#include "network/records/PairDto.h"
#include "network/routes/PairingCooldown.h"
#include "network/server/ServerService.h"
#include "support/EventLoopWait.h"
#include "support/FakeAppWindow.h"
#include "support/FakeClock.h"
#include "support/FakePreferenceStore.h"
#include "support/WaitFor.h"
#include "ui/QmlTextSections.h"
#include "ui/devices/FavoriteDeviceDialogController.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/PageNavigator.h"
#include "ui/kit/SnackBars.h"
#include "ui/pairing/PairingRequestPageController.h"
#include "ui/pairing/QmlDeviceNetworkUi.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// A pairing request that "Alpha" sends over TLS and whose answer the test reads when it wants.
class PairingRequest {
public:
    // Only sends; the answer is read later by status(), because the server holds it back until the
    // page has decided.
    PairingRequest(int port, const QString& alias)
        : client_(TestIdentity::named(u"Alpha"_s).tls) {
        // GoogleTest's ASSERT macros cannot be used in a constructor, so a failed connection
        // throws, which fails the test.
        if (!client_.connectTo(static_cast<quint16>(port)))
            throw std::runtime_error("could not connect");
        // The fingerprint is that of the client's own TLS identity, whatever alias the test
        // chooses. A test can therefore change the shown name without changing who is asking.
        const RegisterDto info{
            alias, u"Linux"_s, DeviceType::Mac, TestIdentity::named(u"Alpha"_s).fingerprint, 5000, u"V10"_s};
        client_.send(TlsTestClient::post("/vorelt/remote/pair",
                                         writeJson(PairDto{info, u"alpha-id-of-bravo"_s}.toJson())));
    }

    int status() {
        // A missing answer gives -1, which matches neither the 200 nor the 403 the tests expect.
        const std::optional<RawResponse> response = client_.readResponse();
        return response ? response->status : -1;
    }
    // The requester goes away before it was answered.
    void leave() { client_.socket().abort(); }

private:
    TlsTestClient client_;
};

// "Bravo", a whole installation on loopback with a stepped clock, whose pairing request page is the
// window's own (its page stack, dialogs and snack bars) as the user sees it.
class PairingRequestPageTest : public ::testing::Test {
protected:
    PairingRequestPageTest() {
        PlatformServices::instance().registerAppWindow(&window);
        // This is the same object that was handed to the installation as its provider override, so
        // requests to the server open their page on these pages. It is attached before the server
        // starts, so the first request already finds them.
        ui->attach({pages, dialogs, snackBars,
                    std::make_shared<PairingRequestActions>(bravo.pairingRequestServices())});
        bravo.start();
    }
    ~PairingRequestPageTest() override {
        ui->detach();
        bravo.stop();
        // The services are one instance for the whole process, while the window is a member of the
        // fixture: without this a later test would meet a dangling pointer.
        PlatformServices::instance().registerAppWindow(nullptr);
    }

    // The page the request opened.
    PairingRequestPageController* waitForPage() {
        processEventsUntil([&] { return !pushed.isEmpty(); });
        // The wait can also end without a push. The null result lets the test stop at its ASSERT
        // instead of reading an empty spy.
        if (pushed.isEmpty())
            return nullptr;
        // The push signal carries the QML file as its second argument and the page's properties as
        // its third; the controller is one of those properties.
        return pushed.last().at(2).toMap().value(u"controller"_s).value<PairingRequestPageController*>();
    }
    bool waitUntilClosed() {
        // Depth 1 is the bottom page alone; an open request page makes it 2.
        return processEventsUntil([&] { return pages->depth() == 1; });
    }

    FakeAppWindow window;
    // Members are built in this order and destroyed in reverse. The clock, user interface and
    // store must come before the installation that takes them, and the navigator and dialogs
    // before the spies that watch them.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<QmlDeviceNetworkUi> ui = std::make_shared<QmlDeviceNetworkUi>();
    std::shared_ptr<FakePreferenceStore> store = std::make_shared<FakePreferenceStore>();
    TestInstallation bravo{
        {u"Bravo"_s, clock, store, {overrideProvider<DeviceNetworkUi>(deviceNetworkUiProvider, ui)}}};
    std::shared_ptr<PageNavigator> pages = std::make_shared<PageNavigator>();
    std::shared_ptr<DialogHost> dialogs = std::make_shared<DialogHost>();
    std::shared_ptr<SnackBars> snackBars = std::make_shared<SnackBars>(SnackBars::Dependencies{clock});
    QSignalSpy pushed{pages.get(), &PageNavigator::pushRequested};
    QSignalSpy dialogRequests{dialogs.get(), &DialogHost::dialogRequested};
};

TEST_F(PairingRequestPageTest, approvingStoresTheRequesterAnswersYesOnceAndClosesThePage) {
    // The alias looks like markup to show that it reaches the page and the snack bar unchanged.
    PairingRequest request(bravo.port(), u"<i>Alpha</i>"_s);
    // Approving closes the page, which may delete its controller; the guarded pointer then turns
    // null instead of dangling.
    QPointer<PairingRequestPageController> page = waitForPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(pushed.last().at(1).toString(), u"PairingRequestPage.qml"_s);
    EXPECT_EQ(page->name(), u"<i>Alpha</i>"_s);
    EXPECT_EQ(page->address(), u"127.0.0.1"_s);
    EXPECT_EQ(page->deviceTypeIcon(), u"laptop_mac"_s);
    // Copied before approve(), since the controller may be gone by the time the favourites are
    // compared.
    const FavoriteDevice candidate = page->candidate();

    page->approve();
    EXPECT_EQ(request.status(), 200);
    ASSERT_TRUE(waitUntilClosed());
    EXPECT_EQ(bravo.favorites().state(), FavoriteList{candidate});
    EXPECT_EQ(snackBars->message(), u"Paired with <i>Alpha</i>"_s);
    // Leaving answers again, which reaches nobody: the requester had its one answer.
    EXPECT_FALSE(bravo.server().state()->hasPendingPairing());
}

// The favourite cannot be written: the requester hears no at once instead of after its 300 s wait, the
// page closes and the user reads why.
TEST_F(PairingRequestPageTest, anApproveWhoseFavouriteCannotBeStoredAnswersNoAndClosesWithTheError) {
    PairingRequest request(bravo.port(), u"Alpha"_s);
    PairingRequestPageController* page = waitForPage();
    ASSERT_NE(page, nullptr);
    // Writes fail only from here on, so the installation has started and the page has opened with
    // a working store.
    store->failWrites(true);

    page->approve();
    EXPECT_EQ(request.status(), 403);
    ASSERT_TRUE(waitUntilClosed());
    EXPECT_TRUE(bravo.favorites().state().isEmpty());
    EXPECT_FALSE(bravo.server().state()->hasPendingPairing());
    EXPECT_TRUE(snackBars->visible());
    EXPECT_TRUE(snackBars->errorColors());
    // The snack bar shows the store's own error text.
    EXPECT_EQ(snackBars->message(), u"the fake store refuses to persist"_s);
}

TEST_F(PairingRequestPageTest, anAdvancedEditThenApproveStoresTheEditedCandidate) {
    PairingRequest request(bravo.port(), u"Alpha"_s);
    PairingRequestPageController* page = waitForPage();
    ASSERT_NE(page, nullptr);
    QSignalSpy renamed(page, &PairingRequestPageController::candidateChanged);

    page->editAdvanced();
    ASSERT_EQ(dialogRequests.last().at(1).toString(), u"FavoriteDeviceDialog.qml"_s);
    // Dialog requests are laid out as id, QML file and properties, and the controller is again in
    // the properties.
    auto* dialog =
        dialogRequests.last().at(2).toMap().value(u"controller"_s).value<FavoriteDeviceDialogController*>();
    ASSERT_NE(dialog, nullptr);
    dialog->startEditingName();
    dialog->setControlShows(false);
    dialog->confirm(u"Office"_s);
    // The dialog's controller holds the edit, but the page waits for the dialog's answer, which
    // has to be given under the id from the request.
    dialogs->answer(dialogRequests.last().at(0).toInt(), true);
    // The page takes over the edit through the event loop, so the test waits for the change signal
    // before it reads the name.
    processEventsUntil([&] { return renamed.count() == 1; });
    EXPECT_EQ(page->name(), u"Office"_s);
    EXPECT_TRUE(bravo.favorites().state().isEmpty()) << "nothing is stored before Approve";

    page->approve();
    EXPECT_EQ(request.status(), 200);
    ASSERT_TRUE(waitUntilClosed());
    ASSERT_EQ(bravo.favorites().state().size(), 1);
    const FavoriteDevice stored = bravo.favorites().state().first();
    // The edit is kept beside the alias the requester sent: "Office" is what the user sees,
    // "Alpha" stays stored under it.
    EXPECT_EQ(stored.editedAlias, u"Office"_s);
    EXPECT_EQ(stored.alias, u"Alpha"_s);
    EXPECT_TRUE(stored.allowStartShow);
    EXPECT_FALSE(stored.allowControlShow);
    // The id the requester sent in its pairing request, kept through the edit.
    EXPECT_EQ(stored.pairId, u"alpha-id-of-bravo"_s);
    EXPECT_EQ(snackBars->message(), u"Paired with Office"_s);
}

TEST_F(PairingRequestPageTest, declineAndLeavingBothAnswerNoAndStoreNothing) {
    for (const bool leave : {false, true}) {
        PairingRequest request(bravo.port(), u"Alpha"_s);
        // Drops the page of the round before, which waitForPage() would otherwise return at once.
        pushed.clear();
        PairingRequestPageController* page = waitForPage();
        ASSERT_NE(page, nullptr);
        // Popping the page without pressing a button has to count as a no, or the requester would
        // be left waiting.
        if (leave)
            EXPECT_TRUE(pages->requestPop());
        else
            page->decline();
        EXPECT_EQ(request.status(), 403) << leave;
        EXPECT_EQ(pages->depth(), 1);
        EXPECT_TRUE(bravo.favorites().state().isEmpty());
        EXPECT_FALSE(snackBars->visible());
        // A request that was not approved holds its address back for a while.
        clock->advance(PairingCooldown::cooldown);
    }
}

// A request the page can no longer answer: the wait timed out on the stepped clock, or the requester
// left. The page closes by itself (with the favourite dialog open over it), and an Approve that comes
// too late stores nothing.
TEST_F(PairingRequestPageTest, thePageClosesWithoutStoringWhenItsRequestEnds) {
    for (const bool timeOut : {true, false}) {
        PairingRequest request(bravo.port(), u"Alpha"_s);
        pushed.clear();
        QPointer<PairingRequestPageController> page = waitForPage();
        ASSERT_NE(page, nullptr);
        page->editAdvanced();
        // Kept so that the test can ask after the page has closed whether this dialog went with
        // it.
        const int dialogId = dialogRequests.last().at(0).toInt();
        ASSERT_TRUE(dialogs->isOpen(dialogId));

        if (timeOut) {
            // One second short of the limit: 299 s leaves the page open, and the next step to 300
            // s ends the request. Events are processed in between so that a page closing too early
            // would be noticed.
            clock->advance(299s);
            QCoreApplication::processEvents();
            EXPECT_EQ(pages->depth(), 2) << "still within the 300 s";
            clock->advance(1s);
            EXPECT_EQ(request.status(), 403);
        } else {
            request.leave();
        }
        ASSERT_TRUE(waitUntilClosed()) << timeOut;
        EXPECT_FALSE(dialogs->isOpen(dialogId));
        // The controller may already be deleted with its page. If it is still there, it must count
        // as answered, and a late approve() must change nothing.
        if (page) {
            EXPECT_TRUE(page->answered());
            page->approve();
        }
        // Gives a store started by the late approve() the chance to happen before the favourites
        // are checked.
        QCoreApplication::processEvents();
        EXPECT_TRUE(bravo.favorites().state().isEmpty()) << timeOut;
        EXPECT_FALSE(snackBars->visible());
        // A request that was not approved holds its address back for a while.
        clock->advance(PairingCooldown::cooldown);
    }
}

// The limit itself is not compact: 605 takes the compact sizes, 606 the full ones.
TEST(PairingRequestPage, takesTheCompactSizesBelowAnAvailableHeightOf606) {
    EXPECT_TRUE(PairingRequestPageController::isCompact(605));
    EXPECT_FALSE(PairingRequestPageController::isCompact(606));
}

// The user interface on its own: the installation only supplies the services for the request
// actions and its server is not started here.
class PairingUiTest : public ::testing::Test {
protected:
    PairingUiTest() {
        ui_.attach({
            pages_,
            dialogs_,
            snackBars_,
            std::make_shared<PairingRequestActions>(bravo_.pairingRequestServices()),
        });
    }

    // A requester as the server would describe it, for tests that open the page themselves.
    static FavoriteDevice candidate() {
        FavoriteDevice device;
        device.id = u"b1"_s;
        device.fingerprint = u"ab12"_s;
        device.ip = u"127.0.0.1"_s;
        device.port = 53317;
        device.alias = u"Kitchen"_s;
        return device;
    }

    std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
    TestInstallation bravo_{{u"Bravo"_s, clock_, nullptr, {}}};
    std::shared_ptr<PageNavigator> pages_ = std::make_shared<PageNavigator>();
    std::shared_ptr<DialogHost> dialogs_ = std::make_shared<DialogHost>();
    std::shared_ptr<SnackBars> snackBars_ = std::make_shared<SnackBars>(SnackBars::Dependencies{clock_});
    // Declared last, so it is destroyed before the pages, dialogs and services it was attached to.
    QmlDeviceNetworkUi ui_;
};

TEST_F(PairingUiTest, theConfirmationIsANoticeSheetAndOnlyItsButtonSendsTheRequest) {
    QSignalSpy requested(dialogs_.get(), &DialogHost::dialogRequested);
    for (const bool pressed : {true, false}) {
        // A QCoro task runs at once up to its first suspension, so the dialog request is already
        // recorded when confirm() returns.
        QCoro::Task<bool> answer = ui_.confirm(u"Pair with Kitchen?"_s);
        ASSERT_FALSE(requested.isEmpty());
        const QVariantMap properties = requested.last().at(2).toMap();
        EXPECT_EQ(requested.last().at(1).toString(), u"NoticeDialog.qml"_s);
        EXPECT_EQ(properties.value(u"title"_s).toString(), u"Pair with Kitchen?"_s);
        EXPECT_EQ(properties.value(u"buttonLabel"_s).toString(), u"Send Pairing Request"_s);
        EXPECT_FALSE(properties.value(u"emphasised"_s).toBool());
        const int id = requested.last().at(0).toInt();
        // Pressing the button answers true; dismissing the sheet must come back as false and not
        // leave the caller waiting.
        if (pressed)
            dialogs_->answer(id, true);
        else
            dialogs_->dismiss(id);
        EXPECT_EQ(test::waitFor(std::move(answer)), pressed);
    }

    // With nothing attached there is nowhere to show the sheet, so confirm() has to finish with
    // false by itself.
    ui_.detach();
    EXPECT_FALSE(ui_.isNavigatorMounted());
    EXPECT_FALSE(test::waitFor(ui_.confirm(u"t"_s)));
}

TEST_F(PairingUiTest, aRequestThatEndedBeforeItsPageCouldOpenOpensNone) {
    QSignalSpy pushed(pages_.get(), &PageNavigator::pushRequested);
    // Closed before the page is pushed, as when the requester leaves while the page is still on
    // its way.
    auto ended = std::make_shared<PairResponseChannel>();
    ended->close();
    ui_.pushPairingRequestPage(candidate(), ended);
    EXPECT_TRUE(pushed.isEmpty());
    EXPECT_EQ(pages_->depth(), 1);
}

TEST_F(PairingUiTest, theRequestPagesTextsFollowALanguageChangeWhileItIsOpen) {
    QSignalSpy pushed(pages_.get(), &PageNavigator::pushRequested);
    auto request = std::make_shared<PairResponseChannel>();
    ui_.pushPairingRequestPage(candidate(), request);
    // The push is read without running the event loop, so the page has to open within the call.
    QPointer<PairingRequestPageController> page =
        pushed.last().at(2).toMap().value(u"controller"_s).value<PairingRequestPageController*>();
    ASSERT_NE(page, nullptr);
    QSignalSpy changed(page.data(), &PairingRequestPageController::textsChanged);
    QmlPairingTexts texts;
    struct Case {
        AppLocale locale;
        QString title;
        QString approve;
        QString decline;
    };
    // German comes first so that both rounds change the language, and English last so that the
    // setting, which outlives the test, is not left at German.
    const Case cases[] = {
        {AppLocale::De, u"Mit diesem Gerät koppeln?"_s, u"Annehmen"_s, u"Ablehnen"_s},
        {AppLocale::En, u"Pair with this device?"_s, u"Approve"_s, u"Decline"_s},
    };
    for (const Case& c : cases) {
        // Counted anew for each round: one language change must give exactly one signal, neither
        // none nor a repeat.
        const qsizetype before = changed.count();
        test::waitFor(localeSettings().selectLocale(c.locale));
        EXPECT_EQ(changed.count(), before + 1) << localeTag(c.locale).toStdString();
        EXPECT_EQ(texts.requestTitle(), c.title);
        EXPECT_EQ(texts.approve(), c.approve);
        EXPECT_EQ(texts.decline(), c.decline);
    }
    // No server holds this request: the answer reaches nobody, and the page closes.
    page->decline();
    EXPECT_EQ(pages_->depth(), 1);
    request->close();
}

} // namespace
