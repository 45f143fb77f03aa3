/*
 * Ties each field of a recent album card to a role and to the name views read it by, with albumId
 * as the key that tells cards apart.
 */
#include "ui/recent/RecentAlbumsModel.h"

// Each entry joins three things that must agree: the row's member, its Role value and the name
// string. A new field needs all three to reach a view, and renaming a string means changing the
// views that read it. Reordering the entries keeps the role numbers, since those come from the
// enum.
RecentAlbumsModel::RecentAlbumsModel(QObject* parent)
    : KeyedListModel(&RecentAlbumRow::albumId,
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
