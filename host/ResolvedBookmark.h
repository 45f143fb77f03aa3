#pragma once

#include <QString>

// The answer to a bookmark resolve: where the file is now, the bookmark text to keep (a fresh one when
// the given one was stale), whether reading it may start, and whether the bookmark was stale.
struct ResolvedBookmark {
    QString path;
    QString bookmarkData;
    bool accessStarted = false;
    bool stale = false;

    bool operator==(const ResolvedBookmark&) const = default;
};
