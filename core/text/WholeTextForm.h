#pragma once

#include <QRegularExpression>
#include <QString>

// A pattern that a text must fill from its first character to its last. A pattern written as "^...$"
// also accepts a text that ends in a line feed, since `$` matches before a final one; what checks a
// peer's id or token uses this instead, so that nothing past the form gets in.
class WholeTextForm {
public:
    // `pattern` without anchors, e.g. "[a-f0-9]{32}".
    explicit WholeTextForm(const QString& pattern);

    bool matches(const QString& text) const;

private:
    QRegularExpression form_;
};
