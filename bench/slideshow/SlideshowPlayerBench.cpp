// The slideshow player as a display shows a show, in three measures:
//
//   frames <edge>   Frame pacing of a fade at a 7 s interval (1,050 ms) between two display renditions
//                   in a window whose longer side times its pixel ratio is the edge (1920, or 3840 with
//                   QT_SCALE_FACTOR=2). Run under a real X server (Xvfb here) with the renderer of the
//                   machine; a dropped frame is a gap between two frameSwapped signals of more than 1.5
//                   refresh intervals. Prints the frames, the dropped ones and the gaps' median and
//                   maximum over ten fades.
//   next <edge>     The real player on the display's root view (offscreen) showing a show of 12-megapixel
//                   camera photos that a real source on loopback renders at the edge, playing at a 3 s
//                   interval with the neighbour prefetch running. Prints the share of the slides reached
//                   by autoplay (all but the first) whose display picture was decoded before it was due:
//                   the slide's picture is there the moment the slide comes up.
//   memory <edge>   The same player over a show of 10,000 items, 200 slides stepped one after another as
//                   soon as each has its picture, from a source in a process of its own that serves
//                   ready-made renditions, so that only the display's memory is measured. Prints the
//                   display's resident memory after the 200 slides against its idle window's, in the same
//                   run, and the budget: the 96 MiB memory layer of fetched pictures, four decoded
//                   frames (current, previous, two neighbours) and the strip's thumbnails.
//   serve <edge>    The source of `memory`: prints its port, then serves until its standard input closes.

#include "bench/CameraLikeImage.h"
#include "bench/first_photo/CameraPhotoFolder.h"
#include "gallery/fixtures/FakeSessionSource.h"
#include "gallery/fixtures/SessionWorld.h"
#include "gallery/rendition/AssetBytesCache.h"
#include "gallery/session/GallerySessionController.h"
#include "gallery/session/SessionIdentifiers.h"
#include "support/EventLoopWait.h"
#include "support/FakeClock.h"
#include "support/FakeSessionStartPage.h"
#include "support/TestIdentity.h"
#include "support/WaitFor.h"
#include "ui/fixtures/InstallationWindow.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

QByteArray jpegOf(const QImage& image, int quality = 85) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image))
        throw std::runtime_error("a picture could not be encoded");
    return bytes;
}

// A display rendition as a source makes it from a camera photo: 3:2, the longer side at the edge.
QImage renditionAt(int edge, int variant) {
    QImage image = cameraLikeImage(edge, edge * 2 / 3);
    // Each variant a little different, so that no two pictures decode alike.
    image.setPixel(variant % image.width(), 0, qRgb(variant * 37 % 256, 0, 0));
    return image;
}

qint64 residentKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

// The current slide of a player's SlideTransitionView.
QQuickItem* currentSlide(InstallationWindow& window) {
    QQuickItem* slides = window.view.rootObject()->findChild<QQuickItem*>(QStringLiteral("playerSlides"));
    return slides ? slides->property("currentSlide").value<QQuickItem*>() : nullptr;
}

// Whether the current slide shows its photo (a slide holds a local and an incoming tile, one of them used).
bool photoReady(InstallationWindow& window) {
    QQuickItem* slide = currentSlide(window);
    return slide && slide->property("photoShown").toBool();
}

