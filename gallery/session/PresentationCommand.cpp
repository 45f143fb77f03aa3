/*
 * Judges slideshow commands without changing any state: one test says whether a command is well
 * formed, the other whether carrying it out calls for the window. Both first take the action text
 * out of the JSON, giving false when there is none, and then choose by action how the value is
 * read. A missing value and an explicit null look the same to both. The window test doesn't run
 * the validity test, so it has its own answer for a value of the wrong kind.
 */
#include "gallery/session/PresentationCommand.h"

#include "core/json/SaturatingNumber.h"
#include "core/settings/SlideshowTransitionType.h"
#include "gallery/session/PresentationState.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace {

// Lives as long as the program, so commandValue can return a reference even when the key is
// absent.
const Json nullCommandValue = nullptr;

const Json& commandValue(const Json& command) {
    const auto found = command.find("value");
    return found == command.end() ? nullCommandValue : *found;
}

// A whole number within the interval range; 5.0 counts as whole, 4.5 does not.
bool isIntervalValue(const Json& value) {
    if (value.is_number_float()) {
        const double seconds = value.get<double>();
        // NaN fails the first comparison because it never equals itself; infinity passes it but
        // fails the upper bound.
        return std::trunc(seconds) == seconds && seconds >= PresentationCommand::minIntervalSeconds &&
               seconds <= PresentationCommand::maxIntervalSeconds;
    }
    if (!value.is_number_integer())
        return false;
    const std::int64_t seconds = *jsonToInt64(value);
    return seconds >= PresentationCommand::minIntervalSeconds &&
           seconds <= PresentationCommand::maxIntervalSeconds;
}

// The command's "action" when it is an object with a text there.
const std::string* actionOf(const Json& command) {
    if (!command.is_object())
        return nullptr;
    const auto found = command.find("action");
    return found == command.end() || !found->is_string() ? nullptr : &found->get_ref<const std::string&>();
}

// A jump needs a numeric value even when itemIndex is given. The value may be fractional, but an
// itemIndex of 2.0 is refused.
bool isJumpValid(const Json& command, const Json& value) {
    if (!value.is_number())
        return false;
    const auto itemIndex = command.find("itemIndex");
    return itemIndex == command.end() || itemIndex->is_null() || itemIndex->is_number_integer();
}

} // namespace

bool PresentationCommand::isValid(const Json& command) {
    const std::string* named = actionOf(command);
    if (!named)
        return false;
    const std::string& action = *named;
    const Json& value = commandValue(command);
    if (action == "next" || action == "previous")
        return true;
    if (action == "jump")
        return isJumpValid(command, value);
    if (action == "toggleControls")
        return value.is_null();
    if (action == "interval")
        return isIntervalValue(value);
    if (action == "transition")
        return value.is_string() &&
               slideshowTransitionTypeFromName(fromJsonString(value.get<std::string>())).has_value();
    if (action == "playing" || action == "loop" || action == "fullscreen" || action == "shuffle")
        return value.is_boolean();
    return false;
}

bool PresentationCommand::needsWindow(const Json& command, const PresentationState& state) {
    const std::string* named = actionOf(command);
    if (!named)
        return false;
    const std::string& action = *named;
    const Json& value = commandValue(command);
    if (action == "next" || action == "previous" || action == "jump" || action == "toggleControls")
        return true;
    // A value that is not a boolean counts as a change, since PresentationTransition::afterCommand
    // then flips the flag.
    if (action == "fullscreen")
        return !(value.is_boolean() && value.get<bool>() == state.fullscreen);
    if (action == "playing")
        return value.is_boolean() && value.get<bool>() && !state.playing;
    return false;
}
