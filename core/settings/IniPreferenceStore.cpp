/*
 * Keeps preferences in a QSettings INI file and gives each change a task that ends when the change
 * is on disk. A change alters the in-memory settings at once, so reads see it immediately, and
 * then joins the pending flush. The queued flush saves through persistNow(), records the outcome
 * and wakes the waiting tasks, which throw if saving failed. File modes are enforced on opening
 * and again before each save.
 */
#include "core/settings/IniPreferenceStore.h"

#include "core/async/Completion.h"
#include "core/settings/PreferenceStoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

// Shared by the store and the waiting tasks. `failure` must be set before `done` completes,
// because the waiters read it right after waking.
struct IniPreferenceStore::PendingFlush {
    Completion done;
    std::optional<QString> failure;
};

namespace {

constexpr QFileDevice::Permissions privateFolderMode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions privateFileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Makes sure the folder (0700) and the file (0600) exist with private modes. A file that is missing is
// created empty with its final mode, so no later write can produce it with a wider one.
void ensurePrivateFile(const QString& filePath) {
    const QFileInfo file(filePath);
    const QString folder = file.absolutePath();
    if (!QFileInfo::exists(folder)) {
        // Missing parents are created with default modes; only the last folder gets the private
        // one.
        const QString parent = QFileInfo(folder).absolutePath();
        if (!QDir().mkpath(parent) || !QDir().mkdir(folder, privateFolderMode))
            throw PreferenceStoreError("cannot create the folder " + folder.toStdString());
    }
    // Also runs for a folder that already existed, narrowing a mode that was too wide.
    if (!QFile::setPermissions(folder, privateFolderMode))
        throw PreferenceStoreError("cannot restrict the folder " + folder.toStdString());
    if (!file.exists()) {
        QFile created(filePath);
        // NewOnly makes the open fail if the file has appeared since the check, rather than
        // truncating it.
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly, privateFileMode))
            throw PreferenceStoreError("cannot create " + filePath.toStdString() + ": " +
                                       created.errorString().toStdString());
    } else if (!QFile::setPermissions(filePath, privateFileMode)) {
        throw PreferenceStoreError("cannot restrict " + filePath.toStdString());
    }
}

QVariant toVariant(const PreferenceValue& value) {
    return std::visit([](const auto& held) { return QVariant::fromValue(held); }, value);
}

// Takes the pointer by value, so the coroutine keeps the flush alive after the store has let go of
// it.
QCoro::Task<> awaitFlush(std::shared_ptr<IniPreferenceStore::PendingFlush> flush) {
    co_await flush->done.wait();
    if (flush->failure)
        throw PreferenceStoreError(flush->failure->toStdString());
}

// Meant for error states only: anything but FormatError, even NoError, reads as an access error.
QString statusText(QSettings::Status status) {
    return status == QSettings::FormatError ? QStringLiteral("malformed file")
                                            : QStringLiteral("access error");
}

} // namespace

std::shared_ptr<IniPreferenceStore> IniPreferenceStore::open(const QString& filePath) {
    try {
        ensurePrivateFile(filePath);
    } catch (const PreferenceStoreError& error) {
        throw PreferenceStoreError(std::string("initialising the preference store failed: ") + error.what());
    }
    // The constructor is private, so std::make_shared cannot be used here.
    std::shared_ptr<IniPreferenceStore> store(new IniPreferenceStore(filePath));
    // The QSettings constructor does not throw; a malformed or unreadable file shows only in its
    // status.
    if (store->settings_->status() != QSettings::NoError)
        throw PreferenceStoreError("initialising the preference store failed: " +
                                   statusText(store->settings_->status()).toStdString() + " in " +
                                   filePath.toStdString());
    return store;
}

IniPreferenceStore::IniPreferenceStore(QString filePath)
    : filePath_(std::move(filePath))
    , settings_(std::make_unique<QSettings>(filePath_, QSettings::IniFormat)) {}

// Saves changes whose queued flush has not run yet, since Qt drops queued calls to a destroyed
// object. With nothing pending it does nothing.
IniPreferenceStore::~IniPreferenceStore() {
    flush();
}

bool IniPreferenceStore::contains(const QString& key) const {
    return settings_->contains(key);
}

