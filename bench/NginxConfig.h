#pragma once

#include <QHostAddress>
#include <QString>
#include <QTcpSocket>
#include <QThread>
#include <stdexcept>

// The configuration of the yardstick the serving benchmarks compare against: one nginx worker in the
// foreground that serves <root>/www over TLS on a loopback port, keeping every connection alive and
// writing nothing but its error log, all under <root>. `serverLines` go into its server block.
inline QString nginxTlsConfig(const QString& root, int port, const QString& certificateFile,
                              const QString& keyFile, const QString& serverLines = {}) {
    return QStringLiteral(R"(worker_processes 1;
daemon off;
master_process off;
pid %1/nginx.pid;
error_log %1/error.log;
events { worker_connections 256; }
http {
    types { image/jpeg jpg; }
    access_log off;
    keepalive_requests 1000000;
    client_body_temp_path %1/temp;
    proxy_temp_path %1/temp;
    fastcgi_temp_path %1/temp;
    uwsgi_temp_path %1/temp;
    scgi_temp_path %1/temp;
    server {
        listen 127.0.0.1:%2 ssl;
        ssl_certificate %1/%3;
        ssl_certificate_key %1/%4;
        ssl_protocols TLSv1.2 TLSv1.3;
%5        root %1/www;
    }
}
)")
        .arg(root)
        .arg(port)
        .arg(certificateFile, keyFile, serverLines);
}

// Waits up to about 15 s for nginx to take connections on the loopback port.
inline void waitForNginx(quint16 port) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(100))
            return;
        QThread::msleep(50);
    }
    throw std::runtime_error("nginx does not listen");
}
