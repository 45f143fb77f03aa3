#include "ui/kit/RoundedClip.h"

#include "support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <memory>

namespace {

// A photo three times as wide as high: green, red and green thirds. A cover crop into a square shows
// only its red middle, a stretch would show the green too.
QString writeWidePhoto(const QTemporaryDir& dir) {
    QImage photo(300, 100, QImage::Format_RGB32);
    photo.fill(Qt::green);
    QPainter(&photo).fillRect(100, 0, 100, 100, Qt::red);
    const QString path = dir.filePath(QStringLiteral("wide.png"));
    photo.save(path);
    return path;
}

struct CornerCase {
    const char* corners;
    // Top left, top right, bottom right, bottom left: whether each is cut.
    std::array<bool, 4> cut;
};

class RoundedClipTest : public testing::TestWithParam<CornerCase> {};

// The hidden image drawn through the clip on a blue window: its red middle inside, blue where a corner
// is cut, red in a square corner.
TEST_P(RoundedClipTest, drawsTheImagesCoverCropInsideTheRoundedCorners) {
    const QTemporaryDir dir;
    const QString photo = writeWidePhoto(dir);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(QStringLiteral(R"(
import QtQuick
import Vistrela

Rectangle {
    width: 100
    height: 100
    color: "blue"

    Image {
        id: photo

        anchors.fill: parent
        visible: false
        source: "%1"
    }
    RoundedClip {
        anchors.fill: parent
        source: photo
        radius: 30
        corners: %2
    }
}
)")
                          .arg(QUrl::fromLocalFile(photo).toString(), QString::fromLatin1(GetParam().corners))
                          .toUtf8(),
                      QUrl(QStringLiteral("qrc:/Vistrela/RoundedClipCheck.qml")));
    std::unique_ptr<QQuickItem> scene(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(scene) << component.errorString().toStdString();
    QQuickWindow window;
    window.resize(100, 100);
    scene->setParentItem(window.contentItem());
    const QImage image = window.grabWindow();
    if (window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software)
        GTEST_SKIP() << "the software renderer draws no geometry of an item's own";
    ASSERT_FALSE(image.isNull());
    const auto at = [&](int x, int y) {
        return image.pixelColor(x * image.width() / 100, y * image.height() / 100).name();
    };
    const QString red = QStringLiteral("#ff0000");
    for (const auto& [x, y] : {std::pair{50, 50}, {50, 1}, {1, 50}, {98, 50}, {50, 98}})
        EXPECT_EQ(at(x, y), red) << x << "," << y;
    const std::pair<int, int> corners[] = {{1, 1}, {98, 1}, {98, 98}, {1, 98}};
    for (int corner = 0; corner < 4; ++corner) {
        const auto [x, y] = corners[corner];
        EXPECT_EQ(at(x, y), GetParam().cut[corner] ? QStringLiteral("#0000ff") : red) << x << "," << y;
    }
}

// As a grid's thumbnails come: each clip is made and drawn while its image, hidden under it, is not
// yet asked for; the images arrive each at its own time, and each clip shows once its image is there.
// Every image's texture, which arrives after its clip's first drawing, must reach its clip.
TEST(RoundedClipArrival, imagesThatArriveAfterTheirClipsWereDrawnAreDrawnOnceTheyAreThere) {
    const QTemporaryDir dir;
    const QString photo = writeWidePhoto(dir);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import Vistrela

Grid {
    id: grid

    property url photoSource
    property bool shown: false
    property int ready: 0

    columns: 8
    width: 400
    height: 400

    Repeater {
        model: 64

        Rectangle {
            width: 50
            height: 50
            color: "blue"

            Item {
                anchors.fill: parent
                visible: grid.shown

                Image {
                    id: photo

                    anchors.fill: parent
                    asynchronous: true
                    opacity: 0
                    source: parent.visible ? grid.photoSource : ""
                    onStatusChanged: if (status === Image.Ready) grid.ready += 1
                }
                RoundedClip {
                    anchors.fill: parent
                    visible: photo.status === Image.Ready
                    source: photo
                    radius: 10
                }
            }
        }
    }
}
)",
                      QUrl(QStringLiteral("qrc:/Vistrela/RoundedClipArrival.qml")));
    std::unique_ptr<QQuickItem> scene(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(scene) << component.errorString().toStdString();
    QQuickWindow window;
    window.resize(400, 400);
    scene->setParentItem(window.contentItem());
    window.show();
    int frames = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { ++frames; });
    ASSERT_TRUE(processEventsUntil([&] { return frames > 0; }));
    if (window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software)
        GTEST_SKIP() << "the software renderer draws no geometry of an item's own";
    scene->setProperty("photoSource", QUrl::fromLocalFile(photo));
    scene->setProperty("shown", true);
    ASSERT_TRUE(processEventsUntil([&] { return scene->property("ready").toInt() == 64; }));
    // A few frames more, for a change told to a clip to be drawn.
    const int loadedAt = frames;
    ASSERT_TRUE(processEventsUntil([&] {
        window.update();
        return frames > loadedAt + 3;
    }));
    const QImage image = window.grabWindow();
    const qreal scale = image.width() / 400.0;
    for (int cell = 0; cell < 64; ++cell) {
        const QPoint middle(int((cell % 8 * 50 + 25) * scale), int((cell / 8 * 50 + 25) * scale));
        EXPECT_EQ(image.pixelColor(middle).name(), QStringLiteral("#ff0000")) << "cell " << cell;
    }
}

INSTANTIATE_TEST_SUITE_P(Corners, RoundedClipTest,
                         testing::Values(CornerCase{"RoundedClip.AllCorners", {true, true, true, true}},
                                         CornerCase{"RoundedClip.TopLeft | RoundedClip.TopRight",
                                                    {true, true, false, false}},
                                         CornerCase{"RoundedClip.TopRight", {false, true, false, false}}));

} // namespace
