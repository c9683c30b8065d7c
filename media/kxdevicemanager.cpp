/*
 * Lists PortAudio's devices on the first query, keeps those lists from then on, and holds a
 * playback and a recording mixer behind two global pointers. A recording device is opened briefly
 * so that its mixer can tell how many input sources it has; one with several becomes an entry per
 * source. The mixers look for a sample rate both devices accept, open a stream at it and take
 * their volume control from that stream. PortAudio has to be initialised before the first query,
 * since the lists are filled only once.
 */
#include "media/kxdevicemanager.h"

#include <algorithm>

#include <portaudio.h>
#include <wx/log.h>

#include "platform/mixer/kxmixer.h"

namespace {

// Given only to streams that are opened for a look at their mixer and closed without being
// started.
int NoopCallback(const void*, void*, unsigned long, const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void*)
{
    return paContinue;
}

wxString FromLibrary(const char* text)
{
    // Every host API here speaks UTF-8; text in another encoding keeps its bytes.
    if (!text)
        return {};
    wxString s = wxString::FromUTF8(text);
    return s.empty() && *text ? wxString::From8BitData(text) : s;
}

// The device the kind of which keeps it out of the input lists, from its name: the
// library has no kind field of its own.
int DeviceKind(const PaDeviceInfo& info)
{
    // A null name is classified as empty text. What is not loopback stays unknown here; AddDevice
    // puts the mixer's own kind in its place when it splits a device into sources.
    return kxClassifyAudioSource(info.name ? info.name : "") == kxSourceLoopback ? kxSourceLoopback : kxSourceUnknown;
}

KXAudioMixer* g_outputMixer = nullptr;
KXAudioMixer* g_inputMixer = nullptr;

// In this order (32000 twice, no 11025): the table the recording options were made with.
constexpr int kStandardRates[] = {8000, 9600, 32000, 12000, 15000, 16000, 22050,
                                  24000, 32000, 44100, 48000, 88200, 96000, 192000};

// Asks PortAudio about each table rate for 32-bit float, mono for input and stereo for output,
// without opening a stream. The result keeps table order, not numeric order, and is empty when
// there is no such device.
std::vector<int> ProbeRates(int device, int extraRate, bool input)
{
    std::vector<int> rates;
    if (device == -1)
        device = input ? Pa_GetDefaultInputDevice() : Pa_GetDefaultOutputDevice();
    const PaDeviceInfo* info = device >= 0 ? Pa_GetDeviceInfo(device) : nullptr;
    if (!info)
        return rates;
    PaStreamParameters params{};
    params.device = device;
    params.channelCount = input ? 1 : 2;
    params.sampleFormat = paFloat32;
    params.suggestedLatency = input ? 0.1 : info->defaultHighOutputLatency;
    params.hostApiSpecificStreamInfo = nullptr;
    auto supported = [&](int rate) {
        return Pa_IsFormatSupported(input ? &params : nullptr, input ? nullptr : &params, rate) == paFormatIsSupported;
    };
    for (int rate : kStandardRates)
        if (supported(rate))
            rates.push_back(rate);
    // 0 means no extra rate. One already found is not added again; a new one that is supported
    // goes to the end.
    if (extraRate != 0 && std::find(rates.begin(), rates.end(), extraRate) == rates.end() && supported(extraRate))
        rates.push_back(extraRate);
    return rates;
}

} // namespace

wxString KXAudioDevice::GetDisplayName() const
{
    // Entries split from one device share its name, so they need the source in front, as in "Line
    // In (Sound Card)".
    if (sourceCount < 2)
        return deviceName;
    return wxString::Format("%s (%s)", sourceName, deviceName);
}

KXAudioDeviceMan& KXAudioDeviceMan::Get()
{
    static KXAudioDeviceMan instance;
    return instance;
}

const KXAudioDeviceList& KXAudioDeviceMan::GetInputDevices()
{
    // The lists do not change once filled, so references to them and pointers into them stay
    // valid.
    if (!m_enumerated)
        Enumerate();
    return m_inputs;
}

const KXAudioDeviceList& KXAudioDeviceMan::GetOutputDevices()
{
    if (!m_enumerated)
        Enumerate();
    return m_outputs;
}

const KXAudioDeviceList& KXAudioDeviceMan::GetLoopbackDevices()
{
    if (!m_enumerated)
        Enumerate();
    return m_loopbacks;
}

// Matches the host API's default by device index. A device split into sources has several entries
// with that index, and the first, source 0, is returned. A default recording device filed as
// loopback is not in m_inputs and gives null.
const KXAudioDevice* KXAudioDeviceMan::GetDefaultDevice(int hostApi, bool input)
{
    if (!m_enumerated)
        Enumerate();
    if (hostApi < 0 || hostApi >= Pa_GetHostApiCount())
        return nullptr;
    const PaHostApiInfo* api = Pa_GetHostApiInfo(hostApi);
    if (!api)
        return nullptr;
    const int device = input ? api->defaultInputDevice : api->defaultOutputDevice;
    const KXAudioDeviceList& list = input ? m_inputs : m_outputs;
    for (const KXAudioDevice& d : list)
        if (d.deviceIndex == device)
            return &d;
    return nullptr;
}

