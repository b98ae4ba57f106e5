// Web requests against a server on loopback: answers arrive on the main thread in a later frame; errors,
// HTTP failures, oversize answers, stalls and cancellation complete as failures; one worker thread runs them
// all.
#include "engine/net/WebRequest.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>
#include <vector>

using namespace Engine;

// Gives each test a local HTTP server on its own thread and a World that moves only when the test
// runs a frame. SetUp registers routes that each provoke one behaviour, such as a slow, endless or
// oversize answer. Tests send a request and call RunUntilDone, which runs frames until the answer
// has come through the world's inbox.
class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.set_tcp_nodelay(true);
        // One request per connection, and a thread for every request in flight: idle kept-alive connections
        // would hold server threads and delay the server's stop.
        server.set_keep_alive_max_count(1);
        // 64 threads leave room for the 40 slow requests that one test keeps in flight together.
        server.new_task_queue = [] { return new httplib::ThreadPool(64); };
        // Echoes a request header, which shows that the caller's headers reach the server.
        server.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("hi " + req.get_header_value("X-Test"), "text/plain");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(4096, 'x'), "text/plain");
        });
        // The 300 ms delay leaves time to run into a timeout, to cancel, or to count threads while
        // requests are in flight.
        server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            res.set_content("late", "text/plain");
        });
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body, "application/json");
        });
        // A few bytes every 200 ms, until the client gives up (or the test ends).
        server.Get("/dribble", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                // Returning false ends the answer, so once stopping is set this handler frees its
                // thread and the server can stop.
                return !stopping && sink.write("..", 2);
            });
        });
        // 1 MB in 16 kB pieces, so a size limit is hit after part of it was accepted.
        server.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                // offset counts the bytes already sent, so the answer ends after 64 pieces of
                // 16384 bytes.
                if (offset >= (1u << 20)) {
                    sink.done();
                    return true;
                }
                const std::string piece(16 << 10, 'h');
                return sink.write(piece.data(), piece.size());
            });
        });
        // The system picks a free port, and it is known before the server thread starts, so base
        // can be built from it.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server.listen_after_bind(); });
        base = "http://127.0.0.1:" + std::to_string(port);
    }
    void TearDown() override {
        // Transfers finish first, while the server still answers them. Then the flag ends a
        // running dribble, and only after stop() can the join return.
        Net::WaitForAll();
        stopping = true;
        server.stop();
        thread.join();
    }
    // Frames until the request completes (bounded in real time: the worker needs it).
    void RunUntilDone(const std::shared_ptr<Net::WebRequest>& r) {
        // A request that never completes fails the test after 30 seconds instead of hanging it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!r->IsDone() && std::chrono::steady_clock::now() < deadline) {
            // The worker only posts the answer; the request completes when the world handles it in
            // a frame.
            world.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(r->IsDone());
    }

    // Send needs a current world, so one must exist before a test makes its first request.
    World world{WorldOptions{.fixedClock = true}};
    // Atomic because the test thread sets it while server threads read it.
    std::atomic<bool> stopping{false};
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::string base;
};

TEST_F(WebRequestTest, AnswerArrivesOnTheMainThreadInALaterFrame) {
    const auto mainThread = std::this_thread::get_id();
    auto r = Net::Get(base + "/hello", {{"X-Test", "there"}});
    bool completedOnMain = false;
    // Subscribing after the send misses nothing, because completion waits for a frame and none has
    // run yet.
    r->Completed.Subscribe(
        [&](AsyncOperation&) { completedOnMain = std::this_thread::get_id() == mainThread; });
    EXPECT_FALSE(r->IsDone()) << "never inside the call";
    RunUntilDone(r);
    EXPECT_TRUE(r->Succeeded()) << r->Error();
    EXPECT_EQ(r->StatusCode(), 200);
    EXPECT_EQ(r->Body(), "hi there");
    EXPECT_TRUE(completedOnMain);

    auto p = Net::Post(base + "/echo", R"({"a":1})", {{"Content-Type", "application/json"}});
    RunUntilDone(p);
    EXPECT_EQ(p->Body(), R"({"a":1})");
}

