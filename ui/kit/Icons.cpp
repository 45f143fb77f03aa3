/*
 * Supplies the two halves of a drawn icon: the family name of the icon font and the one-character
 * text to draw in it. Both the font and the name table are set up on first use and then kept for
 * the rest of the run, so later calls only read them. A view needs both halves together, because
 * the code points lie in Unicode's private use area and mean nothing in an ordinary text font.
 */
#include "ui/kit/Icons.h"

#include <QFontDatabase>

QString Icons::fontFamily() {
    // The initialiser runs once, even if several threads make the first call together. Its result
    // is kept whatever it is, so a font that failed to load is not tried again; the first call
    // must come after the GUI application object exists.
    static const QString family = [] {
        const int id =
            QFontDatabase::addApplicationFont(QStringLiteral(":/vistrela/icons/MaterialIcons-Regular.ttf"));
        // A failed load gives the id -1, for which Qt returns no families. The fixed name below
        // then lets Qt look for an installed font of that family, and the caller never receives an
        // empty name.
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("Material Icons") : families.first();
    }();
    return family;
}

QString Icons::glyph(const QString& name) {
    // The iterator from one call is compared with the end from another, which is valid only
    // because table() returns a reference to the same hash each time. Returning the hash by value
    // would leave both iterators dangling.
    const auto found = table().constFind(name);
    // For example, "add" gives a text of the single character U+E145. An unlisted name gives an
    // empty text and no warning, so a misspelt icon simply draws nothing.
    return found == table().cend() ? QString() : QString(QChar(*found));
}