int frames(int edge) {
    const QTemporaryDir work;
    const QString first = QDir(work.path()).filePath(QStringLiteral("first.jpg"));
    const QString second = QDir(work.path()).filePath(QStringLiteral("second.jpg"));
    for (const auto& [path, variant] : {std::pair{first, 1}, std::pair{second, 2}}) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(jpegOf(renditionAt(edge, variant))) < 0)
            throw std::runtime_error("a rendition could not be written");
    }
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    const qreal ratio = view.devicePixelRatio();
    view.resize(QSize(qRound(edge / ratio), qRound(edge * 9 / 16 / ratio)));
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(view.engine());
    component.setData(R"(
import QtQuick
import Vistrela

Rectangle {
    id: root

    property string first
    property string second
    property int edge
    property int shown: 0

    color: "black"

    SlideTransitionView {
        objectName: "slides"
        anchors.fill: parent
        transitionType: 1
        playing: true
        intervalSeconds: 7
        slideKey: String(root.shown)
        slideProperties: () => ({ "source": root.shown % 2 === 0 ? root.first : root.second, "edge": root.edge })
        slide: Component {
            Rectangle {
                property string source
                property int edge

                color: "black"

                Image {
                    anchors.fill: parent
                    source: parent.source
                    sourceSize.width: parent.edge
                    sourceSize.height: parent.edge
                    fillMode: Image.PreserveAspectFit
                }
            }
        }
    }
    // Both pictures decoded ahead, as the player's prefetch leaves them.
    // The same fill mode as the slides': it is part of a decoded picture's cache key.
    Image { visible: false; source: root.first; sourceSize.width: root.edge; sourceSize.height: root.edge; fillMode: Image.PreserveAspectFit }
    Image { visible: false; source: root.second; sourceSize.width: root.edge; sourceSize.height: root.edge; fillMode: Image.PreserveAspectFit }
}
)",
                      // Beside the module's views, as one of them.
                      QUrl(QStringLiteral("qrc:/Vistrela/SlideshowFadeBench.qml")));
    if (!component.isReady())
        throw std::runtime_error("the fade's view: " + component.errorString().toStdString());
    QObject* root =
        component.createWithInitialProperties({{QStringLiteral("first"), QUrl::fromLocalFile(first)},
                                               {QStringLiteral("second"), QUrl::fromLocalFile(second)},
                                               {QStringLiteral("edge"), edge}});
    if (!root)
        throw std::runtime_error("the fade's view: " + component.errorString().toStdString());
    view.setContent(QUrl(), &component, root);
    view.show();
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> swaps;
    bool recording = false;
    QObject::connect(&view, &QQuickWindow::frameSwapped, [&] {
        if (recording)
            swaps.push_back(clock.nsecsElapsed());
    });
    // The window up and both pictures decoded.
    processEventsUntil([] { return false; }, 1500);
    const double refresh = view.screen()->refreshRate() > 0 ? view.screen()->refreshRate() : 60;
    const double intervalMs = 1000.0 / refresh;
    std::vector<double> gaps;
    int dropped = 0;
    for (int fade = 0; fade < 10; ++fade) {
        swaps.clear();
        recording = true;
        root->setProperty("shown", fade + 1);
        processEventsUntil([] { return false; }, 1050);
        recording = false;
        for (size_t i = 1; i < swaps.size(); ++i) {
            const double gap = double(swaps[i] - swaps[i - 1]) / 1e6;
            gaps.push_back(gap);
            if (gap > 1.5 * intervalMs)
                ++dropped;
        }
        processEventsUntil([] { return false; }, 400);
    }
    std::sort(gaps.begin(), gaps.end());
    const QString renderer = QString::fromLatin1(qgetenv("QT_QUICK_BACKEND"));
    std::printf("frames edge=%d window=%dx%d ratio=%.1f renderer=%s refresh=%.1fHz frames=%zu dropped=%d "
                "(%.1f %%) gapMedianMs=%.1f gapMaxMs=%.1f\n",
                edge, view.width(), view.height(), ratio,
                renderer.isEmpty() ? "default" : qPrintable(renderer), refresh, gaps.size() + 10, dropped,
                gaps.empty() ? 0.0 : 100.0 * dropped / gaps.size(),
                gaps.empty() ? 0.0 : gaps[gaps.size() / 2], gaps.empty() ? 0.0 : gaps.back());
    delete root;
    return 0;
}

// The display's window of the show's size at that edge.
QSize windowFor(int edge) {
    return {edge, edge * 9 / 16};
}

int nextSlide(int edge) {
    const QTemporaryDir work;
    SessionWorld world;
    world.display.pages->size = QSizeF(windowFor(edge));
    const Device display = world.pair();
    const int slides = 16;
    CameraPhotoFolder photos(QDir(work.path()).filePath(QStringLiteral("photos")), slides);
    InstallationWindow window(world.display, std::make_shared<FakeClock>(), windowFor(edge));
    window.view.show();
    GallerySessionController& source = world.source.controller();
    GallerySessionController& shown = world.display.controller();
    test::waitFor(
        source.startOutgoingSession(std::make_shared<FakeSessionStartPage>(), photos.items(), display));
    if (!processEventsUntil(
            [&] {
                const std::optional<IncomingGallerySession>& incoming = shown.state().incoming;
                return incoming && incoming->items.size() == incoming->itemCount;
            },
            60000))
        throw std::runtime_error("the show did not reach the display");
    QCoro::Task<> player = window.pages.push(SessionPages::Page::remotePlayer);
    if (!processEventsUntil([&] { return photoReady(window); }, 60000))
        throw std::runtime_error("the first photo did not show");
    // The first slide stays a while so that its neighbours are warmed as they would be.
    source.applyCommandLocally(QStringLiteral("interval"), 3);
    test::waitFor(source.remoteCommand(QStringLiteral("interval"), 3));
    test::waitFor(source.remoteCommand(QStringLiteral("playing"), true));
    int reached = 0;
    int ready = 0;
    int lastIndex = 0;
    QObject::connect(&shown, &Notifier::changed, [&] {
        const std::optional<IncomingGallerySession>& incoming = shown.state().incoming;
        if (!incoming || incoming->state.currentIndex == lastIndex)
            return;
        lastIndex = incoming->state.currentIndex;
        ++reached;
        // The slide is made as the show moves; its picture is there at once or not at all yet.
        QQuickItem* before = currentSlide(window);
        QTimer::singleShot(0, [&, before] {
            if (processEventsUntil([&] { return currentSlide(window) != before; }, 1000))
                ready += photoReady(window) ? 1 : 0;
        });
    });
    processEventsUntil([&] { return reached >= slides - 1; }, (slides + 2) * 3000);
    processEventsUntil([] { return false; }, 100);
    std::printf("next edge=%d slides reached by autoplay=%d decoded before due=%d (%.0f %%)\n", edge, reached,
                ready, reached ? 100.0 * ready / reached : 0.0);
    window.pages.returnToFirstPage();
    test::waitFor(std::move(player));
    test::waitFor(source.endOutgoingSession(GallerySessionController::EndOutgoing{.rescan = false}));
    return 0;
}

