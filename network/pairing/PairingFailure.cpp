/*
 * Sorts a caught exception into the kinds of failure the user is told about, by rethrowing it and
 * letting the catch clauses choose by type. A 409 reply, for example, becomes Busy with status
 * 409, while failures without an HttpStatusError carry -1.
 */
#include "network/pairing/PairingFailure.h"

#include "core/json/Json.h"
#include "network/clients/HttpStatusError.h"
#include "network/tls/HttpClientError.h"

// `error` must hold an exception, since rethrowing a null pointer is undefined behaviour.
PairingFailure PairingFailure::of(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const HttpStatusError& failure) {
        switch (failure.status()) {
        case 403:
            return {Kind::Declined, failure.status()};
        case 409:
            return {Kind::Busy, failure.status()};
        case 429:
            return {Kind::WaitingForApproval, failure.status()};
        default:
            return {Kind::HttpFailure, failure.status()};
        }
    } catch (const HttpClientError& failure) {
        const bool unreachable = failure.kind() == HttpClientErrorKind::Connection ||
                                 failure.kind() == HttpClientErrorKind::ConnectTimeout;
        return {unreachable ? Kind::Unreachable : Kind::HttpFailure, -1};
    } catch (...) {
        // PairingResponseError lands here, with every other type not caught above.
        return {Kind::InvalidResponse, -1};
    }
}
