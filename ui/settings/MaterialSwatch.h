#pragma once

#include <QColor>
#include <QList>
#include <QString>

class TextCatalog;

// One swatch of the Material colour palette: its name, its main shade (500 for the primary swatches,
// A200 for the accent ones) and all its shades from light to dark. `hue` is the position of its colour's
// name among the catalog's swatch names; an accent swatch shares it with its primary swatch.
struct MaterialSwatch {
    QString name;
    QRgb main = 0;
    QList<QRgb> shades;
    int hue = 0;
    bool accent = false;

    bool operator==(const MaterialSwatch&) const = default;
};

// The 19 primary swatches with their shades 50 to 900, then the 16 accent swatches with A100 to A700.
const QList<MaterialSwatch>& materialSwatches();

// The swatch's name as the user reads it: its colour's name, for an accent swatch followed by "accent".
QString materialSwatchLabel(const MaterialSwatch& swatch, const TextCatalog& texts);
