#include "core/json/Json.h"
#include "i18n/DeviceTypeNames.h"
#include "i18n/TextCatalogLoading.h"

#include <QFile>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace Qt::StringLiterals;

struct Golden {
    std::string key;
    QString actual;
    QString expected;
};

// Every English text, written out by hand from the wording tables rather than taken from en.json, so that a
// slip in either shows up here. Parameterised texts are called with the name "N", the version "V" and the
// numbers shown; counted texts with 1 and with 2.
std::vector<Golden> goldenTexts(const TextCatalog& t) {
    const QString n = u"N"_s;
    return {
        {"app.languageName", t.app().languageName(), u"English"_s},
        {"app.name", t.app().name(), u"Vistrela"_s},

        {"common.add", t.common().add(), u"Add"_s},
        {"common.all", t.common().all(), u"All"_s},
        {"common.cancel", t.common().cancel(), u"Cancel"_s},
        {"common.cannotBeUndone", t.common().cannotBeUndone(), u"This action cannot be undone."_s},
        {"common.clear", t.common().clear(), u"Clear"_s},
        {"common.close", t.common().close(), u"Close"_s},
        {"common.copiedToClipboard", t.common().copiedToClipboard(), u"Copied to clipboard"_s},
        {"common.copy", t.common().copy(), u"Copy"_s},
        {"common.decrease", t.common().decrease(), u"Decrease"_s},
        {"common.defaultValue", t.common().defaultValue(), u"Default"_s},
        {"common.delete", t.common().delete_(), u"Delete"_s},
        {"common.done", t.common().done(), u"Done"_s},
        {"common.empty", t.common().empty(), u"Empty"_s},
        {"common.error", t.common().error(), u"Error"_s},
        {"common.increase", t.common().increase(), u"Increase"_s},
        {"common.next", t.common().next(), u"Next"_s},
        {"common.ok", t.common().ok(), u"OK"_s},
        {"common.previous", t.common().previous(), u"Previous"_s},
        {"common.refresh", t.common().refresh(), u"Refresh"_s},
        {"common.reset", t.common().reset(), u"Reset"_s},
        {"common.retry", t.common().retry(), u"Retry"_s},
        {"common.secondsUnit", t.common().secondsUnit(1) + u'|' + t.common().secondsUnit(2),
         u"second|seconds"_s},
        {"common.select", t.common().select(), u"Select"_s},
        {"common.set", t.common().set(), u"Set"_s},
        {"common.showLess", t.common().showLess(), u"Show less"_s},
        {"common.showMore", t.common().showMore(), u"Show more"_s},
        {"common.submit", t.common().submit(), u"Submit"_s},

        {"home.aboutTab", t.home().aboutTab(), u"About"_s},
        {"home.devicesTab", t.home().devicesTab(), u"Devices"_s},
        {"home.menu", t.home().menu(), u"Menu"_s},
        {"home.navigationBar", t.home().navigationBar(), u"Navigation bar"_s},
        {"home.recentTab", t.home().recentTab(), u"Recent"_s},
        {"home.settingsTab", t.home().settingsTab(), u"Settings"_s},
        {"home.showTab", t.home().showTab(), u"Show"_s},

        {"tray.quit", t.tray().quit(), u"Quit"_s},
        {"tray.showApp", t.tray().showApp(), u"Show Vistrela"_s},

        {"gallery.album", t.gallery().album(), u"Album"_s},
        {"gallery.albums", t.gallery().albums(), u"Albums"_s},
        {"gallery.allAvailable", t.gallery().allAvailable(), u"All photos are available"_s},
        {"gallery.gridView", t.gallery().gridView(), u"Grid view"_s},
        {"gallery.listView", t.gallery().listView(), u"List view"_s},
        {"gallery.noAlbums", t.gallery().noAlbums(), u"No local photo albums are available."_s},
        {"gallery.photoCount", t.gallery().photoCount(1) + u'|' + t.gallery().photoCount(2),
         u"1 photo|2 photos"_s},
        {"gallery.photos", t.gallery().photos(), u"Photos"_s},
        {"gallery.photosSelected", t.gallery().photosSelected(1) + u'|' + t.gallery().photosSelected(2),
         u"1 photo selected|2 photos selected"_s},
        {"gallery.removeUnavailable", t.gallery().removeUnavailable(), u"Remove unavailable photos"_s},
        {"gallery.removeUnavailableFailed", t.gallery().removeUnavailableFailed(),
         u"Could not remove unavailable photos"_s},
        {"gallery.removeUnavailableQuestion", t.gallery().removeUnavailableQuestion(),
         u"Remove unavailable photos?"_s},
        {"gallery.selectionUnavailable",
         t.gallery().selectionUnavailable(1) + u'|' + t.gallery().selectionUnavailable(2),
         u"The selection contains 1 unavailable photo.|The selection contains 2 unavailable photos."_s},
        {"gallery.sort", t.gallery().sort(), u"Sort"_s},
        {"gallery.sortByDate", t.gallery().sortByDate(), u"Date"_s},
        {"gallery.sortByName", t.gallery().sortByName(), u"Name"_s},
        {"gallery.sortByPhotos", t.gallery().sortByPhotos(), u"Photos"_s},
        {"gallery.unavailableRemoved", t.gallery().unavailableRemoved(), u"Unavailable photos removed"_s},

        {"preview.close", t.preview().close(), u"Close image preview"_s},
        {"preview.fileInfo", t.preview().fileInfo(), u"File Info"_s},

        {"show.addPhotosFirst", t.show().addPhotosFirst(), u"Add photos before starting a show"_s},
        {"show.deviceOffline", t.show().deviceOffline(n), u"N is offline"_s},
        {"show.moreCount", t.show().moreCount(12), u"+12 more"_s},
        {"show.moreLink", t.show().moreLink(12), u"+12 more \u226B"_s},
        {"show.noneAvailable", t.show().noneAvailable(), u"None of the selected photos are available"_s},
        {"show.preparing", t.show().preparing(), u"Preparing photos\u2026"_s},
        {"show.selectAlbums", t.show().selectAlbums(), u"Select whole albums"_s},
        {"show.selectPhotos", t.show().selectPhotos(), u"Select individual photos"_s},
        {"show.startFailed", t.show().startFailed(n), u"Could not start the show on N"_s},
        {"show.targetBusy", t.show().targetBusy(n), u"N: Busy with another show"_s},
        {"show.targetNoPermission", t.show().targetNoPermission(n), u"N: No permission to start the show"_s},
        {"show.targetNotPaired", t.show().targetNotPaired(n), u"N: Devices are not paired"_s},
        {"show.unavailableSkipped", t.show().unavailableSkipped(1) + u'|' + t.show().unavailableSkipped(3),
         u"1 unavailable photo was skipped|3 unavailable photos were skipped"_s},

        {"recent.albumName", t.recent().albumName(), u"Album name"_s},
        {"recent.albumUnavailable", t.recent().albumUnavailable(1) + u'|' + t.recent().albumUnavailable(2),
         u"This album contains 1 unavailable photo.|This album contains 2 unavailable photos."_s},
        {"recent.clearQuestion", t.recent().clearQuestion(), u"Clear Recent?"_s},
        {"recent.clearUnpinned", t.recent().clearUnpinned(), u"Clear unpinned albums"_s},
        {"recent.clearUnpinnedText", t.recent().clearUnpinnedText(),
         u"All unpinned albums will be removed from Recent."_s},
        {"recent.deleteAlbumQuestion", t.recent().deleteAlbumQuestion(), u"Delete album?"_s},
        {"recent.deleteAlbumText", t.recent().deleteAlbumText(n),
         u"\u201CN\u201D will be removed from Recent."_s},
        {"recent.deleteSelectedQuestion", t.recent().deleteSelectedQuestion(), u"Delete selected albums?"_s},
        {"recent.deleteSelectedText",
         t.recent().deleteSelectedText(1) + u'|' + t.recent().deleteSelectedText(2),
         u"1 album will be removed from Recent.|2 albums will be removed from Recent."_s},
        {"recent.empty", t.recent().empty(), u"No saved albums yet"_s},
        {"recent.invertSelection", t.recent().invertSelection(), u"Invert selection"_s},
        {"recent.openInShow", t.recent().openInShow(), u"Open in Show"_s},
        {"recent.photoCount", t.recent().photoCount(1) + u'|' + t.recent().photoCount(2),
         u"1 photo|2 photos"_s},
        {"recent.pin", t.recent().pin(), u"Pin"_s},
        {"recent.rename", t.recent().rename(), u"Rename"_s},
        {"recent.selectAll", t.recent().selectAll(), u"Select all"_s},
        {"recent.titleNumbered", t.recent().titleNumbered(n, 2), u"N #2"_s},
        {"recent.titleWithMore", t.recent().titleWithMore(n, 3), u"N + 3"_s},
        {"recent.unpin", t.recent().unpin(), u"Unpin"_s},
        {"recent.usedTimes", t.recent().usedTimes(1) + u'|' + t.recent().usedTimes(0),
         u"Used 1 time|Used 0 times"_s},
        {"recent.zoomIn", t.recent().zoomIn(), u"Zoom In"_s},
        {"recent.zoomOut", t.recent().zoomOut(), u"Zoom Out"_s},

        {"devices.add", t.devices().add(), u"Add device"_s},
        {"devices.addressHint", t.devices().addressHint(), u"IP[:port] (e.g. 192.168.0.1)"_s},
        {"devices.advanced", t.devices().advanced(), u"Advanced"_s},
        {"devices.allowControl", t.devices().allowControl(), u"Remote control"_s},
        {"devices.allowControlHint", t.devices().allowControlHint(),
         u"Control an active slideshow on this device remotely"_s},
        {"devices.allowStart", t.devices().allowStart(), u"Start shows"_s},
        {"devices.allowStartHint", t.devices().allowStartHint(), u"Open a photo slideshow on this device"_s},
        {"devices.deleteQuestion", t.devices().deleteQuestion(n), u"Delete N?"_s},
        {"devices.deviceName", t.devices().deviceName(), u"Device name"_s},
        {"devices.editName", t.devices().editName(), u"Edit name"_s},
        {"devices.filter", t.devices().filter(), u"Filter devices"_s},
        {"devices.filteredHint", t.devices().filteredHint(),
         u"Filtered and hidden devices appear here. If a device is missing, make sure it is on the same "
         u"network, "
         u"has Vistrela open, and is not blocked by a firewall."_s},
        {"devices.hide", t.devices().hide(), u"Hide from list"_s},
        {"devices.lookUp", t.devices().lookUp(), u"Look up IP address"_s},
        {"devices.nearby", t.devices().nearby(), u"Nearby devices"_s},
        {"devices.noPaired", t.devices().noPaired(), u"No paired devices"_s},
        {"devices.noUnpaired", t.devices().noUnpaired(), u"No unpaired devices"_s},
        {"devices.permissions", t.devices().permissions(), u"Permissions:"_s},
        {"devices.portOptional", t.devices().portOptional(41287), u"The port is optional. Default: 41287."_s},
        {"devices.seenAs", t.devices().seenAs(), u"Other devices see this device as:"_s},
        {"devices.thisDevice", t.devices().thisDevice(), u"This Device"_s},
        {"devices.typeNames", t.devices().typeNames().join(u'|'),
         u"Android|iOS|Mac|Windows|Linux|Unknown|This Device"_s},

        {"pairing.approve", t.pairing().approve(), u"Approve"_s},
        {"pairing.busy", t.pairing().busy(n), u"N: Busy with another request"_s},
        {"pairing.decline", t.pairing().decline(), u"Decline"_s},
        {"pairing.declined", t.pairing().declined(n), u"N: Pairing request declined"_s},
        {"pairing.errorCode", t.pairing().errorCode(n, 3), u"N: Pairing failed (error #3)"_s},
        {"pairing.failed", t.pairing().failed(n), u"Could not pair with N"_s},
        {"pairing.invalidResponse", t.pairing().invalidResponse(n),
         u"N: Pairing failed (invalid response)"_s},
        {"pairing.pairedWith", t.pairing().pairedWith(n), u"Paired with N"_s},
        {"pairing.question", t.pairing().question(n), u"Pair with N?"_s},
        {"pairing.requestTitle", t.pairing().requestTitle(), u"Pair with this device?"_s},
        {"pairing.send", t.pairing().send(), u"Send Pairing Request"_s},
        {"pairing.sendHint", t.pairing().sendHint(),
         u"As soon as your pairing request is approved, you can start shows on this device."_s},
        {"pairing.sent", t.pairing().sent(n), u"Pairing request sent to N"_s},
        {"pairing.waiting", t.pairing().waiting(n), u"Waiting for approval on N"_s},

        {"about.availability", t.about().availability(),
         u"The app is available for download in the App Store for your Mac and iOS devices!"_s},
        {"about.description", t.about().description(),
         u"Vistrela streams your photo slideshows directly to nearby computers or mobile devices over your "
         u"local "
         u"network, without ever uploading them."_s},
        {"about.homepage", t.about().homepage(), u"Homepage"_s},
        {"about.licenses", t.about().licenses(), u"Licenses"_s},
        {"about.needHelp", t.about().needHelp(), u"Need help?"_s},
        {"about.platforms", t.about().platforms(), u"Supported platforms: Android, iOS, Mac, and Windows."_s},
        {"about.privacyPolicy", t.about().privacyPolicy(), u"Privacy Policy"_s},
        {"about.sendFeedback", t.about().sendFeedback(), u"Send feedback"_s},
        {"about.termsOfUse", t.about().termsOfUse(), u"Terms of Use"_s},
        {"about.version", t.about().version(u"V"_s), u"Version: V"_s},

        {"log.commandLine", t.log().commandLine(), u"Command line"_s},
        {"log.displays", t.log().displays(), u"Displays"_s},
        {"log.ip", t.log().ip(), u"IP"_s},
        {"log.os", t.log().os(), u"OS"_s},
        {"log.systemInfo", t.log().systemInfo(), u"System info"_s},
        {"log.title", t.log().title(), u"Network Log & Info"_s},

        {"network.fullScan", t.network().fullScan(), u"Network Scan"_s},
        {"network.fullScanHint", t.network().fullScanHint(),
         u"Find devices on the local network when UDP multicast is unavailable or blocked."_s},
        {"network.invalidIpRange", t.network().invalidIpRange(), u"Invalid IP range"_s},
        {"network.ipRange", t.network().ipRange(), u"IP range (e.g. 192.168.0.1-99)"_s},
        {"network.ipRangeHint", t.network().ipRangeHint(),
         u"If your devices usually receive IP addresses in a specific range, enter that range to reduce "
         u"scanning "
         u"time. If left blank, Vistrela scans addresses from X.X.X.0 through X.X.X.255."_s},
        {"network.mdns", t.network().mdns(), u"Bonjour/mDNS Discovery"_s},
        {"network.multicast", t.network().multicast(), u"Multicast Discovery"_s},
        {"network.multicastGroup", t.network().multicastGroup(), u"IP[:port] (e.g. 224.0.0.192)"_s},
        {"network.multicastGroupHint", t.network().multicastGroupHint(),
         u"Vistrela uses this multicast group for device discovery and announcements over UDP. You can "
         u"specify "
         u"the multicast port after a colon. If omitted, it uses the TCP port."_s},
        {"network.port", t.network().port(), u"Port"_s},
        {"network.portHint", t.network().portHint(),
         u"Vistrela uses this TCP port to receive incoming requests. Use the same port for all Vistrela "
         u"instances "
         u"on your local network. Traffic is end-to-end encrypted."_s},
        {"network.portPlaceholder", t.network().portPlaceholder(), u"#port (e.g. 41287)"_s},
        {"network.title", t.network().title(), u"Port & Discovery"_s},

        {"server.error", t.server().error(), u"Server Error"_s},
        {"server.errorHint", t.server().errorHint(),
         u"Other devices cannot connect. Select \"Restart Server\" to fix this."_s},
        {"server.restart", t.server().restart(), u"Restart Server"_s},
        {"server.restarted", t.server().restarted(), u"Server restarted"_s},

        {"settings.accentColor", t.settings().accentColor(), u"Accent color"_s},
        {"settings.accentCustom", t.settings().accentCustom(), u"Custom"_s},
        {"settings.accentDynamic", t.settings().accentDynamic(), u"Dynamic"_s},
        {"settings.applicationSection", t.settings().applicationSection(), u"Application"_s},
        {"settings.autostart", t.settings().autostart(), u"Autostart on system startup"_s},
        {"settings.autostartFailed", t.settings().autostartFailed(), u"Failed to edit startup settings"_s},
        {"settings.blockUnpaired", t.settings().blockUnpaired(), u"Block pairing requests"_s},
        {"settings.closeToTray", t.settings().closeToTray(), u"Keep running in the background"_s},
        {"settings.colorsSection", t.settings().colorsSection(), u"Colors & UI"_s},
        {"settings.customColor", t.settings().customColor(), u"Custom"_s},
        {"settings.dynamicColor", t.settings().dynamicColor(), u"Dynamic color"_s},
        {"settings.editTranslation", t.settings().editTranslation(), u"Edit translation"_s},
        {"settings.hideUnpaired", t.settings().hideUnpaired(), u"Hide unpaired devices"_s},
        {"settings.language", t.settings().language(), u"Language"_s},
        {"settings.languageSystem", t.settings().languageSystem(), u"System"_s},
        {"settings.maxUnpinnedAlbums", t.settings().maxUnpinnedAlbums(), u"Maximum unpinned albums"_s},
        {"settings.networkLog", t.settings().networkLog(), u"Network log & info"_s},
        {"settings.networkSection", t.settings().networkSection(), u"Network"_s},
        {"settings.palette", t.settings().palette(), u"Palette"_s},
        {"settings.quickOptions", t.settings().quickOptions(), u"Quick Options"_s},
        {"settings.resetQuestion", t.settings().resetQuestion(), u"Reset settings?"_s},
        {"settings.resetWarning", t.settings().resetWarning(),
         u"Warning:\n- Recent albums will be cleared.\n- Paired devices will be removed.\n- Settings will be "
         u"reset "
         u"to their defaults.\n\nRestart the app for these changes to take effect."_s},
        {"settings.saveToRecent", t.settings().saveToRecent(), u"Save to Recent"_s},
        {"settings.showWelcome", t.settings().showWelcome(), u"Show welcome again"_s},
        {"settings.slideshowSection", t.settings().slideshowSection(), u"Slideshow"_s},
        {"settings.theme", t.settings().theme(), u"Theme"_s},
        {"settings.themeDark", t.settings().themeDark(), u"Dark"_s},
        {"settings.themeLight", t.settings().themeLight(), u"Light"_s},
        {"settings.themeSystem", t.settings().themeSystem(), u"System"_s},

        {"remote.connected", t.remote().connected(), u"Connected"_s},
        {"remote.controlDisabled", t.remote().controlDisabled(), u"Remote control disabled"_s},
        {"remote.failedToConnect", t.remote().failedToConnect(), u"Failed to connect"_s},
        {"remote.reconnecting", t.remote().reconnecting(), u"Reconnecting\u2026"_s},

        {"slideshow.autoplay", t.slideshow().autoplay(), u"Autoplay"_s},
        {"slideshow.endLocalText", t.slideshow().endLocalText(),
         u"The active slideshow will close on this device."_s},
        {"slideshow.endOnQuitText", t.slideshow().endOnQuitText(),
         u"The active slideshow will end before Vistrela closes."_s},
        {"slideshow.endQuestion", t.slideshow().endQuestion(), u"End show?"_s},
        {"slideshow.endRemoteText", t.slideshow().endRemoteText(),
         u"The slideshow will close on the receiving device."_s},
        {"slideshow.endUnconfirmed", t.slideshow().endUnconfirmed(n),
         u"Could not confirm that the slideshow closed on N. Check the connection and try again."_s},
        {"slideshow.fullscreen", t.slideshow().fullscreen(), u"Fullscreen"_s},
        {"slideshow.interval", t.slideshow().interval(), u"Interval"_s},
        {"slideshow.intervalSeconds",
         t.slideshow().intervalSeconds(1) + u'|' + t.slideshow().intervalSeconds(2), u"1 second|2 seconds"_s},
        {"slideshow.loop", t.slideshow().loop(), u"Loop"_s},
        {"slideshow.pause", t.slideshow().pause(), u"Pause"_s},
        {"slideshow.play", t.slideshow().play(), u"Play"_s},
        {"slideshow.shuffle", t.slideshow().shuffle(), u"Shuffle"_s},
        {"slideshow.shuffleUnsupported", t.slideshow().shuffleUnsupported(),
         u"Shuffle isn\u2019t supported (update the app on both devices)"_s},
        {"slideshow.transition", t.slideshow().transition(), u"Transition"_s},
        {"slideshow.transitionFade", t.slideshow().transitionFade(), u"Fade"_s},
        {"slideshow.transitionNone", t.slideshow().transitionNone(), u"None"_s},
        {"slideshow.transitionSlide", t.slideshow().transitionSlide(), u"Slide"_s},
        {"slideshow.transitionWipe", t.slideshow().transitionWipe(), u"Wipe"_s},
        {"slideshow.transitionZoom", t.slideshow().transitionZoom(), u"Zoom"_s},

        {"welcome.controlText", t.welcome().controlText(),
         u"Choose local photo albums or individual photos from the gallery, arrange photos in exactly the "
         u"order you "
         u"want, and present them on other devices."_s},
        {"welcome.controlTitle", t.welcome().controlTitle(), u"You control the show"_s},
        {"welcome.getStarted", t.welcome().getStarted(), u"Get started"_s},
        {"welcome.next", t.welcome().next(), u"Next"_s},
        {"welcome.presentText", t.welcome().presentText(),
         u"Build a slideshow once, then present it remotely on any paired Windows, macOS, iOS, or Android device."_s},
        {"welcome.presentTitle", t.welcome().presentTitle(), u"Present slideshows on other devices"_s},
        {"welcome.privacyText", t.welcome().privacyText(),
         u"Photos are streamed directly to other devices and removed as soon as the slideshow is over. All "
         u"data is "
         u"encrypted and stays entirely within your local network."_s},
        {"welcome.privacyTitle", t.welcome().privacyTitle(), u"No uploads required"_s},
        {"welcome.reuseText", t.welcome().reuseText(),
         u"Successful shows are automatically saved to Recent, where they can be restored, pinned, renamed, "
         u"combined, or deleted."_s},
        {"welcome.reuseTitle", t.welcome().reuseTitle(), u"Reuse your slideshows"_s},
        {"welcome.startTitle", t.welcome().startTitle(), u"Start using Vistrela!"_s},
    };
}

