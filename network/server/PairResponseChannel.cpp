#include "network/server/PairResponseChannel.h"

bool PairResponseChannel::deliver(bool accepted) {
    if (closed_)
        return false;
    answer_ = accepted;
    close();
    return true;
}

void PairResponseChannel::close() {
    closed_ = true;
    std::shared_ptr<Completion> done = done_;
    done->complete();
}

QCoro::Task<std::optional<bool>> PairResponseChannel::answer() {
    std::shared_ptr<Completion> done = done_;
    co_await done->wait();
    // A copy: QCoro moves from the lvalue a co_return names, and the answer may be read again.
    std::optional<bool> answer = answer_;
    co_return answer;
}
