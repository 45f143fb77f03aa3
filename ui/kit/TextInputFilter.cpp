/*
 * Filters a field's text down to ASCII digits and moves the cursor to match.
 */
#include "ui/kit/TextInputFilter.h"

namespace {

bool isAsciiDigit(QChar c) {
    // QChar::isDigit would also accept the digits of other scripts.
    return c >= u'0' && c <= u'9';
}

} // namespace

TextInputFilter::Edit TextInputFilter::digitsOnly(const QString& text, int cursor) {
    Edit edit;
    edit.text.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isAsciiDigit(text[i]))
            edit.text.append(text[i]);
        // With "a1b2" and cursor 3, one digit has been kept by then, so the cursor becomes 1 in
        // "12".
        if (i + 1 == cursor)
            edit.cursor = int(edit.text.size());
    }
    if (cursor >= text.size())
        edit.cursor = int(edit.text.size());
    return edit;
}
