/*
 * Hands out a fuzzer's bytes from front to back over one cursor, so the order of a target's calls
 * fixes what each byte decides; the views it returns point into the caller's buffer and copy
 * nothing.
 */
#include "fuzz/support/FuzzInput.h"

#include <algorithm>
#include <cstring>

FuzzInput::FuzzInput(const std::uint8_t* data, std::size_t size)
    : data_(data)
    , size_(size) {}

std::uint8_t FuzzInput::byte() {
    return at_ < size_ ? data_[at_++] : 0;
}

std::int64_t FuzzInput::number(std::int64_t lowest, std::int64_t highest) {
    const auto span = static_cast<std::uint64_t>(highest) - static_cast<std::uint64_t>(lowest);
    std::uint64_t value = 0;
    // Takes bytes only until they can cover the span: -16 to 9000 has a span of 9016, so two bytes
    // are read, and a span of 0 reads none.
    for (std::uint64_t covered = 0; covered < span && !empty(); covered = (covered << 8) | 0xFF)
        value = (value << 8) | byte();
    // The full 64-bit span skips the reduction, because span + 1 would wrap to zero there.
    if (span != UINT64_MAX)
        value %= span + 1;
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(lowest) + value);
}

QByteArrayView FuzzInput::take(std::size_t length) {
    const std::size_t taken = std::min(length, remaining());
    const QByteArrayView bytes(reinterpret_cast<const char*>(data_) + at_, static_cast<qsizetype>(taken));
    at_ += taken;
    return bytes;
}

QByteArrayView FuzzInput::takeUntil(char separator) {
    const auto* start = data_ + at_;
    const auto* found = static_cast<const std::uint8_t*>(std::memchr(start, separator, remaining()));
    if (!found)
        return rest();
    const QByteArrayView bytes(reinterpret_cast<const char*>(start), found - start);
    at_ += static_cast<std::size_t>(found - start) + 1;
    return bytes;
}

QByteArrayView FuzzInput::rest() {
    return take(remaining());
}
