#pragma once
// A web request with a time-out, for the connectivity probe. The request runs on a worker
// thread; the game polls its handle from the main loop (a routine waits on Done()).
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class WebRequestHandle {
public:
    bool Done() const { return done_.load(std::memory_order_acquire); }
    // Empty when the request got an answer; the reason otherwise. Valid once Done().
    std::string Error() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return error_;
    }
    // Called once by the worker.
    void Finish(std::string error) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            error_ = std::move(error);
        }
        done_.store(true, std::memory_order_release);
    }

private:
    mutable std::mutex mutex_;
    std::string error_;
    std::atomic<bool> done_{false};
};

class IWebRequest {
public:
    virtual ~IWebRequest() = default;
    // A GET of `url`; `timeoutSeconds` 0 means no time-out of the caller's.
    virtual std::shared_ptr<WebRequestHandle> Get(const std::string& url, int timeoutSeconds) = 0;
};

// Plain HTTP/1.1 over a socket: "http://host[:port][/path]" only. An answer with a status
// below 400 is a success; no answer in time, a refused connection, an unknown host or a
// 4xx/5xx status is an error. A request without a time-out still gives up after
// `ceilingSeconds`, so no worker waits forever on a silent server.
//
// Each request runs on a worker this object owns. Destroying it (the game quitting) ends the
// requests still waiting on the network with kCancelled and joins their workers at once. Only
// the system's name lookup cannot be interrupted: a worker still in it after
// `exitWaitMilliseconds` is let go, and it ends on its own, holding nothing of this object.
class SocketWebRequest : public IWebRequest {
public:
    static constexpr int ceilingSeconds = 30;
    static constexpr int exitWaitMilliseconds = 100;
    static constexpr const char* kCancelled = "Request cancelled: the game is closing";

    // Signalled once; every wait on the network watches its descriptor.
    class Cancel {
    public:
        Cancel();
        ~Cancel();
        Cancel(const Cancel&) = delete;
        Cancel& operator=(const Cancel&) = delete;
        void Signal();
        bool Signalled() const { return signalled_.load(std::memory_order_acquire); }
        int Fd() const { return pipe_[0]; }

    private:
        int pipe_[2] = {-1, -1};
        std::atomic<bool> signalled_{false};
    };

    ~SocketWebRequest() override;
    std::shared_ptr<WebRequestHandle> Get(const std::string& url, int timeoutSeconds) override;

    // Runs one request on this thread; the error text, or "" for an answer. Once `cancel` is
    // signalled the request ends with kCancelled.
    static std::string Fetch(const std::string& url, int timeoutSeconds, const Cancel* cancel = nullptr);

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<WebRequestHandle> handle;
    };
    std::shared_ptr<Cancel> cancel_ = std::make_shared<Cancel>();
    std::vector<Worker> workers_;  // the main loop's alone
};

}  // namespace platform
