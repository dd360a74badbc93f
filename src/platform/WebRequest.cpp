#include "platform/WebRequest.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <thread>

namespace platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

struct Url {
    std::string host, port = "80", path = "/";
};

// "" on success, else what is wrong with the address.
std::string ParseUrl(const std::string& url, Url& out) {
    const std::string scheme = "http://";
    if (url.compare(0, scheme.size(), scheme) != 0)
        return "'" + url + "' is not an http:// address (the probe speaks plain HTTP)";
    std::string rest = url.substr(scheme.size());
    const size_t slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    if (slash != std::string::npos) out.path = rest.substr(slash);
    const size_t colon = authority.rfind(':');
    if (colon != std::string::npos) {
        out.port = authority.substr(colon + 1);
        authority = authority.substr(0, colon);
        if (out.port.empty() || out.port.find_first_not_of("0123456789") != std::string::npos)
            return "'" + url + "' has a bad port";
    }
    if (authority.empty()) return "'" + url + "' has no host";
    out.host = authority;
    return "";
}

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Milliseconds left before the deadline (at least 0).
int Left(SteadyClock::time_point deadline) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return ms > 0 ? static_cast<int>(ms) : 0;
}

}  // namespace

std::string SocketWebRequest::Fetch(const std::string& url, int timeoutSeconds) {
    Url u;
    if (std::string bad = ParseUrl(url, u); !bad.empty()) return bad;
    const int seconds = timeoutSeconds > 0 ? timeoutSeconds : ceilingSeconds;
    const auto deadline = SteadyClock::now() + std::chrono::seconds(seconds);
    const std::string timedOut = "Request timeout after " + std::to_string(seconds) + " s";

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (int rc = ::getaddrinfo(u.host.c_str(), u.port.c_str(), &hints, &found); rc != 0)
        return "Cannot resolve destination host " + u.host + ": " + ::gai_strerror(rc);
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, ::freeaddrinfo);

    std::string lastError = "Cannot connect to destination host";
    for (addrinfo* a = found; a; a = a->ai_next) {
        Fd s;
        s.fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (s.fd < 0) continue;
        ::fcntl(s.fd, F_SETFL, ::fcntl(s.fd, F_GETFL, 0) | O_NONBLOCK);
        if (::connect(s.fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
            lastError = std::string("Cannot connect to destination host: ") + std::strerror(errno);
            continue;
        }
        pollfd p{s.fd, POLLOUT, 0};
        if (::poll(&p, 1, Left(deadline)) <= 0) return timedOut;
        int soError = 0;
        socklen_t len = sizeof soError;
        ::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &soError, &len);
        if (soError != 0) {
            lastError = std::string("Cannot connect to destination host: ") + std::strerror(soError);
            continue;
        }
        const std::string request =
            "GET " + u.path + " HTTP/1.1\r\nHost: " + u.host + "\r\nUser-Agent: SinkholeSiege\r\nConnection: close\r\n\r\n";
        size_t sent = 0;
        while (sent < request.size()) {
            p = {s.fd, POLLOUT, 0};
            if (::poll(&p, 1, Left(deadline)) <= 0) return timedOut;
            const ssize_t n = ::send(s.fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return std::string("Send failed: ") + std::strerror(errno);
            if (n > 0) sent += static_cast<size_t>(n);
        }
        // The status line is all the probe needs.
        std::string head;
        while (head.find("\r\n") == std::string::npos) {
            p = {s.fd, POLLIN, 0};
            if (::poll(&p, 1, Left(deadline)) <= 0) return timedOut;
            char buf[512];
            const ssize_t n = ::recv(s.fd, buf, sizeof buf, 0);
            if (n == 0) return "The server closed the connection without an answer";
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK) continue;
                return std::string("Receive failed: ") + std::strerror(errno);
            }
            head.append(buf, static_cast<size_t>(n));
            if (head.size() > 8192) break;
        }
        const std::string status = head.substr(0, head.find("\r\n"));
        int code = 0;
        if (status.compare(0, 5, "HTTP/") != 0 || std::sscanf(status.c_str(), "HTTP/%*s %d", &code) != 1)
            return "Not an HTTP answer: " + status.substr(0, 80);
        if (code >= 400) return "HTTP/1.1 " + std::to_string(code);
        return "";
    }
    return lastError;
}

std::shared_ptr<WebRequestHandle> SocketWebRequest::Get(const std::string& url, int timeoutSeconds) {
    auto handle = std::make_shared<WebRequestHandle>();
    // Detached: the handle outlives whoever stops waiting, and the deadline ends the thread.
    std::thread([handle, url, timeoutSeconds] { handle->Finish(Fetch(url, timeoutSeconds)); }).detach();
    return handle;
}

}  // namespace platform
