// The capture hook library. Exec("HOOK", true) starts the worker, a keeper of the screen as it
// stood before each input, and the input thread, which follows every client's mouse and
// keyboard through the RECORD extension and holds each button press (a synchronous passive
// grab on the root) until the worker has described it; Exec("HOOK", false) stops them.
// Every other command is ignored.
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>

#include <unistd.h>

#include <boost/assert.hpp>

#include "common/kxhookprotocol.h"
#include "kxhook/kxhookinput.h"
#include "kxhook/kxhookinternal.h"

namespace {

struct KXHookControl
{
    // Guards the input thread and the worker handle against Exec and the worker itself.
    std::mutex mutex;
    std::unique_ptr<KXHookInput> input;
    std::thread worker;
    std::atomic<bool> workerEnded{false};
};

// Set on the worker thread, which removes the hooks without waiting for itself.
thread_local bool tOnWorker = false;

KXHookControl& Control()
{
    static KXHookControl control;
    return control;
}

void SendStopCommand()
{
    auto command = std::make_shared<KXHookEvent>();
    command->command = 4;
    kxHookGlobals().queue.Push(std::move(command));
}

// Stops the worker; on the worker itself it only asks, and the worker ends at the command.
void StopWorker(KXHookControl& control, bool fromWorker)
{
    if (!control.worker.joinable())
        return;
    if (!control.workerEnded.load())
        SendStopCommand();
    if (fromWorker)
        return;
    control.worker.join();
}

void StartWorker(KXHookControl& control)
{
    kxHookGlobals().ownPid = static_cast<std::uint32_t>(::getpid());
    if (control.worker.joinable() && control.workerEnded.load())
        control.worker.join();
    if (control.worker.joinable())
        return;
    // A stop command that came after its worker had ended must not end the next one.
    while (kxHookGlobals().queue.TryPop())
        ;
    control.workerEnded = false;
    try {
        control.worker = std::thread([&control] {
            tOnWorker = true;
            kxHookWorkerThread();
            control.workerEnded = true;
        });
    } catch (const std::exception&) {
        // Without a worker the input thread drops every event.
    }
}

// The keeper runs while the hooks are on; a picture it gave an event lives as long as the event.
void StartKeeper()
{
    KXHookGlobals& g = kxHookGlobals();
    auto keeper = std::make_shared<KXX11ScreenKeeper>(g.ownPid, [] { return kxHookClockMs(); });
    if (!keeper->Start())
        keeper.reset();
    std::lock_guard lock(g.keeperMutex);
    g.keeper = std::move(keeper);
}

void StopKeeper()
{
    KXHookGlobals& g = kxHookGlobals();
    std::shared_ptr<KXX11ScreenKeeper> keeper;
    {
        std::lock_guard lock(g.keeperMutex);
        keeper = std::move(g.keeper);
    }
    // Its thread is joined here, outside the lock that the input thread takes for every press.
}

int InstallHooks()
{
    KXHookControl& control = Control();
    std::lock_guard lock(control.mutex);
    if (control.input) {
        control.input.reset();
        StopWorker(control, false);
    }
    StartWorker(control);
    StopKeeper();
    StartKeeper();
    auto input = std::make_unique<KXHookInput>([&control] {
        return control.worker.joinable() && !control.workerEnded.load();
    });
    if (input->Start()) {
        control.input = std::move(input);
        return 0;
    }
    input.reset();
    StopWorker(control, false);
    StopKeeper();
    return 5;
}

} // namespace

KXHookGlobals& kxHookGlobals()
{
    static KXHookGlobals globals;
    return globals;
}

void kxHookCatchUpRecording()
{
    KXHookGlobals& g = kxHookGlobals();
    std::lock_guard lock(g.recordingMutex);
    if (g.readRecording)
        g.readRecording();
}

int kxRemoveHooks(bool fromWorker)
{
    KXHookControl& control = Control();
    std::unique_lock lock(control.mutex, std::defer_lock);
    if (fromWorker) {
        // Exec may hold the lock while it waits for this very worker: it removes everything.
        if (!lock.try_lock())
            return 0;
    } else {
        lock.lock();
    }
    control.input.reset();
    StopWorker(control, fromWorker);
    StopKeeper();
    return 0;
}

// A failed boost check (the segment's list and allocator) ends the capture: the hooks come off
// and the asserting code goes on. The library has no log; the checks sit in functions that may
// not throw.
namespace {

void TakeHooksOff() noexcept
{
    try {
        kxRemoveHooks(tOnWorker);
    } catch (...) {
    }
}

} // namespace

namespace boost {

void assertion_failed(char const*, char const*, char const*, long)
{
    TakeHooksOff();
}

void assertion_failed_msg(char const*, char const*, char const*, char const*, long)
{
    TakeHooksOff();
}

} // namespace boost

extern "C" __attribute__((visibility("default"))) int Exec(const char* command, bool install)
{
    try {
        if (!command || std::strcmp(command, "HOOK") != 0)
            return 0;
        if (install)
            return InstallHooks();
        return kxRemoveHooks(false);
    } catch (...) {
        return 4;
    }
}
