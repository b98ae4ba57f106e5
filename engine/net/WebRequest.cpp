/*
 * Turns a call into a Transfer, hands it to the worker thread and returns the shared request at
 * once. The current world's inbox travels with the transfer, because the answer is posted there
 * later.
 */
#include "engine/net/WebRequest.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/net/Worker.h"

namespace Engine::Net {
namespace {

template <class T>
void Default(T& value, T fallback) {
    // Negated because NaN > 0 is false; a test for value <= 0 would let NaN through.
    if (!(value > 0)) value = fallback;  // NaN too
}

}  // namespace

RequestOptions WithDefaults(RequestOptions options) {
    const RequestOptions defaults;
    Default(options.timeoutSeconds, defaults.timeoutSeconds);
    Default(options.connectTimeoutSeconds, defaults.connectTimeoutSeconds);
    Default(options.lowSpeedBytesPerSecond, defaults.lowSpeedBytesPerSecond);
    Default(options.lowSpeedSeconds, defaults.lowSpeedSeconds);
    Default(options.maxBodyBytes, defaults.maxBodyBytes);
    return options;
}

void WebRequest::Cancel() {
    // Set before the wake-up, so the worker finds the flag when it looks. The request is not
    // finished here; Worker::Run delivers "cancelled".
    _cancelled = true;
    Worker::Get().Wake();
}

std::shared_ptr<WebRequest> Send(const std::string& method, const std::string& url, const Headers& headers,
                                 std::string body, RequestOptions options) {
    auto request = std::make_shared<WebRequest>();
    request->_url = url;
    World* world = World::Current();
    if (!world) {
        Log::Error("Web request to {} made without a world", url);
        // Without a world there is no inbox to post to, so the request fails inside this call.
        request->Finish(false, "no world");
        return request;
    }
    // The worker owns copies of everything it needs; the request object is shared with the caller.
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->inbox = world->Inbox();
    transfer->method = method;
    transfer->url = url;
    transfer->headers = headers;
    transfer->body = std::move(body);
    transfer->options = WithDefaults(options);
    Worker::Get().Add(std::move(transfer));
    return request;
}

void WaitForAll() {
    Worker::Get().WaitForAll();
}

}  // namespace Engine::Net