TEST(EnglishTexts, everyKeyReadsExactlyAsWritten) {
    const std::vector<Golden> golden = goldenTexts(buildTextCatalog(AppLocale::En));
    std::set<std::string> keys;
    for (const Golden& text : golden) {
        EXPECT_TRUE(keys.insert(text.key).second) << "listed twice: " << text.key;
        EXPECT_EQ(text.actual.toStdString(), text.expected.toStdString()) << text.key;
    }
    EXPECT_EQ(golden.size(), 226u);
    EXPECT_EQ(static_cast<int>(golden.size()), textKeyCount);
}

// The lengths and characters that a copy most easily gets wrong.
TEST(EnglishTexts, typographicSignsAreSingleCharactersAndLineFeedsAreReal) {
    const TextCatalog t = buildTextCatalog(AppLocale::En);
    EXPECT_EQ(t.show().preparing().size(), 17);
    EXPECT_EQ(t.slideshow().shuffleUnsupported().size(), 56);
    EXPECT_EQ(t.remote().reconnecting().size(), 13);
    const QString reset = t.settings().resetWarning();
    EXPECT_EQ(reset.size(), 170);
    EXPECT_EQ(reset.count(u'\n'), 5);
    EXPECT_FALSE(reset.endsWith(u'\n'));
    EXPECT_TRUE(reset.contains(u"\n\nRestart"_s));
    EXPECT_EQ(t.server().errorHint().count(u'"'), 2);
    EXPECT_TRUE(t.server().errorHint().contains(u'"' + t.server().restart() + u'"'));
}

