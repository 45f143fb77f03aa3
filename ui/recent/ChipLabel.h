#pragma once

#include <QString>

// A filter chip's label: one longer than 32 characters is cut to its first 29 and "...". Characters are
// what a reader sees as one (grapheme clusters), so that no cut splits an emoji or a letter from its
// accents.
QString chipLabel(const QString& name);
