/*
 * Passes QML's calls on to the shared C++ rules and packs results of several values into maps,
 * since a view reads those by key. The functions are static and keep no state. The map from
 * contentInsets is meant to be handed back to padding, so the key names must agree between the
 * two.
 */
#include "ui/kit/QmlKit.h"

#include "i18n/CurrentTexts.h"
#include "i18n/ToolkitLocale.h"
#include "ui/kit/AdaptiveLayout.h"
#include "ui/kit/DateTimeText.h"
#include "ui/kit/TextInputFilter.h"
#include "ui/kit/TransitionTypeLabel.h"

bool QmlKit::isCompact(double width) {
    return AdaptiveLayout::forWidth(width).compact;
}

QVariantMap QmlKit::contentInsets(double available, double insetLeft, double insetRight) {
    // QMarginsF takes left, top, right, bottom; only the sides matter here, so the other two are
    // zero.
    const ContentInsets insets = ContentInsets::forWidth(available, QMarginsF(insetLeft, 0, insetRight, 0));
    return {{QStringLiteral("width"), insets.width},
            {QStringLiteral("left"), insets.left},
            {QStringLiteral("right"), insets.right}};
}

QVariantMap QmlKit::padding(const QVariantMap& insets, double extra, double minSide, double top,
                            double bottom) {
    // A missing key reads as an invalid QVariant and so counts as 0.
    const ContentInsets column{insets.value(QStringLiteral("width")).toDouble(),
                               insets.value(QStringLiteral("left")).toDouble(),
                               insets.value(QStringLiteral("right")).toDouble()};
    const QMarginsF edges = column.padding(extra, minSide, top, bottom);
    return {{QStringLiteral("left"), edges.left()},
            {QStringLiteral("top"), edges.top()},
            {QStringLiteral("right"), edges.right()},
            {QStringLiteral("bottom"), edges.bottom()}};
}

QString QmlKit::selectionHeroTag(const QString& itemKey) {
    return QStringLiteral("show-selection:") + itemKey;
}

QString QmlKit::transitionTypeLabel(int type) {
    // QML can pass any int, so the range is checked before the cast; a number outside Slide to
    // None gives an empty text.
    if (type < int(SlideshowTransitionType::Slide) || type > int(SlideshowTransitionType::None))
        return {};
    return ::transitionTypeLabel(SlideshowTransitionType(type));
}

QString QmlKit::dateTimeText(const QDateTime& moment) {
    // The leading :: reaches the free function, which the member of the same name would otherwise
    // hide.
    return ::dateTimeText(moment, toolkitLocale(currentLocale()));
}

QVariantMap QmlKit::digitsOnly(const QString& text, int cursor) {
    const TextInputFilter::Edit edit = TextInputFilter::digitsOnly(text, cursor);
    return {{QStringLiteral("text"), edit.text}, {QStringLiteral("cursor"), edit.cursor}};
}
