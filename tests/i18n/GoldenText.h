#pragma once

#include "i18n/TextCatalog.h"

#include <QString>
#include <string>
#include <vector>

// One key read through its typed accessor, beside its English text.
struct GoldenText {
    std::string key;
    QString actual;
    QString english;
};

// Every key of `t`, read through its accessor, beside the English text written out by hand from the wording
// tables rather than taken from en.json, so that a slip in either shows up. Parameterised texts are called
// with the name "N", the version "V" and the numbers shown; counted texts with 1 and with 2 (or the counts
// shown), their results joined by "|".
std::vector<GoldenText> goldenTexts(const TextCatalog& t);
