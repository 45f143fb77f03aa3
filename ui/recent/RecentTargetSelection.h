#pragma once

#include <QString>
#include <optional>

// The recent tab's filter as it was last stored: the chip's index among the target entries, how many
// entries there were then, and the chosen device's fingerprint (absent with no filter, and for this
// computer).
struct RecentTargetSelection {
    int index = -1;
    int count = 0;
    std::optional<QString> fingerprint;

    bool operator==(const RecentTargetSelection&) const = default;
};
