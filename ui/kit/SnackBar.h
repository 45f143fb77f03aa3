#pragma once

#include <QColor>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

// One message at the bottom of the window.
struct SnackBar {
    // A button on the bar; the bar leaves when it is pressed.
    struct Action {
        QString label;
        std::function<void()> onPressed;
    };

    QString message;
    std::optional<Action> action;
    // A name of the icon table, none when empty.
    QString icon;
    bool showCloseIcon = false;
    // The scheme's error and on-error colours instead of the inverse surface ones.
    bool errorColors = false;
    // Colours of the caller's own; the scheme's (as errorColors says) where invalid.
    QColor foreground;
    QColor background;
    // The bar leaves after this, with an action too.
    std::chrono::milliseconds duration = std::chrono::seconds(4);
};
