/*
 * Checks how PairingFailure::of turns an exception into a kind and a status. A table pairs each
 * ready-made exception with its expected result, and one parameterized test compares the two, so
 * no network is involved. Errors that come from an HTTP reply keep its status, while the others
 * carry -1.
 */
#include "network/pairing/PairingFailure.h"
#include "core/json/Json.h"
#include "network/clients/HttpStatusError.h"
#include "network/pairing/PairingResponseError.h"
#include "network/tls/HttpClientError.h"

#include <gtest/gtest.h>

namespace {

using FailureKind = PairingFailure::Kind;

struct FailureCase {
    const char* name;
    // An exception_ptr lets one field hold unrelated exception types, since the table mixes HTTP,
    // client, pairing and JSON errors.
    std::exception_ptr error;
    PairingFailure expected;
};

class PairingFailureTest : public ::testing::TestWithParam<FailureCase> {};

std::exception_ptr statusError(int status) {
    HttpResponse reply;
    reply.status = status;
    return std::make_exception_ptr(HttpStatusError(reply));
}

std::exception_ptr clientError(HttpClientErrorKind kind) {
    return std::make_exception_ptr(HttpClientError(kind, QStringLiteral("failed")));
}

} // namespace

TEST_P(PairingFailureTest, TellsTheUserWhatWentWrong) {
    EXPECT_EQ(PairingFailure::of(GetParam().error), GetParam().expected);
}

// 403, 409 and 429 have kinds of their own; the other statuses here fall to HttpFailure, so 404
// gives {HttpFailure, 404}. Among client errors, Connection and ConnectTimeout count as
// Unreachable, but a receive or send timeout gives {HttpFailure, -1}. The closing lambda puts the
// row's name into the test's name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, PairingFailureTest,
    ::testing::Values(
        FailureCase{"Declined", statusError(403), {FailureKind::Declined, 403}},
        FailureCase{"Busy", statusError(409), {FailureKind::Busy, 409}},
        FailureCase{"Waiting", statusError(429), {FailureKind::WaitingForApproval, 429}},
        FailureCase{"ServerError", statusError(500), {FailureKind::HttpFailure, 500}},
        FailureCase{"NotFound", statusError(404), {FailureKind::HttpFailure, 404}},
        FailureCase{"Refused", clientError(HttpClientErrorKind::Connection), {FailureKind::Unreachable, -1}},
        FailureCase{"ConnectTimeout",
                    clientError(HttpClientErrorKind::ConnectTimeout),
                    {FailureKind::Unreachable, -1}},
        FailureCase{"ReceiveTimeout",
                    clientError(HttpClientErrorKind::ReceiveTimeout),
                    {FailureKind::HttpFailure, -1}},
        FailureCase{
            "SendTimeout", clientError(HttpClientErrorKind::SendTimeout), {FailureKind::HttpFailure, -1}},
        FailureCase{
            "OtherCertificate", clientError(HttpClientErrorKind::Handshake), {FailureKind::HttpFailure, -1}},
        FailureCase{"EmptyAnswer",
                    std::make_exception_ptr(PairingResponseError("The pairing response was empty.")),
                    {FailureKind::InvalidResponse, -1}},
        FailureCase{"UnreadableAnswer",
                    std::make_exception_ptr(JsonFormatError("not JSON")),
                    {FailureKind::InvalidResponse, -1}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });
