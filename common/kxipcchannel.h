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

class KXIPCChannel
{
public:
    // The first instance: replaces a segment a crashed one left behind. Null on failure;
    // failure (when given) says why, where the system or the library refused.
    static std::unique_ptr<KXIPCChannel> Create(const std::string& name, std::size_t size,
                                                std::optional<KXSegmentError>* failure = nullptr);
    // A later instance. Null when there is no channel (yet).
    static std::unique_ptr<KXIPCChannel> Open(const std::string& name,
                                              std::optional<KXSegmentError>* failure = nullptr);

    // False when the segment has no room or its lock stays taken; nothing is left behind then.
    bool Send(std::int32_t code, std::u16string_view text);
    // The front record, taken off the list; null when none waits. The caller hands it to
    // DestroyMessage once it has read it.
    KXIPCMSGData* Pop();
    // The record's text (empty when it has none), or nothing when it lies outside the segment.
    std::optional<std::u16string_view> TextOf(const KXIPCMSGData& msg) const;
    // Frees the record's text and then the record.
    void DestroyMessage(KXIPCMSGData* msg);

private:
    explicit KXIPCChannel(std::unique_ptr<KXRenderQueue<KXIPCMSGData>> queue);

    std::unique_ptr<KXRenderQueue<KXIPCMSGData>> m_queue;
};
