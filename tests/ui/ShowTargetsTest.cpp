/*
 * Checks how the show tab turns the devices found, the favourites and the settings into tiles, and
 * what a tap on a tile or on the type filter leads to. The small builders make plain input values,
 * and names() reduces the derived targets to aliases that can be compared in order. The functions
 * under test get all they need as arguments, so no window or network takes part. Most tests run
 * through a table of cases and print the inputs or the name of the one that fails.
 */
#include "ui/show/ShowTargets.h"
#include "ui/show/DeviceTileRow.h"
#include "ui/show/DeviceTypeFilter.h"
#include "ui/show/ShowTapAction.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using namespace Qt::StringLiterals;

// The fingerprint follows from the name, "Tux" giving "fp-Tux", so two devices of one name are one
// device to the code that compares fingerprints. The port differs from the one in settings(),
// which lets a test tell which of the two was used.
Device device(const QString& name, DeviceType type, const QString& ip) {
    Device device;
    device.ip = ip;
    device.port = 41287;
    device.fingerprint = u"fp-"_s + name;
    device.alias = name;
    device.deviceType = type;
    return device;
}

// Copies the fingerprint of the device, which ties the favourite to it. Without `paired` the pair
// id stays unset, and that alone makes it an unpaired favourite. `hide` is the favourite's own
// choice and independent of the type filter.
FavoriteDevice favoriteOf(const Device& device, bool paired = true, bool hide = false) {
    FavoriteDevice favorite;
    favorite.id = u"id-"_s + device.alias;
    favorite.fingerprint = device.fingerprint;
    favorite.ip = device.ip;
    favorite.port = device.port;
    favorite.alias = device.alias;
    favorite.deviceType = device.deviceType;
    if (paired)
        favorite.pairId = u"pair-"_s + device.alias;
    favorite.hideDevice = hide;
    return favorite;
}

NearbyDevicesState nearby(const QList<Device>& devices, bool scanning = false) {
    NearbyDevicesState state;
    // with() gives back a new collection, so the result has to be assigned. The order of the list
    // is the order the registry keeps, on which the expected lists below rely.
    for (const Device& each : devices)
        state.devices = state.devices.with(each);
    state.scanningNow = scanning;
    return state;
}

// The default 64 is bit six, which hides this computer and no other type. The braces clear the
// fields that are not set here.
SettingsState settings(int hideDeviceTypes = 64, bool hideUnpaired = false) {
    SettingsState state{};
    state.hideDeviceTypes = hideDeviceTypes;
    state.hideUnpaired = hideUnpaired;
    state.port = 50123;
    return state;
}

// Keeps the order of the targets, so comparing the names checks the sorting as well as the choice.
QStringList names(const QList<ShowTarget>& targets) {
    QStringList names;
    for (const ShowTarget& target : targets)
        names.append(target.device.alias);
    return names;
}

// This computer and one peer are both Linux, so the cases can show that a peer is not left out for
// being of the program's own kind.
const Device own = device(u"Self"_s, DeviceType::Linux, u"10.0.0.9"_s);
const Device linuxPeer = device(u"Tux"_s, DeviceType::Linux, u"10.0.0.2"_s);
const Device mac = device(u"Mac"_s, DeviceType::Mac, u"10.0.0.3"_s);
const Device phone = device(u"Phone"_s, DeviceType::Android, u"10.0.0.4"_s);
const Device tablet = device(u"Tablet"_s, DeviceType::Ios, u"10.0.0.5"_s);
const Device box = device(u"Box"_s, DeviceType::Unknown, u"10.0.0.6"_s);

