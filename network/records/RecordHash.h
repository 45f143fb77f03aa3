#pragma once

#include <QHashFunctions>
#include <optional>
#include <type_traits>

// Hash of an optional field: absent and present-with-default hash apart.
template <class T> size_t hashOptional(const std::optional<T>& value) noexcept {
    if (!value)
        return 0;
    if constexpr (std::is_enum_v<T>)
        return qHash(static_cast<std::underlying_type_t<T>>(*value), size_t(1));
    else
        return qHash(*value, size_t(1));
}
