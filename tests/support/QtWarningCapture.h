/*
 * Collects Qt messages above the informational level by replacing the process-wide message handler
 * for as long as an instance lives. Messages are not passed on to the earlier handler meanwhile,
 * so they reach the test only through `take`.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <utility>

// Every Qt warning (and worse) while it exists, as "<category>: <message>"; one at a time.
class QtWarningCapture {
public:
    QtWarningCapture() {
        // Set before the handler is installed, so the first message already has a list to go to.
        collected_ = &warnings_;
        previous_ = qInstallMessageHandler(&QtWarningCapture::collect);
    }
    ~QtWarningCapture() {
        // The earlier handler returns first; only then is the pointer to this object's list
        // cleared.
        qInstallMessageHandler(previous_);
        collected_ = nullptr;
    }

    QtWarningCapture(const QtWarningCapture&) = delete;
    QtWarningCapture& operator=(const QtWarningCapture&) = delete;

    // Leaves an empty list behind, so a test can check one step at a time.
    QStringList take() { return std::exchange(warnings_, {}); }

private:
    static void collect(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type != QtDebugMsg && type != QtInfoMsg && collected_)
            collected_->append(QStringLiteral("%1: %2").arg(QString::fromUtf8(context.category), message));
    }

    static inline QStringList* collected_ = nullptr;
    QtMessageHandler previous_ = nullptr;
    QStringList warnings_;
};
