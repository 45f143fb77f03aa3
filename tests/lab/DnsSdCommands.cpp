/*
 * Turns command words into calls on a DNS-SD backend and prints what the backend signals as
 * console lines. Advertising and browsing follow one path: create the object, connect its signals,
 * then launch a coroutine that starts it, so that nothing signalled during the start is missed. A
 * found service goes straight on to be resolved, and its addresses arrive later through a separate
 * signal. A DnsSdError thrown by a start or a resolve request is caught in its coroutine and
 * becomes an output line.
 */
#include "lab/DnsSdCommands.h"

#include "core/async/EventBoundary.h"
#include "lab/LabConsole.h"

#include <QPointer>

namespace {

QString describe(const DnsSdService& service) {
    QStringList txt;
    for (const auto& [key, value] : service.attributes)
        txt.append(key + QLatin1Char('=') + value);
    return service.name + QLatin1Char(' ') + service.hostAddresses.join(QLatin1Char(',')) + QLatin1Char(' ') +
           QString::number(service.port) + QLatin1Char(' ') + txt.join(QLatin1Char(';'));
}

QCoro::Task<> startRegistration(QPointer<DnsSdRegistration> registration) {
    try {
        co_await registration->start();
        // A stop command or a second advertise can destroy the registration during the await. That
        // clears the QPointer, so the name is read only while the object still exists.
        if (registration)
            LabConsole::emitLine(QStringLiteral("registered ") + registration->name());
    } catch (const DnsSdError& error) {
        LabConsole::emitLine(QStringLiteral("register-failed ") + error.message());
    }
}

QCoro::Task<> startBrowser(QPointer<DnsSdBrowser> browser) {
    try {
        co_await browser->start();
        LabConsole::emitLine(QStringLiteral("browsing"));
    } catch (const DnsSdError& error) {
        LabConsole::emitLine(QStringLiteral("browse-failed ") + error.message());
    }
}

// The service is taken by value so that the coroutine keeps its own copy, whose name the failure
// line still needs after the await.
QCoro::Task<> resolveService(QPointer<DnsSdBrowser> browser, DnsSdService service) {
    try {
        if (browser)
            co_await browser->resolve(service);
    } catch (const DnsSdError& error) {
        LabConsole::emitLine(QStringLiteral("resolve-request-failed ") + service.name + QLatin1Char(' ') +
                             error.message());
    }
}

} // namespace

DnsSdCommands::DnsSdCommands(std::unique_ptr<DnsSdBackend> backend, QObject* parent)
    : QObject(parent)
    , backend_(std::move(backend)) {
    connect(backend_.get(), &DnsSdBackend::availabilityChanged, this, [](bool available) {
        LabConsole::emitLine(QStringLiteral("dnssd-available ") +
                             (available ? QStringLiteral("1") : QStringLiteral("0")));
    });
}

bool DnsSdCommands::handle(const QStringList& words) {
    const QString& command = words.first();
    if (command == QLatin1String("dnssd-advertise") && words.size() >= 4) {
        advertise(words);
    } else if (command == QLatin1String("dnssd-stop-advertise")) {
        // Resetting an empty pointer does nothing, so the reply comes even when nothing was being
        // advertised.
        registration_.reset();
        LabConsole::emitLine(QStringLiteral("advertise-stopped"));
    } else if (command == QLatin1String("dnssd-browse") && words.size() == 2) {
        browse(words[1]);
    } else if (command == QLatin1String("dnssd-stop-browse")) {
        browser_.reset();
        LabConsole::emitLine(QStringLiteral("browse-stopped"));
    } else if (command == QLatin1String("dnssd-status")) {
        const bool available = backend_->ensureAvailable();
        LabConsole::emitLine(QStringLiteral("dnssd-status ") +
                             (available ? QStringLiteral("1") : QStringLiteral("0")) + QLatin1Char(' ') +
                             backend_->unavailableReason());
    } else {
        // A known command with the wrong number of words also ends up here, because its size check
        // is part of the condition.
        return false;
    }
    return true;
}

void DnsSdCommands::advertise(const QStringList& words) {
    TxtAttributes txt;
    for (qsizetype i = 4; i < words.size(); ++i) {
        // Splits at the first "=", so "a=b=c" gives "a" and "b=c". Without one the index is -1,
        // for which left() returns the whole word, and the value stays empty.
        const qsizetype equals = words[i].indexOf(QLatin1Char('='));
        txt.emplace_back(words[i].left(equals), equals < 0 ? QString() : words[i].mid(equals + 1));
    }
    // The new registration is created before the assignment destroys the previous one. A port that
    // is not a number becomes 0.
    registration_ = backend_->createRegistration(words[1], words[2], words[3].toInt(), txt);
    connect(registration_.get(), &DnsSdRegistration::nameConflict, this,
            [](const QString& name) { LabConsole::emitLine(QStringLiteral("conflict ") + name); });
    connect(registration_.get(), &DnsSdRegistration::failed, this, [](const DnsSdError& error) {
        LabConsole::emitLine(QStringLiteral("registration-failed ") + error.message());
    });
    startRegistration(registration_.get());
}

void DnsSdCommands::browse(const QString& type) {
    browser_ = backend_->createBrowser(type);
    DnsSdBrowser* browser = browser_.get();
    connect(browser, &DnsSdBrowser::found, this, [browser](const DnsSdService& service) {
        LabConsole::emitLine(QStringLiteral("found ") + service.name);
        resolveService(browser, service);
    });
    connect(browser, &DnsSdBrowser::resolved, this, [](const DnsSdService& service) {
        LabConsole::emitLine(QStringLiteral("resolved ") + describe(service));
    });
    connect(browser, &DnsSdBrowser::resolveFailed, this,
            [](const QString& name) { LabConsole::emitLine(QStringLiteral("resolve-failed ") + name); });
    connect(browser, &DnsSdBrowser::lost, this, [](const DnsSdService& service) {
        LabConsole::emitLine(QStringLiteral("lost ") + service.name);
    });
    connect(browser, &DnsSdBrowser::failed, this, [](const DnsSdError& error) {
        LabConsole::emitLine(QStringLiteral("browse-error ") + error.message());
    });
    startBrowser(browser);
}
