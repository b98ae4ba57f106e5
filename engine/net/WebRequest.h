#pragma once
// Web requests (libcurl on a worker thread); the answer arrives on the main thread in a later frame.
//
//     auto request = Engine::Net::Get(url, {{"Accept", "application/json"}});
//     co_await request;                       // in a routine; or request->Completed.Subscribe(...)
//     if (request->Succeeded()) Use(request->Body());
//
// A request fails (Succeeded() false, Error() says why) on a network error, a timeout or an HTTP status of
// 400 and above; the status is kept either way.
#include "engine/core/AsyncOperation.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine::Net {

using Headers = std::map<std::string, std::string>;

struct RequestOptions {
    float timeoutSeconds = 15;
    /// Largest body accepted; a longer answer fails instead of filling memory.
    size_t maxBodyBytes = 32u << 20;
};

class WebRequest : public AsyncOperation {
public:
    long StatusCode() const { return _status; }
    const std::string& Body() const { return _body; }
    const std::string& Url() const { return _url; }
    /// Asks the transfer to stop; it then completes as failed ("cancelled").
    void Cancel() { _cancelled = true; }

private:
    friend std::shared_ptr<WebRequest> Send(const std::string&, const std::string&, const Headers&,
                                            std::string, RequestOptions);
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
