#pragma once

#include "gallery/library/RecentAlbums.h"

// A library without recent albums: there is nothing to trim or clear.
class NoRecentAlbums : public RecentAlbums {
public:
    QCoro::Task<> trimRecents(int) override { co_return; }
    QCoro::Task<> keepPinnedRecents() override { co_return; }
};
