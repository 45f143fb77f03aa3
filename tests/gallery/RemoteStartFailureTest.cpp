/*
 * Checks how RemoteStartFailure::of() sorts the error of a failed start into a kind, an optional
 * HTTP status and the choice to notify the display. One table of named cases feeds it exception
 * pointers built without a throw: an HTTP answer with status and body, a client error that had no
 * answer, or a JSON format error. A single loop then compares the three outcomes for each case.
 */
#include "gallery/session/RemoteStartFailure.h"
#include "core/json/Json.h"
#include "network/clients/HttpStatusError.h"
#include "network/tls/HttpClientError.h"

#include <gtest/gtest.h>

namespace {

// The body is passed on as raw bytes, so the cases also cover bodies that are empty or not JSON,
// such as "Not Found".
std::exception_ptr answered(int status, const QByteArray& body) {
    HttpResponse response;
    response.status = status;
    response.body = body;
    return std::make_exception_ptr(HttpStatusError(response));
}

std::exception_ptr unanswered(HttpClientErrorKind kind) {
    return std::make_exception_ptr(HttpClientError(kind, QStringLiteral("no answer")));
}

} // namespace

// What the user is told follows the status first and the answer's code second; the display hears of the
// end only when it sent no answer or failed on its own side.
TEST(RemoteStartFailure, readsTheStatusTheCodeAndWhetherTheDisplayIsTold) {
    using Kind = RemoteStartFailure::Kind;
    struct Case {
        const char* name;
        std::exception_ptr error;
        Kind kind;
        std::optional<int> status;
        bool notifiesDisplay;
    };
    // Neighbouring rows differ in one input to show which one decides. The code "session-busy"
    // gives Busy with a 400 but NotPaired with a 401, so that status outranks the code. A 404 and
    // a 500 are both HttpFailure, yet only the 500 notifies the display.
    const std::vector<Case> cases{
        {"unpaired", answered(401, R"({"message":"Unpaired devices"})"), Kind::NotPaired, 401, false},
        {"busy", answered(409, R"({"message":"session-busy","code":"session-busy"})"), Kind::Busy, 409,
         false},
        {"busy by its code", answered(400, R"({"code":"session-busy"})"), Kind::Busy, 400, false},
        {"not allowed", answered(403, R"({"code":"start-show-not-allowed"})"), Kind::NoPermission, 403,
         false},
        {"not allowed by its code", answered(400, R"({"code":"start-show-not-allowed"})"), Kind::NoPermission,
         400, false},
        {"a 401 whatever its code", answered(401, R"({"code":"session-busy"})"), Kind::NotPaired, 401, false},
        {"not found", answered(404, "Not Found"), Kind::HttpFailure, 404, false},
        {"server error", answered(500, R"({"message":"Internal Server Error"})"), Kind::HttpFailure, 500,
         true},
        {"bad gateway without a body", answered(502, {}), Kind::HttpFailure, 502, true},
        {"refused", unanswered(HttpClientErrorKind::Connection), Kind::Unreachable, std::nullopt, true},
        {"connect time-out", unanswered(HttpClientErrorKind::ConnectTimeout), Kind::Unreachable, std::nullopt,
         true},
        {"receive time-out", unanswered(HttpClientErrorKind::ReceiveTimeout), Kind::HttpFailure, std::nullopt,
         true},
        {"another certificate", unanswered(HttpClientErrorKind::Handshake), Kind::HttpFailure, std::nullopt,
         true},
        {"an unusable accept", std::make_exception_ptr(JsonFormatError("Invalid shuffle order length")),
         Kind::Processing, std::nullopt, false},
    };
    for (const Case& step : cases) {
        SCOPED_TRACE(step.name);
        const RemoteStartFailure failure = RemoteStartFailure::of(step.error);
        EXPECT_EQ(failure.kind, step.kind);
        // Both sides are optionals, so a case with nullopt also fails if a status is made up for
        // an error that had no answer.
        EXPECT_EQ(failure.status, step.status);
        EXPECT_EQ(failure.notifiesDisplay(), step.notifiesDisplay);
    }
}
