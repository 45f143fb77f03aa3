/*
 * Writes a session request as JSON and reads it back in separate steps, checking the type, form
 * and range of the values it requires. The three reading steps take the same parsed body and keep
 * nothing between them, so the caller chooses when each one runs. They fail differently: the
 * header step throws JsonFormatError, the steps for the presentation and the items throw
 * GallerySessionError with a code of their own.
 */
#include "gallery/session/SessionRequest.h"

#include "core/json/SaturatingNumber.h"
#include "core/text/WholeTextForm.h"
#include "gallery/session/GallerySessionError.h"
#include "network/records/PeerAlias.h"

#include <cmath>

namespace {

// Built once on first use and shared by the session id and the item ids.
const WholeTextForm& requestHexIdForm() {
    static const WholeTextForm form(QStringLiteral("[a-fA-F0-9]{32}"));
    return form;
}

// A missing key and a value of another type look the same to the caller, which either refuses them
// or falls back to an empty string.
std::optional<QString> requestString(const Json& body, const char* key) {
    const auto found = body.find(key);
    if (found == body.end() || !found->is_string())
        return std::nullopt;
    return fromJsonString(found->get<std::string>());
}

// A number whose value equals its integer part (5 and 5.0, not 5.5), within the bounds.
int requestIntegral(const Json& body, const char* key, int lowest, int highest) {
    const auto found = body.find(key);
    if (found == body.end() || !found->is_number())
        throw JsonFormatError(std::string("Expected an integral number for \"") + key + "\"");
    if (found->is_number_float()) {
        const double value = found->get<double>();
        // The finite check is needed beside the comparison, because infinity equals its own
        // truncation and would pass as integral.
        if (!std::isfinite(value) || std::trunc(value) != value)
            throw JsonFormatError(std::string("Expected an integral number for \"") + key + "\"");
    }
    // A number without a 64-bit value becomes 0, which the range check then refuses, as both
    // callers set 1 as their lowest value.
    const std::int64_t value = jsonToInt64(*found).value_or(0);
    // Compared in 64 bits before the cast: 4294967297 narrowed to 32 bits first would turn into 1
    // and pass.
    if (value < lowest || value > highest)
        throw JsonFormatError(std::string("Out of range: \"") + key + "\"");
    return static_cast<int>(value);
}

QString requestMatching(const Json& body, const char* key, const WholeTextForm& form) {
    const std::optional<QString> text = requestString(body, key);
    // The message names the key and not the value, so a malformed token does not end up in an
    // error text.
    if (!text || !form.matches(*text))
        throw JsonFormatError(std::string("Malformed \"") + key + "\"");
    return *text;
}

} // namespace

Json SessionRequest::toJson() const {
    Json json = Json::object();
    json["sessionId"] = toJsonString(sessionId);
    json["pairId"] = toJsonString(pairId);
    json["token"] = toJsonString(token);
    json["sourcePort"] = sourcePort;
    json["sourceFingerprint"] = toJsonString(sourceFingerprint);
    json["sourceAlias"] = toJsonString(sourceAlias);
    json["sourceDeviceType"] = toJsonString(sourceDeviceType);
    json["itemCount"] = itemCount;
    json["supportsShuffle"] = supportsShuffle;
    json["initialPresentation"] = initialPresentation ? initialPresentation->toJson() : Json(nullptr);
    Json items = Json::array();
    for (const SessionItemRef& item : initialItems)
        items.push_back(item.toJson());
    json["initialItems"] = std::move(items);
    return json;
}

std::optional<QString> SessionRequest::pairIdOf(const Json& body) {
    return requestString(body, "pairId");
}

SessionRequest SessionRequest::fromJsonHeader(const Json& body) {
    static const WholeTextForm tokenForm(QStringLiteral("[A-Za-z0-9_-]{40,64}"));
    if (!body.is_object())
        throw JsonFormatError("Expected an object for the session request");
    SessionRequest request;
    request.sessionId = requestMatching(body, "sessionId", requestHexIdForm());
    request.pairId = requestString(body, "pairId").value_or(QString());
    request.token = requestMatching(body, "token", tokenForm);
    request.sourcePort = requestIntegral(body, "sourcePort", 1, 65535);
    const std::optional<QString> alias = requestString(body, "sourceAlias");
    // Measured on the alias as sent, before it is kept to one line, and in UTF-16 units, so an
    // emoji outside the basic plane counts as 2.
    if (!alias || alias->size() > maxAliasLength)
        throw JsonFormatError("Malformed \"sourceAlias\"");
    request.sourceAlias = singleLinePeerAlias(*alias);
    if (request.sourceAlias.trimmed().isEmpty())
        throw JsonFormatError("Malformed \"sourceAlias\"");
    request.itemCount = requestIntegral(body, "itemCount", 1, maxItemCount);
    request.sourceFingerprint = requestString(body, "sourceFingerprint").value_or(QString());
    request.sourceDeviceType = requestString(body, "sourceDeviceType").value_or(QString());
    const auto shuffle = body.find("supportsShuffle");
    // The type is checked before get<bool>, which would throw for a string or a number. An absent
    // key gives false here, although the member starts as true.
    request.supportsShuffle = shuffle != body.end() && shuffle->is_boolean() && shuffle->get<bool>();
    return request;
}

std::optional<InitialPresentation> SessionRequest::initialPresentationOf(const Json& body) {
    const auto found = body.find("initialPresentation");
    if (found == body.end() || found->is_null())
        return std::nullopt;
    try {
        return InitialPresentation::fromJson(*found);
    } catch (const JsonFormatError&) {
        // Both kinds of failure while reading become the one code the source is answered with.
        throw GallerySessionError::initialPresentationInvalid();
    } catch (const nlohmann::json::exception&) {
        throw GallerySessionError::initialPresentationInvalid();
    }
}

QList<SessionItemRef> SessionRequest::initialItemsOf(const Json& body, int itemCount) {
    const auto found = body.find("initialItems");
    // The array check comes first, since an object has a size too. Both limits hold: 33 items are
    // refused even with an itemCount of 100, and 6 are refused with an itemCount of 5.
    if (found == body.end() || !found->is_array() || found->empty() || found->size() > maxInitialItems ||
        static_cast<std::int64_t>(found->size()) > itemCount)
        throw GallerySessionError::initialItemsInvalid();
    QList<SessionItemRef> items;
    items.reserve(static_cast<qsizetype>(found->size()));
    // One bad element refuses the whole list; no shortened list is returned.
    for (const Json& element : *found) {
        if (!element.is_object())
            throw GallerySessionError::initialItemsInvalid();
        const std::optional<QString> id = requestString(element, "id");
        if (!id || !requestHexIdForm().matches(*id))
            throw GallerySessionError::initialItemsInvalid();
        items.append(SessionItemRef{*id});
    }
    return items;
}
