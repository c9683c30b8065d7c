// An HTTP/1.x responder on 127.0.0.1 that answers each path with its own status and body
// (404 for paths it does not know), for the update tests.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace kxtest {

class UpdateTestServer
{
public:
    UpdateTestServer()
    {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
            || listen(m_listener, 8) != 0
            || getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~UpdateTestServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            close(m_listener);
    }
    UpdateTestServer(const UpdateTestServer&) = delete;
    UpdateTestServer& operator=(const UpdateTestServer&) = delete;

    void Set(const std::string& path, std::string body, int status = 200)
    {
        std::lock_guard lock(m_mutex);
        m_routes[path] = {status, std::move(body)};
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    int Hits(const std::string& path) const
    {
        std::lock_guard lock(m_mutex);
        auto it = m_hits.find(path);
        return it == m_hits.end() ? 0 : it->second;
    }

private:
    void Serve()
    {
        while (!m_stop) {
            pollfd pfd{m_listener, POLLIN, 0};
            if (poll(&pfd, 1, 50) <= 0)
                continue;
            const int conn = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (conn < 0)
                continue;
            std::string head;
            char buf[1024];
            while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
                pollfd cfd{conn, POLLIN, 0};
                if (poll(&cfd, 1, 5000) <= 0)
                    break;
                const ssize_t n = read(conn, buf, sizeof buf);
                if (n <= 0)
                    break;
                head.append(buf, static_cast<size_t>(n));
            }
            const size_t start = head.find(' ') + 1;
            const std::string path = head.substr(start, head.find(' ', start) - start);
            int status = 404;
            std::string body = "not found";
            {
                std::lock_guard lock(m_mutex);
                ++m_hits[path];
                auto it = m_routes.find(path);
                if (it != m_routes.end()) {
                    status = it->second.first;
                    body = it->second.second;
                }
            }
            const std::string reply = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: "
                                      + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            size_t sent = 0;
            while (sent < reply.size()) {
                const ssize_t n = send(conn, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += static_cast<size_t>(n);
            }
            close(conn);
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::map<std::string, std::pair<int, std::string>> m_routes;
    std::map<std::string, int> m_hits;
    std::thread m_thread;
};

} // namespace kxtest
