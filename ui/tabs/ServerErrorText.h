#pragma once

#include <QString>

class TextCatalog;

// What the user reads when the server could not listen: the catalog's warning and the port, which the
// user changes in the network settings. The server's own reason (an address in use, in English) goes to
// the log instead.
QString serverErrorText(const TextCatalog& texts, int port);
// The port alone as the notice shows it under its hint: digits as typed in the settings, never grouped.
QString serverPortText(const TextCatalog& texts, int port);
