/*
 * Drives the transfers from one thread through a libcurl multi handle. Add queues a transfer under
 * the mutex and wakes the thread; Run starts it, lets libcurl move its data into OnWrite, and
 * passes the result to Finish. Deliver then posts the answer to the world's inbox, and Done frees
 * the transfer and lowers the count WaitForAll waits on. Only the queue, the count and the stop
 * flag are shared, under the mutex; the running transfers belong to the worker thread.
 */
#include "engine/net/Worker.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace Engine::Net {
namespace {

// A body of exactly maxBodyBytes is accepted; the first piece that would pass the limit is refused
// whole. Returning less than n makes libcurl abort with a write error, which Finish reports as an
// oversize answer because it checks overflow first.
size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (transfer->received.size() + n > transfer->options.maxBodyBytes) {
        transfer->overflow = true;
        std::string().swap(
            transfer->received);  // refused: its memory goes back now, not when it is delivered
        return 0;                 // stops the transfer
    }
    transfer->received.append(data, n);
    return n;
}

long Milliseconds(float seconds) {
    // For example, 0.3 seconds becomes 300.
    return static_cast<long>(seconds * 1000);
}

}  // namespace

// Moves the request and body out of the transfer, so it can be called once per transfer, with Done
// to follow. Status and body are set before Finish, so whoever reacts to completion can read them.
void Transfer::Deliver(long status, std::string failure) {
    // Only a complete answer keeps its body (an HTTP error's explanation included).
    if (!failure.empty() && status < 400) std::string().swap(received);
    inbox->Post([request = std::move(request), status, body = std::move(received),
                 failure = std::move(failure)]() mutable {
        request->_status = status;
        request->_body = std::move(body);
        // Read before failure is moved away on the next line.
        const bool ok = failure.empty();
        request->Finish(ok, std::move(failure));
    });
}

Worker& Worker::Get() {
    static Worker worker;
    return worker;
}

Worker::Worker() {
    // Not thread-safe in libcurl, so it runs here, before the worker exists.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    _multi = curl_multi_init();
    if (!_multi) {
        Log::Error("Web requests: cannot start libcurl; every request will fail");
        return;
    }
    _thread = std::thread([this] { Run(); });
}

Worker::~Worker() {
    {
        std::lock_guard lock(_mutex);
        // Order matters: set the flag, wake the thread out of its poll, join it, and only then
        // free the multi handle it uses.
        _stopping = true;
    }
    Wake();
    if (_thread.joinable()) _thread.join();
    if (_multi) curl_multi_cleanup(_multi);
}

void Worker::Add(std::unique_ptr<Transfer> transfer) {
    // Here the answer is posted from the caller's thread, and the count stays untouched because
    // Done will not run.
    if (!_multi) {
        transfer->Deliver(0, "web requests are not available");
        return;
    }
    {
        std::lock_guard lock(_mutex);
        _incoming.push_back(std::move(transfer));
        // Counted under the same lock as the push, so WaitForAll cannot miss a queued transfer.
        ++_unfinished;
    }
    Wake();
}

void Worker::Wake() {
    // libcurl allows this call from another thread, and a wake-up sent while the worker is busy
    // makes its next poll return at once.
    if (_multi) curl_multi_wakeup(_multi);
}

void Worker::WaitForAll() {
    std::unique_lock lock(_mutex);
    // Zero means the answers are posted to their inboxes, not that the main thread has handled
    // them.
    _idle.wait(lock, [this] { return _unfinished == 0; });
}

void Worker::Run() {
    for (;;) {
        std::vector<std::unique_ptr<Transfer>> incoming;
        {
            std::lock_guard lock(_mutex);
            if (_stopping) break;
            // Swapped out so that Start runs without the lock; on failure it calls Done, which
            // takes the same mutex.
            incoming.swap(_incoming);
        }
        for (auto& transfer : incoming)
            Start(std::move(transfer));
        for (size_t i = 0; i < _running.size();) {
            Transfer* transfer = _running[i].get();
            if (!transfer->Cancelled()) {
                ++i;
                continue;
            }
            curl_multi_remove_handle(_multi, transfer->easy);
            std::string().swap(transfer->received);
            transfer->Deliver(0, "cancelled");
            // Done erases this entry and the next one slides into slot i, so i is not advanced.
            Done(transfer);
        }

        int active = 0;
        curl_multi_perform(_multi, &active);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(_multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            // Copied now, because the message does not survive removing its handle.
            const int code = message->data.result;
            curl_multi_remove_handle(_multi, message->easy_handle);
            Finish(transfer, code);
        }
        // Sleeps until a socket is ready, libcurl's next timeout, or a wake-up (new request, cancel, stop).
        curl_multi_poll(_multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& transfer : _running)
        curl_multi_remove_handle(_multi, transfer->easy);
    // Transfers still here at shutdown are released without an answer.
    while (!_running.empty())
        Done(_running.back().get());
}

void Worker::Start(std::unique_ptr<Transfer> transfer) {
    // Stays valid after the move below, since only the pointer moves into _running and the
    // Transfer stays where it is. The pointers given to libcurl depend on that too.
    Transfer& t = *transfer;
    const RequestOptions& options = t.options;
    t.easy = curl_easy_init();
    // Stored before the first failure check, so Done can find and free it.
    _running.push_back(std::move(transfer));
    if (!t.easy) {
        t.Deliver(0, "could not start a transfer");
        Done(&t);
        return;
    }
    for (const auto& [name, value] : t.headers)
        t.list = curl_slist_append(t.list, (name + ": " + value).c_str());
    CURL* curl = t.easy;
    curl_easy_setopt(curl, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(curl, CURLOPT_URL, t.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, t.list);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, t.error);
    // Keeps libcurl from using signals for timeouts, which do not suit a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Applied to redirects as well, so a server cannot send the transfer on to another scheme.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, Milliseconds(options.timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(options.connectTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, options.lowSpeedBytesPerSecond);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options.lowSpeedSeconds);
    if (t.method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl keeps this pointer without copying, so the body must stay unchanged until the
        // transfer ends.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, t.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
    } else if (t.method != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, t.method.c_str());
    }
    if (const CURLMcode code = curl_multi_add_handle(_multi, curl); code != CURLM_OK) {
        t.Deliver(0, curl_multi_strerror(code));
        Done(&t);
    }
}

void Worker::Finish(Transfer* transfer, int result) {
    const auto code = static_cast<CURLcode>(result);
    long status = 0;
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
    std::string failure;
    if (transfer->overflow)
        failure = "answer larger than " + std::to_string(transfer->options.maxBodyBytes) + " bytes";
    else if (code != CURLE_OK)
        failure = transfer->error[0] ? transfer->error : curl_easy_strerror(code);
    else if (status >= 400)
        failure = "HTTP status " + std::to_string(status);
    transfer->Deliver(status, std::move(failure));
    Done(transfer);
}

// Destroys the transfer, so the caller must not touch it afterwards. The easy handle must already
// be out of the multi handle, and it goes first because it holds pointers into the transfer.
void Worker::Done(Transfer* transfer) {
    curl_slist_free_all(transfer->list);
    if (transfer->easy) curl_easy_cleanup(transfer->easy);
    auto it =
        std::find_if(_running.begin(), _running.end(), [&](const auto& t) { return t.get() == transfer; });
    if (it != _running.end()) _running.erase(it);
    std::lock_guard lock(_mutex);
    --_unfinished;
    _idle.notify_all();
}

}  // namespace Engine::Net
