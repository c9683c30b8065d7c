// Stateless helpers shared by the media and capture engines: clocks, encoder names,
// audio frame buffers, gain and level, time-base conversion, and the stored-number table.
#pragma once

#include <cstdint>

#include <portaudio.h>
#include <wx/string.h>

struct AVFrame;

// Monotonic milliseconds cut to 32 bits and widened, as the X server stamps its events,
// so capture start times compare with event times. Wraps after 2^32 ms.
uint64_t kxGetTimeMs();
// FFmpeg's wall clock in milliseconds.
double kxGetAVTimeMs();
// Name of FFmpeg's encoder for the codec id; empty when this build has none.
wxString kxGetEncoderName(int codecId);

// A zeroed, non-reference-counted sample buffer for the frame (av_malloc); 0 on success.
int kxAllocAudioFrameBuffer(AVFrame* frame, int channels, int samples, int sampleFormat);
// Frees what kxAllocAudioFrameBuffer gave the frame; always 0.
int kxFreeAudioFrameBuffer(AVFrame* frame);
// Keeps samples [first, last); -1 for a bad range or a frame without samples.
int kxTrimAudioFrame(AVFrame* frame, int first, int last);
PaSampleFormat kxGetPaSampleFormat(int sampleFormat);
// gain in 1/256 steps, 256 = unchanged.
void kxScaleAudioVolume(AVFrame* frame, int gain);
// Sum of squares of every value scaled to the 16-bit range, and how many values.
void kxAnalyzeAudioLevel(const AVFrame* frame, double& sumOfSquares, int& count);
int64_t kxMsToTimeBase(double ms, int num, int den);

// Codec numbers in stored files and settings are those of the FFmpeg the formats were
// designed with; these map them to and from the linked FFmpeg's values. Numbers not in the
// table pass through unchanged; only the listed ones round-trip.
int kxCodecIdFromStored(int stored);
int kxCodecIdToStored(int codecId);
