/*
 * Anchors the pattern once, at construction; an invalid pattern matches no text.
 */
#include "core/text/WholeTextForm.h"

WholeTextForm::WholeTextForm(const QString& pattern)
    : form_(QRegularExpression::anchoredPattern(pattern)) {}

bool WholeTextForm::matches(const QString& text) const {
    return form_.match(text).hasMatch();
}