// The INI file keeps no kinds: after a reload every value comes back as text (a one-element list as a
// plain text), so each typed read also accepts the text form of its kind.
std::optional<bool> IniPreferenceStore::readBool(const QString& key) const {
    const QVariant value = settings_->value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
    }
    return std::nullopt;
}

// Values written in this run are still integers, while reloaded ones are text. "42" gives 42;
// "12.5" or "abc" gives nothing, not zero.
std::optional<qint64> IniPreferenceStore::readInt(const QString& key) const {
    const QVariant value = settings_->value(key);
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return value.toLongLong();
    case QMetaType::QString: {
        bool ok = false;
        const qint64 number = value.toString().toLongLong(&ok);
        return ok ? std::optional<qint64>(number) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<QString> IniPreferenceStore::readText(const QString& key) const {
    const QVariant value = settings_->value(key);
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return std::nullopt;
}

std::optional<QStringList> IniPreferenceStore::readTextList(const QString& key) const {
    const QVariant value = settings_->value(key);
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() == QMetaType::QString)
        return QStringList{value.toString()};
    // An empty list is stored as an invalid value.
    if (!value.isValid() && settings_->contains(key))
        return QStringList();
    return std::nullopt;
}

// Not a coroutine itself: the value is set before the task is returned, even if the caller never
// awaits it. A failed save leaves the new value in memory.
QCoro::Task<> IniPreferenceStore::write(QString key, PreferenceValue value) {
    settings_->setValue(key, toVariant(value));
    return awaitFlush(scheduleFlush());
}

QCoro::Task<> IniPreferenceStore::writeAll(std::vector<std::pair<QString, PreferenceValue>> entries) {
    // Every entry is set before the flush is scheduled and without returning to the event loop, so
    // one save covers them all.
    for (const auto& [key, value] : entries)
        settings_->setValue(key, toVariant(value));
    return awaitFlush(scheduleFlush());
}

QCoro::Task<> IniPreferenceStore::remove(QString key) {
    settings_->remove(key);
    return awaitFlush(scheduleFlush());
}

QCoro::Task<> IniPreferenceStore::clear() {
    settings_->clear();
    return awaitFlush(scheduleFlush());
}

// Three writes in one turn share a flush: the first creates and queues it, the other two get the
// same pointer and the same outcome.
std::shared_ptr<IniPreferenceStore::PendingFlush> IniPreferenceStore::scheduleFlush() {
    if (!pending_) {
        pending_ = std::make_shared<PendingFlush>();
        // Queued even on the same thread; a direct call would save once per change.
        QMetaObject::invokeMethod(this, &IniPreferenceStore::flush, Qt::QueuedConnection);
    }
    return pending_;
}

void IniPreferenceStore::flush() {
    // Detached before saving, so a write made by a task that wakes in complete() starts a new
    // flush instead of joining a finished one.
    std::shared_ptr<PendingFlush> flushing = std::move(pending_);
    pending_.reset();
    if (!flushing)
        return;
    flushing->failure = persistNow();
    flushing->done.complete();
}

// Returns the failure text, or nothing on success. Errors are returned rather than thrown because
// flush() runs from the event loop, where no caller could catch them.
std::optional<QString> IniPreferenceStore::persistNow() {
    try {
        // Repeated on each save, as the file or folder may have been deleted or had its mode
        // changed since.
        ensurePrivateFile(filePath_);
    } catch (const PreferenceStoreError& error) {
        // Makes the next flush take the fresh-instance path, although QSettings was not reached
        // this time.
        lastFlushFailed_ = true;
        return QString::fromStdString(error.what());
    }
    if (lastFlushFailed_) {
        // QSettings keeps its first error for good; a fresh instance over the same file takes over the
        // unsaved changes (they live in the file's shared in-process cache), retries them and reports
        // the outcome of this attempt only.
        auto fresh = std::make_unique<QSettings>(filePath_, QSettings::IniFormat);
        settings_ = std::move(fresh);
    } else {
        settings_->sync();
    }
    // Covers both branches: creating the fresh instance or syncing the old one has updated the
    // status by now.
    lastFlushFailed_ = settings_->status() != QSettings::NoError;
    if (lastFlushFailed_)
        return QStringLiteral("saving the preferences failed: ") + statusText(settings_->status()) +
               QStringLiteral(" in ") + filePath_;
    return std::nullopt;
}
