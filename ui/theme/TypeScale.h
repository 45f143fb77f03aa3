#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The font sizes of the theme's text styles, in logical pixels, named by the role a text plays.
struct TypeScale {
    Q_GADGET
    QML_VALUE_TYPE(typeScale)
    Q_PROPERTY(int displaySmall MEMBER displaySmall CONSTANT)
    Q_PROPERTY(int headlineLarge MEMBER headlineLarge CONSTANT)
    Q_PROPERTY(int headlineSmall MEMBER headlineSmall CONSTANT)
    Q_PROPERTY(int titleLarge MEMBER titleLarge CONSTANT)
    Q_PROPERTY(int bodyExtraLarge MEMBER bodyExtraLarge CONSTANT)
    Q_PROPERTY(int bodyLarge MEMBER bodyLarge CONSTANT)
    Q_PROPERTY(int labelLarge MEMBER labelLarge CONSTANT)
    Q_PROPERTY(int labelMedium MEMBER labelMedium CONSTANT)

public:
    // The welcome headline.
    int displaySmall = 36;
    // A page's one title where there is room for it.
    int headlineLarge = 32;
    // Titles of dialogs, sheets, cards and placeholders; the drawer's product name.
    int headlineSmall = 24;
    // App bar titles, the welcome button and the language names.
    int titleLarge = 22;
    // A page's one status line, and the answers of a page that asks one question.
    int bodyExtraLarge = 18;
    // Running text, subtitles and switch labels.
    int bodyLarge = 16;
    // Button and navigation labels.
    int labelLarge = 14;
    // The bottom bar's labels.
    int labelMedium = 12;

    bool operator==(const TypeScale&) const = default;
};
