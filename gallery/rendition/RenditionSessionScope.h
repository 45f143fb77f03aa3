#pragma once

#include <QString>

// The sessions a rendition is made for, asked at the moment the rendition layers need to know: which
// memory scope its key has, whether the disk cache may be used, and whether the result may be kept.
class RenditionSessionScope {
public:
    virtual ~RenditionSessionScope() = default;

    // The local session's id when one exists, else the outgoing session's id, else "library-preview".
    virtual QString memoryScope() const = 0;
    // Only an outgoing session reads and writes the disk cache.
    virtual bool holdsOutgoingSession() const = 0;
    // Without any session nothing is kept in memory.
    virtual bool holdsAnySession() const = 0;
};
