// A tiny HTTP/1.x responder on 127.0.0.1 for tests that must see where a request went
// (an origin server or a proxy). It records the head of every request and answers each
// with the same body, then closes the connection.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <curl/curl.h>

namespace kxtest {

class LoopbackHttpServer
{
public:
    explicit LoopbackHttpServer(std::string body);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // 0 when the listener could not be set up.
    int Port() const { return m_port; }
    // Request line and headers of every request so far, oldest first.
    std::vector<std::string> Requests() const;

private:
    void Serve();

    std::string m_body;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

// GETs url on the handle as it is set up: the body, or "error: ..." when the transfer failed.
std::string FetchBody(CURL* handle, const std::string& url);

} // namespace kxtest
