#pragma once

#include "ui/kit/DialogHost.h"

#include <QString>

// The dialog in which the user names this computer, starting from `current`: at most as long as a name
// that a display still accepts from the source of a show.
DialogHost::TextInputRequest deviceNameInputRequest(const QString& current);
