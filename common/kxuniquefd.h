// A file descriptor that closes itself: for code that opens files with the system's calls
// (openat, O_NOFOLLOW, fstat checks) where a stream class cannot express the checks.
#pragma once

#include <unistd.h>

class KXUniqueFd
{
public:
    KXUniqueFd() = default;
    explicit KXUniqueFd(int fd) : m_fd(fd) {}
    KXUniqueFd(KXUniqueFd&& other) noexcept : m_fd(other.Release()) {}
    KXUniqueFd& operator=(KXUniqueFd&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    KXUniqueFd(const KXUniqueFd&) = delete;
    KXUniqueFd& operator=(const KXUniqueFd&) = delete;
    ~KXUniqueFd() { Reset(); }

    int Get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    int Release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void Reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};