const QHash<QString, char16_t>& Icons::table() {
    // Values are single UTF-16 units, which is why glyph can build its text from one QChar; a code
    // point above 0xFFFF would not fit. QHash keeps one entry per name and the last one listed
    // wins, so a name that occurs twice, such as "more_vert", must be changed in both places. The
    // names are also used outside this table: deviceTypeIconName returns "devices_other" and
    // others, and renaming one here would leave its device type without a picture.
    static const QHash<QString, char16_t> icons{
        {QStringLiteral("add"), 0xe145},
        {QStringLiteral("arrow_back"), 0xe5c4},
        {QStringLiteral("cast"), 0xe307},
        {QStringLiteral("check"), 0xe5ca},
        {QStringLiteral("close"), 0xe5cd},
        {QStringLiteral("computer"), 0xe30a},
        {QStringLiteral("delete"), 0xe872},
        {QStringLiteral("devices"), 0xe1b1},
        {QStringLiteral("edit"), 0xe3c9},
        {QStringLiteral("error"), 0xe000},
        {QStringLiteral("expand_more"), 0xe5cf},
        {QStringLiteral("folder"), 0xe2c7},
        {QStringLiteral("history"), 0xe889},
        {QStringLiteral("image"), 0xe3f4},
        {QStringLiteral("info"), 0xe88e},
        {QStringLiteral("language"), 0xe894},
        {QStringLiteral("link"), 0xe157},
        {QStringLiteral("lock"), 0xe897},
        {QStringLiteral("menu"), 0xe5d2},
        {QStringLiteral("pause"), 0xe034},
        {QStringLiteral("phone_android"), 0xe324},
        {QStringLiteral("photo_library"), 0xe413},
        {QStringLiteral("play_arrow"), 0xe037},
        {QStringLiteral("refresh"), 0xe5d5},
        {QStringLiteral("settings"), 0xe8b8},
        {QStringLiteral("slideshow"), 0xe41b},
        {QStringLiteral("tablet"), 0xe32f},
        {QStringLiteral("translate"), 0xe8e2},
        {QStringLiteral("tune"), 0xe429},
        {QStringLiteral("tv"), 0xe333},
        {QStringLiteral("warning"), 0xe002},
        {QStringLiteral("wifi"), 0xe63e},
        {QStringLiteral("zoom_in"), 0xe8ff},
        {QStringLiteral("zoom_out"), 0xe900},
        {QStringLiteral("broken_image"), 0xe3ad},
        {QStringLiteral("phone_iphone"), 0xe325},
        {QStringLiteral("laptop_mac"), 0xe320},
        {QStringLiteral("desktop_windows"), 0xe30c},
        {QStringLiteral("devices_other"), 0xe337},
        {QStringLiteral("filter_list"), 0xe152},
        {QStringLiteral("grid_view"), 0xe9b0},
        {QStringLiteral("view_list"), 0xe8ef},
        {QStringLiteral("drag_indicator"), 0xe945},
        {QStringLiteral("cancel"), 0xe5c9},
        {QStringLiteral("more_vert"), 0xe5d4},
        {QStringLiteral("more_horiz"), 0xe5d3},
        {QStringLiteral("chevron_left"), 0xe5cb},
        {QStringLiteral("chevron_right"), 0xe5cc},
        {QStringLiteral("schedule"), 0xe8b5},
        {QStringLiteral("clear"), 0xe14c},
        {QStringLiteral("check_box"), 0xe834},
        {QStringLiteral("check_box_outline_blank"), 0xe835},
        {QStringLiteral("timer"), 0xe425},
        {QStringLiteral("animation"), 0xe71c},
        {QStringLiteral("repeat"), 0xe040},
        {QStringLiteral("shuffle"), 0xe043},
        {QStringLiteral("fullscreen"), 0xe5d0},
        {QStringLiteral("save"), 0xe161},
        {QStringLiteral("format_list_numbered"), 0xe242},
        {QStringLiteral("delete_sweep"), 0xe16c},
        {QStringLiteral("badge"), 0xea67},
        {QStringLiteral("lan"), 0xeb2f},
        {QStringLiteral("visibility_off"), 0xe8f5},
        {QStringLiteral("block"), 0xe14b},
        {QStringLiteral("article"), 0xef42},
        {QStringLiteral("brightness_6"), 0xe3ab},
        {QStringLiteral("light_mode"), 0xe518},
        {QStringLiteral("brightness_auto"), 0xe1ab},
        {QStringLiteral("dark_mode"), 0xe51c},
        {QStringLiteral("palette"), 0xe40a},
        {QStringLiteral("power_settings_new"), 0xe8ac},
        {QStringLiteral("move_to_inbox"), 0xe168},
        {QStringLiteral("start"), 0xe089},
        {QStringLiteral("feedback"), 0xe87f},
        {QStringLiteral("home"), 0xe88a},
        {QStringLiteral("content_copy"), 0xe14d},
        {QStringLiteral("description"), 0xe873},
        {QStringLiteral("file_download"), 0xe2c4},
        {QStringLiteral("check_box"), 0xe834},
        {QStringLiteral("check_box_outline_blank"), 0xe835},
        {QStringLiteral("fullscreen_exit"), 0xe5d1},
        {QStringLiteral("skip_previous"), 0xe045},
        {QStringLiteral("skip_next"), 0xe044},
        {QStringLiteral("settings_remote"), 0xe8c7},
        {QStringLiteral("remove"), 0xe15b},
        // The device types, the devices tab's drag handle and the add-device dialog's look-up.
        {QStringLiteral("phone_iphone"), 0xe325},
        {QStringLiteral("laptop_mac"), 0xe320},
        {QStringLiteral("desktop_windows"), 0xe30c},
        {QStringLiteral("devices_other"), 0xe337},
        {QStringLiteral("drag_indicator"), 0xe945},
        {QStringLiteral("search"), 0xe8b6},
        {QStringLiteral("info_outline"), 0xe88f},
        // The recent tab's cards, menus and selection.
        {QStringLiteral("push_pin"), 0xf10d},
        {QStringLiteral("more_vert"), 0xe5d4},
        {QStringLiteral("check_circle"), 0xe86c},
        {QStringLiteral("hide_image"), 0xf022},
        {QStringLiteral("radio_button_unchecked"), 0xe836},
        {QStringLiteral("photo"), 0xe410},
    };
    return icons;
}
