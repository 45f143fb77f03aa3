#pragma once

#include "core/json/MicrosTimestamp.h"
#include "gallery/library/GalleryItem.h"
#include "gallery/library/RecentAlbumTarget.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// A selection that was shown, with the devices it was shown on (never none, newest use first).
struct RecentAlbum {
    // A random version-4 UUID in its 36-character form.
    QString id;
    QList<GalleryItem> orderedItems;
    QString selectionHash;
    QString generatedTitle;
    // A title the user gave.
    std::optional<QString> customTitle;
    MicrosTimestamp createdAt;
    bool pinned = false;
    QList<RecentAlbumTarget> targets;

    bool operator==(const RecentAlbum&) const = default;

    // The custom title without surrounding white space when that is not empty, else the generated one.
    QString shownTitle() const;
    // The latest use among the targets (the earlier target on equal times); the epoch without targets.
    MicrosTimestamp lastUsedAt() const;
    std::int64_t totalUseCount() const;
    // The first target of that fingerprint; an absent fingerprint finds the target of this computer.
    std::optional<RecentAlbumTarget> findTarget(const std::optional<QString>& fingerprint) const;

    // Other items, with the selection hash computed from them.
    RecentAlbum withItems(QList<GalleryItem> items) const;
    RecentAlbum withGeneratedTitle(QString title) const;
    RecentAlbum withCustomTitle(std::optional<QString> title) const;
    RecentAlbum withPinned(bool flag) const;
    RecentAlbum withTargets(QList<RecentAlbumTarget> newTargets) const;

    // Keys in the order id, orderedItems, selectionHash, generatedTitle, customTitle (left out when
    // absent), createdAt, pinned, targets.
    void write(JsonTextWriter& out) const;
    // The stored hash is taken as it stands. Throws JsonFormatError when a required field is missing or
    // of the wrong type, createdAt does not parse, or targets is empty ("Recent album has no targets").
    static RecentAlbum read(JsonTextReader& in);
};

// Its members may be moved in memory as they are, so lists of it grow and shift by plain copies.
Q_DECLARE_TYPEINFO(RecentAlbum, Q_RELOCATABLE_TYPE);
