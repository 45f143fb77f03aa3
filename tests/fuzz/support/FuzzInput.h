#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstddef>
#include <cstdint>

// A fuzzer's input read from the front: a few choices first, the bytes the parser reads after them. Past
// its end every choice reads as zero, so that any input is a valid one.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size);

    bool empty() const { return at_ >= size_; }
    std::size_t remaining() const { return size_ - at_; }

    std::uint8_t byte();
    // A number of `lowest` to `highest` taken from as few bytes as that range needs.
    std::int64_t number(std::int64_t lowest, std::int64_t highest);
    bool flag() { return (byte() & 1) != 0; }
    // Up to `length` of the next bytes.
    QByteArrayView take(std::size_t length);
    // The bytes up to the next `separator` (dropped), or the rest.
    QByteArrayView takeUntil(char separator);
    QByteArrayView rest();

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};
