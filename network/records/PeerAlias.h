#pragma once

#include <QString>

// The most characters of a peer's alias that are kept.
inline constexpr int maxPeerAliasLength = 100;

// A peer's alias as it is kept and shown: one line of at most `maxPeerAliasLength` characters. Each run
// of control characters (line breaks, tabs, escapes) and line or paragraph separators becomes one space,
// and a longer alias is cut, never inside a surrogate pair. A peer chooses its own name, so a long one is
// shortened rather than refused, which would hide the device.
QString singleLinePeerAlias(const QString& alias);