TEST(EnglishTexts, countedTextsPickTheirOneFormOnlyForOne) {
    const TextCatalog t = buildTextCatalog(AppLocale::En);
    EXPECT_EQ(t.common().secondsUnit(1), u"second"_s);
    for (const qint64 count : {0, 2, 60})
        EXPECT_EQ(t.common().secondsUnit(count), u"seconds"_s) << count;
    const std::vector<std::pair<qint64, QString>> interval{
        {0, u"0 seconds"_s},   {1, u"1 second"_s},    {2, u"2 seconds"_s},
        {3, u"3 seconds"_s},   {5, u"5 seconds"_s},   {11, u"11 seconds"_s},
        {21, u"21 seconds"_s}, {60, u"60 seconds"_s}, {101, u"101 seconds"_s}};
    for (const auto& [count, expected] : interval)
        EXPECT_EQ(t.slideshow().intervalSeconds(count), expected) << count;
    EXPECT_EQ(t.gallery().photosSelected(0), u"0 photos selected"_s);
    EXPECT_EQ(t.recent().deleteSelectedText(0), u"0 albums will be removed from Recent."_s);
    EXPECT_EQ(t.show().deviceOffline(QString()), u" is offline"_s);
    EXPECT_EQ(t.about().version(QString()), u"Version: "_s);
}

