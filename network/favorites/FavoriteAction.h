#pragma once

#include "network/favorites/FavoriteList.h"

#include <QString>
#include <optional>
#include <variant>

// The favourites' changes: each makes the next list from the current one, or none when nothing is to be
// written.

// Replaces the favourite with the same fingerprint in its place, or appends the new one.
struct UpsertFavoriteAction {
    FavoriteDevice favorite;

    std::optional<FavoriteList> apply(const FavoriteList& current) const {
        FavoriteList next = current;
        for (FavoriteDevice& entry : next) {
            if (entry.fingerprint == favorite.fingerprint) {
                entry = favorite;
                return next;
            }
        }
        next.append(favorite);
        return next;
    }
};

// Refreshes the stored alias and endpoint of a favourite that was just reached; none when nothing
// changes (no such favourite, or the same values), so that nothing is written.
struct UpdateFavoriteEndpointAction {
    QString fingerprint;
    QString alias;
    QString ip;
    int port = 0;

    std::optional<FavoriteList> apply(const FavoriteList& current) const {
        for (qsizetype index = 0; index < current.size(); ++index) {
            const FavoriteDevice& entry = current[index];
            if (entry.fingerprint != fingerprint)
                continue;
            if (entry.alias == alias && entry.ip == ip && entry.port == port)
                return std::nullopt;
            FavoriteList next = current;
            next[index] = entry.withEndpoint(alias, ip, port);
            return next;
        }
        return std::nullopt;
    }
};

// Sets what the user edits of a favourite (its own name for it, its permissions, whether it is hidden)
// on the favourite with the fingerprint as the list holds it now, so that what changed while the user
// edited (an endpoint refreshed by a hello, a new id and pair id from pairing again) stays. None when no
// favourite has the fingerprint (an edit does not bring back a favourite deleted meanwhile), and when the
// edit changes nothing.
struct EditFavoriteAction {
    QString fingerprint;
    std::optional<QString> editedAlias;
    bool allowStartShow = true;
    bool allowControlShow = true;
    bool hideDevice = false;

    // The four edited fields of `edited`, for the favourite with its fingerprint.
    static EditFavoriteAction of(const FavoriteDevice& edited) {
        return {edited.fingerprint, edited.editedAlias, edited.allowStartShow, edited.allowControlShow,
                edited.hideDevice};
    }

    std::optional<FavoriteList> apply(const FavoriteList& current) const {
        for (qsizetype index = 0; index < current.size(); ++index) {
            const FavoriteDevice& entry = current[index];
            if (entry.fingerprint != fingerprint)
                continue;
            const FavoriteDevice edited = entry.withEditedAlias(editedAlias)
                                              .withPermissions(allowStartShow, allowControlShow)
                                              .withHideDevice(hideDevice);
            if (edited == entry)
                return std::nullopt;
            FavoriteList next = current;
            next[index] = edited;
            return next;
        }
        return std::nullopt;
    }
};

// Removes every favourite with the fingerprint.
struct RemoveFavoriteAction {
    QString fingerprint;

    std::optional<FavoriteList> apply(const FavoriteList& current) const {
        FavoriteList next = current;
        next.removeIf([this](const FavoriteDevice& entry) { return entry.fingerprint == fingerprint; });
        return next;
    }
};

// Moves the favourite at `oldIndex` to exactly `newIndex`; the others keep their order. The list a page
// shows may be older than the state, so indexes outside the list change nothing.
struct MoveFavoriteAction {
    int oldIndex = 0;
    int newIndex = 0;

    std::optional<FavoriteList> apply(const FavoriteList& current) const {
        const auto size = static_cast<int>(current.size());
        if (oldIndex < 0 || oldIndex >= size || newIndex < 0 || newIndex >= size)
            return std::nullopt;
        FavoriteList next = current;
        next.move(oldIndex, newIndex);
        return next;
    }
};

// The only ways the favourites change.
using FavoriteAction = std::variant<UpsertFavoriteAction, UpdateFavoriteEndpointAction, EditFavoriteAction,
                                    RemoveFavoriteAction, MoveFavoriteAction>;
