#pragma once

#include "network/mdns/DnsSdService.h"

#include <QString>

typedef struct AvahiStringList AvahiStringList;

// Avahi's text for one of its error codes.
QString avahiErrorText(int avahiError);

// A received TXT record as attributes, in the record's own order.
TxtAttributes txtAttributesFrom(AvahiStringList* txt);
