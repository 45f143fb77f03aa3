#pragma once

// First, so that moc has read a Qt header before the coroutine headers (it cannot parse them otherwise).
#include <QObject>

#include "core/async/SerialChain.h"
#include "core/logging/Logger.h"
#include "core/state/StateNotifier.h"
#include "network/favorites/FavoriteAction.h"
#include "network/favorites/FavoriteList.h"

#include <QStringList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class PersistenceService;

// Owns the favourites, stored as one JSON text per favourite under the preference key "devices".
// Actions run one after another, each computing its list from the latest state; each writes the whole
// list and then publishes it, so the stored list always equals the published one. A failing write fails
// the action and keeps the old list.
class FavoriteDevicesNotifier : public StateNotifier<FavoriteList> {
    Q_OBJECT
public:
    explicit FavoriteDevicesNotifier(std::shared_ptr<PersistenceService> persistence);

    QCoro::Task<> dispatch(FavoriteAction action);

    std::optional<FavoriteDevice> findByFingerprint(const QString& fingerprint) const;
    std::optional<FavoriteDevice> findById(const QString& id) const;

    // The stored texts read in order; an entry that cannot be read is skipped with a WARNING (the next
    // write then drops it).
    static FavoriteList decode(const QStringList& stored);
    static QStringList encode(const FavoriteList& favorites);

private:
    QCoro::Task<> apply(FavoriteAction action);

    std::shared_ptr<PersistenceService> persistence_;
    SerialChain chain_;
};
