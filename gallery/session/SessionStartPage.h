#pragma once

#include <QString>

// The page a show is started from: the start re-checks that it is still shown after every wait, and tells
// the user there why a show did not start.
class SessionStartPage {
public:
    virtual ~SessionStartPage() = default;

    virtual bool isMounted() const = 0;
    virtual void showErrorMessage(const QString& text) = 0;
    virtual void showInfoMessage(const QString& text) = 0;
};
