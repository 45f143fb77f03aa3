/*
 * Counts all the bytes that arrive but stores only a bounded part, so an overflow stays known
 * after storing has stopped.
 */
#include "network/server/RequestBody.h"

#include <algorithm>

RequestBody::RequestBody(std::optional<std::uint64_t> declaredLength, std::int64_t storeLimit)
    : declaredLength_(declaredLength)
    , storeLimit_(storeLimit) {}

void RequestBody::append(const char* data, size_t length) {
    // With a limit of 10 and 8 bytes stored there is room for 3: a chunk of 5 keeps 3, and the
    // count of 13 marks the overflow.
    const std::int64_t room = std::max<std::int64_t>(0, storeLimit_ + 1 - bytes_.size());
    const auto kept = static_cast<qsizetype>(std::min<std::int64_t>(room, static_cast<std::int64_t>(length)));
    if (kept > 0)
        bytes_.append(data, kept);
    received_ += static_cast<std::int64_t>(length);
}

void RequestBody::finish() {
    finished_ = true;
}

void RequestBody::fail(const QString& reason) {
    // The first outcome stands: a failure after the end, or a second one, is ignored.
    if (!finished_ && !failure_)
        failure_ = reason;
}

void RequestBody::publish() {
    if (!isSettled())
        return;
    // The readers may run on at once and drop the last reference to this body.
    std::shared_ptr<Completion> keep = settled_;
    keep->complete();
}
