#pragma once

#include <QColor>
#include <QList>
#include <QString>

// One swatch of the Material colour palette: its name, its main shade (500 for the primary swatches,
// A200 for the accent ones) and all its shades from light to dark.
struct MaterialSwatch {
    QString name;
    QRgb main = 0;
    QList<QRgb> shades;

    bool operator==(const MaterialSwatch&) const = default;
};

// The 19 primary swatches with their shades 50 to 900, then the 16 accent swatches with A100 to A700.
const QList<MaterialSwatch>& materialSwatches();
