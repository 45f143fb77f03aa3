#pragma once

#include "core/settings/PreferenceStore.h"

#include <QColor>
#include <QString>
#include <optional>

// A 32-bit ARGB colour that may be absent, stored as its integer (alpha in bits 24-31, then red, green,
// blue); nothing removes the key.
struct ColorRule {
    using Value = std::optional<QRgb>;

    Value whenAbsent() const { return std::nullopt; }
    Value read(const PreferenceStore& store, const QString& key) const {
        const std::optional<qint64> stored = store.readInt(key);
        if (!stored)
            return std::nullopt;
        return static_cast<QRgb>(static_cast<quint64>(*stored) & 0xFFFFFFFFu);
    }
    Value limit(Value value) const { return value; }
    std::optional<PreferenceValue> stored(Value value) const {
        if (!value)
            return std::nullopt;
        return qint64(*value);
    }
    QString text(Value value) const {
        return value ? QStringLiteral("Color(0x%1)").arg(*value, 8, 16, QLatin1Char('0'))
                     : QStringLiteral("null");
    }
};
