// The connectivity probe against loopback servers, local notifications through the desktop's
// record, and the review request.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "ServicesFixture.h"
#include "engine/core/Random.h"
#include "services/AppReviewManager.h"
#include "services/CheckInternetConnection.h"
#include "services/NotificationManager.h"

using namespace services_test;
using Json = nlohmann::json;

namespace {

// A server on 127.0.0.1 that either never answers (connections wait in its backlog) or
// answers every request with `status`.
class LoopbackServer {
public:
    // With status 0 no thread is started: the kernel still completes handshakes into the listen
    // backlog, so a client connects and sends its request but gets no byte back.
    explicit LoopbackServer(int status = 0) : status_(status) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, so the tests need no fixed number; getsockname
        // below reads the chosen one back into `a`.
        a.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 8);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // Started last, when the socket already listens and `port_` is set, because Serve uses
        // `fd_` from its first step.
        if (status_ > 0) thread_ = std::thread([this] { Serve(); });
    }
    // Order matters here: the flag goes up first, then shutdown wakes a Serve blocked in accept,
    // and the join comes last. Without the join, destroying a joinable std::thread would end the
    // process.
    ~LoopbackServer() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        if (thread_.joinable()) thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/generate_204"; }
    int Port() const { return port_; }
    int Served() const { return served_; }

private:
    // Runs on `thread_` and handles one connection at a time: one read of the request, one
    // header-only reply, close. The request's content is not looked at.
    void Serve() {
        while (!stop_) {
            const int c = ::accept(fd_, nullptr, nullptr);
            // A failed accept is the normal way out, since the destructor's shutdown makes the
            // blocked call return with an error.
            if (c < 0) return;
            char buf[1024];
            (void)::recv(c, buf, sizeof buf, 0);
            // The zero Content-Length tells the client that the answer ends with its headers. For
            // 404 the first line is "HTTP/1.1 404 Status".
            const std::string reply = "HTTP/1.1 " + std::to_string(status_) + " Status\r\nContent-Length: 0\r\n\r\n";
            (void)::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(c);
            ++served_;
        }
    }
    int fd_ = -1, port_ = 0, status_;
    std::thread thread_;
    // Atomic, as are the served requests below, because the test thread and the server thread both
    // touch them without a lock.
    std::atomic<bool> stop_{false};
    std::atomic<int> served_{0};
};

