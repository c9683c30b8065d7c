// The capture hook library. Exec("HOOK", true) starts the worker and the input thread, which
// follows every client's mouse and keyboard through the RECORD extension and holds each
// button press (a synchronous passive grab on the root) until the worker has taken its
// screenshot; Exec("HOOK", false) stops both. Every other command is ignored.
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>

#include <unistd.h>

#include <boost/assert.hpp>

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

int InstallHooks()
{
    KXHookControl& control = Control();
    std::lock_guard lock(control.mutex);
    if (control.input) {
        control.input.reset();
        StopWorker(control, false);
    }
    StartWorker(control);
    auto input = std::make_unique<KXHookInput>([&control] {
        return control.worker.joinable() && !control.workerEnded.load();
    });
    if (input->Start()) {
        control.input = std::move(input);
        return 0;
    }
    input.reset();
    StopWorker(control, false);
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
