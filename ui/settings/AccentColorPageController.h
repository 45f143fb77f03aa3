#pragma once

// First, so that moc has read a Qt header before the coroutine headers (it cannot parse them otherwise).
#include <QObject>

#include "core/platform/SystemColors.h"

#include <QColor>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class SettingsNotifier;

// The behaviour of the accent colour page. Every choice is stored at once, so the whole theme follows
// while the page is open; cancelling puts back what the setting held when the page opened, "follow the
// system colour" included. Keeping the choice needs nothing: it is stored already.
class AccentColorPageController : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        // The accent colour setting the page changes.
        std::shared_ptr<SettingsNotifier> settings;
        // The desktop's accent colour as start-up read it, shown while the setting holds none.
        std::optional<SystemColors> systemColors;
    };

    explicit AccentColorPageController(Dependencies dependencies, QObject* parent = nullptr);

    // What the picker shows: the setting, else the system's accent colour, else the default colour.
    QRgb colorInEffect() const;
    // True while the theme follows the system's accent colour (no colour is set).
    bool followsSystemColor() const;
    // The setting as the page opened; none when it followed the system colour.
    std::optional<QRgb> initialColor() const { return initialColor_; }

    QCoro::Task<> pick(QRgb color);
    // Following the system colour turns into the default colour; any set colour into following it.
    QCoro::Task<> toggleSystemColor();
    QCoro::Task<> cancel();

signals:
    // The colour in effect may have changed.
    void colorChanged();

private:
    std::shared_ptr<SettingsNotifier> settings_;
    std::optional<SystemColors> systemColors_;
    std::optional<QRgb> initialColor_;
};
