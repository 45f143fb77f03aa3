// The show tab with a working selection of 10,000 photos against one of 30, in the same run: its first
// frame once the library has been read (the root view opened over the loaded library), and the
// selection card expanded into the list and switched into the grid (from the tap to the next frame).
// Goal: at most 1.2 times the 30-photo times, since only the shown batch is made.
//
// Each shown thumbnail is checked once it has arrived: none may be decoded larger than drawn, that is
// the 32, 48 and 256 logical pixels of the strip, the list and the grid times the pixel ratio, at least
// 128.
//
// Each round is a new root view over a new world of two installations on loopback (as the views' tests
// use), the two sizes taking turns; one unmeasured round of each comes first. Prints every round, then
// the medians and their ratios.
//
//   bench_ShowTab [rounds]   (default 5)

#include "support/EventLoopWait.h"
#include "ui/ShowTabWindow.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int fewPhotos = 30;
constexpr int manyPhotos = 10'000;

struct Round {
    double openMs = 0;
    double listMs = 0;
    double gridMs = 0;
};

// What the shown thumbnails were decoded at against what they may be.
struct Decodes {
    int images = 0;
    int largest = 0;
    int oversized = 0;
};

// Milliseconds from the start of `action` to the next frame the window puts on screen.
double toNextFrame(QQuickWindow& window, const std::function<void()>& action) {
    QElapsedTimer timer;
    std::atomic<qint64> swappedAt{-1};
    const QMetaObject::Connection swapped = QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [&] {
            qint64 none = -1;
            swappedAt.compare_exchange_strong(none, timer.nsecsElapsed());
        },
        Qt::DirectConnection);
    timer.start();
    action();
    processEventsUntil([&] { return swappedAt.load() >= 0; }, 60'000);
    QObject::disconnect(swapped);
    return double(swappedAt.load()) / 1e6;
}

void visitShown(QQuickItem* item, const std::function<void(QQuickItem*)>& visit) {
    if (!item->isVisible())
        return;
    visit(item);
    for (QQuickItem* child : item->childItems())
        visitShown(child, visit);
}

// The shown pictures of the provider's thumbnails, with the edge their box draws them at.
std::vector<std::pair<QQuickItem*, double>> shownThumbnails(QQuickWindow& window) {
    std::vector<std::pair<QQuickItem*, double>> thumbnails;
    visitShown(window.contentItem(), [&](QQuickItem* item) {
        if (item->property("source").toString().startsWith(QLatin1String("image://gallery/thumbnail/")) &&
            item->parentItem())
            thumbnails.emplace_back(item, item->parentItem()->property("edge").toDouble());
    });
    return thumbnails;
}

Decodes checkDecodes(QQuickWindow& window) {
    const std::vector<std::pair<QQuickItem*, double>> thumbnails = shownThumbnails(window);
    // Image.Loading is 2.
    processEventsUntil(
        [&] {
            return std::none_of(thumbnails.begin(), thumbnails.end(),
                                [](const auto& each) { return each.first->property("status").toInt() == 2; });
        },
        60'000);
    Decodes decodes;
    const double ratio = window.effectiveDevicePixelRatio();
    for (const auto& [picture, edge] : thumbnails) {
        const int decoded = std::max(picture->implicitWidth(), picture->implicitHeight());
        const int allowed = std::max(128, int(std::ceil(edge * ratio)));
        ++decodes.images;
        decodes.largest = std::max(decodes.largest, decoded);
        if (decoded > allowed)
            ++decodes.oversized;
    }
    return decodes;
}

void printDecodes(const char* view, int photos, const Decodes& decodes) {
    std::printf("  %-6s %5d photos: %3d thumbnails shown, largest decoded %d px, %d larger than drawn\n",
                view, photos, decodes.images, decodes.largest, decodes.oversized);
}

Round measure(int photos, bool check) {
    ShowTabWindow view;
    view.pickPhotos(photos);
    Round round;
    round.openMs = toNextFrame(view.window, [&] { view.open(QSize(820, 900)); });
    // The strip's thumbnails arrive, and the card is at rest, before the taps.
    if (check)
        printDecodes("strip", photos, checkDecodes(view.window));
    QTest::qWait(400);
    QQuickItem* header = view.named(QStringLiteral("selectionPanelHeader"));
    round.listMs = toNextFrame(view.window, [&] { view.click(header); });
    QTest::qWait(400);
    if (check)
        printDecodes("list", photos, checkDecodes(view.window));
    QQuickItem* toggle = view.named(QStringLiteral("selectionViewToggle"));
    round.gridMs = toNextFrame(view.window, [&] { view.click(toggle); });
    QTest::qWait(400);
    if (check)
        printDecodes("grid", photos, checkDecodes(view.window));
    return round;
}

double median(std::vector<Round> rounds, double Round::*part) {
    std::sort(rounds.begin(), rounds.end(),
              [part](const Round& a, const Round& b) { return a.*part < b.*part; });
    return rounds[rounds.size() / 2].*part;
}

} // namespace

int main(int argc, char** argv) {
    const QTemporaryDir home;
    const QByteArray root = home.path().toUtf8();
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("vorelt"));
    QGuiApplication::setApplicationName(QStringLiteral("vistrela"));
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    std::printf("Thumbnails decoded (unmeasured rounds):\n");
    measure(fewPhotos, true);
    measure(manyPhotos, true);

    std::vector<Round> few;
    std::vector<Round> many;
    std::printf("\n%-6s %8s %10s %10s %10s\n", "round", "photos", "open ms", "list ms", "grid ms");
    for (int index = 0; index < rounds; ++index) {
        for (const int photos : {fewPhotos, manyPhotos}) {
            const Round round = measure(photos, false);
            (photos == fewPhotos ? few : many).push_back(round);
            std::printf("%-6d %8d %10.1f %10.1f %10.1f\n", index + 1, photos, round.openMs, round.listMs,
                        round.gridMs);
        }
    }
    std::printf("\nmedians   %10s %10s %10s\n", "open ms", "list ms", "grid ms");
    for (const auto& [name, part] : {std::pair{"open", &Round::openMs}, std::pair{"list", &Round::listMs},
                                     std::pair{"grid", &Round::gridMs}}) {
        const double small = median(few, part);
        const double large = median(many, part);
        std::printf("%-5s %6.1f ms (30)  %6.1f ms (10,000)  ratio %.2f (goal at most 1.20)\n", name, small,
                    large, large / small);
    }
    return 0;
}
