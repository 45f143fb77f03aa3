#include "gallery/fixtures/ProgramProfile.h"
#include "gallery/fixtures/TestImages.h"
#include "network/lab/LabPeer.h"
#include "network/lab/NetnsLab.h"
#include "support/TestIdentity.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cmath>

// Two installations of the program, each in a network namespace of its own on a private network that no
// packet leaves, used through their windows as a user would: the show tab of each lists the other, a
// tap on the paired tile with photos picked starts the show, whose first photo the display's player shows,
// and the remote control opens here.

namespace {

using namespace Qt::StringLiterals;

// Each keeps the other as a paired favourite, at an address where it is not: only discovery can tell
// where it is now. `id` is the keeper's id for the peer, `pairId` the peer's id for the keeper.
FavoriteDevice pairedFavorite(const QString& id, const QString& pairId, const TestIdentity& peer,
                              const QString& alias) {
    FavoriteDevice favorite;
    favorite.id = id;
    favorite.fingerprint = peer.fingerprint;
    favorite.ip = u"10.200.0.99"_s;
    favorite.port = 41287;
    favorite.alias = alias;
    favorite.deviceType = DeviceType::Linux;
    favorite.pairId = pairId;
    return favorite;
}

class ShowTabLab : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::optional<QString> reason = NetnsLab::unavailableReason())
            GTEST_SKIP() << "no network namespaces here: " << reason->toStdString();
        lab = std::make_unique<NetnsLab>(2, true);
    }

    std::unique_ptr<LabPeer> startProgram(int host, const ProgramProfile& profile) {
        profile.writeTo(lab->homeOf(host));
        return lab->startProgram(host, QStringLiteral(VISTRELA_SHOW_LAB_PEER), {u"--verbose"_s});
    }

    static std::optional<QString> waitForLine(LabPeer& peer, const QString& line) {
        return peer.waitFor([&line](const QString& each) { return each == line; });
    }

    // The player shows the first of the photos, which alone is 4:3, at its position "1 / 3".
    static std::optional<QString> waitForFirstPhoto(LabPeer& peer) {
        return peer.waitFor([](const QString& line) {
            const QStringList words = line.split(u' ');
            if (words.size() != 6 || words[0] != u"photo"_s || words.mid(2).join(u' ') != u"at 1 / 3"_s)
                return false;
            const QStringList size = words[1].split(u'x');
            const double width = size.value(0).toDouble();
            const double height = size.value(1).toDouble();
            return height > 0 && std::abs(width / height - 4.0 / 3.0) < 0.01;
        });
    }

    static std::optional<QString> waitForTile(LabPeer& peer, const QString& tile) {
        return peer.waitFor([&tile](const QString& line) {
            return line.startsWith(u"tiles "_s) && line.mid(6).split(u';').contains(tile);
        });
    }

    std::unique_ptr<NetnsLab> lab;
};

TEST_F(ShowTabLab, theShowTabFindsThePairedDisplayAndATapWithPhotosPickedStartsTheShowThere) {
    const TestIdentity& alpha = TestIdentity::named(u"Alpha"_s);
    const TestIdentity& bravo = TestIdentity::named(u"Bravo"_s);
    const QString alphasIdOfBravo = u"a1b2c3d4e5f60718293a4b5c6d7e8f90"_s;
    const QString bravosIdOfAlpha = u"0f9e8d7c6b5a49382716f5e4d3c2b1a0"_s;
    std::unique_ptr<LabPeer> source =
        startProgram(1, {&alpha,
                         u"Alpha"_s,
                         41287,
                         {pairedFavorite(alphasIdOfBravo, bravosIdOfAlpha, bravo, u"Bravo"_s)},
                         true});
    std::unique_ptr<LabPeer> display =
        startProgram(2, {&bravo,
                         u"Bravo"_s,
                         41287,
                         {pairedFavorite(bravosIdOfAlpha, alphasIdOfBravo, alpha, u"Alpha"_s)},
                         true});

    // Found where it is now, and listed as the paired device it is, on both sides.
    ASSERT_TRUE(waitForTile(*source, u"Bravo|paired"_s)) << source->transcript().toStdString();
    ASSERT_TRUE(waitForTile(*display, u"Alpha|paired"_s)) << display->transcript().toStdString();

    // The photos, picked through the selection card's add button and the file dialog.
    const QString pictures = lab->homeOf(1) + u"/pictures"_s;
    QDir().mkpath(pictures);
    QStringList files;
    for (int index = 0; index < 3; ++index) {
        files.append(pictures + u"/photo-%1.jpg"_s.arg(index));
        QFile file(files.last());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(testimages::encode(testimages::halves(640 + 160 * index, 480)));
    }
    source->send(u"pick "_s + files.join(u' '));
    ASSERT_TRUE(waitForLine(*source, u"selection 3 photos selected"_s)) << source->transcript().toStdString();

    source->send(u"tap Bravo"_s);
    EXPECT_TRUE(waitForLine(*display, u"page slideshowPlayer"_s)) << display->transcript().toStdString();
    EXPECT_TRUE(waitForFirstPhoto(*display)) << display->transcript().toStdString();
    EXPECT_TRUE(waitForLine(*source, u"page remoteControlPage"_s)) << source->transcript().toStdString();

    source->send(u"quit"_s);
    display->send(u"quit"_s);
    source->finish();
    display->finish();
}

} // namespace
