// The recent tab with 200 albums of 50 photos each, in the real program's window: the composition root
// over a profile of its own, the host's channel handler (bookmarks, JPEG renditions) and its main window.
// The photos are 400 camera-sized JPEG files (1600 × 1200) shared among the albums, each album its own
// choice and order of 50, every album shown on two displays or this computer.
//
// Each round is a process of its own, so that its first showing of the tab finds every cache of the
// program's cold. The graphics driver's shader cache belongs to the machine and stays: a first round,
// shown apart and not counted, fills it as the program's first start on a machine does. It measures, from the
// tab's selection to the frame after every card in view has its collage's photos decoded and its availability
// known:
//   cold   the first showing: the availability checks run and every thumbnail is made;
//   warm   the tab's page made anew, four times, with the thumbnails and the checks' results kept.
// While it waits it keeps the window drawing a frame after each frame and notes the longest frame
// interval and the longest stall of the event loop (a timer every 4 ms noting how late it comes); the
// same two are noted while the checks of the cards in view run again after the window regained focus
// (their kept results emptied, as the foreground's change does). The first frame after the tab's
// selection, the one that makes its page and its cards, is noted apart: the frame goal speaks of the
// frames while the thumbnails arrive, which come after it.
//
// Goal: warm within 300 ms; no frame longer than 50 ms while cold thumbnails arrive and while the checks
// after regaining focus run. Prints each round, then the medians.
//
//   bench_RecentTabBench [rounds]   (default 5; run under Xvfb, inside a network namespace)

#include "app/CompositionRoot.h"
#include "core/channel/MethodChannel.h"
#include "core/platform/PlatformServices.h"
#include "core/settings/IniPreferenceStore.h"
#include "core/settings/PreferenceKeys.h"
#include "core/settings/SettingsDefaults.h"
#include "core/state/ProviderContainer.h"
#include "gallery/library/GalleryAvailability.h"
#include "gallery/library/GalleryAvailabilityProvider.h"
#include "gallery/library/GalleryLibraryFile.h"
#include "gallery/library/GalleryLibraryNotifier.h"
#include "gallery/library/GalleryLibraryProvider.h"
#include "gallery/library/GalleryLibrarySnapshot.h"
#include "gallery/library/SelectionHash.h"
#include "host/ApplicationSetup.h"
#include "host/BookmarkStore.h"
#include "host/GalleryPhotoPicker.h"
#include "host/GalleryRenditionMaker.h"
#include "host/HostChannelHandler.h"
#include "host/LaunchAtLoginEntry.h"
#include "host/MainWindow.h"
#include "host/QtFileSelectionDialog.h"
#include "ui/recent/RecentTabPageController.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QMutex>
#include <QPainter>
#include <QProcess>
#include <QQuickItem>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int albumCount = 200;
constexpr int photosPerAlbum = 50;
constexpr int photoPool = 400;
constexpr int warmRepeats = 4;
const QSize windowSize{1280, 800};

