#pragma once

#include "gallery/session/SessionPages.h"

// Counts the returns to the first page.
class FakeSessionPages : public SessionPages {
public:
    void returnToFirstPage() override { ++returns; }

    int returns = 0;
};