void KXAudioDeviceMan::Enumerate()
{
    m_inputs.clear();
    m_outputs.clear();
    m_loopbacks.clear();
    const int count = Pa_GetDeviceCount();
    for (int i = 0; i < count; ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (!info)
            continue;
        const double rate = static_cast<double>(static_cast<int>(info->defaultSampleRate));
        // A device with channels both ways is listed twice, each time with that direction's
        // channel count.
        if (info->maxOutputChannels > 0)
            AddDevice(i, rate, m_outputs, false);
        if (info->maxInputChannels > 0)
            AddDevice(i, rate, DeviceKind(*info) == kxSourceLoopback ? m_loopbacks : m_inputs, true);
    }
    m_enumerated = true;
}

// Adds one entry, or one per mixer source. Outputs are not opened; they go straight to the single
// entry at the end, with sourceIndex -1 and sourceCount 0.
void KXAudioDeviceMan::AddDevice(int device, double probeRate, KXAudioDeviceList& list, bool asInput)
{
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
    const PaHostApiInfo* api = info ? Pa_GetHostApiInfo(info->hostApi) : nullptr;
    if (!info || !api)
        return;
    KXAudioDevice entry;
    entry.deviceIndex = device;
    entry.hostApiIndex = info->hostApi;
    entry.kind = DeviceKind(*info);
    entry.deviceName = FromLibrary(info->name);
    entry.hostApiName = FromLibrary(api->name);
    entry.channels = asInput ? info->maxInputChannels : info->maxOutputChannels;

    PaStream* stream = nullptr;
    PaError err = paNoError;
    bool probe = true;
    // The remembered type limits the skip to the first input of a run: with MME inputs 0, 1 and 2,
    // only 0 goes unprobed, though it is still listed. This relies on the devices of one host API
    // following one another.
    if (asInput && (api->type == paMME || api->type == paDirectSound) && api->type != m_rememberedHostApiType) {
        // The first device of such a run is the system's "mapper"; opening it costs much.
        m_rememberedHostApiType = api->type;
        probe = false;
    }
    if (probe && asInput) {
        PaStreamParameters params{};
        params.device = device;
        params.channelCount = std::min(info->maxInputChannels, 2);
        params.sampleFormat = paFloat32;
        params.suggestedLatency = info->defaultLowInputLatency;
        err = Pa_OpenStream(&stream, &params, nullptr, probeRate, paFramesPerBufferUnspecified, paClipOff | paDitherOff,
                            &NoopCallback, nullptr);
        if (err != paNoError)
            stream = nullptr;
    }
    if (stream) {
        std::unique_ptr<KXMixerControl> mixer = kxOpenStreamMixer(stream, 0);
        const int sources = mixer ? mixer->GetInputSourceCount() : 0;
        // Three sources give three entries, sourceIndex 0 to 2, each with sourceCount 3 and the
        // same deviceIndex. With one or none the device stays a single entry, where sourceIndex 0
        // says that a mixer was opened and -1 that it was not.
        if (mixer && sources > 1) {
            for (int i = 0; i < sources; ++i) {
                KXAudioDevice source = entry;
                source.sourceIndex = i;
                source.sourceCount = sources;
                source.kind = mixer->GetInputSourceKind(i);
                source.sourceName = FromLibrary(mixer->GetInputSourceName(i).c_str());
                list.push_back(source);
            }
        } else {
            entry.sourceIndex = mixer ? 0 : -1;
            entry.sourceCount = sources;
            list.push_back(entry);
        }
        mixer.reset();
        Pa_CloseStream(stream);
        return;
    }
    // A device that could not be opened is listed all the same, and its error is only logged.
    list.push_back(entry);
    if (err != paNoError)
        wxLogMessage("Error while adding device to list: %s:%s: %s", entry.hostApiName, entry.deviceName,
                     FromLibrary(Pa_GetErrorText(err)));
}

KXAudioMixer::KXAudioMixer(bool isInputMixer) : m_isOutputMixer(!isInputMixer), m_isInputMixer(isInputMixer) {}

KXAudioMixer::~KXAudioMixer() = default;

KXAudioMixer* KXAudioMixer::Get(bool input)
{
    return input ? g_inputMixer : g_outputMixer;
}

float KXAudioMixer::GetOutputVolume()
{
    return m_handle ? m_handle->GetOutputVolume() : 0.0f;
}

void KXAudioMixer::SetOutputVolume(float volume)
{
    if (m_handle)
        m_handle->SetOutputVolume(volume);
}

float KXAudioMixer::GetInputVolume()
{
    return m_handle ? m_handle->GetInputVolume() : 0.0f;
}

