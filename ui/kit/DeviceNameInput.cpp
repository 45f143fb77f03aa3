#include "ui/kit/DeviceNameInput.h"

#include "i18n/CurrentTexts.h"
#include "network/records/PeerAlias.h"

DialogHost::TextInputRequest deviceNameInputRequest(const QString& current) {
    DialogHost::TextInputRequest request;
    request.title = currentTexts().devices().deviceName();
    request.initialText = current;
    // A display refuses a show whose source names itself with more.
    request.maximumLength = maxPeerAliasLength;
    return request;
}