double millisecondsOf(qint64 nanoseconds) {
    return static_cast<double>(nanoseconds) / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs the event loop until `done` holds; false after `limitMs`.
bool runUntil(const std::function<bool()>& done, int limitMs = 120'000) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void writePhotos(const QString& folder) {
    QDir().mkpath(folder);
    for (int index = 0; index < photoPool; ++index) {
        QImage image(1600, 1200, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 1600, 1200);
        gradient.setColorAt(0, QColor::fromHsv((index * 47) % 360, 170, 230));
        gradient.setColorAt(1, QColor::fromHsv((index * 47 + 140) % 360, 200, 110));
        painter.fillRect(image.rect(), gradient);
        // Some texture, so that the JPEG is of a photo's size rather than a flat one's.
        QRandomGenerator noise(static_cast<quint32>(index));
        for (int dot = 0; dot < 4000; ++dot)
            painter.fillRect(noise.bounded(1600), noise.bounded(1200), 6, 6,
                             QColor::fromRgb(noise.generate()));
        painter.end();
        image.save(QStringLiteral("%1/IMG_%2.jpg").arg(folder).arg(index, 4, 10, QLatin1Char('0')), "JPEG",
                   90);
    }
}

GalleryItem pickedPhoto(const QString& path) {
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    GalleryItem item;
    item.displayName = QFileInfo(path).fileName();
    item.path = path;
    item.bookmarkData = BookmarkStore::createBookmark(path);
    item.size = static_cast<std::int64_t>(status.st_size);
    item.modifiedAt = MicrosTimestamp(
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000 + status.st_mtim.tv_nsec / 1000, false);
    return item;
}

// The library file an earlier run would have left: 200 albums, the newest first.
void writeLibrary(const QString& photoFolder) {
    QList<GalleryItem> pool;
    for (int index = 0; index < photoPool; ++index)
        pool.append(pickedPhoto(
            QStringLiteral("%1/IMG_%2.jpg").arg(photoFolder).arg(index, 4, 10, QLatin1Char('0'))));
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch() * 1000;
    const QString displays[] = {QStringLiteral("a1b2c3d4e5f60718293a4b5c6d7e8f9012345678"),
                                QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f001234567")};
    GalleryLibrarySnapshot snapshot;
    for (int albumIndex = 0; albumIndex < albumCount; ++albumIndex) {
        QList<GalleryItem> items;
        for (int photo = 0; photo < photosPerAlbum; ++photo)
            items.append(pool[(albumIndex * 37 + photo * 11) % photoPool]);
        RecentAlbum album;
        album.id = QStringLiteral("00000000-0000-4000-8000-%1").arg(albumIndex, 12, 10, QLatin1Char('0'));
        album = album.withItems(items);
        album.generatedTitle = items.front().displayName + QStringLiteral(" + 49");
        album.createdAt = MicrosTimestamp(now - std::int64_t(albumIndex) * 3'600'000'000, true);
        RecentAlbumTarget target;
        if (albumIndex % 3 != 2) {
            target.fingerprint = displays[albumIndex % 3];
            target.alias = albumIndex % 3 ? QStringLiteral("Kitchen") : QStringLiteral("Living room");
            target.deviceType = DeviceType::Linux;
        } else {
            target.alias = QStringLiteral("Bench");
            target.deviceType = DeviceType::Linux;
        }
        target.lastUsedAt = MicrosTimestamp(now - std::int64_t(albumIndex) * 3'600'000'000, true);
        album.targets = {target};
        snapshot.recentAlbums.append(album);
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(GalleryLibraryFile::fileName));
    file.open(QIODevice::WriteOnly);
    file.write(snapshot.encode());
}

// The preferences of a run before: welcome done, no discovery.
void writePreferences() {
    const QString path = QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                             .filePath(QStringLiteral("preferences.ini"));
    std::shared_ptr<IniPreferenceStore> store = IniPreferenceStore::open(path);
    std::vector<std::pair<QString, PreferenceValue>> entries;
    entries.emplace_back(PreferenceKey::version, qint64(storeVersion));
    entries.emplace_back(PreferenceKey::welcomeCompleted, true);
    entries.emplace_back(PreferenceKey::multicastScan, false);
    entries.emplace_back(PreferenceKey::mdnsScan, false);
    entries.emplace_back(PreferenceKey::fullNetScan, false);
    bool written = false;
    auto writing = [](std::shared_ptr<IniPreferenceStore> into,
                      std::vector<std::pair<QString, PreferenceValue>> all, bool* done) -> QCoro::Task<> {
        QCoro::Task<> write = into->writeAll(std::move(all));
        co_await std::move(write);
        *done = true;
    };
    QCoro::Task<> task = writing(store, std::move(entries), &written);
    runUntil([&] { return written; });
}

QQuickItem* findItem(QQuickItem* under, const std::function<bool(QQuickItem*)>& matches) {
    if (!under)
        return nullptr;
    if (matches(under))
        return under;
    for (QQuickItem* child : under->childItems()) {
        if (QQuickItem* found = findItem(child, matches))
            return found;
    }
    return nullptr;
}

void collect(QQuickItem* under, const QString& name, QList<QQuickItem*>& found) {
    if (!under)
        return;
    if (under->objectName() == name)
        found.append(under);
    for (QQuickItem* child : under->childItems())
        collect(child, name, found);
}

// Frames and stalls of the event loop while a measurement runs.
class Responsiveness {
public:
    explicit Responsiveness(QQuickWindow& window)
        : window_(window) {
        QObject::connect(
            &window_, &QQuickWindow::frameSwapped, &window_,
            [this] {
                const QMutexLocker lock(&mutex_);
                const qint64 now = clock_.nsecsElapsed();
                if (lastFrame_ >= 0 && measuring_)
                    longestFrame_ = std::max(longestFrame_, now - lastFrame_);
                else if (measuring_)
                    firstFrame_ = now - begunAt_;
                lastFrame_ = now;
            },
            Qt::DirectConnection);
        // A frame after each frame, so that a stall of the loop shows as a long one.
        QObject::connect(
            &window_, &QQuickWindow::frameSwapped, &window_, [this] { window_.update(); },
            Qt::QueuedConnection);
        ticker_.setInterval(4);
        ticker_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker_, &QTimer::timeout, &ticker_, [this] {
            const qint64 now = clock_.nsecsElapsed();
            if (lastTick_ >= 0 && measuring_)
                longestStall_ = std::max(longestStall_, now - lastTick_ - 4'000'000);
            lastTick_ = now;
        });
        clock_.start();
        ticker_.start();
    }

    void begin() {
        const QMutexLocker lock(&mutex_);
        measuring_ = true;
        longestFrame_ = 0;
        longestStall_ = 0;
        firstFrame_ = 0;
        begunAt_ = clock_.nsecsElapsed();
        lastFrame_ = -1;
        lastTick_ = -1;
        window_.update();
    }
    void end() {
        const QMutexLocker lock(&mutex_);
        measuring_ = false;
    }
    // From `begin` to the first frame after it: for the tab, the frame that shows its page.
    double firstFrameMs() const { return millisecondsOf(firstFrame_); }
    // The longest interval between the frames after that one.
    double longestFrameMs() const { return millisecondsOf(longestFrame_); }
    double longestStallMs() const { return millisecondsOf(std::max<qint64>(longestStall_, 0)); }
    qint64 frames() const { return lastFrame_; }

private:
    QQuickWindow& window_;
    QTimer ticker_;
    QElapsedTimer clock_;
    mutable QMutex mutex_;
    bool measuring_ = false;
    qint64 lastFrame_ = -1;
    qint64 begunAt_ = 0;
    qint64 firstFrame_ = 0;
    qint64 lastTick_ = -1;
    qint64 longestFrame_ = 0;
    qint64 longestStall_ = 0;
};

// The images inside a card: its collage's photos.
QList<QQuickItem*> imagesOf(QQuickItem* card) {
    QList<QQuickItem*> images;
    const std::function<void(QQuickItem*)> pictures = [&](QQuickItem* under) {
        if (under->inherits("QQuickImage"))
            images.append(under);
        for (QQuickItem* child : under->childItems())
            pictures(child);
    };
    pictures(card);
    return images;
}

// Whether every card in the grid's view shows its collage: its photos known, each one decoded (or
// failed) and its availability counted.
bool cardsInViewDrawn(QQuickItem* grid) {
    QList<QQuickItem*> cards;
    collect(grid, QStringLiteral("recentAlbumCard"), cards);
    const QRectF view(0, 0, grid->width(), grid->height());
    int inView = 0;
    for (QQuickItem* card : cards) {
        const QRectF place = card->mapRectToItem(grid, QRectF(0, 0, card->width(), card->height()));
        if (!place.intersects(view) || !card->isVisible())
            continue;
        ++inView;
        if (!card->property("previewReady").toBool() || card->property("unavailableCount").toInt() < 0)
            return false;
        const QList<QQuickItem*> images = imagesOf(card);
        const int expected =
            std::min(4, static_cast<int>(card->property("previewKeys").toStringList().size()));
        int shown = 0;
        for (QQuickItem* image : images) {
            // QQuickImageBase::Ready is 1, Error 3.
            const int status = image->property("status").toInt();
            if (status == 1 || status == 3)
                ++shown;
        }
        if (shown < expected)
            return false;
    }
    return inView > 0;
}

// Whether the window shows every decoded photo of the cards wholly in the grid's view: the middle of each
// is grained, as every photo of the bench is, where a photo left undrawn shows its flat box. (A decoded
// photo is not yet a drawn one: the cards' corners cut their photos when they draw them.)
bool photosInViewShown(QQuickWindow& window, QQuickItem* grid) {
    const QImage frame = window.grabWindow();
    const qreal scale = frame.width() / window.width();
    QList<QQuickItem*> cards;
    collect(grid, QStringLiteral("recentAlbumCard"), cards);
    const QRectF view(0, 0, grid->width(), grid->height());
    for (QQuickItem* card : cards) {
        if (!card->isVisible() ||
            !view.contains(card->mapRectToItem(grid, QRectF(0, 0, card->width(), card->height()))))
            continue;
        for (QQuickItem* image : imagesOf(card)) {
            // QQuickImageBase::Ready is 1.
            if (image->property("status").toInt() != 1)
                continue;
            const QPointF middle =
                image->mapToScene(QPointF(image->width() / 2, image->height() / 2)) * scale;
            int lightest = 0;
            int darkest = 255;
            for (int dy = -3; dy <= 3; ++dy) {
                for (int dx = -3; dx <= 3; ++dx) {
                    const int grey = qGray(frame.pixel(int(middle.x()) + dx, int(middle.y()) + dy));
                    lightest = std::max(lightest, grey);
                    darkest = std::min(darkest, grey);
                }
            }
            if (lightest - darkest < 8)
                return false;
        }
    }
    return true;
}

struct Round {
    double coldMs = 0;
    double coldFirstFrameMs = 0;
    double coldLongestFrameMs = 0;
    double coldLongestStallMs = 0;
    std::vector<double> warmMs;
    double resumeMs = 0;
    double resumeLongestFrameMs = 0;
    double resumeLongestStallMs = 0;
    int cardsInView = 0;
};

// Times from now to the frame after `drawn` holds.
double untilDrawn(QQuickWindow& window, const std::function<bool()>& drawn) {
    QElapsedTimer timer;
    timer.start();
    if (!runUntil(drawn))
        throw std::runtime_error("the cards were not drawn");
    bool swapped = false;
    const QMetaObject::Connection connection =
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&swapped] { swapped = true; });
    window.update();
    runUntil([&] { return swapped; });
    QObject::disconnect(connection);
    return millisecondsOf(timer.nsecsElapsed());
}

Round runRound(const QString& photoFolder) {
    writePreferences();
    writeLibrary(photoFolder);

    MainWindow window;
    PlatformServices::instance().registerAppWindow(&window);
    BookmarkStore bookmarks;
    GalleryRenditionMaker renditions;
    GalleryPhotoPicker photoPicker(std::make_unique<QtFileSelectionDialog>(&window));
    const LaunchAtLoginEntry launchAtLogin = LaunchAtLoginEntry::forThisProgram();
    HostChannelHandler channelHandler(
        HostChannelParts{[] { return true; }, launchAtLogin, photoPicker, bookmarks, renditions});
    MethodChannel::named(MethodChannel::hostChannelName)
        .setHandler([&channelHandler](const QString& method, const QVariantMap& arguments,
                                      MethodChannel::Respond respond) {
            channelHandler.handle(method, arguments, respond);
        });

    std::unique_ptr<CompositionRoot> root;
    bool started = false;
    auto starting = [](std::unique_ptr<CompositionRoot>* into, bool* done) -> QCoro::Task<> {
        QCoro::Task<std::unique_ptr<CompositionRoot>> start = CompositionRoot::start(QStringList());
        *into = co_await std::move(start);
        *done = true;
    };
    QCoro::Task<> task = starting(&root, &started);
    runUntil([&] { return started; });
    if (!root)
        throw std::runtime_error("another instance runs");
    window.resize(windowSize);
    root->showRootView(&window);
    window.showWindow();
    window.resize(windowSize);
    ProviderContainer& container = root->container();
    GalleryLibraryNotifier& library = container.get(galleryLibraryProvider);
    runUntil([&] { return library.state().loaded && window.isExposed(); });

    QQuickItem* rootItem = window.rootObject();
    // The home page: the item with the side panel's width.
    QQuickItem* home = nullptr;
    runUntil([&] {
        home = findItem(rootItem, [](QQuickItem* item) {
            return item->metaObject()->indexOfProperty("sidePanelWidth") >= 0;
        });
        return home != nullptr;
    });
    if (!home)
        throw std::runtime_error("no home page");
    QObject* homeController = home->property("controller").value<QObject*>();
    RecentTabPageController* recent = homeController->property("recentTab").value<RecentTabPageController*>();
    const auto grid = [&] {
        return findItem(rootItem,
                        [](QQuickItem* item) { return item->objectName() == QLatin1String("recentGrid"); });
    };
    // Settled on the show tab, with the services of the first frame done.
    QEventLoop pause;
    QTimer::singleShot(1500, &pause, &QEventLoop::quit);
    pause.exec();

    Responsiveness responsiveness(window);
    Round round;
    responsiveness.begin();
    QMetaObject::invokeMethod(homeController, "selectHomeTab", Q_ARG(int, 1));
    round.coldMs = untilDrawn(window, [&] {
        QQuickItem* g = grid();
        return g && g->isVisible() && cardsInViewDrawn(g);
    });
    responsiveness.end();
    round.coldFirstFrameMs = responsiveness.firstFrameMs();
    round.coldLongestFrameMs = responsiveness.longestFrameMs();
    round.coldLongestStallMs = responsiveness.longestStallMs();
    if (!photosInViewShown(window, grid()))
        throw std::runtime_error("a decoded photo of a card in view is not drawn");
    QList<QQuickItem*> cards;
    collect(grid(), QStringLiteral("recentAlbumCard"), cards);
    round.cardsInView = static_cast<int>(cards.size());

    // The tab's page made anew: the Loader of the recent tab takes its page away and back.
    QQuickItem* page = findItem(
        rootItem, [](QQuickItem* item) { return item->objectName() == QLatin1String("recentTabPage"); });
    auto* loader = page ? page->parentItem() : nullptr;
    for (int repeat = 0; repeat < warmRepeats && loader; ++repeat) {
        QMetaObject::invokeMethod(homeController, "selectHomeTab", Q_ARG(int, 0));
        loader->setProperty("active", false);
        QCoreApplication::processEvents();
        QMetaObject::invokeMethod(homeController, "selectHomeTab", Q_ARG(int, 1));
        loader->setProperty("active", true);
        round.warmMs.push_back(untilDrawn(window, [&] {
            QQuickItem* g = grid();
            return g && g->isVisible() && cardsInViewDrawn(g);
        }));
    }

    // Focus regained: the kept results go, and the cards in view check their photos again.
    GalleryAvailability& availability = container.get(galleryAvailabilityProvider);
    QList<RecentAlbum> inView;
    QList<QQuickItem*> shownCards;
    collect(grid(), QStringLiteral("recentAlbumCard"), shownCards);
    for (QQuickItem* card : shownCards) {
        for (const RecentAlbum& album : recent->shownAlbums()) {
            if (album.id == card->property("albumId").toString())
                inView.append(album);
        }
    }
    responsiveness.begin();
    QElapsedTimer resumed;
    resumed.start();
    recent->applicationStateChanged(Qt::ApplicationInactive);
    availability.applicationResumed();
    recent->applicationStateChanged(Qt::ApplicationActive);
    int answered = 0;
    // The page's checks start on the next turn; these share them.
    QCoreApplication::processEvents();
    auto awaitAll = [](GalleryAvailability* checks, QList<RecentAlbum> albums, int* done) -> QCoro::Task<> {
        for (const RecentAlbum& album : albums) {
            QCoro::Task<qsizetype> counting = checks->lookupEntryAvailability(album);
            co_await std::move(counting);
            QCoro::Task<QList<GalleryItem>> finding = checks->lookupAlbumAvailability(album);
            co_await std::move(finding);
            ++*done;
        }
    };
    QCoro::Task<> waiting = awaitAll(&availability, inView, &answered);
    runUntil([&] { return answered == inView.size(); });
    round.resumeMs = millisecondsOf(resumed.nsecsElapsed());
    responsiveness.end();
    round.resumeLongestFrameMs = responsiveness.longestFrameMs();
    round.resumeLongestStallMs = responsiveness.longestStallMs();

    root.reset();
    MethodChannel::named(MethodChannel::hostChannelName).setHandler({});
    PlatformServices::instance().registerAppWindow(nullptr);
    return round;
}

void useHome(const QString& home) {
    const QByteArray root = home.toUtf8();
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    for (const char* folder : {"config", "data", "cache", "runtime"})
        QDir().mkpath(home + QLatin1Char('/') + QLatin1String(folder));
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

int main(int argc, char** argv) {
    // A round: bench_RecentTabBench --round <photo folder>, in a home of its own.
    if (argc == 3 && QByteArray(argv[1]) == "--round") {
        QTemporaryDir home;
        useHome(home.path());
        QApplication application(argc, argv);
        configureApplication(application);
        try {
            const Round round = runRound(QString::fromLocal8Bit(argv[2]));
            std::printf("cold %.1f %.1f %.1f resume %.1f %.1f %.1f cards %d first %.1f warm", round.coldMs,
                        round.coldLongestFrameMs, round.coldLongestStallMs, round.resumeMs,
                        round.resumeLongestFrameMs, round.resumeLongestStallMs, round.cardsInView,
                        round.coldFirstFrameMs);
            for (const double warm : round.warmMs)
                std::printf(" %.1f", warm);
            std::printf("\n");
        } catch (const std::exception& error) {
            std::fprintf(stderr, "round failed: %s\n", error.what());
            return 1;
        }
        return 0;
    }

    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;
    QTemporaryDir photos;
    std::printf("writing %d photos\n", photoPool);
    writePhotos(photos.path());
    std::vector<double> cold, coldFirst, coldFrame, coldStall, warm, resume, resumeFrame, resumeStall;
    std::printf(
        "round  cold ms (first frame; longest frame after it, stall)  warm ms  after focus ms (longest "
        "frame, stall)  cards\n");
    // The graphics driver keeps the shaders it compiled in a cache of the user's, as any earlier start of
    // the program on the machine leaves it; without one, a software renderer compiles each of the tab's
    // shaders in the frame that first needs it. A round of its own fills it first and is shown apart.
    QTemporaryDir shaderCache;
    if (qEnvironmentVariableIsEmpty("MESA_SHADER_CACHE_DIR"))
        qputenv("MESA_SHADER_CACHE_DIR", shaderCache.path().toUtf8());
    for (int index = -1; index < rounds; ++index) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--round"), photos.path()});
        child.waitForFinished(600'000);
        // The round's figures are its last line that starts with "cold"; the program logs on the same output.
        QList<QByteArray> words;
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            if (line.startsWith("cold "))
                words = line.trimmed().split(' ');
        }
        if (child.exitCode() != 0 || words.size() < 13) {
            std::fprintf(stderr, "round %d failed\n", index + 1);
            return 1;
        }
        if (index < 0) {
            std::printf("first start on the machine (shaders compiled, not counted): cold %s (%s; %s, %s)\n",
                        words[1].constData(), words[11].constData(), words[2].constData(),
                        words[3].constData());
            continue;
        }
        cold.push_back(words[1].toDouble());
        coldFirst.push_back(words[11].toDouble());
        coldFrame.push_back(words[2].toDouble());
        coldStall.push_back(words[3].toDouble());
        resume.push_back(words[5].toDouble());
        resumeFrame.push_back(words[6].toDouble());
        resumeStall.push_back(words[7].toDouble());
        std::vector<double> warmOfRound;
        for (qsizetype at = 13; at < words.size(); ++at)
            warmOfRound.push_back(words[at].toDouble());
        const double warmMedian = median(warmOfRound);
        warm.push_back(warmMedian);
        std::printf("%5d  %7.1f (%5.1f; %5.1f, %5.1f)  %7.1f  %7.1f (%5.1f, %5.1f)  %s\n", index + 1,
                    cold.back(), coldFirst.back(), coldFrame.back(), coldStall.back(), warmMedian,
                    resume.back(), resumeFrame.back(), resumeStall.back(), words[9].constData());
    }
    std::printf("median cold %.1f ms (first frame %.1f ms; longest frame after it %.1f ms, stall %.1f ms); "
                "warm %.1f ms (goal 300); after focus %.1f ms (longest frame %.1f ms, stall %.1f ms); frame "
                "goal 50 ms\n",
                median(cold), median(coldFirst), median(coldFrame), median(coldStall), median(warm),
                median(resume), median(resumeFrame), median(resumeStall));
    return 0;
}
