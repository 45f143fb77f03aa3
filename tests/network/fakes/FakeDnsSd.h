/*
 * Plays the part of a DNS-SD daemon in memory, so that registering and browsing can be tested
 * without one. The backend gives each registration and browser to its caller and keeps only a weak
 * pointer, through which the test later completes or fails a start and emits events. Failures are
 * optional errors, set beforehand, which the coroutines throw. The backend reads
 * autoCompleteStarts and nextBrowserStartFailure while creating an object, so both must be set
 * before the tested code asks for one.
 */
#pragma once

#include "network/mdns/DnsSdBackend.h"

#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

// After the Qt headers: moc cannot read the standard coroutine headers on their own.
#include "core/async/Completion.h"

// A DNS-SD service in memory. Starts complete when the test says so (or at once when `autoComplete`),
// and the test emits the events a daemon would.

class FakeDnsSdRegistration : public DnsSdRegistration {
    Q_OBJECT
public:
    FakeDnsSdRegistration(QString name, QString type, int port, TxtAttributes txt, bool autoComplete)
        : name_(std::move(name))
        , type(std::move(type))
        , port(port)
        , txt(std::move(txt))
        , autoComplete_(autoComplete) {}

    // A failure set beforehand wins over autoComplete_, so such a start throws at once instead of
    // waiting.
    QCoro::Task<> start() override {
        ++startCount;
        if (autoComplete_ && !failure)
            co_return;
        if (failure)
            throw *failure;
        // The coroutine holds a share of the completion for as long as it is suspended on it.
        auto done = pending_;
        co_await done->wait();
        // Checked a second time because failStart() may have set the failure during the wait.
        if (failure)
            throw *failure;
    }
    // Also releases a start() that is still waiting; with no failure set, that start then ends
    // without an error.
    void stop() override {
        stopped = true;
        pending_->complete();
    }
    QString name() const override { return name_; }

    void completeStart() { pending_->complete(); }
    void failStart(const QString& message) {
        // The failure must be in place before complete(), since the waiting start() reads it as
        // soon as it resumes.
        failure.emplace(DnsSdError::Kind::StreamFailure, message);
        pending_->complete();
    }
    void conflict(const QString& newName) {
        // Changed before the signal, so a slot that calls name() already sees the new name.
        name_ = newName;
        emit nameConflict(newName);
    }

    QString name_;
    QString type;
    int port;
    TxtAttributes txt;
    int startCount = 0;
    bool stopped = false;
    std::optional<DnsSdError> failure;

private:
    bool autoComplete_;
    std::shared_ptr<Completion> pending_ = std::make_shared<Completion>();
};

class FakeDnsSdBrowser : public DnsSdBrowser {
    Q_OBJECT
public:
    explicit FakeDnsSdBrowser(QString type)
        : type(std::move(type)) {}

    QCoro::Task<> start() override {
        if (startFailure)
            throw *startFailure;
        co_return;
    }
    void stop() override { stopped = true; }
    // Finishing means only that the request was taken; the result arrives separately, when the
    // test calls emitResolved(). Requests that fail are recorded too.
    QCoro::Task<> resolve(DnsSdService service) override {
        resolveRequests.push_back(service.name);
        if (resolveFailure)
            throw *resolveFailure;
        co_return;
    }

    void emitFound(const QString& name) {
        DnsSdService service;
        service.name = name;
        service.type = type;
        service.domain = QStringLiteral("local");
        emit found(service);
    }
    void emitResolved(const DnsSdService& service) { emit resolved(service); }
    // Only the name is filled in; type and domain keep their defaults, unlike in emitFound().
    void emitLost(const QString& name) {
        DnsSdService service;
        service.name = name;
        emit lost(service);
    }
    void emitStreamFailure(const QString& message) {
        emit failed(DnsSdError(DnsSdError::Kind::StreamFailure, message));
    }

    QString type;
    bool stopped = false;
    std::optional<DnsSdError> startFailure;
    std::optional<DnsSdError> resolveFailure;
    std::vector<QString> resolveRequests;
};

class FakeDnsSdBackend : public DnsSdBackend {
    Q_OBJECT
public:
    bool ensureAvailable() override {
        ++availabilityChecks;
        return available;
    }
    QString unavailableReason() const override {
        return available ? QString() : QStringLiteral("Daemon not running");
    }

    std::unique_ptr<DnsSdRegistration> createRegistration(const QString& name, const QString& type, int port,
                                                          const TxtAttributes& txt) override {
        auto registration =
            std::make_unique<FakeDnsSdRegistration>(name, type, port, txt, autoCompleteStarts);
        // The entry stays after the caller destroys the registration, but its pointer turns null,
        // so the size still counts the registrations made.
        registrations.push_back(registration.get());
        return registration;
    }
    std::unique_ptr<DnsSdBrowser> createBrowser(const QString& type) override {
        auto browser = std::make_unique<FakeDnsSdBrowser>(type);
        if (nextBrowserStartFailure) {
            browser->startFailure = nextBrowserStartFailure;
            // With failingBrowserStarts at 2, the first browser leaves 1 and the failure stays,
            // the second leaves 0 and clears it, and the third starts normally. Left at 0, exactly
            // one browser fails.
            if (--failingBrowserStarts <= 0)
                nextBrowserStartFailure.reset();
        }
        browsers.push_back(browser.get());
        return browser;
    }

    void setAvailable(bool value) {
        available = value;
        emit availabilityChanged(value);
    }

    // Null when no browser was made, and also when the newest one has been destroyed; it does not
    // fall back to an older one.
    FakeDnsSdBrowser* lastBrowser() const { return browsers.empty() ? nullptr : browsers.back().data(); }
    FakeDnsSdRegistration* lastRegistration() const {
        return registrations.empty() ? nullptr : registrations.back().data();
    }

    bool available = true;
    bool autoCompleteStarts = true;
    int availabilityChecks = 0;
    std::optional<DnsSdError> nextBrowserStartFailure;
    int failingBrowserStarts = 0;
    std::vector<QPointer<FakeDnsSdRegistration>> registrations;
    std::vector<QPointer<FakeDnsSdBrowser>> browsers;
};
