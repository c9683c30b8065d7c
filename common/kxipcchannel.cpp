#include "common/kxipcchannel.h"

#include <algorithm>

namespace {

// FNV-1a: stable across runs and builds, which the name needs; no secrecy is asked of it.
std::string Digest(std::string_view text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string digest(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4)
        digest[static_cast<std::size_t>(i)] = kHex[hash & 15];
    return digest;
}

} // namespace

bool kxIsIPCCommandCode(std::int32_t code)
{
    static constexpr std::int32_t kCodes[] = {kKXIPCOpenFile, kKXIPCPauseCapture, kKXIPCStopCapture,
                                              kKXIPCDiscardCapture, kKXIPCCloseMainFrame};
    return std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes);
}

std::string kxIPCChannelName(std::string_view instance, std::string_view dataFolder)
{
    return kxRenderSegmentName(instance, "_ipc", Digest(dataFolder));
}

KXIPCChannel::KXIPCChannel(std::unique_ptr<KXRenderQueue<KXIPCMSGData>> queue)
    : m_queue(std::move(queue))
{
}

std::unique_ptr<KXIPCChannel> KXIPCChannel::Create(const std::string& name, std::size_t size,
                                                   std::optional<KXSegmentError>* failure)
{
    auto queue = KXRenderQueue<KXIPCMSGData>::Create(name, size, failure);
    return queue ? std::unique_ptr<KXIPCChannel>(new KXIPCChannel(std::move(queue))) : nullptr;
}

std::unique_ptr<KXIPCChannel> KXIPCChannel::Open(const std::string& name, std::optional<KXSegmentError>* failure)
{
    auto queue = KXRenderQueue<KXIPCMSGData>::Open(name, failure);
    return queue ? std::unique_ptr<KXIPCChannel>(new KXIPCChannel(std::move(queue))) : nullptr;
}

bool KXIPCChannel::Send(std::int32_t code, std::u16string_view text)
{
    KXIPCMSGData* msg = m_queue->NewMessage();
    if (!msg)
        return false;
    msg->code = code;
    msg->text = m_queue->NewText(text);
    if (!msg->text || !m_queue->Push(msg)) {
        m_queue->DestroyMessage(msg);
        return false;
    }
    return true;
}

KXIPCMSGData* KXIPCChannel::Pop()
{
    return m_queue->PopFront();
}

std::optional<std::u16string_view> KXIPCChannel::TextOf(const KXIPCMSGData& msg) const
{
    return m_queue->TextOf(msg);
}

void KXIPCChannel::DestroyMessage(KXIPCMSGData* msg)
{
    m_queue->DestroyMessage(msg);
}
