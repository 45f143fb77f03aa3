#pragma once

#include <QString>

// The rules of the text input dialog's field, kept apart from the view so that they can be tested.
class TextInputFilter {
public:
    // A field's text after an edit, with where the cursor goes.
    struct Edit {
        QString text;
        int cursor = 0;
        bool operator==(const Edit&) const = default;
    };

    // Drops every character but the digits 0 to 9, typed or pasted, and keeps the cursor after the same
    // digits it followed.
    static Edit digitsOnly(const QString& text, int cursor);
    // What the dialog answers for the field's text: trimmed of white space at both ends.
    static QString answerOf(const QString& text) { return text.trimmed(); }
};
