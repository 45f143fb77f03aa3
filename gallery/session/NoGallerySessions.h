#pragma once

#include "gallery/session/GallerySessionEnds.h"

// The sessions of a program that runs none: every end has nothing to do.
class NoGallerySessions : public GallerySessionEnds {
public:
    Sessions sessions() const override { return {}; }
    QCoro::Task<bool> endOutgoingSessionOnce() override { co_return true; }
    QCoro::Task<> endOutgoingSession(bool) override { co_return; }
    QCoro::Task<> endIncomingSession(bool) override { co_return; }
    QCoro::Task<> endLocalSession() override { co_return; }
};
