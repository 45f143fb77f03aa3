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
    co_return answer_;
}
