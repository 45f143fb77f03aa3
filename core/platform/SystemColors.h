#pragma once

#include <QtGlobal>
#include <optional>

// The light colour scheme derived from the operating system's colours; only its primary is used, as the
// seed of the theme.
struct SystemColors {
    quint32 primary = 0;

    bool operator==(const SystemColors&) const = default;
};
