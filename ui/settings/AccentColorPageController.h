#pragma once

// First, so that moc has read a Qt header before the coroutine headers (it cannot parse them otherwise).
#include <QObject>

#include "core/platform/SystemColors.h"

#include <QColor>
#include <QVariantList>
#include <QtQml/qqml.h>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class Clock;
class ClockTimer;
class SettingsNotifier;

// The behaviour of the accent colour page. Every choice is stored at once, so the whole theme follows
// while the page is open; cancelling puts back what the setting held when the page opened, "follow the
// system colour" included. Keeping the choice needs nothing: it is stored already.
class AccentColorPageController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings tab makes the accent colour page's controller")
    Q_PROPERTY(QColor color READ color NOTIFY colorChanged)
    Q_PROPERTY(bool followsSystemColor READ followsSystemColor NOTIFY colorChanged)
    // The colour's code, six hexadecimal digits RRGGBB.
    Q_PROPERTY(QString hexCode READ hexCode NOTIFY colorChanged)
    // The palette's swatches, each {name, label, main, shades}; the label in the current language.
    Q_PROPERTY(QVariantList swatches READ swatches NOTIFY swatchesChanged)
public:
    // While the wheel is dragged, the theme follows at most this often; the last colour is always kept.
    static constexpr std::chrono::milliseconds dragInterval{80};

    struct Dependencies {
        // The accent colour setting the page changes.
        std::shared_ptr<SettingsNotifier> settings;
        // The desktop's accent colour as start-up read it, shown while the setting holds none.
        std::optional<SystemColors> systemColors;
        // Times the drags' stores; without one, each move is stored at once.
        std::shared_ptr<Clock> clock;
        // The clipboard for the colour's code.
        std::function<void(const QString&)> copyText;
        std::function<QString()> pasteText;
    };

    explicit AccentColorPageController(Dependencies dependencies, QObject* parent = nullptr);
    ~AccentColorPageController() override;

    // What the picker shows: the setting, else the system's accent colour, else the default colour.
    QRgb colorInEffect() const;
    QColor color() const { return QColor::fromRgba(colorInEffect()); }
    // True while the theme follows the system's accent colour (no colour is set).
    bool followsSystemColor() const;
    QString hexCode() const;
    QVariantList swatches() const;
    // The setting as the page opened; none when it followed the system colour.
    std::optional<QRgb> initialColor() const { return initialColor_; }

    // A swatch or a shade.
    Q_INVOKABLE void choose(const QColor& color);
    // A move on the wheel or the shade square.
    Q_INVOKABLE void drag(const QColor& color);
    // A code of six hexadecimal digits, with or without "#"; false, and nothing stored, for anything else.
    Q_INVOKABLE bool chooseHexCode(const QString& code);
    Q_INVOKABLE void copyHexCode() const;
    Q_INVOKABLE bool pasteHexCode();
    Q_INVOKABLE void toggleDynamicColor();
    // "Cancel", once the dialog has closed.
    Q_INVOKABLE void restore();

    QCoro::Task<> pick(QRgb color);
    // Following the system colour turns into the default colour; any set colour into following it.
    QCoro::Task<> toggleSystemColor();
    QCoro::Task<> cancel();

    // The colour a code names; none unless it is six hexadecimal digits, with or without "#".
    static std::optional<QRgb> colorOfHexCode(const QString& code);

signals:
    // The colour in effect may have changed.
    void colorChanged();
    // The swatches' labels follow a change of language.
    void swatchesChanged();

private:
    void store(QRgb color);
    void storeDragged();

    std::shared_ptr<SettingsNotifier> settings_;
    std::optional<SystemColors> systemColors_;
    std::optional<QRgb> initialColor_;
    std::function<void(const QString&)> copyText_;
    std::function<QString()> pasteText_;
    std::unique_ptr<ClockTimer> dragTimer_;
    // The last drag not stored yet.
    std::optional<QRgb> dragged_;
};
