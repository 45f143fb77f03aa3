#include "core/async/DeferredDeletions.h"

#include <QCoreApplication>
#include <QEvent>

void deleteDeferredObjects() {
    // One round handles only what was queued before it began, and deleting an object can queue the
    // deletion of the objects it owned (a network manager's worker thread), so a few rounds run.
    constexpr int rounds = 4;
    for (int round = 0; round < rounds; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