TEST_F(WebRequestTest, FailuresCompleteAsFailuresWithAReason) {
    struct Case {
        std::string url;
        Net::RequestOptions options;
        const char* error;
    };
    // The limits are chosen against the routes: 4096 bytes against 100, a 300 ms delay against 50
    // ms, and 1 MB against 65536 bytes, which is passed only after several pieces were accepted.
    const Case cases[] = {
        {base + "/missing", {}, "HTTP status 404"},
        {base + "/big", {.maxBodyBytes = 100}, "larger than 100 bytes"},
        {"http://127.0.0.1:1/nothing-listens", {}, ""},
        {"file:///etc/passwd", {}, ""},  // only http and https are allowed
        {base + "/slow", {.timeoutSeconds = 0.05f}, ""},
        {base + "/huge", {.maxBodyBytes = 64 << 10}, "larger than 65536 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto r = Net::Get(c.url, {}, c.options);
        RunUntilDone(r);
        EXPECT_FALSE(r->Succeeded());
        EXPECT_FALSE(r->Error().empty());
        EXPECT_NE(r->Error().find(c.error), std::string::npos) << r->Error();
        // An HTTP error may keep its body. Below 400 the transfer itself failed, with status 0 if
        // no response came, or 200 for an oversize answer.
        if (r->StatusCode() < 400) {
            EXPECT_TRUE(r->Body().empty()) << "a failed transfer keeps no partial answer";
        }
    }
}

// A refused answer gives its memory back when it is refused, not when the request object goes away.
TEST_F(WebRequestTest, AnOversizeAnswerKeepsNoMemory) {
    auto r = Net::Get(base + "/huge", {}, {.maxBodyBytes = 64 << 10});
    RunUntilDone(r);
    EXPECT_FALSE(r->Succeeded());
    // Compares capacity, not size, because a cleared string can still hold its buffer. The
    // yardstick is a fresh string, whose capacity need not be zero.
    EXPECT_EQ(r->Body().capacity(), std::string().capacity());
}

TEST_F(WebRequestTest, ZeroMeansTheDefault) {
    const Net::RequestOptions zero{.timeoutSeconds = 0,
                                   .connectTimeoutSeconds = 0,
                                   .lowSpeedBytesPerSecond = 0,
                                   .lowSpeedSeconds = 0,
                                   .maxBodyBytes = 0};
    // Taken literally, a body limit of 0 would refuse these 4096 bytes.
    auto r = Net::Get(base + "/big", {}, zero);
    RunUntilDone(r);
    EXPECT_TRUE(r->Succeeded()) << r->Error();
    EXPECT_EQ(r->Body().size(), 4096u);

    const Net::RequestOptions defaults;
    // Negative and NaN values fall back like zero: -1 becomes 15 and NaN becomes 10, while the 3
    // is kept.
    const Net::RequestOptions resolved =
        Net::WithDefaults({.timeoutSeconds = -1, .connectTimeoutSeconds = NAN, .lowSpeedSeconds = 3});
    EXPECT_EQ(resolved.timeoutSeconds, defaults.timeoutSeconds);
    EXPECT_EQ(resolved.connectTimeoutSeconds, defaults.connectTimeoutSeconds);
    EXPECT_EQ(resolved.lowSpeedSeconds, 3) << "a value that was set stays";
}

TEST_F(WebRequestTest, AStalledAnswerHitsTheLowSpeedLimit) {
    const auto start = std::chrono::steady_clock::now();
    // The route sends 2 bytes every 200 ms, about 10 bytes per second against a limit of 1000, so
    // the transfer is given up long before its 30 second timeout.
    auto r = Net::Get(base + "/dribble", {},
                      {.timeoutSeconds = 30, .lowSpeedBytesPerSecond = 1000, .lowSpeedSeconds = 1});
    RunUntilDone(r);
    EXPECT_FALSE(r->Succeeded());
    EXPECT_NE(r->Error().find("too slow"), std::string::npos) << r->Error();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15)) << "not the whole timeout";
}

