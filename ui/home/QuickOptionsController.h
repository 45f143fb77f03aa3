#pragma once

// First, so that moc has read a Qt header before the coroutine headers.
#include <QObject>

#include <QtQml/qqml.h>
#include <memory>

class SettingsNotifier;

// The quick options sheet of the show tab: three slideshow settings as switches.
class QuickOptionsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The start screen makes the quick options' controller")
    Q_PROPERTY(bool fullscreen READ fullscreen WRITE setFullscreen NOTIFY changed)
    Q_PROPERTY(bool autoplay READ autoplay WRITE setAutoplay NOTIFY changed)
    Q_PROPERTY(bool saveToRecent READ saveToRecent WRITE setSaveToRecent NOTIFY changed)
public:
    struct Dependencies {
        // Where the three switches are stored.
        std::shared_ptr<SettingsNotifier> settings;
    };

    explicit QuickOptionsController(Dependencies dependencies, QObject* parent = nullptr);

    bool fullscreen() const;
    bool autoplay() const;
    bool saveToRecent() const;
    void setFullscreen(bool on);
    void setAutoplay(bool on);
    void setSaveToRecent(bool on);

signals:
    // Only when one of the three changed.
    void changed();

private:
    struct Values {
        bool fullscreen = false;
        bool autoplay = false;
        bool saveToRecent = false;
        bool operator==(const Values&) const = default;
    };
    Values read() const;

    Dependencies dependencies_;
    Values shown_;
};
