#pragma once

#include <QMarginsF>
#include <QObject>

// The centred content column of at most 500 logical pixels: its width and the horizontal padding that
// centres it in the available width.
struct ContentInsets {
    Q_GADGET
    Q_PROPERTY(double width MEMBER width CONSTANT)
    Q_PROPERTY(double left MEMBER left CONSTANT)
    Q_PROPERTY(double right MEMBER right CONSTANT)

public:
    static constexpr double maxColumnWidth = 500;

    double width = maxColumnWidth;
    double left = 0;
    double right = 0;

    bool operator==(const ContentInsets&) const = default;

    // The column for `available` width less the insets' left and right. An unbounded or undefined width
    // (infinite, NaN) gives the full column with the insets as they are.
    static ContentInsets forWidth(double available, QMarginsF insets = {});

    // Edge insets around the column: each side at least `minSide`, plus `extra`.
    QMarginsF padding(double extra = 0, double minSide = 0, double top = 0, double bottom = 0) const;
};
