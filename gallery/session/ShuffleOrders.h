#pragma once

#include <QList>
#include <QtGlobal>
#include <functional>
#include <optional>

// Makes the play orders of shuffled shows, from a secure random source, and remembers the last one so
// that the next never repeats it.
class ShuffleOrders {
public:
    // Uniform 32-bit words; the program's own is the system's secure generator.
    using RandomWords = std::function<quint32()>;

    explicit ShuffleOrders(RandomWords words = systemWords());

    // A permutation of 0..n-1 (Fisher-Yates): never the last order made, and never the identity, except
    // for two items once an order exists (their only other order is the last one). Fewer than two items
    // have only the identity.
    QList<int> build(int n);
    // Forgets the last order, as a new session starts with none.
    void forget() { last_.reset(); }
    const std::optional<QList<int>>& last() const { return last_; }

    // A uniform draw from 0..bound-1 (bound at least 1): a word in the incomplete range at the top is
    // drawn again, so that no value is more likely than another.
    static quint32 uniformBelow(quint32 bound, const RandomWords& words);
    static RandomWords systemWords();

private:
    RandomWords words_;
    std::optional<QList<int>> last_;
};
