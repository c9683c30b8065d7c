/*
 * Serves HTTP from one background thread that takes a connection, reads the request head, picks a
 * reply by path, sends it and closes, so requests are handled strictly one after another. The
 * constructor binds the socket before it starts the thread, and the destructor stops and joins the
 * thread before it closes the socket. The test's thread may change routes or read the log and hit
 * counts meanwhile, so these are shared under one mutex. The curl helper at the end is independent
 * of the server.
 */
#include "tests/support/loopbackhttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kxtest {

LoopbackHttpServer::LoopbackHttpServer() : LoopbackHttpServer(404, "not found")
{
}

LoopbackHttpServer::LoopbackHttpServer(std::string body) : LoopbackHttpServer(200, std::move(body))
{
}

LoopbackHttpServer::LoopbackHttpServer(int defaultStatus, std::string body)
    : m_defaultStatus(defaultStatus), m_body(std::move(body))
{
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0)
        return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, so programs running side by side don't collide;
    // getsockname then tells which one it was.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(m_listener, 8) != 0
        || getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(m_listener);
        m_listener = -1;
        return;
    }
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // An idle Serve sees the flag within about 50 ms. The join comes before the close so that the
    // loop never polls a closed descriptor.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        close(m_listener);
}

std::vector<std::string> LoopbackHttpServer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

void LoopbackHttpServer::Set(const std::string& path, std::string body, int status)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routes[path] = {status, std::move(body)};
}

int LoopbackHttpServer::Hits(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_hits.find(path);
    return it == m_hits.end() ? 0 : it->second;
}

void LoopbackHttpServer::Serve()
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
        // A head may arrive in pieces: read until the blank line, 64 KiB, end of stream or five
        // silent seconds.
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
            pollfd cfd{conn, POLLIN, 0};
            if (poll(&cfd, 1, 5000) <= 0)
                break;
            const ssize_t n = read(conn, buf, sizeof buf);
            if (n <= 0)
                break;
            head.append(buf, static_cast<size_t>(n));
        }
        // For "GET /a HTTP/1.1" start is 4 and the next space is at 6, so path is "/a". Without a
        // space, npos + 1 wraps to 0 and the whole head becomes the path.
        const size_t start = head.find(' ') + 1;
        const std::string path = head.substr(start, head.find(' ', start) - start);
        int status = m_defaultStatus;
        std::string body = m_body;
        {
            // The request is counted before the reply goes out, so a client that has its answer
            // finds it in Hits. Sending happens after the lock is released.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(head.substr(0, head.find("\r\n\r\n")));
            ++m_hits[path];
            const auto it = m_routes.find(path);
            if (it != m_routes.end()) {
                status = it->second.first;
                body = it->second.second;
            }
        }
        const std::string reply = "HTTP/1.1 " + std::to_string(status)
                                  + (status == 200 ? " OK" : " Error") + "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size())
                                  + "\r\nConnection: close\r\n\r\n" + body;
        size_t sent = 0;
        while (sent < reply.size()) {
            // MSG_NOSIGNAL makes a client that hung up an error return here instead of a SIGPIPE
            // that ends the test program.
            const ssize_t n = send(conn, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += static_cast<size_t>(n);
        }
        close(conn);
    }
}

namespace {

size_t Collect(char* data, size_t size, size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

} // namespace

std::string FetchBody(CURL* handle, const std::string& url)
{
    std::string body;
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, 20L);
    const CURLcode rc = curl_easy_perform(handle);
    return rc == CURLE_OK ? body : std::string("error: ") + curl_easy_strerror(rc);
}

} // namespace kxtest
