#pragma once

#include <optional>
#include <type_traits>
#include <utility>

// One optional field of a copy-with: left out it keeps the field, a value sets it, and an explicit
// nothing (std::nullopt, or an empty std::optional) clears it.
template <class T> class OptionalFieldUpdate {
public:
    OptionalFieldUpdate() = default;
    OptionalFieldUpdate(std::nullopt_t)
        : change_(std::optional<T>()) {}
    OptionalFieldUpdate(std::optional<T> value)
        : change_(std::move(value)) {}
    // An enable_if rather than a requires-clause: moc reads this header and cannot parse the latter.
    template <class U, std::enable_if_t<std::is_convertible_v<U, T>, bool> = true>
    OptionalFieldUpdate(U value)
        : change_(std::optional<T>(T(std::move(value)))) {}

    std::optional<T> applyTo(const std::optional<T>& current) const { return change_ ? *change_ : current; }

private:
    std::optional<std::optional<T>> change_;
};
