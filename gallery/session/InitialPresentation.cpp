/*
 * Takes a session's slideshow options from the settings, writes them as JSON and reads them back.
 * Reading goes field by field through helpers that throw at the first value they cannot accept, so
 * a caller gets a complete proposal or an exception. Writing does no range check, so settings
 * outside the interval limits would yield JSON that the reader refuses.
 */
#include "gallery/session/InitialPresentation.h"

#include "core/settings/SettingsState.h"

#include <cmath>

namespace {

// A missing key, null or a number such as 1 throws; no default takes the place of a required flag.
bool proposalBool(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_boolean())
        throw JsonFormatError("Invalid initial presentation");
    return found->get<bool>();
}

// The number is read as a double, so 5.0 gives 5, while 5.5 fails because truncating it gives 5.
// The range test comes before the cast, which would be undefined for a double too large for an
// int.
int proposalInterval(const Json& object) {
    const auto found = object.find("intervalSeconds");
    if (found == object.end() || !found->is_number())
        throw JsonFormatError("Invalid initial presentation");
    const double value = found->get<double>();
    if (!std::isfinite(value) || std::trunc(value) != value ||
        value < InitialPresentation::minIntervalSeconds || value > InitialPresentation::maxIntervalSeconds)
        throw JsonFormatError("Invalid initial presentation");
    return static_cast<int>(value);
}

} // namespace

InitialPresentation InitialPresentation::fromSettings(const SettingsState& settings) {
    return InitialPresentation{settings.slideshowAutoplay,       settings.slideshowInterval,
                               settings.slideshowTransitionType, settings.slideshowLoop,
                               settings.slideshowShuffle,        settings.slideshowFullscreen};
}

Json InitialPresentation::toJson() const {
    Json json = Json::object();
    json["autoplay"] = autoplay;
    json["intervalSeconds"] = intervalSeconds;
    json["transitionType"] = toJsonString(slideshowTransitionTypeName(transitionType));
    json["loop"] = loop;
    json["shuffle"] = shuffle;
    json["fullscreen"] = fullscreen;
    return json;
}

InitialPresentation InitialPresentation::fromJson(const Json& object) {
    if (!object.is_object())
        throw JsonFormatError("Invalid initial presentation");
    InitialPresentation initial;
    initial.autoplay = proposalBool(object, "autoplay");
    initial.intervalSeconds = proposalInterval(object);
    const auto transition = object.find("transitionType");
    if (transition == object.end() || !transition->is_string())
        throw JsonFormatError("Invalid initial presentation");
    initial.loop = proposalBool(object, "loop");
    const auto shuffle = object.find("shuffle");
    // Unlike the other flags, "shuffle" may be absent or null and then reads as false; a string or
    // number still throws.
    if (shuffle != object.end() && !shuffle->is_null() && !shuffle->is_boolean())
        throw JsonFormatError("Invalid initial presentation");
    initial.shuffle = shuffle != object.end() && shuffle->is_boolean() && shuffle->get<bool>();
    initial.fullscreen = proposalBool(object, "fullscreen");
    // The name is looked up after the other fields, so a proposal with both a malformed flag and
    // an unknown transition reports the general error.
    const std::optional<SlideshowTransitionType> type =
        slideshowTransitionTypeFromName(fromJsonString(transition->get<std::string>()));
    if (!type)
        throw JsonFormatError("Invalid initial presentation transition");
    initial.transitionType = *type;
    return initial;
}
