// The machine's audio devices, listed once with each recording device split into its
// mixer's input sources, and the two mixers (recording and playback) through which
// volumes are read and set and the recording source is chosen.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

class KXMixerControl;

struct KXAudioDevice
{
    int32_t deviceIndex = -1;
    int32_t sourceIndex = -1; // -1: the whole device
    int32_t hostApiIndex = -1;
    int32_t sourceCount = 0;  // 0 when no mixer could be opened
    int32_t channels = 0;     // input channels in input lists, output channels in the output list
    int32_t kind = 0;         // KXAudioSourceKind
    wxString sourceName;
    wxString deviceName;
    wxString hostApiName;

    wxString GetDisplayName() const;
};

using KXAudioDeviceList = std::vector<KXAudioDevice>;

class KXAudioDeviceMan
{
public:
    static KXAudioDeviceMan& Get();

    const KXAudioDeviceList& GetInputDevices();
    const KXAudioDeviceList& GetOutputDevices();
    // Loopback devices, kept out of the input list.
    const KXAudioDeviceList& GetLoopbackDevices();
    // Null when hostApi is not a host API index.
    const KXAudioDevice* GetDefaultDevice(int hostApi, bool input);
    const KXAudioDevice* GetInputDevice(int hostApi) { return GetDefaultDevice(hostApi, true); }

private:
    KXAudioDeviceMan() = default;
    void Enumerate();
    void AddDevice(int device, double probeRate, KXAudioDeviceList& list, bool asInput);

    KXAudioDeviceList m_inputs;
    KXAudioDeviceList m_outputs;
    KXAudioDeviceList m_loopbacks;
    bool m_enumerated = false;
    int m_rememberedHostApiType = -1;
};

class KXAudioMixer
{
public:
    KXAudioMixer(bool isInputMixer);
    ~KXAudioMixer();
    KXAudioMixer(const KXAudioMixer&) = delete;
    KXAudioMixer& operator=(const KXAudioMixer&) = delete;

    // The input mixer for true, the output mixer for false; null outside media start-up.
    static KXAudioMixer* Get(bool input);

    bool IsOpen() const { return m_handle != nullptr; }
    float GetOutputVolume();
    void SetOutputVolume(float volume);
    float GetInputVolume();
    void SetInputVolume(float volume);
    int GetInputDevice() const { return m_inputDevice; }
    int GetInputSource() const;
    bool SelectInputSource(int index, bool flag, bool* changed);
    void SetInputDevice(int device);
    void Reopen();
    // Takes over a mixer already open; null closes it.
    void SetControl(std::unique_ptr<KXMixerControl> control);

    static std::vector<int> GetOutputSampleRates(int device, int extraRate);
    static std::vector<int> GetInputSampleRates(int device, int extraRate);
    static std::vector<int> GetCommonSampleRates(int outputDevice, int inputDevice, int extraRate);

private:
    friend void kxCreateAudioMixers();

    std::unique_ptr<KXMixerControl> m_handle;
    int m_inputDevice = -1;
    int m_selectedSource = -1;
    int m_outputDevice = -1;
    bool m_isOutputMixer;
    bool m_isInputMixer;
};

void kxCreateAudioMixers();
void kxDestroyAudioMixers();
