#pragma once

#include "core/async/Completion.h"

#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// Where the user's answer to a pending pairing request goes: one yes or no, delivered once. After the
// first answer, or after close(), the channel takes no more.
class PairResponseChannel {
public:
    bool isClosed() const { return closed_; }

    // Delivers the answer and closes the channel; false when it was closed already.
    bool deliver(bool accepted);
    // Closes without an answer.
    void close();

    // The answer, or none when the channel closed without one.
    QCoro::Task<std::optional<bool>> answer();

private:
    bool closed_ = false;
    std::optional<bool> answer_;
    std::shared_ptr<Completion> done_ = std::make_shared<Completion>();
};
