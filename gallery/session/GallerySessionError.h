/*
 * Pairs a status with a code in one exception, so that a refusal can be thrown deep in a session
 * operation and answered where it is caught.
 */
#pragma once

#include <QString>
#include <stdexcept>

// A session operation that failed in a way the peer is told: the HTTP status and the code of the answer.
class GallerySessionError : public std::runtime_error {
public:
    // The base class is initialised first, so what() gets its copy of the code before the move
    // empties the parameter. Not explicit, because the factories below return braced pairs.
    GallerySessionError(int status, QString code)
        : std::runtime_error(code.toStdString())
        , status_(status)
        , code_(std::move(code)) {}

    int status() const { return status_; }
    // Tells apart refusals that share a status: 409 stands for both "session-busy" and
    // "shuffle-unavailable".
    const QString& code() const { return code_; }

    static GallerySessionError sessionBusy() { return {409, QStringLiteral("session-busy")}; }
    static GallerySessionError startShowNotAllowed() {
        return {403, QStringLiteral("start-show-not-allowed")};
    }
    static GallerySessionError initialPresentationInvalid() {
        return {400, QStringLiteral("initial-presentation-invalid")};
    }
    static GallerySessionError initialItemsInvalid() {
        return {400, QStringLiteral("initial-items-invalid")};
    }
    static GallerySessionError sessionNotFound() { return {404, QStringLiteral("session-not-found")}; }
    static GallerySessionError controlShowNotAllowed() {
        return {403, QStringLiteral("control-show-not-allowed")};
    }
    static GallerySessionError invalidCommand() { return {400, QStringLiteral("invalid-command")}; }
    static GallerySessionError shuffleUnavailable() { return {409, QStringLiteral("shuffle-unavailable")}; }

private:
    int status_;
    QString code_;
};
