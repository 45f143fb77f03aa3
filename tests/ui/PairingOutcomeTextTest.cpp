/*
 * Checks the text of each pairing outcome against a table that holds the expected message and
 * whether it counts as an error. Each row becomes a test of its own that builds the text from the
 * outcome and compares both values at once.
 */
#include "ui/pairing/PairingOutcomeText.h"

#include <gtest/gtest.h>

// The snack bar of each pairing outcome, in English.

namespace {

// The name becomes part of the test's name, so GoogleTest needs it unique among the rows and made
// of letters, digits or underscores.
struct TextCase {
    const char* name;
    PairingOutcome outcome;
    const char* message;
    bool error;
};

class PairingOutcomeTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(PairingOutcomeTexts, nameThePeerAsTheUserKnowsIt) {
    const TextCase& c = GetParam();
    // A wrong error flag fails here even when the message is right.
    EXPECT_EQ(PairingOutcomeText::of(c.outcome), (PairingOutcomeText{QString::fromUtf8(c.message), c.error}))
        << PairingOutcomeText::of(c.outcome).message.toStdString();
}

using Kind = PairingOutcome::Kind;

// The third value of an outcome is its status: HttpError gives 500 and reads "#500", while NoReply
// leaves it out and the text shows the default, "#-1".
INSTANTIATE_TEST_SUITE_P(
    Table, PairingOutcomeTexts,
    ::testing::Values(
        TextCase{"Sent", {Kind::Sent, QStringLiteral("Peer")}, "Pairing request sent to Peer", false},
        TextCase{"Paired", {Kind::Paired, QStringLiteral("Living room")}, "Paired with Living room", false},
        TextCase{
            "Declined", {Kind::Declined, QStringLiteral("Peer")}, "Peer: Pairing request declined", true},
        TextCase{"Busy", {Kind::Busy, QStringLiteral("Peer")}, "Peer: Busy with another request", true},
        TextCase{"WaitingForApproval",
                 {Kind::WaitingForApproval, QStringLiteral("Peer")},
                 "Waiting for approval on Peer",
                 false},
        TextCase{"NotPaired", {Kind::NotPaired, QStringLiteral("Peer")}, "Could not pair with Peer", true},
        TextCase{"Offline", {Kind::Offline, QStringLiteral("Peer")}, "Peer is offline", true},
        TextCase{"HttpError",
                 {Kind::HttpError, QStringLiteral("Peer"), 500},
                 "Peer: Pairing failed (error #500)",
                 true},
        TextCase{
            "NoReply", {Kind::HttpError, QStringLiteral("Peer")}, "Peer: Pairing failed (error #-1)", true},
        TextCase{"InvalidResponse",
                 {Kind::InvalidResponse, QStringLiteral("Peer")},
                 "Peer: Pairing failed (invalid response)",
                 true}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

} // namespace
