/*
 * Runs each plain HTTP GET on its own worker thread and reduces the answer to an error text that
 * is empty on success. Get starts a worker that calls Fetch and passes the text to the handle the
 * caller polls. Fetch parses the address, resolves the host, then connects, sends and reads on a
 * non-blocking socket, and its waits go through WaitFor, which watches the socket, the deadline
 * and the cancel pipe together. The destructor signals that shared pipe, so workers waiting on the
 * network return early.
 */
#include "platform/WebRequest.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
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
    // The first slash ends the authority: "example.com:8080/ping" gives "example.com:8080" and
    // path "/ping". Without a slash the whole rest is the authority and the path stays "/".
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

// Closes the socket on each way out of its scope, which covers the many early returns and
// continues in Fetch.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Milliseconds left before the deadline (at least 0).
int Left(SteadyClock::time_point deadline) {
    // Less than one millisecond left truncates to 0. The result must not go negative, because poll
    // takes a negative time-out as "wait forever".
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return ms > 0 ? static_cast<int>(ms) : 0;
}

enum class Ready { Yes, TimedOut, Cancelled };

Ready WaitFor(int fd, short events, SteadyClock::time_point deadline, const SocketWebRequest::Cancel* cancel) {
    pollfd p[2] = {{fd, events, 0}, {cancel ? cancel->Fd() : -1, POLLIN, 0}};
    int n;
    // A system signal can interrupt poll. Left is computed again on each try, so a retry never
    // extends the deadline.
    do {
        n = ::poll(p, cancel ? 2 : 1, Left(deadline));
    } while (n < 0 && errno == EINTR);
    // Tested before the socket's result, so a cancel wins even when both are ready.
    if (cancel && cancel->Signalled()) return Ready::Cancelled;
    return n > 0 ? Ready::Yes : Ready::TimedOut;
}

}  // namespace

SocketWebRequest::Cancel::Cancel() {
    // If the pipe cannot be made, both ends stay -1, which poll ignores, and the flag alone
    // carries the cancel.
    if (::pipe(pipe_) == 0)
        for (int fd : pipe_) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

SocketWebRequest::Cancel::~Cancel() {
    for (int fd : pipe_)
        if (fd >= 0) ::close(fd);
}

void SocketWebRequest::Cancel::Signal() {
    // Set before the write, so a wait woken by the pipe already finds the flag true.
    signalled_.store(true, std::memory_order_release);
    // Never read: the byte keeps the descriptor readable for every wait, now and later.
    const char byte = 1;
    if (pipe_[1] >= 0) (void)!::write(pipe_[1], &byte, 1);
}

std::string SocketWebRequest::Fetch(const std::string& url, int timeoutSeconds, const Cancel* cancel) {
    Url u;
    if (std::string bad = ParseUrl(url, u); !bad.empty()) return bad;
    const int seconds = timeoutSeconds > 0 ? timeoutSeconds : ceilingSeconds;
    // One deadline covers the whole request: with 5 seconds allowed, a lookup that takes 2 leaves
    // 3 for all the addresses together.
    const auto deadline = SteadyClock::now() + std::chrono::seconds(seconds);
    const std::string timedOut = "Request timeout after " + std::to_string(seconds) + " s";

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (int rc = ::getaddrinfo(u.host.c_str(), u.port.c_str(), &hints, &found); rc != 0)
        return "Cannot resolve destination host " + u.host + ": " + ::gai_strerror(rc);
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, ::freeaddrinfo);
    // The lookup watches neither the deadline nor the pipe, so a cancel that came meanwhile is
    // picked up here.
    if (cancel && cancel->Signalled()) return kCancelled;
    auto wait = [&](int fd, short events) { return WaitFor(fd, events, deadline, cancel); };

    std::string lastError = "Cannot connect to destination host";
    // A failed socket or connect moves on to the next address. A time-out or cancel ends the
    // request, and so does any outcome once connected.
    for (addrinfo* a = found; a; a = a->ai_next) {
        Fd s;
        s.fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (s.fd < 0) continue;
        ::fcntl(s.fd, F_SETFL, ::fcntl(s.fd, F_GETFL, 0) | O_NONBLOCK);
        if (::connect(s.fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
            lastError = std::string("Cannot connect to destination host: ") + std::strerror(errno);
            continue;
        }
        if (Ready r = wait(s.fd, POLLOUT); r != Ready::Yes) return r == Ready::Cancelled ? kCancelled : timedOut;
        // Becoming writable only means the connection attempt has ended; SO_ERROR tells whether it
        // worked.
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
            if (Ready r = wait(s.fd, POLLOUT); r != Ready::Yes) return r == Ready::Cancelled ? kCancelled : timedOut;
            // May take only part of the request, so `sent` advances by what was accepted.
            // MSG_NOSIGNAL turns a broken connection into an error instead of a SIGPIPE, which
            // would by default end the process.
            const ssize_t n = ::send(s.fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return std::string("Send failed: ") + std::strerror(errno);
            if (n > 0) sent += static_cast<size_t>(n);
        }
        // The status line is all the probe needs.
        std::string head;
        while (head.find("\r\n") == std::string::npos) {
            if (Ready r = wait(s.fd, POLLIN); r != Ready::Yes) return r == Ready::Cancelled ? kCancelled : timedOut;
            char buf[512];
            const ssize_t n = ::recv(s.fd, buf, sizeof buf, 0);
            if (n == 0) return "The server closed the connection without an answer";
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK) continue;
                return std::string("Receive failed: ") + std::strerror(errno);
            }
            head.append(buf, static_cast<size_t>(n));
            // Bounds the memory used by a server that never ends its first line; what has arrived
            // is then judged below.
            if (head.size() > 8192) break;
        }
        const std::string status = head.substr(0, head.find("\r\n"));
        int code = 0;
        // "HTTP/1.1 204 No Content" gives 204: the version word is skipped and the number after it
        // read.
        if (status.compare(0, 5, "HTTP/") != 0 || std::sscanf(status.c_str(), "HTTP/%*s %d", &code) != 1)
            return "Not an HTTP answer: " + status.substr(0, 80);
        if (code >= 400) return "HTTP/1.1 " + std::to_string(code);
        return "";
    }
    return lastError;
}

std::shared_ptr<WebRequestHandle> SocketWebRequest::Get(const std::string& url, int timeoutSeconds) {
    // Finish is a worker's last step, so a done worker joins at once.
    std::erase_if(workers_, [](Worker& w) {
        if (!w.handle->Done()) return false;
        w.thread.join();
        return true;
    });
    auto handle = std::make_shared<WebRequestHandle>();
    // The worker holds its own copies of the address and both shared pointers, so it can outlive
    // this object.
    workers_.push_back({std::thread([handle, url, timeoutSeconds, cancel = cancel_] {
                            handle->Finish(Fetch(url, timeoutSeconds, cancel.get()));
                        }),
                        handle});
    return handle;
}

SocketWebRequest::~SocketWebRequest() {
    cancel_->Signal();
    // One limit for all workers together: three stuck in a lookup delay the exit by about 100 ms,
    // not 300.
    const auto until = SteadyClock::now() + std::chrono::milliseconds(exitWaitMilliseconds);
    for (Worker& w : workers_) {
        while (!w.handle->Done() && SteadyClock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (w.handle->Done())
            w.thread.join();
        else
            w.thread.detach();  // in the name lookup; it owns what it touches
    }
}

}  // namespace platform
