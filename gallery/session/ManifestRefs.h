#pragma once

#include "core/json/Json.h"
#include "gallery/session/SessionItemRef.h"

#include <QList>
#include <QSet>
#include <QString>

// The item list of an incoming session as the display gathers it, page by page from its source: only
// ids of the form the source hands out, none twice, and never more than the session's item count, so
// that a source cannot grow the session past what it announced or name one picture twice.
class ManifestRefs {
public:
    // The items of each page asked for.
    static constexpr int pageSize = 200;
    // The most a page's body may take: a page of `pageSize` refs fits many times over, and a source
    // that sends more is cut off before the rest reaches memory.
    static constexpr qint64 maxPageBytes = 1024 * 1024;

    ManifestRefs(QList<SessionItemRef> loaded, int itemCount);

    const QList<SessionItemRef>& refs() const { return refs_; }
    int loaded() const { return static_cast<int>(refs_.size()); }
    int itemCount() const { return itemCount_; }
    bool isComplete() const { return refs_.size() >= itemCount_; }

    // Appends the refs of a page of the items route, those past the item count left out, and gives how
    // many it appended (0 for an empty page). Throws JsonFormatError, appending nothing, for a reply
    // that is not an object, "items" that is not an array, an element without an "id" of 32 lower-case
    // hexadecimal digits, an id already loaded, or more refs than the `pageSize` asked for.
    int appendPage(const Json& reply);

private:
    QList<SessionItemRef> refs_;
    QSet<QString> ids_;
    int itemCount_;
};