// Measures on the steady clock, so a change of the system time during a test cannot bend the
// result.
double SecondsOf(const std::function<void()>& fn) {
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

TEST(SocketWebRequest, AnswersRefusalsAndBadAddresses) {
    LoopbackServer ok(204), missing(404);
    // Fetch reports through its return value: an empty string means success, anything else is the
    // error text. For the 404 that text stops after the code and leaves out the reason phrase.
    EXPECT_EQ(platform::SocketWebRequest::Fetch(ok.Url(), 3), "");
    EXPECT_EQ(platform::SocketWebRequest::Fetch(missing.Url(), 3), "HTTP/1.1 404");
    int freePort;
    {
        // The inner scope ends this server before the fetch, which leaves a port number where
        // nothing listens, so the connection is refused instead of left waiting.
        LoopbackServer gone;
        freePort = gone.Port();
    }
    EXPECT_NE(platform::SocketWebRequest::Fetch("http://127.0.0.1:" + std::to_string(freePort) + "/", 3)
                  .find("Cannot connect"),
              std::string::npos);
    // The address is turned down for its scheme, so no server is needed on the other end.
    EXPECT_NE(platform::SocketWebRequest::Fetch("https://127.0.0.1/", 3).find("not an http:// address"), std::string::npos);
}

TEST(SocketWebRequest, ASilentServerTimesOut) {
    LoopbackServer silent;  // accepts into its backlog, never replies
    std::string error;
    const double took = SecondsOf([&] { error = platform::SocketWebRequest::Fetch(silent.Url(), 1); });
    EXPECT_EQ(error, "Request timeout after 1 s");
    // The bounds are loose on purpose: a little under the 1 s time-out for clock rounding, and
    // well over it for a loaded machine.
    EXPECT_GE(took, 0.9);
    EXPECT_LT(took, 2.5);
}

// Quitting while the probe waits on a silent server: the request ends, cancelled, and its
// worker is joined, long before the request's own time-out.
TEST(SocketWebRequest, QuittingCancelsTheWaitingRequestsAndJoinsTheirWorkers) {
    LoopbackServer silent, ok(204);
    // Held by pointer so that the test can destroy it midway, which stands for the quit.
    auto web = std::make_unique<platform::SocketWebRequest>();
    auto answered = web->Get(ok.Url(), 3);
    const auto t0 = std::chrono::steady_clock::now();
    // The answer comes from a worker thread, so the test polls in wall-clock time. The 3 s limit
    // keeps a lost answer from hanging it; the assertion below then fails.
    while (!answered->Done() && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(3))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(answered->Done());
    EXPECT_EQ(answered->Error(), "");

    auto waiting = web->Get(silent.Url(), 0);  // only the 30 s ceiling would end it
    // A second request with its own 20 s limit, so the quit has to end both kinds of wait.
    auto timed = web->Get(silent.Url(), 20);
    // Gives both workers time to connect and block on the silent server, so that the quit meets
    // requests in flight and not ones still starting.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_FALSE(waiting->Done());
    // The destructor must signal the workers and join them before it returns, so its duration is
    // the whole cost of quitting. Two seconds is far below the 20 s and 30 s limits.
    const double took = SecondsOf([&] { web.reset(); });
    EXPECT_LT(took, 2.0);
    // The handles outlive the object that made them and can still be asked for their result.
    for (const auto& h : {waiting, timed}) {
        ASSERT_TRUE(h->Done()) << "no worker runs on after the quit";
        EXPECT_EQ(h->Error(), platform::SocketWebRequest::kCancelled);
    }
    platform::SocketWebRequest::Cancel cancelled;
    // Signalled before the fetch begins: the signal has to stick, since a fetch that missed it
    // would run into its 5 s time-out and return another text.
    cancelled.Signal();
    EXPECT_EQ(platform::SocketWebRequest::Fetch(silent.Url(), 5, &cancelled), platform::SocketWebRequest::kCancelled);
}

class ConnectivityTest : public ServicesTest {
protected:
    // The probe and the watcher as the game starts them, against `url`.
    engine::GameObject* StartWatch(const std::string& url, int coolDown = 15) {
        engine::GameObject* go = StartConnectivityWatch();
        // Set after the watcher is created, which is early enough because the first request goes
        // out about 10 s later.
        CheckInternetConnection::RequestUrl = url;
        go->GetComponent<TestUI>()->checkCoolDown = coolDown;
        return go;
    }
};

TEST_F(ConnectivityTest, HasInternetIsFalseUntilTheFirstProbeAnswers) {
    LoopbackServer server(204);
    StartWatch(server.Url());
    EXPECT_FALSE(CheckInternetConnection::HasInternet);
    // Stops just short of the 10 s wait, so neither the flag nor the server may have seen anything
    // yet.
    RunFor(9.5);  // probes wait 10 s of real time
    EXPECT_FALSE(CheckInternetConnection::HasInternet);
    EXPECT_EQ(server.Served(), 0);
    // The answer arrives from the probe's thread, so the flag is polled instead of expected after
    // a fixed number of frames.
    ASSERT_TRUE(RunUntilDone([] { return CheckInternetConnection::HasInternet; }));
    EXPECT_EQ(server.Served(), 1);
}

TEST_F(ConnectivityTest, AProbeOfASilentServerTimesOutAndClearsTheFlag) {
    LoopbackServer silent;
    StartWatch(silent.Url());
    // Raised by hand because the flag starts out false; otherwise the probe's clearing it could
    // not be seen.
    CheckInternetConnection::HasInternet = true;
    // Carries the watcher past its 10 s wait, so the request is already under way when the timing
    // below starts. That is why the lower bound is 2.5 s and not the full 3.
    RunFor(10.1);
    // The 3 s time-out runs on the probe's thread, in wall-clock time.
    const double took = SecondsOf([&] { EXPECT_TRUE(RunUntilDone([] { return !CheckInternetConnection::HasInternet; }, 6)); });
    EXPECT_GE(took, 2.5);
    EXPECT_TRUE(log.Contains("No internet: Request timeout after 3 s"));
}

TEST_F(ConnectivityTest, TheOneOffProbeReportsTheAnswer) {
    // Install takes ownership and hands back a plain pointer, through which the test reads the
    // requests made and decides when they are answered.
    auto* fake = platform::Platform::Install(std::make_unique<platform::FakeWebRequest>());
    CheckInternetConnection::RequestUrl = "http://127.0.0.1:9/";
    auto* host = Create("Host")->AddComponent<TestUI>();
    std::vector<bool> answers;
    host->StartCoroutine(CheckInternetConnection::IE_CheckInternetImmediately([&](bool ok) { answers.push_back(ok); }, 0));
    // No frame has run yet: starting the coroutine carries it up to its first wait, and the
    // request is made on the way.
    ASSERT_EQ(fake->requests.size(), 1u);
    EXPECT_EQ(fake->requests[0].timeout, 0) << "the retry waits without a time-out";
    RunFrames(3);
    EXPECT_TRUE(answers.empty());
    // A non-empty text is an error and reaches the callback as false; the empty text further down
    // counts as success and gives true.
    fake->Answer("Cannot resolve destination host");
    RunFrames(1);
    host->StartCoroutine(CheckInternetConnection::IE_CheckInternetImmediately([&](bool ok) { answers.push_back(ok); }, 0));
    fake->Answer("");
    RunFrames(1);
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
}

// ---------------------------------------------------------------------------- notifications
class NotificationsTest : public ServicesTest {
protected:
    // Reads the file afresh on each call, so a result is a snapshot and later events need a new
    // call. Lines that are not valid JSON are skipped without an exception.
    std::vector<Json> Records() {
        std::vector<Json> out;
        for (const auto& line : ReadLines("notifications.jsonl"))
            if (auto j = Json::parse(line, nullptr, false); !j.is_discarded()) out.push_back(j);
        return out;
    }
    // Keeps the order of the file, so index 0 is the oldest record of that kind and back() the
    // newest.
    std::vector<Json> Of(const std::string& event) {
        std::vector<Json> out;
        for (auto& r : Records())
            if (r["event"] == event) out.push_back(r);
        return out;
    }
    // The trailing Z means UTC, hence timegm and not mktime, which would apply the local time
    // zone. The result has whole seconds.
    static std::chrono::system_clock::time_point Parse(const std::string& iso) {
        std::tm tm{};
        strptime(iso.c_str(), "%Y-%m-%dT%H:%M:%SZ", &tm);
        return std::chrono::system_clock::from_time_t(timegm(&tm));
    }
    NotificationManager* Start(std::vector<int> times) {
        NotificationManager* m = NotificationManager::Instance();
        // Has to be set before the frame below, in which the manager starts and schedules one
        // reminder for each entry.
        m->randomTimes = std::move(times);
        RunFrames(1);
        return m;
    }
};

TEST_F(NotificationsTest, TheStartCancelsEverythingAndSchedulesTheRandomReminders) {
    // Taken before the start, so each offset also holds the time the start took. With fire times
    // in whole seconds, that explains the tolerance of 2 s: 60 minutes must come out at 3600, give
    // or take 2.
    const auto before = std::chrono::system_clock::now();
    Start({60, 1440, 4320});
    const auto records = Records();
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records[0]["event"], "permission");
    EXPECT_EQ(records[1]["event"], "channel");
    EXPECT_EQ(records[1]["id"], "game_channel");
    EXPECT_EQ(records[1]["name"], "Default Channel");
    EXPECT_EQ(records[2]["event"], "cancelled all");

    const auto scheduled = Of("scheduled");
    ASSERT_EQ(scheduled.size(), 3u);
    const int minutes[] = {60, 1440, 4320};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // All three share one id, so a single cancel by that id can take them away together.
        EXPECT_EQ(scheduled[i]["id"], NotificationManager::RANDOM);
        EXPECT_EQ(scheduled[i]["channel"], "game_channel");
        EXPECT_FALSE(scheduled[i]["title"].get<std::string>().empty());
        const auto fire = Parse(scheduled[i]["fireTime"]);
        const auto offset = std::chrono::duration_cast<std::chrono::seconds>(fire - before).count();
        EXPECT_NEAR(offset, minutes[i] * 60, 2);
    }
}

