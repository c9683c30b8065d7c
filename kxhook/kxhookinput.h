// The input thread of the hook library: the stand-in for the low-level keyboard and mouse
// hook procedures. It reads every client's input from a RECORD context on a connection of
// its own, holds each button press (and the keyboard with it) through a synchronous passive
// grab on the root until the worker has taken it, hands every event over in the order it
// happened, throttles and filters.
#pragma once

#include <functional>
#include <memory>

class KXHookInput
{
public:
    // workerAlive tells whether a worker takes events; without one nothing is queued.
    explicit KXHookInput(std::function<bool()> workerAlive);
    // Stops and joins the input thread and closes the connections; a held press is let go.
    ~KXHookInput();
    KXHookInput(const KXHookInput&) = delete;
    KXHookInput& operator=(const KXHookInput&) = delete;

    // Connects, creates the recording context and starts the input thread. False when the server
    // cannot record input; nothing is left running then.
    bool Start();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
