/*
 * Writes a client certificate and key to disk, then turns them into command lines for the separate
 * load program and, for its load mode, runs it and parses the totals it prints. Construction must
 * come first, as each command line names the two files. The serial mode's caller takes only the
 * arguments and runs the process itself.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <stdexcept>

// Starts the display-like client of the route benchmarks (bench_route_load) with a display's identity,
// kept in files of `folder` because the client loads them with OpenSSL.
class RouteLoadClient {
public:
    struct Load {
        double requests = 0;
        double bytes = 0;
        // Measured by the client from before its threads start until the last one ends, so
        // handshakes count and it can exceed the time asked for.
        double seconds = 0;
    };

    // The files stay in `folder` afterwards; a second client in the same folder overwrites them.
    RouteLoadClient(const QDir& folder, const QByteArray& certificatePem, const QByteArray& keyPem)
        : certificate_(folder.filePath(QStringLiteral("client.crt.pem")))
        , key_(folder.filePath(QStringLiteral("client.key.pem"))) {
        write(certificate_, certificatePem);
        write(key_, keyPem);
    }

    static void write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write " + path.toStdString());
    }

    // The arguments before the mode's own; an empty token sends none.
    QStringList arguments(const QString& mode, int port, const QString& fingerprint,
                          const QString& token) const {
        // The client reads its arguments by position and checks their count, so "-" holds the
        // place of a missing token.
        return {mode, QString::number(port), certificate_,
                key_, fingerprint,           token.isEmpty() ? QStringLiteral("-") : token};
    }

    // Keeps `connections` connections busy for `seconds` while this thread's event loop serves.
    Load load(const QString& cpus, int port, const QString& fingerprint, const QString& token,
              const QString& pathsFile, int connections, double seconds) const {
        QProcess client;
        QEventLoop loop;
        QObject::connect(&client, &QProcess::finished, &loop, &QEventLoop::quit);
        // A child inherits this process's CPU affinity; taskset replaces it with `cpus`, such as
        // "0-2", before running the client.
        client.start(QStringLiteral("taskset"),
                     QStringList{QStringLiteral("-c"), cpus, QStringLiteral(VISTRELA_ROUTE_LOAD)} +
                         arguments(QStringLiteral("load"), port, fingerprint, token) +
                         QStringList{pathsFile, QString::number(connections), QString::number(seconds)});
        // A blocking wait here would stall a server living on this thread, and the client would
        // get no answers.
        loop.exec();
        const QString output = QString::fromUtf8(client.readAllStandardOutput());
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("requests (\\d+) bytes (\\d+) seconds ([0-9.]+)"))
                .match(output);
        // The client prints its totals even when a connection failed, so matching output alone
        // does not prove success.
        if (client.exitCode() != 0 || !match.hasMatch())
            throw std::runtime_error("the client failed: " + client.readAllStandardError().toStdString());
        return Load{match.captured(1).toDouble(), match.captured(2).toDouble(), match.captured(3).toDouble()};
    }

private:
    QString certificate_;
    QString key_;
};