TEST_F(NotificationsTest, AReminderScheduledUnderItsIdIsCancelledByThatId) {
    // With no random times the start schedules nothing, so the two records below come from the two
    // calls that follow.
    NotificationManager* m = Start({});
    m->NotifyForSuper();
    m->NotifyForLoseBoss();
    auto scheduled = Of("scheduled");
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_EQ(scheduled[0]["id"], NotificationManager::SUPPER);
    EXPECT_EQ(scheduled[1]["id"], NotificationManager::BOSS);
    const auto offset = Parse(scheduled[1]["fireTime"]) - std::chrono::system_clock::now();
    // The cast cuts off part minutes, so a reminder set a moment ago for 180 minutes reads as 179;
    // hence the tolerance of 1.
    EXPECT_NEAR(std::chrono::duration_cast<std::chrono::minutes>(offset).count(), 180, 1) << "the boss reminder: 3 h";

    m->RemoveNotification(NotificationManager::SUPPER);
    const auto cancelled = Of("cancelled");
    ASSERT_FALSE(cancelled.empty());
    const Json& last = cancelled.back();
    EXPECT_EQ(last["id"], NotificationManager::SUPPER);
    // A "cancelled" record lists the reminders it took away, and the fire time shows which one it
    // was.
    ASSERT_EQ(last["scheduled"].size(), 1u) << "the super reminder itself was taken away";
    EXPECT_EQ(last["scheduled"][0]["fireTime"], scheduled[0]["fireTime"]);

    // Each kind cancels its own id before scheduling again.
    m->NotifyForSpinWheel(240);
    EXPECT_EQ(Of("cancelled").back()["id"], NotificationManager::SPIN_WHEEL);
    EXPECT_EQ(Of("scheduled").back()["id"], NotificationManager::SPIN_WHEEL);
    m->RemoveNotification(NotificationManager::BOSS);
    // The boss reminder is still there to be taken, so cancelling the spin wheel's id left it
    // alone.
    EXPECT_EQ(Of("cancelled").back()["scheduled"].size(), 1u);
}

