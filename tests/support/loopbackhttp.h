// A tiny HTTP/1.x responder on 127.0.0.1 for tests that must see where a request went
// (an origin server or a proxy). It records the head of every request and answers each
// from its routes (path -> status and body), else with its default reply, then closes
// the connection.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <curl/curl.h>

namespace kxtest {

class LoopbackHttpServer
{
public:
    // Paths without a route get 404 "not found".
    LoopbackHttpServer();
    // Paths without a route get 200 and body.
    explicit LoopbackHttpServer(std::string body);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // 0 when the listener could not be set up.
    int Port() const { return m_port; }
    // Request line and headers of every request so far, oldest first.
    std::vector<std::string> Requests() const;

    void Set(const std::string& path, std::string body, int status = 200);
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    // Requests made for path so far.
    int Hits(const std::string& path) const;

private:
    LoopbackHttpServer(int defaultStatus, std::string body);
    void Serve();

    int m_defaultStatus;
    std::string m_body;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::map<std::string, std::pair<int, std::string>> m_routes;
    std::map<std::string, int> m_hits;
    std::thread m_thread;
};

// GETs url on the handle as it is set up: the body, or "error: ..." when the transfer failed.
std::string FetchBody(CURL* handle, const std::string& url);

} // namespace kxtest
