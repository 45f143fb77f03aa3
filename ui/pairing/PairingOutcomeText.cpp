/*
 * Maps the kind of a pairing outcome to a message that names the peer and to the flag that picks
 * the error snack bar. Sent, Paired and WaitingForApproval count as information; the other kinds
 * count as errors.
 */
#include "ui/pairing/PairingOutcomeText.h"

#include "i18n/CurrentTexts.h"

PairingOutcomeText PairingOutcomeText::of(const PairingOutcome& outcome) {
    const TextCatalog texts = currentTexts();
    const QString& name = outcome.peerName;
    switch (outcome.kind) {
    case PairingOutcome::Kind::Sent:
        return {texts.pairing().sent(name), false};
    case PairingOutcome::Kind::Paired:
        return {texts.pairing().pairedWith(name), false};
    case PairingOutcome::Kind::Declined:
        return {texts.pairing().declined(name), true};
    case PairingOutcome::Kind::Busy:
        return {texts.pairing().busy(name), true};
    case PairingOutcome::Kind::WaitingForApproval:
        return {texts.pairing().waiting(name), false};
    case PairingOutcome::Kind::NotPaired:
        return {texts.pairing().failed(name), true};
    case PairingOutcome::Kind::Offline:
        return {texts.show().deviceOffline(name), true};
    case PairingOutcome::Kind::HttpError:
        return {texts.pairing().errorCode(name, outcome.status), true};
    // Breaks to the return below, which also catches a kind that no case lists, so every outcome
    // gets a text.
    case PairingOutcome::Kind::InvalidResponse:
        break;
    }
    return {texts.pairing().invalidResponse(name), true};
}
