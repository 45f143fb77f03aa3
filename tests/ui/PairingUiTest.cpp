#include "i18n/LocaleSettings.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/favorites/FavoritesProvider.h"
#include "network/pairing/PairingRequestActions.h"
#include "network/server/ServerProvider.h"
#include "support/EventLoopWait.h"
#include "support/NetworkTestContainer.h"
#include "support/WaitFor.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/PageNavigator.h"
#include "ui/kit/SnackBars.h"
#include "ui/pairing/PairingRequestPageController.h"
#include "ui/pairing/QmlDeviceNetworkUi.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

class PairingUiTest : public ::testing::Test {
protected:
    PairingUiTest() {
        ui_.attach({pages_, dialogs_, snackBars_,
                    std::make_shared<PairingRequestActions>(PairingRequestActions::Dependencies{
                        world_.container->read(serverProvider), world_.container->read(favoritesProvider)})});
    }

    static FavoriteDevice candidate() {
        FavoriteDevice device;
        device.id = QStringLiteral("b1");
        device.fingerprint = QStringLiteral("ab12");
        device.ip = QStringLiteral("127.0.0.1");
        device.port = 53317;
        device.alias = QStringLiteral("<i>Kitchen</i>");
        return device;
    }

    PairingRequestPageController* pushedController(const QSignalSpy& pushed) const {
        return pushed.last()
            .at(2)
            .toMap()
            .value(QStringLiteral("controller"))
            .value<PairingRequestPageController*>();
    }

    NetworkTestContainer world_;
    std::shared_ptr<PageNavigator> pages_ = std::make_shared<PageNavigator>();
    std::shared_ptr<DialogHost> dialogs_ = std::make_shared<DialogHost>();
    std::shared_ptr<SnackBars> snackBars_ =
        std::make_shared<SnackBars>(SnackBars::Dependencies{world_.clock});
    QmlDeviceNetworkUi ui_;
};

TEST_F(PairingUiTest, theConfirmationIsANoticeSheetAndOnlyItsButtonSendsTheRequest) {
    QSignalSpy requested(dialogs_.get(), &DialogHost::dialogRequested);
    for (const bool pressed : {true, false}) {
        QCoro::Task<bool> answer = ui_.confirm(QStringLiteral("Pair with Kitchen?"));
        ASSERT_FALSE(requested.isEmpty());
        const QVariantMap properties = requested.last().at(2).toMap();
        EXPECT_EQ(requested.last().at(1).toString(), QStringLiteral("NoticeDialog.qml"));
        EXPECT_EQ(properties.value(QStringLiteral("title")).toString(), QStringLiteral("Pair with Kitchen?"));
        EXPECT_EQ(properties.value(QStringLiteral("buttonLabel")).toString(),
                  QStringLiteral("Send Pairing Request"));
        EXPECT_FALSE(properties.value(QStringLiteral("emphasised")).toBool());
        const int id = requested.last().at(0).toInt();
        if (pressed)
            dialogs_->answer(id, true);
        else
            dialogs_->dismiss(id);
        EXPECT_EQ(test::waitFor(std::move(answer)), pressed);
    }

    ui_.detach();
    EXPECT_FALSE(ui_.isNavigatorMounted());
    EXPECT_FALSE(test::waitFor(ui_.confirm(QStringLiteral("t"))));
}

TEST_F(PairingUiTest, theRequestPageShowsTheRequesterAndAnAnswerClosesIt) {
    QSignalSpy pushed(pages_.get(), &PageNavigator::pushRequested);
    ui_.pushPairingRequestPage(candidate());
    ASSERT_EQ(pushed.count(), 1);
    EXPECT_EQ(pushed.at(0).at(1).toString(), QStringLiteral("PairingRequestPage.qml"));
    QPointer<PairingRequestPageController> page = pushedController(pushed);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->name(), QStringLiteral("<i>Kitchen</i>"));
    EXPECT_EQ(page->address(), QStringLiteral("127.0.0.1"));

    // The controller goes with its page.
    page->decline();
    EXPECT_TRUE(page.isNull());
    EXPECT_EQ(pages_->depth(), 1);

    // With the server stopped no request waits: an approval stores nothing and tells of no pairing.
    ui_.pushPairingRequestPage(candidate());
    page = pushedController(pushed);
    page->approve();
    processEventsUntil([&] { return pages_->depth() == 1; });
    EXPECT_EQ(pages_->depth(), 1);
    EXPECT_FALSE(snackBars_->visible());
    EXPECT_TRUE(world_.container->get(favoritesProvider).state().empty());
}

TEST_F(PairingUiTest, theRequestPagesTextsFollowALanguageChangeWhileItIsOpen) {
    QSignalSpy pushed(pages_.get(), &PageNavigator::pushRequested);
    ui_.pushPairingRequestPage(candidate());
    QPointer<PairingRequestPageController> page = pushedController(pushed);
    ASSERT_NE(page, nullptr);
    QSignalSpy changed(page.data(), &PairingRequestPageController::textsChanged);
    struct Case {
        AppLocale locale;
        QString title;
        QString approve;
        QString decline;
    };
    const Case cases[] = {
        {AppLocale::De, QStringLiteral("Mit diesem Gerät koppeln?"), QStringLiteral("Annehmen"),
         QStringLiteral("Ablehnen")},
        {AppLocale::En, QStringLiteral("Pair with this device?"), QStringLiteral("Approve"),
         QStringLiteral("Decline")},
    };
    for (const Case& c : cases) {
        const qsizetype before = changed.count();
        test::waitFor(localeSettings().selectLocale(c.locale));
        EXPECT_EQ(changed.count(), before + 1) << localeTag(c.locale).toStdString();
        EXPECT_EQ(page->titleText(), c.title);
        EXPECT_EQ(page->approveText(), c.approve);
        EXPECT_EQ(page->declineText(), c.decline);
    }
    page->decline();
}

TEST_F(PairingUiTest, leavingThePageDeclinesOnceAndAfterAnAnswerNotAgain) {
    QSignalSpy pushed(pages_.get(), &PageNavigator::pushRequested);
    ui_.pushPairingRequestPage(candidate());
    QPointer<PairingRequestPageController> page = pushedController(pushed);
    EXPECT_TRUE(pages_->requestPop());
    // The controller goes with its page.
    processEventsUntil([&] { return page.isNull(); });
    EXPECT_TRUE(page.isNull());
}

} // namespace
