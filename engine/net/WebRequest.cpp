#include "engine/net/WebRequest.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <curl/curl.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace Engine::Net {
namespace {

struct Transfers {
    std::mutex mutex;
    std::condition_variable done;
    int running = 0;
};

Transfers& GetTransfers() {
    static Transfers t;
    return t;
}

void EnsureCurl() {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)ready;
}

struct Result {
    long status = 0;
    std::string body;
    std::string error;
};

struct WriteState {
    std::string* body;
    size_t limit;
    bool overflow = false;
};

size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<WriteState*>(user);
    const size_t n = size * count;
    if (state->body->size() + n > state->limit) {
        state->overflow = true;
        return 0;  // stops the transfer
    }
    state->body->append(data, n);
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

Result Perform(const std::string& method, const std::string& url, const Headers& headers,
               const std::string& body, const RequestOptions& options, std::atomic<bool>& cancelled) {
    Result r;
    CURL* curl = curl_easy_init();
    if (!curl) return r.error = "could not start a transfer", r;
    WriteState write{&r.body, options.maxBodyBytes};
    curl_slist* list = nullptr;
    for (const auto& [name, value] : headers)
        list = curl_slist_append(list, (name + ": " + value).c_str());
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &write);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &cancelled);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeoutSeconds * 1000));
    if (method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    } else if (method != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    if (cancelled)
        r.error = "cancelled";
    else if (write.overflow)
        r.error = "answer larger than " + std::to_string(options.maxBodyBytes) + " bytes";
    else if (code != CURLE_OK)
        r.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    else if (r.status >= 400)
        r.error = "HTTP status " + std::to_string(r.status);
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    return r;
}

}  // namespace

std::shared_ptr<WebRequest> Send(const std::string& method, const std::string& url, const Headers& headers,
                                 std::string body, RequestOptions options) {
    EnsureCurl();
    auto request = std::make_shared<WebRequest>();
    request->_url = url;
    World* world = World::Current();
    if (!world) {
        Log::Error("Web request to {} made without a world", url);
        request->Finish(false, "no world");
        return request;
    }
    {
        std::lock_guard lock(GetTransfers().mutex);
        ++GetTransfers().running;
    }
    // The worker owns copies of everything it needs; the request object is shared with the caller.
    std::thread([inbox = world->Inbox(), request, method, url, headers, body = std::move(body), options] {
        Result result = Perform(method, url, headers, body, options, request->_cancelled);
        inbox->Post([request, result = std::move(result)]() mutable {
            request->_status = result.status;
            request->_body = std::move(result.body);
            const bool ok = result.error.empty();
            request->Finish(ok, std::move(result.error));
        });
        std::lock_guard lock(GetTransfers().mutex);
        --GetTransfers().running;
        GetTransfers().done.notify_all();
    }).detach();
    return request;
}

void WaitForAll() {
    std::unique_lock lock(GetTransfers().mutex);
    GetTransfers().done.wait(lock, [] { return GetTransfers().running == 0; });
}

}  // namespace Engine::Net