// Which devices each part of the list holds, for the filters and the favourites.
TEST(ShowTargets, theFiltersAndFavouritesSplitTheDevicesAndFavouritesComeFirstInTheirOrder) {
    // In each case the visible and hidden names together make up all five devices, so a device
    // that is lost or listed twice fails the comparison.
    struct Case {
        const char* name;
        FavoriteList favorites;
        SettingsState settings;
        QStringList visible;
        QStringList hidden;
    };
    const NearbyDevicesState found = nearby({linuxPeer, mac, phone, tablet, box});
    // A type is hidden by the bit 1 << type, so hiding Mac gives 64 | 4 = 68. In that case Phone
    // goes too, though its type is allowed, because its favourite hides itself. In the duplicate
    // case the first Phone entry would hide it, but the last one counts, so Phone is visible and
    // stands after Mac.
    const std::vector<Case> cases{
        // Every kind is listed, this program's own (linux) too, in the registry's order.
        {"no favourites", {}, settings(), {"Tux", "Mac", "Phone", "Tablet", "Box"}, {}},
        // The user's order, then the others in the registry's order.
        {"favourites first",
         {favoriteOf(tablet), favoriteOf(linuxPeer)},
         settings(),
         {"Tablet", "Tux", "Mac", "Phone", "Box"},
         {}},
        // A hidden type hides a favourite that does not hide itself; a favourite hides itself.
        {"type filter over a favourite",
         {favoriteOf(mac), favoriteOf(phone, true, true)},
         settings(64 | (1 << int(DeviceType::Mac))),
         {"Tux", "Tablet", "Box"},
         {"Mac", "Phone"}},
        // Linux has its own bit, 16.
        {"linux filtered", {}, settings(64 | 16), {"Mac", "Phone", "Tablet", "Box"}, {"Tux"}},
        // "Hide unpaired" hides only the strangers; a favourite that is not yet paired is no stranger.
        {"hide unpaired",
         {favoriteOf(box, false)},
         settings(64, true),
         {"Box"},
         {"Tux", "Mac", "Phone", "Tablet"}},
        // A later duplicate of a fingerprint wins: its place and its choice.
        {"duplicate favourite",
         {favoriteOf(phone, true, true), favoriteOf(mac), favoriteOf(phone)},
         settings(),
         {"Mac", "Phone", "Tux", "Tablet", "Box"},
         {}},
    };
    for (const Case& c : cases) {
        // The last argument is the earlier tile count, which matters to the placeholder and not to
        // the lists compared here.
        const ShowTargets targets = ShowTargets::derive(found, c.favorites, c.settings, own, 0);
        EXPECT_EQ(names(targets.visible), c.visible) << c.name;
        EXPECT_EQ(names(targets.hidden), c.hidden) << c.name;
    }
}

TEST(ShowTargets, thisComputerCarriesThePortSettingAndBitSixHidesIt) {
    // The device passed in has port 41287, yet the result carries 50123 from the settings; the
    // alias still comes from the device. With bit six set only the Mac counts as a tile, and with
    // no bits set this computer makes it two.
    const ShowTargets hidden = ShowTargets::derive(nearby({mac}), {}, settings(64), own, 0);
    EXPECT_TRUE(hidden.thisHidden);
    EXPECT_EQ(hidden.thisComputer.port, 50123);
    EXPECT_EQ(hidden.thisComputer.alias, u"Self"_s);
    EXPECT_EQ(hidden.visibleTileCount(), 1);

    const ShowTargets shown = ShowTargets::derive(nearby({mac}), {}, settings(0), own, 0);
    EXPECT_FALSE(shown.thisHidden);
    EXPECT_EQ(shown.visibleTileCount(), 2);
}

TEST(ShowTargets, thePlaceholderShowsWhileScanningOrWhenNothingIsVisibleAndAnimatesOnceTilesWereShown) {
    struct Case {
        QList<Device> devices;
        bool scanning;
        int hideDeviceTypes;
        // The number of tiles shown before, handed in by the caller because the derivation itself
        // remembers nothing between calls.
        int lastTileCount;
        bool showPlaceholder;
        bool animatePlaceholder;
    };
    // The placeholder shows when a scan runs or no tile is visible. It animates only if there were
    // tiles before and there are tiles now: in the last case one tile was there, but 64 hides this
    // computer and 4 hides the Mac, so none is left and the placeholder appears without animation.
    const std::vector<Case> cases{
        // The default: no devices and this computer hidden: the placeholder, still or scanning.
        {{}, false, 64, 0, true, false},
        {{}, true, 64, 0, true, false},
        // A tile is shown: the placeholder only while a scan runs, animated once tiles were there.
        {{mac}, true, 64, 1, true, true},
        {{mac}, false, 64, 1, false, true},
        // The first tile while no scan runs: the placeholder goes at once.
        {{mac}, false, 64, 0, false, false},
        // Only this computer shown.
        {{}, false, 0, 1, false, true},
        // Everything filtered away.
        {{mac}, false, 64 | 4, 1, true, false},
    };
    for (const Case& c : cases) {
        const ShowTargets targets = ShowTargets::derive(nearby(c.devices, c.scanning), {},
                                                        settings(c.hideDeviceTypes), own, c.lastTileCount);
        EXPECT_EQ(targets.showPlaceholder, c.showPlaceholder)
            << c.devices.size() << " devices, scanning " << c.scanning << ", bits " << c.hideDeviceTypes;
        EXPECT_EQ(targets.animatePlaceholder, c.animatePlaceholder)
            << c.devices.size() << " devices, last " << c.lastTileCount << ", bits " << c.hideDeviceTypes;
    }
}

