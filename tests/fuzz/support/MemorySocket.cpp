/*
 * Plays the client's side of a connection in memory: delivered bytes queue in a buffer that reads
 * consume by an offset, and what the server writes is appended to the caller's array. Answers that
 * are not read at once also add to an unread count, which bytesToWrite reports until readAnswers
 * lowers it. Every way of closing ends in one step that takes effect once, drops the input not yet
 * read and makes later writes fail.
 */
#include "fuzz/support/MemorySocket.h"

#include <QHostAddress>
#include <QMetaObject>
#include <algorithm>
#include <cstring>

// Keeps a reference to `written`, so the caller's array must outlive the socket.
MemorySocket::MemorySocket(bool readsAnswersAtOnce, QByteArray& written)
    : readsAnswersAtOnce_(readsAnswersAtOnce)
    , written_(written) {
    setPeerAddress(QHostAddress(QHostAddress::LocalHost));
    setOpenMode(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

void MemorySocket::deliver(QByteArrayView bytes) {
    if (closed_ || bytes.isEmpty())
        return;
    // What was already read goes before the new bytes are appended, so the buffer doesn't grow
    // with the whole connection.
    incoming_.remove(0, incomingOffset_);
    incomingOffset_ = 0;
    incoming_.append(bytes);
    emit readyRead();
}

void MemorySocket::readAnswers(qint64 bytes) {
    const qint64 taken = std::min(bytes, unread_);
    if (taken <= 0)
        return;
    unread_ -= taken;
    emit encryptedBytesWritten(taken);
}

void MemorySocket::hangUp() {
    closeOnce();
}

qint64 MemorySocket::bytesAvailable() const {
    return incoming_.size() - incomingOffset_;
}

qint64 MemorySocket::bytesToWrite() const {
    return unread_;
}

void MemorySocket::disconnectFromHost() {
    closeOnce();
}

void MemorySocket::close() {
    closeOnce();
}

qint64 MemorySocket::readData(char* data, qint64 maxSize) {
    const qint64 length = std::min(maxSize, bytesAvailable());
    std::memcpy(data, incoming_.constData() + incomingOffset_, static_cast<size_t>(length));
    incomingOffset_ += length;
    return length;
}

qint64 MemorySocket::skipData(qint64 maxSize) {
    const qint64 length = std::min(maxSize, bytesAvailable());
    incomingOffset_ += length;
    return length;
}

qint64 MemorySocket::writeData(const char* data, qint64 size) {
    if (closed_)
        return -1;
    written_.append(data, size);
    if (!readsAnswersAtOnce_)
        unread_ += size;
    return size;
}

void MemorySocket::closeOnce() {
    if (closed_)
        return;
    closed_ = true;
    incoming_.clear();
    incomingOffset_ = 0;
    // As a real socket does, the connection hears of the close on a later turn of the event loop.
    QMetaObject::invokeMethod(
        this, [this] { emit disconnected(); }, Qt::QueuedConnection);
}
