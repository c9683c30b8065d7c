// The single-instance message channel: a later start of the program hands coded messages
// (mostly paths of files to open) to the first one, whose GUI thread takes them one at a
// time. A shared-memory queue of its own user, owner-only, with timed locks, so a writer
// that dies half-way never stops the reader.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/kxrenderprotocol.h"

inline constexpr std::size_t kKXIPCChannelSize = 10240;

// The codes a message may carry; anything else is dropped unread.
enum : std::int32_t {
    kKXIPCOpenFile = 16004,
    kKXIPCPauseCapture = 17125,
    kKXIPCStopCapture = 17126,
    kKXIPCDiscardCapture = 17127,
    kKXIPCCloseMainFrame = 19249,
};
bool kxIsIPCCommandCode(std::int32_t code);

// "<instance>_ipc_<uid>_<digest of dataFolder>": the program is single-instance per user and
// data folder, and so is its channel.
std::string kxIPCChannelName(std::string_view instance, std::string_view dataFolder);

struct KXIPCMessage
{
    std::int32_t code = 0;
    std::u16string text;
};

class KXIPCChannel
{
public:
    // The first instance: replaces a segment a crashed one left behind. Null on failure.
    static std::unique_ptr<KXIPCChannel> Create(const std::string& name);
    // A later instance. Null when there is no channel (yet).
    static std::unique_ptr<KXIPCChannel> Open(const std::string& name);

    // False when the segment has no room or its lock stays taken; nothing is left behind then.
    bool Send(std::int32_t code, std::u16string_view text);
    // Takes at most one message off the front. Null when none waits, or when the one taken
    // had a code not listed above or a text outside the segment.
    std::optional<KXIPCMessage> Receive();

private:
    explicit KXIPCChannel(std::unique_ptr<KXRenderQueue<KXIPCMSGData>> queue);

    std::unique_ptr<KXRenderQueue<KXIPCMSGData>> m_queue;
};
