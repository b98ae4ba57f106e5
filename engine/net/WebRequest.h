#pragma once
// Web requests; the answer arrives on the main thread in a later frame.
//
//     auto request = Engine::Net::Get(url, {{"Accept", "application/json"}});
//     co_await request;                       // in a routine; or request->Completed.Subscribe(...)
//     if (request->Succeeded()) Use(request->Body());
//
// Every transfer runs on one worker thread, however many are in flight (libcurl's multi interface).
// A request fails (Succeeded() false, Error() says why) on a network error, a timeout, a stalled transfer,
// an oversize answer or an HTTP status of 400 and above; the status is kept either way, and so is the body
// of an HTTP error. A refused answer's body is freed as soon as it is refused.
#include "engine/core/AsyncOperation.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine::Net {

using Headers = std::map<std::string, std::string>;

/// A field left at 0 (or anything not above 0) takes the default shown here.
struct RequestOptions {
    /// The whole transfer, connection included.
    float timeoutSeconds = 15;
    /// Reaching the server; an address that never answers fails after this instead of the whole timeout.
    float connectTimeoutSeconds = 10;
    /// A transfer moving fewer bytes per second than this for lowSpeedSeconds in a row is given up.
    long lowSpeedBytesPerSecond = 100;
    long lowSpeedSeconds = 10;
    /// Largest body accepted; a longer answer fails instead of filling memory.
    size_t maxBodyBytes = 32u << 20;
};

/// `options` with every field that is not above 0 replaced by its default.
RequestOptions WithDefaults(RequestOptions options);

class WebRequest : public AsyncOperation {
public:
    long StatusCode() const { return _status; }
    const std::string& Body() const { return _body; }
    const std::string& Url() const { return _url; }
    /// Asks the transfer to stop; it then completes as failed ("cancelled").
    void Cancel();

private:
    friend std::shared_ptr<WebRequest> Send(const std::string&, const std::string&, const Headers&,
                                            std::string, RequestOptions);
    friend struct Transfer;
    std::string _url;
    long _status = 0;
    std::string _body;
    std::atomic<bool> _cancelled{false};
};

std::shared_ptr<WebRequest> Send(const std::string& method, const std::string& url, const Headers& headers,
                                 std::string body = {}, RequestOptions options = {});
inline std::shared_ptr<WebRequest> Get(const std::string& url, const Headers& headers = {},
                                       RequestOptions options = {}) {
    return Send("GET", url, headers, {}, options);
}
inline std::shared_ptr<WebRequest> Post(const std::string& url, std::string body, const Headers& headers = {},
                                        RequestOptions options = {}) {
    return Send("POST", url, headers, std::move(body), options);
}

/// Waits for every transfer still running (shutdown and tests).
void WaitForAll();

}  // namespace Engine::Net
