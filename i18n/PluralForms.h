#pragma once

#include <QString>
#include <optional>

// The built forms of one counted text for one count; a form the locale does not supply is absent.
struct PluralForms {
    std::optional<QString> zero;
    std::optional<QString> one;
    std::optional<QString> two;
    std::optional<QString> few;
    std::optional<QString> many;
    std::optional<QString> other;

    bool operator==(const PluralForms&) const = default;
};
