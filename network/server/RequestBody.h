#pragma once

#include "core/async/Completion.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

// The body of one request as it streams in. The connection appends what the parser decodes (chunked
// framing already removed) and keeps at most `storeLimit` + 1 bytes: one byte more than the limit is
// enough to know that the body is too large, and the rest is dropped as it arrives.
class RequestBody {
public:
    RequestBody(std::optional<std::uint64_t> declaredLength, std::int64_t storeLimit);

    // The content length the request declared, none for a chunked body.
    std::optional<std::uint64_t> declaredLength() const { return declaredLength_; }

    void append(const char* data, size_t length);
    void finish();
    void fail(const QString& reason);
    // Wakes the readers once the body is settled; the connection calls it outside the parser.
    void publish();

    // Finished, grown beyond the limit, or failed.
    bool isSettled() const { return finished_ || overflowed() || failure_.has_value(); }
    bool isFinished() const { return finished_; }
    bool overflowed() const { return received_ > storeLimit_; }
    const std::optional<QString>& failure() const { return failure_; }
    const QByteArray& bytes() const { return bytes_; }

    // Completes once the body is settled.
    Completion& settled() { return *settled_; }

private:
    std::optional<std::uint64_t> declaredLength_;
    std::int64_t storeLimit_;
    std::int64_t received_ = 0;
    bool finished_ = false;
    std::optional<QString> failure_;
    QByteArray bytes_;
    std::shared_ptr<Completion> settled_ = std::make_shared<Completion>();
};