void KXAudioMixer::SetInputVolume(float volume)
{
    if (m_handle)
        m_handle->SetInputVolume(volume);
}

int KXAudioMixer::GetInputSource() const
{
    return m_handle ? m_selectedSource : -1;
}

bool KXAudioMixer::SelectInputSource(int index, bool flag, bool* changed)
{
    // Cleared before the checks, so the caller gets a defined value on the early return too.
    if (changed)
        *changed = false;
    if (!m_handle || index < 0 || index >= m_handle->GetInputSourceCount())
        return false;
    m_selectedSource = index;
    bool moved = false;
    const bool ok = m_handle->SelectInputSource(index, flag, &moved) != 0;
    if (changed)
        *changed = moved;
    return ok;
}

void KXAudioMixer::SetInputDevice(int device)
{
    if (device == m_inputDevice)
        return;
    m_inputDevice = device;
    Reopen();
}

void KXAudioMixer::SetControl(std::unique_ptr<KXMixerControl> control)
{
    m_handle = std::move(control);
}

// Prefers one stream over both devices at a shared rate; failing that, each mixer opens just its
// own side at that device's default rate. The old mixer is dropped first, so each early return
// leaves this one closed.
void KXAudioMixer::Reopen()
{
    m_handle.reset();
    const PaDeviceInfo* outInfo = m_outputDevice >= 0 ? Pa_GetDeviceInfo(m_outputDevice) : nullptr;
    const PaDeviceInfo* inInfo = m_inputDevice >= 0 ? Pa_GetDeviceInfo(m_inputDevice) : nullptr;
    // The negative latency chosen for a missing device does not reach PortAudio: either that side
    // is set to null or the check below returns.
    PaStreamParameters out{m_outputDevice, 2, paFloat32, outInfo ? outInfo->defaultLowOutputLatency : -0.13, nullptr};
    PaStreamParameters in{m_inputDevice, 2, paFloat32, inInfo ? inInfo->defaultLowInputLatency : -0.13, nullptr};
    const PaStreamParameters* outParams = &out;
    const PaStreamParameters* inParams = &in;
    double rate = 44100.0;
    const std::vector<int> common = GetCommonSampleRates(m_outputDevice, m_inputDevice, 0);
    if (!common.empty()) {
        // The first shared rate in table order: outputs at 44100 and 48000 with inputs at 48000
        // and 96000 give 48000.
        rate = common.front();
    } else if (m_isOutputMixer) {
        inParams = nullptr;
        if (outInfo)
            rate = outInfo->defaultSampleRate;
    } else {
        outParams = nullptr;
        if (inInfo)
            rate = inInfo->defaultSampleRate;
    }
    // Without a device on a side that is still asked for there is nothing to open.
    if ((outParams && !outInfo) || (inParams && !inInfo))
        return;
    PaStream* stream = nullptr;
    if (Pa_OpenStream(&stream, inParams, outParams, rate, paFramesPerBufferUnspecified, paClipOff | paDitherOff, nullptr,
                      nullptr) != paNoError ||
        !stream)
        return;
    m_handle = kxOpenStreamMixer(stream, 0);
    Pa_CloseStream(stream);
}

std::vector<int> KXAudioMixer::GetOutputSampleRates(int device, int extraRate)
{
    return ProbeRates(device, extraRate, false);
}

std::vector<int> KXAudioMixer::GetInputSampleRates(int device, int extraRate)
{
    return ProbeRates(device, extraRate, true);
}

// Follows the output list with its repeats, so 32000 comes out twice when both devices take it.
// The extra rate counts only if both support it.
std::vector<int> KXAudioMixer::GetCommonSampleRates(int outputDevice, int inputDevice, int extraRate)
{
    const std::vector<int> outputs = GetOutputSampleRates(outputDevice, extraRate);
    const std::vector<int> inputs = GetInputSampleRates(inputDevice, extraRate);
    std::vector<int> common;
    for (int rate : outputs)
        if (std::find(inputs.begin(), inputs.end(), rate) != inputs.end())
            common.push_back(rate);
    return common;
}

void kxCreateAudioMixers()
{
    for (bool input : {false, true}) {
        auto* mixer = new (std::nothrow) KXAudioMixer(input);
        (input ? g_inputMixer : g_outputMixer) = mixer;
        if (!mixer)
            continue;
        // Set directly, not through SetInputDevice, so that both devices are known before the
        // single Reopen. Without a default device or without PortAudio these calls return negative
        // numbers, and the mixer stays closed.
        mixer->m_inputDevice = Pa_GetDefaultInputDevice();
        mixer->m_outputDevice = Pa_GetDefaultOutputDevice();
        mixer->Reopen();
    }
}

// Clearing the pointers makes Get return null afterwards and a second call harmless, as deleting
// null does nothing.
void kxDestroyAudioMixers()
{
    delete g_outputMixer;
    g_outputMixer = nullptr;
    delete g_inputMixer;
    g_inputMixer = nullptr;
}