TEST(EnglishTexts, deviceTypesAreNamedByTheirIndex) {
    const TextCatalog t = buildTextCatalog(AppLocale::En);
    ASSERT_EQ(t.devices().typeNames().size(), deviceTypeCount);
    EXPECT_EQ(deviceTypeDisplayName(t, DeviceType::Mac), u"Mac"_s);
    EXPECT_EQ(deviceTypeDisplayName(t, DeviceType::Linux), u"Linux"_s);
    EXPECT_EQ(deviceTypeDisplayName(t, DeviceType::Unknown), u"Unknown"_s);
    EXPECT_EQ(deviceTypeDisplayName(t, DeviceType::ThisDevice), t.devices().thisDevice());
}

// The catalog files ship unchanged as resources, for the translation export.
TEST(EnglishTexts, theEnglishFileShipsAsAResourceWithEveryKey) {
    QFile file(u":/vistrela/assets/i18n/en.json"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Json catalog = parseJson(file.readAll());
    std::size_t keys = 0;
    for (const auto& [group, leaves] : catalog.items())
        keys += leaves.size();
    EXPECT_EQ(keys, 226u);
    EXPECT_EQ(catalog.at("server").at("errorHint").get<std::string>(),
              "Other devices cannot connect. Select \"Restart Server\" to fix this.");
    EXPECT_EQ(catalog.at("common").at("secondsUnit").at("one").get<std::string>(), "second");
}

} // namespace
