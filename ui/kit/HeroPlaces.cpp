/*
 * Remembers under each tag the items that carry it, oldest first, through pointers that turn null
 * when an item is destroyed.
 */
#include "ui/kit/HeroPlaces.h"

void HeroPlaces::put(const QString& tag, QQuickItem* item) {
    if (tag.isEmpty() || !item)
        return;
    QList<QPointer<QQuickItem>>& items = places_[tag];
    // Removing the item before appending makes it the newest: after A and B, putting A again
    // leaves B, A.
    items.removeIf([&](const QPointer<QQuickItem>& held) { return !held || held == item; });
    items.append(item);
}

void HeroPlaces::take(const QString& tag, QQuickItem* item) {
    const auto found = places_.find(tag);
    if (found == places_.end())
        return;
    found->removeIf([&](const QPointer<QQuickItem>& held) { return !held || held == item; });
    if (found->isEmpty())
        places_.erase(found);
}

QQuickItem* HeroPlaces::find(const QString& tag) const {
    const QList<QPointer<QQuickItem>> items = places_.value(tag);
    // Goes from newest to oldest, so a hidden or zero-sized newest item gives way to an earlier
    // one that is shown.
    for (auto held = items.crbegin(); held != items.crend(); ++held) {
        QQuickItem* item = held->data();
        if (item && item->window() && item->isVisible() && item->width() > 0 && item->height() > 0)
            return item;
    }
    return nullptr;
}
