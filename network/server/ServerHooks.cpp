#include "network/server/ServerHooks.h"

namespace {

QCoro::Task<> nothingToDo() {
    co_return;
}

} // namespace

ServerHooks ServerHooks::forContainer(ProviderContainer&) {
    return ServerHooks{&nothingToDo, &nothingToDo, [](int) {}, &nothingToDo};
}