TEST(ShowTapAction, unpairedDevicesPairOnlyAndAShowNeedsPhotos) {
    // A device without a favourite and a favourite without a pair id are both unpaired. The same
    // Mac is used throughout, so only the pairing can make the difference.
    const ShowTarget stranger{mac, std::nullopt};
    const ShowTarget unpairedFavorite{mac, favoriteOf(mac, false)};
    FavoriteDevice refusing = favoriteOf(mac);
    refusing.allowStartShow = false;
    refusing.allowControlShow = false;
    const ShowTarget paired{mac, refusing};
    struct Case {
        // Null stands for this computer. The others point to the locals above, which must outlive
        // the table.
        const ShowTarget* target;
        bool empty;
        ShowTapAction action;
    };
    // Pairing is decided before the photos are looked at: an unpaired device with an empty
    // selection leads to Pair, not to AskForPhotos. This computer needs no pairing, so only the
    // selection matters there.
    const std::vector<Case> cases{
        {&stranger, true, ShowTapAction::Pair},
        {&stranger, false, ShowTapAction::Pair},
        {&unpairedFavorite, false, ShowTapAction::Pair},
        {&paired, true, ShowTapAction::AskForPhotos},
        // What this computer lets the device do is no matter for a show there.
        {&paired, false, ShowTapAction::StartOutgoing},
        {nullptr, true, ShowTapAction::AskForPhotos},
        {nullptr, false, ShowTapAction::StartLocal},
    };
    for (const Case& c : cases)
        EXPECT_EQ(showTapActionFor(c.target, c.empty), c.action)
            << (c.target ? c.target->device.alias.toStdString() : "this computer") << ", empty " << c.empty;
}

TEST(DeviceTileRow, theTitleIsTheFavouritesNameMarkedWhileNotPairedAndTheChipsTellModelAndAddress) {
    // The names are taken in the order edited alias, stored alias, alias of the device. "Kitchen"
    // therefore wins over "Stored", and "Stored" over "Mac". The markup in the model must come
    // through unchanged, as the row hands it on as plain data.
    Device withModel = mac;
    withModel.deviceModel = u"MacBook <b>Air</b>"_s;
    FavoriteDevice renamed = favoriteOf(withModel);
    renamed.alias = u"Stored"_s;
    renamed.editedAlias = u"Kitchen"_s;
    FavoriteDevice storedName = favoriteOf(mac, false);
    storedName.alias = u"Stored"_s;

    const DeviceTileRow edited = DeviceTileRow::forTarget({withModel, renamed});
    EXPECT_EQ(edited.title, u"Kitchen"_s);
    EXPECT_EQ(edited.modelChip, u"MacBook <b>Air</b>"_s);
    EXPECT_EQ(edited.addressChip, u"10.0.0.3"_s);
    EXPECT_EQ(edited.key, u"10.0.0.3"_s);
    EXPECT_TRUE(edited.paired);
    EXPECT_EQ(DeviceTileRow::forTarget({mac, storedName}).title, u"Stored *"_s);
    // Without a favourite the title is the device's own alias with the mark, and without a model
    // the chip falls back to the name of the type.
    const DeviceTileRow stranger = DeviceTileRow::forTarget({linuxPeer, std::nullopt});
    EXPECT_EQ(stranger.title, u"Tux *"_s);
    EXPECT_EQ(stranger.modelChip, u"Linux"_s);
    EXPECT_FALSE(stranger.paired);

    // This computer counts as paired, so its title has no mark, and its chip shows the alias in
    // place of an address.
    const DeviceTileRow self = DeviceTileRow::forThisComputer(own);
    EXPECT_EQ(self.title, u"This Device"_s);
    EXPECT_EQ(self.addressChip, u"Self"_s);
    EXPECT_TRUE(self.paired);
    EXPECT_TRUE(self.thisComputer);
}

TEST(DeviceTypeFilter, theMenuOffersLinuxAfterWindowsAndATapFlipsOneBitOnly) {
    QStringList labels;
    QList<bool> shown;
    QList<bool> dividers;
    // The bits 16, 32 and 64 hide Linux, unknown devices and this computer. Unknown devices have
    // no row, so of the six rows only the last two are off.
    for (const DeviceTypeFilterRow& row : DeviceTypeFilter::rows(64 | 16 | 32)) {
        labels.append(row.label);
        shown.append(row.shown);
        dividers.append(row.dividerBefore);
    }
    EXPECT_EQ(labels,
              (QStringList{u"Android"_s, u"iOS"_s, u"Mac"_s, u"Windows"_s, u"Linux"_s, u"This Device"_s}));
    EXPECT_EQ(shown, (QList<bool>{true, true, true, true, false, false}));
    EXPECT_EQ(dividers, (QList<bool>{false, false, false, false, false, true}));

    // From the default, This Device on: nothing hidden any more.
    EXPECT_EQ(DeviceTypeFilter::toggled(64, DeviceType::ThisDevice), QList<DeviceType>{});
    // The result lists the types that are hidden after the tap, in the order of their bits: 64
    // with 16 flipped is 80, which is Linux and then this computer.
    EXPECT_EQ(DeviceTypeFilter::toggled(64, DeviceType::Linux),
              (QList<DeviceType>{DeviceType::Linux, DeviceType::ThisDevice}));
    // An unknown device's bit, set by hand, stays.
    EXPECT_EQ(DeviceTypeFilter::toggled(32 | 1, DeviceType::Android), QList<DeviceType>{DeviceType::Unknown});
}

} // namespace
