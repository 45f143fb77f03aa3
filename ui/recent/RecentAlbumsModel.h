#pragma once

#include "ui/kit/KeyedListModel.h"

#include <QString>
#include <QStringList>

// One card of the recent tab's grid, ready to draw.
struct RecentAlbumRow {
    QString albumId;
    QString title;
    // The devices (while no filter is chosen) and the last use, joined by " • ".
    QString detail;
    int photoCount = 0;
    // As text: a use count read from the file may exceed what a view's integer holds.
    QString useCount;
    QString photoCountTip;
    QString useCountTip;
    bool pinned = false;
    bool selected = false;
    // Being opened: dimmed, with a spinner, and deaf to taps.
    bool busy = false;
    // The photos that cannot be shown any more; -1 while they are counted (or the count failed).
    int unavailableCount = -1;
    // Whether the collage's photos are known (after a failed check: known to be none).
    bool previewReady = false;
    // The keys of the first available photos, at most 4, for the collage.
    QStringList previewKeys;

    bool operator==(const RecentAlbumRow&) const = default;
};

// The recent tab's cards, keyed by album id, in the order the tab shows them.
class RecentAlbumsModel : public KeyedListModel<RecentAlbumRow> {
public:
    enum Role {
        AlbumIdRole = Qt::UserRole + 1,
        TitleRole,
        DetailRole,
        PhotoCountRole,
        UseCountRole,
        PhotoCountTipRole,
        UseCountTipRole,
        PinnedRole,
        SelectedRole,
        BusyRole,
        UnavailableCountRole,
        PreviewReadyRole,
        PreviewKeysRole,
    };

    explicit RecentAlbumsModel(QObject* parent = nullptr)
        : KeyedListModel(
              &RecentAlbumRow::albumId,
              {
                  field<&RecentAlbumRow::albumId>(AlbumIdRole, "albumId"),
                  field<&RecentAlbumRow::title>(TitleRole, "title"),
                  field<&RecentAlbumRow::detail>(DetailRole, "detail"),
                  field<&RecentAlbumRow::photoCount>(PhotoCountRole, "photoCount"),
                  field<&RecentAlbumRow::useCount>(UseCountRole, "useCount"),
                  field<&RecentAlbumRow::photoCountTip>(PhotoCountTipRole, "photoCountTip"),
                  field<&RecentAlbumRow::useCountTip>(UseCountTipRole, "useCountTip"),
                  field<&RecentAlbumRow::pinned>(PinnedRole, "pinned"),
                  field<&RecentAlbumRow::selected>(SelectedRole, "selected"),
                  field<&RecentAlbumRow::busy>(BusyRole, "busy"),
                  field<&RecentAlbumRow::unavailableCount>(UnavailableCountRole, "unavailableCount"),
                  field<&RecentAlbumRow::previewReady>(PreviewReadyRole, "previewReady"),
                  field<&RecentAlbumRow::previewKeys>(PreviewKeysRole, "previewKeys"),
              },
              parent) {}
};
