// A display-like HTTPS client for the route benchmarks: every connection presents a client certificate,
// pins the server's certificate by its SHA-1 and sends a bearer token when given one, as a display does.
//
//   route_load load <port> <cert> <key> <fingerprint> <token|-> <paths file> <connections> <seconds>
//     keeps <connections> connections busy for <seconds>, each cycling through the paths from its own
//     starting point, and prints "requests <n> bytes <n> seconds <s>".
//   route_load serial <port> <cert> <key> <fingerprint> <token|->
//     reads one path a line from stdin and answers each with "<microseconds> <bytes>" on one connection.
//   route_load poll <port> <cert> <key> <fingerprint> <token|-> <path> <interval ms> <seconds>
//     GETs the path every <interval ms> for <seconds> on one connection, as a display polls, and prints
//     the microseconds of each answer, one a line; a poll that comes due while the last one still runs
//     is sent as soon as that one ends, so that a slow answer cannot hide the ones behind it.
//
// Any answer other than 200, a wrong pin or a broken connection ends the program with status 1.

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Target {
    int port = 0;
    std::string certificate;
    std::string key;
    std::string fingerprint;
    std::string token;
};

std::string lowerCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string sha1Hex(X509* certificate) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    X509_digest(certificate, EVP_sha1(), digest, &length);
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

// One kept-alive TLS connection to 127.0.0.1.
class Connection {
public:
    explicit Connection(const Target& target)
        : target_(target) {
        context_ = SSL_CTX_new(TLS_client_method());
        if (!context_ || SSL_CTX_use_certificate_chain_file(context_, target.certificate.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(context_, target.key.c_str(), SSL_FILETYPE_PEM) != 1)
            throw std::runtime_error("the client identity does not load");
        // The server's self-signed certificate is checked by its fingerprint below, not by a CA.
        SSL_CTX_set_verify(context_, SSL_VERIFY_NONE, nullptr);
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(target.port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("no connection");
        ssl_ = SSL_new(context_);
        SSL_set_fd(ssl_, socket_);
        if (SSL_connect(ssl_) != 1)
            throw std::runtime_error("no TLS handshake");
        X509* peer = SSL_get1_peer_certificate(ssl_);
        const bool pinned = peer && sha1Hex(peer) == lowerCase(target.fingerprint);
        X509_free(peer);
        if (!pinned)
            throw std::runtime_error("the server's certificate is not the pinned one");
    }

    ~Connection() {
        SSL_free(ssl_);
        ::close(socket_);
        SSL_CTX_free(context_);
    }

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The body's size of one GET answered with 200.
    size_t get(const std::string& path) {
        std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        if (!target_.token.empty())
            request += "Authorization: Bearer " + target_.token + "\r\n";
        request += "\r\n";
        if (SSL_write(ssl_, request.data(), static_cast<int>(request.size())) <= 0)
            throw std::runtime_error("the request is not sent");
        size_t headerEnd;
        while ((headerEnd = pending_.find("\r\n\r\n")) == std::string::npos)
            fill();
        const std::string head = lowerCase(pending_.substr(0, headerEnd));
        if (head.compare(0, 12, "http/1.1 200") != 0)
            throw std::runtime_error("answer: " + head.substr(0, head.find("\r\n")));
        const size_t field = head.find("\r\ncontent-length:");
        if (field == std::string::npos)
            throw std::runtime_error("an answer without a length");
        const size_t length = std::stoul(head.substr(field + 17));
        pending_.erase(0, headerEnd + 4);
        size_t remaining = length;
        while (remaining > 0) {
            if (pending_.empty())
                fill();
            const size_t taken = std::min(remaining, pending_.size());
            pending_.erase(0, taken);
            remaining -= taken;
        }
        return length;
    }

private:
    void fill() {
        char buffer[65536];
        const int read = SSL_read(ssl_, buffer, sizeof buffer);
        if (read <= 0)
            throw std::runtime_error("the connection broke");
        pending_.append(buffer, static_cast<size_t>(read));
    }

    const Target& target_;
    SSL_CTX* context_ = nullptr;
    SSL* ssl_ = nullptr;
    int socket_ = -1;
    std::string pending_;
};

std::vector<std::string> pathsOf(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> paths;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            paths.push_back(line);
    if (paths.empty())
        throw std::runtime_error("no paths");
    return paths;
}

int load(const Target& target, const std::vector<std::string>& paths, int connections, double seconds) {
    std::atomic<long long> requests{0};
    std::atomic<long long> bytes{0};
    std::atomic<bool> failed{false};
    const Clock::time_point start = Clock::now();
    const Clock::time_point end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<std::thread> threads;
    for (int c = 0; c < connections; ++c) {
        threads.emplace_back([&, c] {
            try {
                Connection connection(target);
                size_t next = paths.size() * static_cast<size_t>(c) / static_cast<size_t>(connections);
                while (Clock::now() < end) {
                    bytes += static_cast<long long>(connection.get(paths[next]));
                    requests += 1;
                    next = (next + 1) % paths.size();
                }
            } catch (const std::exception& error) {
                std::fprintf(stderr, "%s\n", error.what());
                failed = true;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("requests %lld bytes %lld seconds %.3f\n", requests.load(), bytes.load(), elapsed);
    return failed ? 1 : 0;
}

int serial(const Target& target) {
    Connection connection(target);
    for (std::string path; std::getline(std::cin, path);) {
        const Clock::time_point start = Clock::now();
        const size_t size = connection.get(path);
        const auto micros =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        std::printf("%lld %zu\n", static_cast<long long>(micros), size);
        std::fflush(stdout);
    }
    return 0;
}

int poll(const Target& target, const std::string& path, int intervalMs, double seconds) {
    Connection connection(target);
    const Clock::time_point start = Clock::now();
    const Clock::time_point end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    const auto interval = std::chrono::milliseconds(intervalMs);
    for (Clock::time_point due = start; due < end; due += interval) {
        std::this_thread::sleep_until(due);
        const Clock::time_point sent = Clock::now();
        connection.get(path);
        const auto micros =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent).count();
        std::printf("%lld\n", static_cast<long long>(micros));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const bool isLoad = arguments.size() == 9 && arguments[0] == "load";
    const bool isSerial = arguments.size() == 6 && arguments[0] == "serial";
    const bool isPoll = arguments.size() == 9 && arguments[0] == "poll";
    if (!isLoad && !isSerial && !isPoll) {
        std::fprintf(stderr, "usage: see the head of RouteLoad.cpp\n");
        return 2;
    }
    const Target target{std::stoi(arguments[1]), arguments[2], arguments[3], arguments[4],
                        arguments[5] == "-" ? std::string() : arguments[5]};
    try {
        if (isSerial)
            return serial(target);
        if (isPoll)
            return poll(target, arguments[6], std::stoi(arguments[7]), std::stod(arguments[8]));
        return load(target, pathsOf(arguments[6]), std::stoi(arguments[7]), std::stod(arguments[8]));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
