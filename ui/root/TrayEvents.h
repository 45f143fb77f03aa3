#pragma once

#include "core/window/AppWindowActions.h"
#include "ui/root/AppExit.h"

#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

// A left click on the tray icon toggles the window: hidden when it is in front of the user, else shown
// with a forced quick scan.
QCoro::Task<> onTrayIconClick(std::shared_ptr<AppWindowActions> windowActions);
// A right click opens the tray menu.
QCoro::Task<> onTrayRightClick();
// The menu entry with this key: "open" shows the window with a forced quick scan, "close" quits the
// program; any other key does nothing.
QCoro::Task<> onTrayMenuItemClick(QString key, std::shared_ptr<AppWindowActions> windowActions,
                                  std::shared_ptr<AppExit> appExit);
