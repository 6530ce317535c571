// DirectSound as the sound manager calls it: DirectSoundCreate in the built-in "dsound.dll", the
// device and buffer interfaces, their descriptions and results. Buffers are voices of the one
// software mixer (platform/audio/mixer.h); a duplicate shares its original's sample memory.
// Tests take the device away, make single calls fail and read the call log.
#pragma once

#include "platform/core/com.h"
#include "platform/core/dxerror.h"
#include "platform/core/module.h"
#include "platform/core/types.h"

#include <string>
#include <vector>

namespace win {

constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DSERR_INVALIDPARAM = E_INVALIDARG;

constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;

constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x1;
constexpr DWORD DSBCAPS_STATIC = 0x2;
constexpr DWORD DSBCAPS_LOCSOFTWARE = 0x8;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x20;
constexpr DWORD DSBCAPS_CTRLPAN = 0x40;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x80;
constexpr DWORD DSBCAPS_GLOBALFOCUS = 0x8000;

constexpr DWORD DSBPLAY_LOOPING = 0x1;
constexpr DWORD DSBSTATUS_PLAYING = 0x1;
constexpr DWORD DSBSTATUS_LOOPING = 0x4;

constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBVOLUME_MAX = 0;
constexpr LONG DSBPAN_LEFT = -10000;
constexpr LONG DSBPAN_RIGHT = 10000;
constexpr DWORD DSBFREQUENCY_MIN = 100;
constexpr DWORD DSBFREQUENCY_MAX = 200000;
constexpr DWORD DSBSIZE_MIN = 4;
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;

constexpr WORD WAVE_FORMAT_PCM = 1;

// The description's size field carries 20, the size the system's callers give it.
constexpr DWORD k_dsbufferdesc_size = 20;

#pragma pack(push, 1)
// 18 bytes, as the buffers report it.
struct WAVEFORMATEX {
    WORD wFormatTag = 0;
    WORD nChannels = 0;
    DWORD nSamplesPerSec = 0;
    DWORD nAvgBytesPerSec = 0;
    WORD nBlockAlign = 0;
    WORD wBitsPerSample = 0;
    WORD cbSize = 0;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);

struct DSBUFFERDESC {
    DWORD dwSize = 0;
    DWORD dwFlags = 0;
    DWORD dwBufferBytes = 0;
    DWORD dwReserved = 0;
    WAVEFORMATEX* lpwfxFormat = nullptr;
};

class IDirectSoundBuffer : public Unknown {
public:
    // Without a block, the size needed is written to `written`.
    virtual HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) = 0;
    virtual HRESULT GetFrequency(DWORD* frequency) = 0;
    virtual HRESULT GetStatus(DWORD* status) = 0;
    virtual HRESULT Lock(DWORD offset, DWORD bytes, void** first, DWORD* first_bytes, void** second,
                         DWORD* second_bytes, DWORD flags) = 0;
    virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
    virtual HRESULT SetCurrentPosition(DWORD position) = 0;
    // The primary buffer's output format; secondary buffers refuse it.
    virtual HRESULT SetFormat(const WAVEFORMATEX* format) = 0;
    // Hundredths of a dB, DSBVOLUME_MIN to DSBVOLUME_MAX; values above 0 are refused.
    virtual HRESULT SetVolume(LONG volume) = 0;
    virtual HRESULT SetPan(LONG pan) = 0;
    virtual HRESULT SetFrequency(DWORD frequency) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT Unlock(void* first, DWORD first_bytes, void* second, DWORD second_bytes) = 0;
};

class IDirectSound : public Unknown {
public:
    virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer,
                                      Unknown* outer) = 0;
    virtual HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original,
                                         IDirectSoundBuffer** duplicate) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;
};

// No device identifier means the default device. Fails with DSERR_NODRIVER when the test API
// took the device away.
HRESULT DirectSoundCreate(const GUID* device, IDirectSound** out, Unknown* outer);

// The symbol table of the built-in "dsound.dll".
std::vector<ModuleSymbol> dsound_module_symbols();

// --- Test API.
struct DSoundCall {
    std::string name;   // "IDirectSoundBuffer::SetVolume", "IDirectSound::DuplicateSoundBuffer"...
    std::string detail; // the arguments that matter to tests, e.g. "-605"
};

// Without a device, DirectSoundCreate fails.
void set_sound_device_present(bool present);
// The next `times` calls of the named method fail with the result (negative); 0 times clears.
void fail_dsound_call(const std::string& name, HRESULT result, int times = 1);
// Calls are logged only while logging is on (a game makes many of them).
void set_dsound_logging(bool on);
std::vector<DSoundCall> dsound_calls();
void clear_dsound_calls();
// The details of the logged calls of one method, in order.
std::vector<std::string> dsound_call_details(const std::string& name);
// Restores the device, clears failures and the log, turns logging off and puts the wave-out
// volume back at its full 65535.
void reset_dsound();

} // namespace win