int serve(int edge) {
    const auto clock = std::make_shared<FakeClock>();
    FakeSessionSource source(clock);
    std::vector<QByteArray> renditions;
    for (int variant = 0; variant < 24; ++variant)
        renditions.push_back(jpegOf(renditionAt(edge, variant)));
    const QByteArray thumbnail = jpegOf(renditionAt(256, 0).scaled(256, 170));
    source.answer = [&](const ServerRequest& request) {
        if (request.queryParameter(QStringLiteral("variant")) == QStringLiteral("thumbnail"))
            return ServerResponse::bytes(200, "image/jpeg", thumbnail);
        const size_t variant = qHash(request.path) % renditions.size();
        return ServerResponse::bytes(200, "image/jpeg", renditions[variant]);
    };
    std::printf("%d\n", source.device().port);
    std::fflush(stdout);
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
    return QCoreApplication::exec();
}

int memory(int edge, const char* self) {
    QProcess source;
    source.start(QString::fromLocal8Bit(self), {QStringLiteral("serve"), QString::number(edge)});
    if (!source.waitForReadyRead(120000))
        throw std::runtime_error("the source did not start");
    const int port = source.readLine().trimmed().toInt();

    SessionWorld world(std::make_shared<FakeClock>());
    InstallationWindow window(world.display, std::make_shared<FakeClock>(), windowFor(edge));
    window.view.show();
    processEventsUntil([] { return false; }, 2000);
    const qint64 idle = residentKilobytes();

    GallerySessionController& shown = world.display.controller();
    IncomingGallerySession session;
    session.sessionId = newSessionId();
    session.token = newSessionToken();
    session.source.ip = QStringLiteral("127.0.0.1");
    session.source.port = port;
    session.source.fingerprint = TestIdentity::charlie().fingerprint;
    session.source.alias = QStringLiteral("Charlie");
    session.favoriteId = QStringLiteral("bench");
    session.itemCount = 10000;
    for (int i = 0; i < session.itemCount; ++i)
        session.items.append(SessionItemRef{newOpaqueId()});
    shown.publishState(shown.state().withIncoming(session));
    QCoro::Task<> player = window.pages.push(SessionPages::Page::remotePlayer);
    int stepped = 0;
    for (; stepped < 200; ++stepped) {
        if (!processEventsUntil([&] { return photoReady(window); }, 30000))
            throw std::runtime_error("a slide did not show its picture");
        // Its neighbours warmed, as they are before the next slide is due.
        processEventsUntil([] { return false; }, 60);
        shown.applyDisplayCommand(QStringLiteral("next"));
    }
    processEventsUntil([&] { return photoReady(window); }, 30000);
    processEventsUntil([] { return false; }, 1500);
    const qint64 after = residentKilobytes();
    const double frameMiB = double(edge) * (edge * 2 / 3) * 4 / (1024 * 1024);
    const double budgetMiB = AssetBytesCache::byteLimit / (1024.0 * 1024.0) + 4 * frameMiB + 4.0;
    std::printf("memory edge=%d slides=%d idleMiB=%.1f afterMiB=%.1f growthMiB=%.1f budgetMiB=%.1f "
                "growth/budget=%.2f (goal at most 1.10)\n",
                edge, stepped, idle / 1024.0, after / 1024.0, (after - idle) / 1024.0, budgetMiB,
                (after - idle) / 1024.0 / budgetMiB);
    window.pages.returnToFirstPage();
    test::waitFor(std::move(player));
    source.closeWriteChannel();
    source.waitForFinished(5000);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const QTemporaryDir work;
    qputenv("XDG_CACHE_HOME", QDir(work.path()).filePath(QStringLiteral("cache")).toUtf8());
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const int edge = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 1920;
    if (mode == QLatin1String("serve")) {
        QCoreApplication application(argc, argv);
        return serve(edge);
    }
    QGuiApplication application(argc, argv);
    try {
        if (mode == QLatin1String("frames"))
            return frames(edge);
        if (mode == QLatin1String("next"))
            return nextSlide(edge);
        if (mode == QLatin1String("memory"))
            return memory(edge, argv[0]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "usage: bench_SlideshowPlayer frames|next|memory <edge>\n");
    return 2;
}
