#include "host/ScratchBuffer.h"

uchar* ScratchBuffer::reserve(qsizetype bytes) {
    if (bytes > capacity_) {
        data_.reset();
        data_ = std::make_unique_for_overwrite<uchar[]>(static_cast<size_t>(bytes));
        capacity_ = bytes;
    }
    return data_.get();
}

void ScratchBuffer::trim() {
    if (capacity_ <= retainLimit)
        return;
    data_.reset();
    capacity_ = 0;
}
