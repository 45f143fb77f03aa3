#pragma once

#include <QByteArray>
#include <QMutex>
#include <QtGlobal>
#include <vector>

// The buffers that disk-cache hits are read into, kept from one hit to the next. A fresh buffer of a few
// megabytes costs a page fault per page and the zeroing of each on every hit, more than the read itself;
// a kept one has its pages in place. A buffer is handed out as a shared copy and is free again once every
// copy of it has gone (the answer written to the socket, the memory layer let go of it): the count of
// its copies says so, so no buffer is ever refilled while any part of the program still reads it.
// Thread-safe: the reads run on worker threads.
class RenditionReadBuffers {
public:
    // What the kept buffers may hold together. When every kept buffer is in use and a new one would pass
    // this, those in use are forgotten (their holders free them) to make room; a single hit larger than
    // this gets a buffer of its own.
    static constexpr qsizetype defaultKeptBytes = 32LL * 1024 * 1024;

    // A buffer of exactly the size asked for that nobody else holds; `data` writes into it. Fill it
    // before handing `bytes` on: a copy of `bytes` shares the same memory.
    struct Taken {
        QByteArray bytes;
        char* data = nullptr;
    };

    explicit RenditionReadBuffers(qsizetype keptBytes = defaultKeptBytes);

    RenditionReadBuffers(const RenditionReadBuffers&) = delete;
    RenditionReadBuffers& operator=(const RenditionReadBuffers&) = delete;

    Taken take(qsizetype size);

    // Buffers kept now, free or in use.
    int keptCount() const;

private:
    const qsizetype keptLimit_;
    mutable QMutex mutex_;
    std::vector<QByteArray> kept_;
};
