#include "host/ScratchBuffer.h"

#include <new>
#include <sys/mman.h>

namespace {

// Transparent huge pages are 2 MiB on x86-64 and arm64 with 4 KiB pages.
constexpr qsizetype hugePageBytes = 2LL * 1024 * 1024;

qsizetype roundedToHugePages(qsizetype bytes) {
    return (bytes + hugePageBytes - 1) / hugePageBytes * hugePageBytes;
}

} // namespace

ScratchBuffer::~ScratchBuffer() {
    release();
}

uchar* ScratchBuffer::reserve(qsizetype bytes) {
    if (bytes <= capacity_)
        return data_;
    release();
    const qsizetype rounded = roundedToHugePages(bytes);
    // One more huge page than needed, so that the mapping can start on a huge-page boundary.
    const qsizetype mapped = rounded + hugePageBytes;
    void* mapping = ::mmap(nullptr, static_cast<size_t>(mapped), PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<quintptr>(mapping);
    const quintptr aligned = (start + hugePageBytes - 1) / hugePageBytes * hugePageBytes;
    if (aligned > start)
        ::munmap(mapping, aligned - start);
    const quintptr end = start + static_cast<quintptr>(mapped);
    const quintptr used = aligned + static_cast<quintptr>(rounded);
    if (end > used)
        ::munmap(reinterpret_cast<void*>(used), end - used);
    data_ = reinterpret_cast<uchar*>(aligned);
    capacity_ = rounded;
    // A fault per 2 MiB page instead of one per 4 KiB page: the kernel's default only backs memory with
    // huge pages when asked. Without them the buffer still works, only slower to fill the first time.
    ::madvise(data_, static_cast<size_t>(capacity_), MADV_HUGEPAGE);
    return data_;
}

void ScratchBuffer::trim() {
    if (capacity_ > retainLimit)
        release();
}

void ScratchBuffer::release() {
    if (data_)
        ::munmap(data_, static_cast<size_t>(capacity_));
    data_ = nullptr;
    capacity_ = 0;
}