TEST_F(NotificationsTest, ARestartTakesAwayTheRandomRemindersOfTheLastSchedule) {
    NotificationManager* m = Start({60, 1440});
    m->NotifyForRandom();
    const auto cancelled = Of("cancelled");
    ASSERT_EQ(cancelled.size(), 2u);  // one at the start, one now
    EXPECT_EQ(cancelled[1]["id"], NotificationManager::RANDOM);
    EXPECT_EQ(cancelled[1]["scheduled"].size(), 2u);
    // The file keeps the cancelled ones too: two from the start and two from the second schedule.
    EXPECT_EQ(Of("scheduled").size(), 4u);
}

TEST_F(NotificationsTest, TheStartCancelsWhatAnEarlierRunLeftScheduled) {
    using platform::DesktopNotifications;
    const auto now = std::chrono::system_clock::now();
    auto at = [&](std::chrono::minutes m) { return DesktopNotifications::FormatTime(now + m); };
    // Written before the manager starts, as if by an earlier run. Of the four scheduled, 1001
    // fired five minutes ago and 1002 has a cancel record, which leaves two; the torn line must
    // not stop the reading of 1003 after it.
    WriteDataFile("notifications.jsonl",
                  Json{{"event", "scheduled"}, {"id", 1004}, {"title", "a"}, {"fireTime", at(std::chrono::minutes(60))}}.dump() +
                      "\n" +
                      Json{{"event", "scheduled"}, {"id", 1002}, {"title", "b"}, {"fireTime", at(std::chrono::minutes(90))}}.dump() +
                      "\n" +
                      Json{{"event", "scheduled"}, {"id", 1001}, {"title", "fired"}, {"fireTime", at(-std::chrono::minutes(5))}}.dump() +
                      "\n" + Json{{"event", "cancelled"}, {"id", 1002}}.dump() + "\n{torn line\n" +
                      Json{{"event", "scheduled"}, {"id", 1003}, {"title", "c"}, {"fireTime", at(std::chrono::minutes(240))}}.dump() +
                      "\n");
    Start({60});
    const auto all = Of("cancelled all");
    ASSERT_EQ(all.size(), 1u);
    // In this event "scheduled" is a number, unlike in a "cancelled" record, where it is a list.
    EXPECT_EQ(all[0]["scheduled"], 2) << "the unfired, uncancelled 1004 and 1003";
}

TEST_F(NotificationsTest, TheReviewRequestIsRecorded) {
    AppReviewManager::Instance()->RequestAppReview();
    const auto lines = ReadLines("review.jsonl");
    // One call writes both steps, in the order request, then launch.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Json::parse(lines[0])["event"], "requested");
    EXPECT_EQ(Json::parse(lines[1])["event"], "launched");
    EXPECT_TRUE(log.Contains("Store review requested"));
    EXPECT_TRUE(AppReviewManager::Instance()->androidAppReview->reviewInfo.empty()) << "dropped once launched";
}

}  // namespace
