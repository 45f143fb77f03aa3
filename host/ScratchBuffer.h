#pragma once

#include <QtGlobal>

// Memory that one worker thread keeps from one rendition to the next. A fresh buffer of tens of
// megabytes costs a page fault per page on first touch, which is more than decoding into it; a kept
// buffer has its pages in place, and a fresh one is backed by huge pages where the kernel has them, so
// that even the first fill costs few faults. Buffers above `retainLimit` are let go after each use.
class ScratchBuffer {
public:
    ScratchBuffer() = default;
    ScratchBuffer(const ScratchBuffer&) = delete;
    ScratchBuffer& operator=(const ScratchBuffer&) = delete;
    ~ScratchBuffer();

    static constexpr qsizetype retainLimit = 64LL * 1024 * 1024;

    // At least `bytes` of memory, valid until the next reserve() or trim().
    uchar* reserve(qsizetype bytes);
    // Frees the memory when it is larger than retainLimit.
    void trim();

private:
    void release();

    uchar* data_ = nullptr;
    qsizetype capacity_ = 0;
};
