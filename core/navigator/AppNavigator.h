#pragma once

#include "core/navigator/NavigatorView.h"

#include <memory>

// The program's navigator as code outside the pages sees it. It is mounted while the root view has
// attached its view; until then (and in tests without one) nothing is shown and no question is asked.
class AppNavigator {
public:
    // The view must outlive its attachment; attach(nullptr) detaches it.
    void attach(NavigatorView* view) { view_ = view; }
    bool isMounted() const { return view_ != nullptr; }

    // Nothing while not mounted.
    void showErrorSnackBar(const QString& message) const;
    void showInfoSnackBar(const QString& message) const;
    // False while not mounted.
    QCoro::Task<bool> confirm(QString title, QString message) const;

private:
    NavigatorView* view_ = nullptr;
};
