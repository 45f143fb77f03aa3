#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The slideshow's rules as QML's singleton SlideshowRules, so that the views animate what the tested
// C++ rules say (see SlideTransition and ThumbnailStripScroll).
class QmlSlideshowRules : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SlideshowRules)
    QML_SINGLETON
    // The seconds a photo may stay, as the settings hold them.
    Q_PROPERTY(int minIntervalSeconds READ minIntervalSeconds CONSTANT)
    Q_PROPERTY(int maxIntervalSeconds READ maxIntervalSeconds CONSTANT)

public:
    using QObject::QObject;

    static int minIntervalSeconds();
    static int maxIntervalSeconds();

    Q_INVOKABLE static int transitionDuration(int intervalSeconds, bool playing);
    // The two layers at the linear `progress` of a move of `type` (SlideshowTransitionType's number):
    // {previousShown, previousOpacity, previousOffset, previousScale, opacity, offset, scale,
    // revealFraction, revealFromEnd}, offsets in pixels of `width`.
    Q_INVOKABLE static QVariantMap layers(int type, bool forward, double progress, double width,
                                          double shortestWindowSide);
    // {left, right} of a strip of `count` thumbnails, centred when it is shorter than `width`.
    Q_INVOKABLE static QVariantMap stripPadding(double width, double paddingLeft, double paddingRight,
                                                int count);
    // {move: 0 none, 1 jump, 2 animate; target}; `previousIndex` negative when unknown.
    Q_INVOKABLE static QVariantMap stripScroll(int count, int currentIndex, int previousIndex,
                                               double paddingLeft, double paddingRight, double viewport,
                                               double offset, double maxOffset);
};
