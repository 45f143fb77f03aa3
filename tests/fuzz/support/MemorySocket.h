#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSslSocket>

// A connection's socket held in memory, for feeding HttpConnection a client's bytes without a network
// or TLS: what the client sends is delivered with readyRead, what the server writes stays here. The
// client may read the answers at once or leave them unread, so that the server sees its output back up.
// Reads, writes and the close are QIODevice's virtual calls, so the connection runs its own code.
class MemorySocket : public QSslSocket {
public:
    MemorySocket(bool readsAnswersAtOnce, QByteArray& written);

    // The client's next bytes, and readyRead; nothing once the connection is closed.
    void deliver(QByteArrayView bytes);
    // The client takes up to `bytes` of the answers it left unread.
    void readAnswers(qint64 bytes);
    // The client hangs up.
    void hangUp();

    qint64 bytesAvailable() const override;
    qint64 bytesToWrite() const override;
    void disconnectFromHost() override;
    void close() override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 skipData(qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void closeOnce();

    bool readsAnswersAtOnce_;
    QByteArray incoming_;
    qsizetype incomingOffset_ = 0;
    QByteArray& written_;
    qint64 unread_ = 0;
    bool closed_ = false;
};
