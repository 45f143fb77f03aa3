/*
 * Shuffles indexes with unbiased draws, then turns the result until it differs from the remembered
 * order and, where possible, from the unshuffled one. Each build replaces the remembered order, so
 * the result depends on the call before.
 */
#include "gallery/session/ShuffleOrders.h"

#include <QRandomGenerator>
#include <algorithm>
#include <utility>

namespace {

bool isIdentityOrder(const QList<int>& order) {
    for (qsizetype index = 0; index < order.size(); ++index) {
        if (order[index] != index)
            return false;
    }
    return true;
}

} // namespace

ShuffleOrders::ShuffleOrders(RandomWords words)
    : words_(std::move(words)) {}

QList<int> ShuffleOrders::build(int n) {
    QList<int> order;
    order.reserve(std::max(n, 0));
    for (int index = 0; index < n; ++index)
        order.append(index);
    for (int k = n; k >= 2; --k) {
        const auto chosen = static_cast<qsizetype>(uniformBelow(static_cast<quint32>(k), words_));
        std::swap(order[k - 1], order[chosen]);
    }
    // One or no item has no other order: turning it would never end.
    if (n >= 2) {
        // At most two orders are refused and n turns are all different, so this ends. With three
        // items and last order 1,2,0, a shuffle of 0,1,2 turns to 1,2,0 and then to 2,0,1.
        while (order == last_ || ((n > 2 || !last_) && isIdentityOrder(order)))
            std::rotate(order.begin(), order.begin() + 1, order.end());
    }
    last_ = order;
    return order;
}

quint32 ShuffleOrders::uniformBelow(quint32 bound, const RandomWords& words) {
    if (bound <= 1)
        return 0;
    // 2^32 mod bound words at the top would make the low values more likely.
    const quint64 range = quint64(1) << 32;
    // For bound 3 the remainder is 1, so only the word 4294967295 is drawn again.
    const quint64 usable = range - range % bound;
    while (true) {
        const quint32 word = words();
        if (word < usable)
            return word % bound;
    }
}

ShuffleOrders::RandomWords ShuffleOrders::systemWords() {
    return [] { return QRandomGenerator::system()->generate(); };
}
