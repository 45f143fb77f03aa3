#pragma once

#include "ui/kit/KeyedListModel.h"
#include "ui/recent/RecentAlbumRow.h"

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

    explicit RecentAlbumsModel(QObject* parent = nullptr);
};
