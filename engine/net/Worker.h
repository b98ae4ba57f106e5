#pragma once
// The one thread that runs every web transfer, through a libcurl multi handle. Internal to the net module.
#include "engine/core/World.h"
#include "engine/net/WebRequest.h"

#include <curl/curl.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Engine::Net {

/// One request as the worker sees it: everything copied from the caller, plus the transfer's own state.
struct Transfer {
    std::shared_ptr<WebRequest> request;
    std::shared_ptr<World::ThreadInbox> inbox;
    std::string method;
    std::string url;
    Headers headers;
    std::string body;
    RequestOptions options;

    // Worker thread only, from here on.
    CURL* easy = nullptr;
    curl_slist* list = nullptr;
    std::string received;
    bool overflow = false;
    char error[CURL_ERROR_SIZE] = {};

    bool Cancelled() const { return request->_cancelled; }
    /// Hands the answer to the main thread; `failure` empty for a success.
    void Deliver(long status, std::string failure);
};

class Worker {
public:
    /// The worker, started on first use and stopped when the program ends.
    static Worker& Get();
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void Add(std::unique_ptr<Transfer> transfer);
    /// Makes the worker look at its transfers now (a cancel).
    void Wake();
    /// Blocks until every transfer added so far has delivered its answer.
    void WaitForAll();

private:
    Worker();
    void Run();
    void Start(std::unique_ptr<Transfer> transfer);
    void Finish(Transfer* transfer, int code);
    void Done(Transfer* transfer);

    CURLM* _multi = nullptr;
    std::mutex _mutex;
    std::condition_variable _idle;
    std::vector<std::unique_ptr<Transfer>> _incoming;  // under _mutex
    size_t _unfinished = 0;                            // under _mutex: added and not yet delivered
    bool _stopping = false;                            // under _mutex
    std::vector<std::unique_ptr<Transfer>> _running;   // worker thread only
    std::thread _thread;
};

}  // namespace Engine::Net
