// A slideshow command from the source, checked and applied as the display does, to a state and an item
// count of the input's choosing: after a few choices, the state in its JSON form (a line, read for
// items that may be fewer or more than are loaded) and the command.
#include "fuzz/support/FuzzApplication.h"
#include "fuzz/support/FuzzInput.h"
#include "gallery/session/PresentationCommand.h"
#include "gallery/session/PresentationTransition.h"

#include <QList>
#include <numeric>

namespace {

// The play order a shuffle takes: the items in reverse, a permutation like any other.
QList<int> reversedOrder(int n) {
    QList<int> order(n);
    std::iota(order.rbegin(), order.rend(), 0);
    return order;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzApplication(FuzzApplicationKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const bool canShuffle = input.flag();
    const int count = static_cast<int>(input.number(-1, PresentationState::maxShuffleLength));
    const int stateCount = input.flag() ? count : static_cast<int>(input.number(0, 64));
    PresentationState state;
    Json command;
    try {
        state = PresentationState::fromJson(parseJson(input.takeUntil('\n')), stateCount);
        command = parseJson(input.rest());
    } catch (const JsonFormatError&) {
        return 0;
    }
    if (PresentationCommand::isValid(command))
        PresentationCommand::needsWindow(command, state);
    PresentationTransition::afterCommand(state, count, command, canShuffle, &reversedOrder);
    return 0;
}
