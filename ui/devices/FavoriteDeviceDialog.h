#pragma once

#include "network/favorites/FavoriteDevice.h"

#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogHost;

// Opens the favourite dialog on `favorite` and waits for it: the edited copy after "OK", none when the
// dialog was closed any other way. `opened` hears the dialog's id at once, for a caller that may have to
// close it.
QCoro::Task<std::optional<FavoriteDevice>> showFavoriteDeviceDialog(std::shared_ptr<DialogHost> dialogs,
                                                                    FavoriteDevice favorite,
                                                                    std::function<void(int)> opened = {});
