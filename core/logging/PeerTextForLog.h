#pragma once

#include <QString>

// How much of one text a peer chose (an alias, a service name) a line of the ordinary log carries.
inline constexpr qsizetype peerTextLogChars = 120;
// How much of a whole line that holds such a text among the program's own words (an in-app network log
// entry, a handler's error): those words, an address and two fingerprints fit.
inline constexpr qsizetype peerLineLogChars = 240;

// A text that a peer sent, or that holds what a peer sent, made fit for the ordinary log output: one line,
// with line breaks and other control characters written as escapes, and cut to `maxChars` characters
// ending in "..." when it is longer. Only the ordinary log gets this form; the in-app network log, the
// registry and the stored favourites keep the text as it came.
QString peerTextForLog(const QString& text, qsizetype maxChars = peerTextLogChars);