// A listening socket whose queue is full drops new connection attempts, so they hang instead of being
// refused.
class FullListener {
public:
    // Listens with the shortest queue and fills it with four connections that nobody accepts. The
    // port in the zeroed address is 0, so the system chooses one and getsockname reads it back.
    FullListener() {
        _listener = Socket();
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(_listener, 0), 0);
        socklen_t size = sizeof address;
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
        for (int i = 0; i < 4; ++i) {
            // Non-blocking, because a connect that finds the queue full would otherwise hang the
            // constructor.
            const int client = Socket(SOCK_NONBLOCK);
            ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
            _clients.push_back(client);
        }
    }
    ~FullListener() {
        // The clients stay open until here, since they are what keeps the queue full during the
        // test.
        for (int client : _clients)
            ::close(client);
        ::close(_listener);
    }
    int port = 0;

private:
    static int Socket(int flags = 0) { return ::socket(AF_INET, SOCK_STREAM | flags, 0); }
    int _listener = -1;
    std::vector<int> _clients;
};

TEST_F(WebRequestTest, AServerThatNeverAcceptsHitsTheConnectTimeout) {
    FullListener listener;
    const auto start = std::chrono::steady_clock::now();
    // With 30 seconds for the whole transfer and 0.3 for connecting, an early failure can only
    // come from the connect limit.
    auto r = Net::Get("http://127.0.0.1:" + std::to_string(listener.port) + "/", {},
                      {.timeoutSeconds = 30, .connectTimeoutSeconds = 0.3f});
    RunUntilDone(r);
    EXPECT_FALSE(r->Succeeded());
    // libcurl words it in more than one way ("Connection timeout after ...", "Failed to connect ...
    // Timeout").
    std::string error = r->Error();
    // Lowercased so the searches below match either wording. The unsigned char parameter matters
    // because tolower is undefined for negative values.
    std::transform(error.begin(), error.end(), error.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    EXPECT_NE(error.find("connect"), std::string::npos) << r->Error();
    EXPECT_NE(error.find("timeout"), std::string::npos) << r->Error();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15)) << "not the whole timeout";
}

// Linux lists one entry per thread of the process here, so the server's threads are counted as
// well.
int ThreadCount() {
    int threads = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++threads;
    return threads;
}

TEST_F(WebRequestTest, ManyRequestsInFlightShareOneThreadAndAnswerOnTheMainThread) {
    // Once this is answered, the server's pool is up as well, so neither start can disturb the
    // count taken next.
    RunUntilDone(Net::Get(base + "/hello"));  // the worker is running from here on
    const int before = ThreadCount();
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::shared_ptr<Net::WebRequest>> requests;
    int onMain = 0;
    for (int i = 0; i < 40; ++i) {
        requests.push_back(Net::Get(base + "/slow"));
        requests.back()->Completed.Subscribe(
            [&](AsyncOperation&) { onMain += std::this_thread::get_id() == mainThread ? 1 : 0; });
    }
    // 100 ms is enough for the requests to get going and well short of the 300 ms the route takes,
    // so they are in flight when the threads are counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(ThreadCount(), before) << "a thread per request";
    // Each frame can complete other requests too, so later calls may find theirs already done.
    for (auto& r : requests)
        RunUntilDone(r);
    EXPECT_EQ(onMain, 40);
    int answered = 0;
    for (auto& r : requests)
        answered += r->Succeeded() && r->Body() == "late" ? 1 : 0;
    EXPECT_EQ(answered, 40) << requests.front()->Error();
}

TEST_F(WebRequestTest, CancelledRequestFailsAndAWorldGoneMeanwhileIsSafe) {
    auto r = Net::Get(base + "/slow");
    // It does not matter whether the worker has picked the request up yet: Run starts new
    // transfers and then checks for cancelled ones in the same pass.
    r->Cancel();
    RunUntilDone(r);
    EXPECT_EQ(r->Error(), "cancelled");

    std::shared_ptr<Net::WebRequest> orphan;
    {
        World other({.fixedClock = true});
        // The transfer shares ownership of the inbox, so the worker can still post to it after the
        // world is gone.
        orphan = Net::Get(base + "/slow");
    }  // the world ends while the worker still runs: its answer is dropped
    Net::WaitForAll();
    // The worker is finished with the transfer, but no frame ran to hand over the answer, so the
    // request stays open.
    EXPECT_FALSE(orphan->IsDone());
}
