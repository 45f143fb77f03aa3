/*
 * Converts the slideshow state to and from JSON, builds the first state of a session from a
 * proposal, and compares states. Reading goes through small helpers that separate an absent or
 * null key, which yields a fallback, from a value of the wrong type, which throws. The shuffle
 * flag is read first because it decides whether a play order is required, and that order is
 * checked against the caller's item count. The state is filled as a local value, so a throw leaves
 * no half-read state with the caller.
 */
#include "gallery/session/PresentationState.h"

#include "core/json/SaturatingNumber.h"
#include "gallery/session/InitialPresentation.h"

#include <QSet>
#include <algorithm>
#include <limits>

namespace {

// A number the peer sent, as an int: cut towards zero and held within the int range.
int presentationInt(const Json& object, const char* key, int fallback) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return fallback;
    // Empty when the value is not a number, which makes text such as "5" an error instead of a
    // fallback.
    const std::optional<std::int64_t> value = jsonToInt64(*found);
    if (!value)
        throw JsonFormatError(std::string("Expected a number for \"") + key + "\"");
    // The clamp runs in 64 bits before narrowing, so 3000000000 becomes 2147483647 instead of
    // wrapping to a negative number; 4.9 has already become 4.
    return static_cast<int>(
        std::clamp<std::int64_t>(*value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Strict about type: 0, 1 and "true" all throw, and only an absent or null key gives the fallback.
bool presentationBool(const Json& object, const char* key, bool fallback) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return fallback;
    if (!found->is_boolean())
        throw JsonFormatError(std::string("Expected a boolean for \"") + key + "\"");
    return found->get<bool>();
}

// Proves a permutation without sorting: as many entries as items, each within 0 to length - 1 and
// none repeated, must cover every item once. For three items [2,0,1] passes, while [0,0,1] fails
// at the second 0.
QList<int> readShuffleOrder(const Json& object, int itemCount) {
    const auto found = object.find("shuffleOrder");
    if (found == object.end() || !found->is_array())
        throw JsonFormatError("Invalid shuffle order length");
    const std::size_t length = found->size();
    // The negative test must come before the cast, which would turn -1 into a huge unsigned count.
    // Bounding the length here also limits what the reserve below can allocate.
    if (length < PresentationState::minShuffleLength || length > PresentationState::maxShuffleLength ||
        itemCount < 0 || length != static_cast<std::size_t>(itemCount))
        throw JsonFormatError("Invalid shuffle order length");
    QList<int> order;
    order.reserve(static_cast<qsizetype>(length));
    QSet<int> seen;
    for (const Json& element : *found) {
        // Entries are stricter than the plain number fields: 1.0 is refused here, not cut to 1.
        if (!element.is_number_integer())
            throw JsonFormatError("Invalid shuffle order");
        const std::optional<std::int64_t> index = jsonToInt64(element);
        // Checked in 64 bits, so the narrowing to int below cannot change the value.
        if (!index || *index < 0 || *index >= static_cast<std::int64_t>(length))
            throw JsonFormatError("Invalid shuffle order");
        const int value = static_cast<int>(*index);
        if (seen.contains(value))
            throw JsonFormatError("Invalid shuffle order");
        seen.insert(value);
        order.append(value);
    }
    return order;
}

} // namespace

// Fields not set here keep their defaults, so a session starts at index 0, revision 0 and
// unshuffled. Full screen needs both the proposal and the permission.
PresentationState PresentationState::starting(const InitialPresentation& initial, bool fullscreenAllowed) {
    PresentationState state;
    state.playing = initial.autoplay;
    state.intervalSeconds = initial.intervalSeconds;
    state.loop = initial.loop;
    state.transitionType = initial.transitionType;
    state.fullscreen = initial.fullscreen && fullscreenAllowed;
    return state;
}

bool PresentationState::sameAs(const PresentationState& a, const PresentationState& b) {
    return a == b;
}

Json PresentationState::toJson() const {
    Json json = Json::object();
    json["currentIndex"] = currentIndex;
    json["playing"] = playing;
    json["intervalSeconds"] = intervalSeconds;
    json["loop"] = loop;
    json["transitionType"] = toJsonString(slideshowTransitionTypeName(transitionType));
    json["fullscreen"] = fullscreen;
    json["revision"] = revision;
    json["shuffle"] = shuffle;
    // fromJson demands the order exactly when shuffle is true, so the two must be written
    // together.
    if (shuffle) {
        Json order = Json::array();
        for (const int index : shuffleOrder)
            order.push_back(index);
        json["shuffleOrder"] = std::move(order);
    }
    json["orderRevision"] = orderRevision;
    return json;
}

PresentationState PresentationState::fromJson(const Json& object, int itemCount) {
    if (!object.is_object())
        throw JsonFormatError("Expected an object for the presentation state");
    PresentationState state;
    const auto shuffleValue = object.find("shuffle");
    // Unlike the other flags, a shuffle value that is not a boolean reads as false without an
    // error, and any shuffleOrder sent with it is ignored.
    state.shuffle = shuffleValue != object.end() && shuffleValue->is_boolean() && shuffleValue->get<bool>();
    if (state.shuffle)
        state.shuffleOrder = readShuffleOrder(object, itemCount);
    state.orderRevision = presentationInt(object, "orderRevision", 0);
    state.currentIndex = presentationInt(object, "currentIndex", 0);
    // Only fitted to an int; the interval range that commands must keep is not applied here.
    state.intervalSeconds = presentationInt(object, "intervalSeconds", 5);
    state.revision = presentationInt(object, "revision", 0);
    state.playing = presentationBool(object, "playing", false);
    state.loop = presentationBool(object, "loop", true);
    state.fullscreen = presentationBool(object, "fullscreen", false);
    const auto transition = object.find("transitionType");
    // A transition that is not text leaves the default in place and does not throw.
    if (transition != object.end() && transition->is_string())
        state.transitionType = slideshowTransitionTypeFromName(fromJsonString(transition->get<std::string>()))
                                   .value_or(SlideshowTransitionType::Slide);
    return state;
}

// Both revisions count, so two states showing the same picture with the same options still differ
// after a revision is raised. The order comparison is given both ends, so lists of different
// length are unequal and neither is read past its end.
bool PresentationState::operator==(const PresentationState& other) const {
    return currentIndex == other.currentIndex && playing == other.playing &&
           intervalSeconds == other.intervalSeconds && loop == other.loop &&
           transitionType == other.transitionType && fullscreen == other.fullscreen &&
           revision == other.revision && shuffle == other.shuffle &&
           std::equal(shuffleOrder.begin(), shuffleOrder.end(), other.shuffleOrder.begin(),
                      other.shuffleOrder.end()) &&
           orderRevision == other.orderRevision;
}
