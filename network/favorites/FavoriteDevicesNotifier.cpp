/*
 * Keeps the list of favourites in memory in step with the stored texts. The constructor decodes
 * what is stored; after that a change enters through dispatch, waits its turn in the serial chain,
 * computes the next list, is saved and is then published. The find methods read the published
 * list, so they do not see an action that is still queued or being written.
 */
#include "network/favorites/FavoriteDevicesNotifier.h"

#include "core/settings/PersistenceService.h"

namespace {

const Logger& favoritesLogger() {
    static const Logger logger(QStringLiteral("NearbyDevices"));
    return logger;
}

} // namespace

// The base class is initialised before the members, so the service is read here before the next
// line moves the pointer away.
FavoriteDevicesNotifier::FavoriteDevicesNotifier(std::shared_ptr<PersistenceService> persistence)
    : StateNotifier(decode(persistence->getFavoriteDevices()))
    , persistence_(std::move(persistence)) {}

FavoriteList FavoriteDevicesNotifier::decode(const QStringList& stored) {
    FavoriteList favorites;
    for (qsizetype index = 0; index < stored.size(); ++index) {
        // The try sits inside the loop so that one bad text costs one favourite and not the whole
        // list.
        try {
            favorites.append(FavoriteDevice::fromJson(parseJson(stored[index].toUtf8())));
        } catch (const std::exception& error) {
            favoritesLogger().warning(
                QStringLiteral("Skipped stored favourite %1: it cannot be read").arg(index),
                QString::fromUtf8(error.what()));
        }
    }
    return favorites;
}

QStringList FavoriteDevicesNotifier::encode(const FavoriteList& favorites) {
    QStringList texts;
    texts.reserve(favorites.size());
    for (const FavoriteDevice& favorite : favorites)
        texts.append(QString::fromUtf8(writeJson(favorite.toJson())));
    return texts;
}

// The action is captured by value because its turn may come after this call has returned.
QCoro::Task<> FavoriteDevicesNotifier::dispatch(FavoriteAction action) {
    return chain_.run([this, action] { return apply(action); });
}

QCoro::Task<> FavoriteDevicesNotifier::apply(FavoriteAction action) {
    // Read when the action's turn comes, not when it was dispatched, so it builds on the result of
    // the action before it.
    const FavoriteList current = state();
    std::optional<FavoriteList> next =
        std::visit([&](const auto& step) { return step.apply(current); }, action);
    if (!next)
        co_return;
    // Saving comes first: if it throws, setState is not reached and the published list stays as it
    // was.
    co_await persistence_->setFavoriteDevices(encode(*next));
    setState(std::move(*next));
}

std::optional<FavoriteDevice> FavoriteDevicesNotifier::findByFingerprint(const QString& fingerprint) const {
    for (const FavoriteDevice& favorite : state()) {
        if (favorite.fingerprint == fingerprint)
            return favorite;
    }
    return std::nullopt;
}

// Looks for this side's id for the peer; the id the peer gave this device is pairId and does not
// match here.
std::optional<FavoriteDevice> FavoriteDevicesNotifier::findById(const QString& id) const {
    for (const FavoriteDevice& favorite : state()) {
        if (favorite.id == id)
            return favorite;
    }
    return std::nullopt;
}
