// Web requests against a server on loopback: answers arrive on the main thread in a later frame; errors,
// HTTP failures, oversize answers and cancellation complete as failures.
#include "engine/net/WebRequest.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

using namespace Engine;

class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.set_tcp_nodelay(true);
        server.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("hi " + req.get_header_value("X-Test"), "text/plain");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(4096, 'x'), "text/plain");
        });
        server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            res.set_content("late", "text/plain");
        });
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body, "application/json");
        });
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server.listen_after_bind(); });
        base = "http://127.0.0.1:" + std::to_string(port);
    }
    void TearDown() override {
        Net::WaitForAll();
        server.stop();
        thread.join();
    }
    // Frames until the request completes (bounded: the worker needs real time).
    void RunUntilDone(const std::shared_ptr<Net::WebRequest>& r) {
        for (int i = 0; i < 2000 && !r->IsDone(); ++i) {
            world.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(r->IsDone());
    }

    World world{WorldOptions{.fixedClock = true}};
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::string base;
};

TEST_F(WebRequestTest, AnswerArrivesOnTheMainThreadInALaterFrame) {
    const auto mainThread = std::this_thread::get_id();
    auto r = Net::Get(base + "/hello", {{"X-Test", "there"}});
    bool completedOnMain = false;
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
    const Case cases[] = {
        {base + "/missing", {}, "HTTP status 404"},
        {base + "/big", {.maxBodyBytes = 100}, "larger than 100 bytes"},
        {"http://127.0.0.1:1/nothing-listens", {}, ""},
        {"file:///etc/passwd", {}, ""},  // only http and https are allowed
        {base + "/slow", {.timeoutSeconds = 0.05f}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto r = Net::Get(c.url, {}, c.options);
        RunUntilDone(r);
        EXPECT_FALSE(r->Succeeded());
        EXPECT_FALSE(r->Error().empty());
        EXPECT_NE(r->Error().find(c.error), std::string::npos) << r->Error();
    }
}

TEST_F(WebRequestTest, CancelledRequestFailsAndAWorldGoneMeanwhileIsSafe) {
    auto r = Net::Get(base + "/slow");
    r->Cancel();
    RunUntilDone(r);
    EXPECT_EQ(r->Error(), "cancelled");

    std::shared_ptr<Net::WebRequest> orphan;
    {
        World other({.fixedClock = true});
        orphan = Net::Get(base + "/slow");
    }  // the world ends while the worker still runs: its answer is dropped
    Net::WaitForAll();
    EXPECT_FALSE(orphan->IsDone());
}
