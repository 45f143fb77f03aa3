/*
 * Sorts the exception of a failed session request into a kind, using the HTTP status and the
 * body's "code" when an answer came and the client's error kind when none did. Whatever is neither
 * of these exceptions becomes Processing.
 */
#include "gallery/session/RemoteStartFailure.h"

#include "core/json/Json.h"
#include "network/clients/HttpStatusError.h"
#include "network/tls/HttpClientError.h"

namespace {

std::optional<QString> answerCode(const HttpResponse& response) {
    try {
        const Json body = response.json();
        // A body that is no object takes the end iterator, so one test covers it and a missing
        // "code".
        if (const auto found = body.is_object() ? body.find("code") : body.end();
            found != body.end() && found->is_string())
            return fromJsonString(found->get<std::string>());
    } catch (const JsonFormatError&) {
        // A body that is not JSON names no code.
    }
    return std::nullopt;
}

// The first match wins: 403 with "session-busy" is Busy, and 500 with "start-show-not-allowed" is
// NoPermission.
RemoteStartFailure::Kind kindOfStatus(int status, const std::optional<QString>& code) {
    using Kind = RemoteStartFailure::Kind;
    if (status == 401)
        return Kind::NotPaired;
    if (status == 409 || code == QStringLiteral("session-busy"))
        return Kind::Busy;
    if (status == 403 || code == QStringLiteral("start-show-not-allowed"))
        return Kind::NoPermission;
    return Kind::HttpFailure;
}

} // namespace

RemoteStartFailure RemoteStartFailure::of(const std::exception_ptr& error) {
    try {
        // Rethrown to let the catch clauses tell the type; `error` must hold an exception.
        std::rethrow_exception(error);
    } catch (const HttpStatusError& failure) {
        const std::optional<QString> code = answerCode(failure.response());
        return {kindOfStatus(failure.status(), code), failure.status(), code};
    } catch (const HttpClientError& failure) {
        const bool unreachable = failure.kind() == HttpClientErrorKind::Connection ||
                                 failure.kind() == HttpClientErrorKind::ConnectTimeout;
        return {unreachable ? Kind::Unreachable : Kind::HttpFailure, std::nullopt, std::nullopt};
    } catch (...) {
        return {Kind::Processing, std::nullopt, std::nullopt};
    }
}
