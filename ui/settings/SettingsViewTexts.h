/*
 * Declares a QML singleton that offers labels as read-only string properties, one const getter
 * behind each. The getters take no arguments and return a QString by value, and the properties
 * share a single notify signal, so one emission makes QML read the bound labels again. The values
 * that stand beside these labels are not held here; they come from the controllers. A new label
 * needs a property line, a getter declaration and a definition that reads the catalog.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The catalog texts of the settings tab and of the dialogs it opens (network, accent colour, language),
// in the current language; changed when the language's catalog changes.
class SettingsViewTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString slideshowSection READ slideshowSection NOTIFY changed)
    Q_PROPERTY(QString interval READ interval NOTIFY changed)
    Q_PROPERTY(QString transition READ transition NOTIFY changed)
    Q_PROPERTY(QString loop READ loop NOTIFY changed)
    Q_PROPERTY(QString shuffle READ shuffle NOTIFY changed)
    Q_PROPERTY(QString fullscreen READ fullscreen NOTIFY changed)
    Q_PROPERTY(QString autoplay READ autoplay NOTIFY changed)
    Q_PROPERTY(QString recentSection READ recentSection NOTIFY changed)
    Q_PROPERTY(QString saveToRecent READ saveToRecent NOTIFY changed)
    Q_PROPERTY(QString maxUnpinnedAlbums READ maxUnpinnedAlbums NOTIFY changed)
    Q_PROPERTY(QString clearUnpinned READ clearUnpinned NOTIFY changed)
    Q_PROPERTY(QString networkSection READ networkSection NOTIFY changed)
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY changed)
    Q_PROPERTY(QString portAndDiscovery READ portAndDiscovery NOTIFY changed)
    Q_PROPERTY(QString hideUnpaired READ hideUnpaired NOTIFY changed)
    Q_PROPERTY(QString blockUnpaired READ blockUnpaired NOTIFY changed)
    Q_PROPERTY(QString networkLog READ networkLog NOTIFY changed)
    Q_PROPERTY(QString colorsSection READ colorsSection NOTIFY changed)
    Q_PROPERTY(QString language READ language NOTIFY changed)
    Q_PROPERTY(QString theme READ theme NOTIFY changed)
    Q_PROPERTY(QString themeLight READ themeLight NOTIFY changed)
    Q_PROPERTY(QString themeSystem READ themeSystem NOTIFY changed)
    Q_PROPERTY(QString themeDark READ themeDark NOTIFY changed)
    Q_PROPERTY(QString accentColor READ accentColor NOTIFY changed)
    Q_PROPERTY(QString applicationSection READ applicationSection NOTIFY changed)
    Q_PROPERTY(QString autostart READ autostart NOTIFY changed)
    Q_PROPERTY(QString closeToTray READ closeToTray NOTIFY changed)
    Q_PROPERTY(QString showWelcome READ showWelcome NOTIFY changed)
    Q_PROPERTY(QString sendFeedback READ sendFeedback NOTIFY changed)
    Q_PROPERTY(QString homepage READ homepage NOTIFY changed)
    Q_PROPERTY(QString portPlaceholder READ portPlaceholder NOTIFY changed)
    Q_PROPERTY(QString portHint READ portHint NOTIFY changed)
    Q_PROPERTY(QString multicast READ multicast NOTIFY changed)
    Q_PROPERTY(QString multicastGroup READ multicastGroup NOTIFY changed)
    Q_PROPERTY(QString multicastGroupHint READ multicastGroupHint NOTIFY changed)
    Q_PROPERTY(QString mdns READ mdns NOTIFY changed)
    Q_PROPERTY(QString fullScanHint READ fullScanHint NOTIFY changed)
    Q_PROPERTY(QString fullScan READ fullScan NOTIFY changed)
    Q_PROPERTY(QString ipRange READ ipRange NOTIFY changed)
    Q_PROPERTY(QString ipRangeHint READ ipRangeHint NOTIFY changed)
    Q_PROPERTY(QString palette READ palette NOTIFY changed)
    Q_PROPERTY(QString customColor READ customColor NOTIFY changed)
    Q_PROPERTY(QString dynamicColor READ dynamicColor NOTIFY changed)
    Q_PROPERTY(QString copy READ copy NOTIFY changed)
    Q_PROPERTY(QString languageSystem READ languageSystem NOTIFY changed)
    Q_PROPERTY(QString editTranslation READ editTranslation NOTIFY changed)

public:
    // The parent has a default so that the class can be constructed without arguments, which the
    // QML engine needs in order to create a singleton by itself.
    explicit SettingsViewTexts(QObject* parent = nullptr);

    // The getters are plain catalog lookups, so C++ code that keeps a returned string keeps the
    // language of that moment.
    QString title() const;
    // The names ending in Section are the headings of the tab's five groups: slideshow, recent,
    // network, colors and application.
    QString slideshowSection() const;
    // Only the label; the current value is SettingsTabController::intervalText, and transition
    // pairs with transitionText in the same way.
    QString interval() const;
    QString transition() const;
    QString loop() const;
    QString shuffle() const;
    QString fullscreen() const;
    QString autoplay() const;
    QString recentSection() const;
    QString saveToRecent() const;
    // The label that belongs to SettingsTabController::recentMaxEntriesText.
    QString maxUnpinnedAlbums() const;
    QString clearUnpinned() const;
    QString networkSection() const;
    // SettingsTabController has a deviceName as well. That one is the stored name, while this is
    // the translated label, so the two must not be swapped in a view.
    QString deviceName() const;
    // One label for the entry whose current port is given by SettingsTabController::portText.
    QString portAndDiscovery() const;
    QString hideUnpaired() const;
    QString blockUnpaired() const;
    QString networkLog() const;
    QString colorsSection() const;
    // The label of the language entry; the chosen language is SettingsTabController::languageText.
    QString language() const;
    // The label of the theme entry, followed by one text for each of the three modes.
    QString theme() const;
    QString themeLight() const;
    QString themeSystem() const;
    QString themeDark() const;
    QString accentColor() const;
    QString applicationSection() const;
    // The label of the switch that works through SettingsTabController::setAutostart, not a flag
    // that says whether it is on.
    QString autostart() const;
    QString closeToTray() const;
    QString showWelcome() const;
    QString sendFeedback() const;
    QString homepage() const;
    // This and the following texts up to ipRangeHint are the wording for the network dialog. Those
    // ending in Hint or Placeholder are separate strings, not variants chosen at run time.
    QString portPlaceholder() const;
    QString portHint() const;
    QString multicast() const;
    QString multicastGroup() const;
    QString multicastGroupHint() const;
    QString mdns() const;
    QString fullScanHint() const;
    QString fullScan() const;
    QString ipRange() const;
    QString ipRangeHint() const;
    // The wording for the accent colour choices begins here and ends with dynamicColor.
    QString palette() const;
    QString customColor() const;
    QString dynamicColor() const;
    QString copy() const;
    // The text for following the system's language, as opposed to themeSystem, which is the
    // theme's counterpart.
    QString languageSystem() const;
    QString editTranslation() const;

signals:
    // Emitted without arguments and for all labels together, since a new catalog can alter any of
    // them. It does not say that a setting has changed; SettingsTabController has its own signal
    // for that.
    void changed();
};
