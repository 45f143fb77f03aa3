/*
 * Swaps in its own Qt message handler while an instance lives and puts the earlier one back at the
 * end. The handler is a plain function, so it reaches the instance's list through a static
 * pointer; that makes this a one-at-a-time object.
 */
#pragma once

#include <QMessageLogContext>
#include <QStringList>
#include <QtGlobal>
#include <utility>

// Every warning (and worse) Qt reports while it exists, such as a QML binding's error.
class QmlMessages {
public:
    QmlMessages() {
        messages_ = &collected_;
        previous_ = qInstallMessageHandler(&QmlMessages::collect);
    }
    ~QmlMessages() {
        qInstallMessageHandler(previous_);
        messages_ = nullptr;
    }

    QmlMessages(const QmlMessages&) = delete;
    QmlMessages& operator=(const QmlMessages&) = delete;

    // Empties the list as well, so each call returns just what came since the previous one.
    QStringList take() { return std::exchange(collected_, {}); }

private:
    static void collect(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        // Compared by name because QtInfoMsg has the highest value in the enum, so an ordering
        // test would not pick out the warnings.
        if (type != QtDebugMsg && type != QtInfoMsg && messages_)
            messages_->append(QStringLiteral("%1: %2").arg(QString::fromUtf8(context.category), message));
    }

    static inline QStringList* messages_ = nullptr;
    QtMessageHandler previous_ = nullptr;
    QStringList collected_;
};
