#pragma once

#include "network/pairing/PairingOutcome.h"

#include <QString>

// How the user is told what became of a pairing: the snack bar's text in the current language, and
// whether it is the error snack bar.
struct PairingOutcomeText {
    QString message;
    bool error = false;

    bool operator==(const PairingOutcomeText&) const = default;

    static PairingOutcomeText of(const PairingOutcome& outcome);
};
