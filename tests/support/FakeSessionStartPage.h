#pragma once

#include "gallery/session/SessionStartPage.h"

#include <QStringList>

// A start page that is mounted unless told otherwise and keeps the messages it was asked to show.
class FakeSessionStartPage : public SessionStartPage {
public:
    bool isMounted() const override { return mounted; }
    void showErrorMessage(const QString& text) override { errors.append(text); }
    void showInfoMessage(const QString& text) override { infos.append(text); }

    bool mounted = true;
    QStringList errors;
    QStringList infos;
};
