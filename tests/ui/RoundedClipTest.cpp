#include "ui/recent/RoundedClip.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <memory>

namespace {

// A red square layered through the clip on a blue window: red inside, blue where the corners are cut.
TEST(RoundedClipTest, drawsTheLayerInsideRoundedCorners) {
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import Vistrela

Rectangle {
    width: 100
    height: 100
    color: "blue"

    Rectangle {
        anchors.fill: parent
        color: "red"
        layer.enabled: true
        layer.effect: RoundedClip {
            radius: 30
        }
    }
}
)",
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
    EXPECT_EQ(at(50, 50), QStringLiteral("#ff0000"));
    EXPECT_EQ(at(50, 1), QStringLiteral("#ff0000"));
    EXPECT_EQ(at(1, 50), QStringLiteral("#ff0000"));
    EXPECT_EQ(at(98, 50), QStringLiteral("#ff0000"));
    for (const auto& [x, y] : {std::pair{1, 1}, {98, 1}, {1, 98}, {98, 98}})
        EXPECT_EQ(at(x, y), QStringLiteral("#0000ff")) << x << "," << y;
}

} // namespace
