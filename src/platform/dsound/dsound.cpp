/*
 * Implements the DirectSound device and its buffers on top of the software mixer. A program
 * creates the device, sets a cooperative level and only then can make buffers; each secondary
 * buffer owns a voice that the mixer plays, and a duplicate's voice points at the same samples.
 * The DirectSound operations start in enter_call_, which logs them and may answer with a failure
 * set by a test before the arguments are checked. Two locks are in use: the layer's own for the
 * log, the failures and the device flag, and the mixer's for the voices.
 */
#include "platform/dsound/dsound.h"

#include "platform/audio/mixer.h"
#include "platform/core/call_failures.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

namespace win {

namespace {

struct LayerState {
    // Guards the other fields; held only for short accesses, never while the mixer is called.
    std::mutex lock;
    bool device_present = true;
    bool logging = false;
    CallFailures failures;
    std::vector<DSoundCall> calls;
};

LayerState& layer_() {
    // Never deleted, so a buffer released while statics are being destroyed can still log its
    // call.
    static LayerState* state = new LayerState;
    return *state;
}

// Logs the call and answers its injected failure, or DS_OK.
HRESULT enter_call_(const std::string& name, const std::string& detail = "") {
    LayerState& s = layer_();
    std::lock_guard guard(s.lock);
    // Logged before the failure is taken, so calls that are made to fail appear in the log as
    // well.
    if (s.logging)
        s.calls.push_back({name, detail});
    return s.failures.take(name);
}

// The derived fields must agree with the others: 16-bit stereo at 44100 needs a block of 2 · 16 /
// 8 = 4 bytes and 4 · 44100 = 176400 bytes a second. A format that passes has a block of at least
// 1 byte, which SetCurrentPosition needs for its division. cbSize is not looked at.
bool valid_pcm_(const WAVEFORMATEX& f) {
    return f.wFormatTag == WAVE_FORMAT_PCM && (f.nChannels == 1 || f.nChannels == 2) &&
           (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) &&
           f.nSamplesPerSec >= DSBFREQUENCY_MIN && f.nSamplesPerSec <= DSBFREQUENCY_MAX &&
           f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8 &&
           f.nAvgBytesPerSec == f.nBlockAlign * f.nSamplesPerSec;
}

class SoundDevice;

// One class serves both kinds of buffer. A secondary buffer gets samples and joins the mixer
// through attach, which must follow its construction; a primary one never does, so its methods
// must not touch m_voice.samples.
class Buffer final : public RefCounted<IDirectSoundBuffer> {
public:
    // A primary buffer has no samples of its own; it only holds the output format.
    Buffer(SoundDevice* device, bool primary, const WAVEFORMATEX& format)
        : m_device(device), m_primary(primary), m_format(format) {
        m_voice.channels = format.nChannels;
        m_voice.bits = format.wBitsPerSample;
        m_voice.frequency = format.nSamplesPerSec;
    }
    // The mixer was given the address of m_voice, so the voice has to leave it, under its lock,
    // before the member is destroyed.
    ~Buffer() override {
        if (!m_primary) {
            std::lock_guard guard(audio::mixer_lock());
            audio::remove_voice(&m_voice);
        }
    }

    // Gives the buffer its samples (new, or shared with the original of a duplicate) and makes
    // it a voice of the mixer.
    void attach(std::shared_ptr<audio::SampleStore> samples, const audio::Voice* original) {
        std::lock_guard guard(audio::mixer_lock());
        m_voice.samples = std::move(samples);
        // Only a duplicate passes an original. It takes over these three settings, but not the
        // playing state or the position.
        if (original) {
            m_voice.frequency = original->frequency;
            m_voice.volume = original->volume;
            m_voice.pan = original->pan;
        }
        audio::add_voice(&m_voice);
    }

    bool primary() const { return m_primary; }
    // A reference to the live voice: hold the mixer lock while reading fields that can change.
    const audio::Voice& voice() const { return m_voice; }
    const WAVEFORMATEX& format() const { return m_format; }

    HRESULT QueryInterface(REFIID, void** out) override {
        if (out)
            *out = nullptr;
        return E_NOINTERFACE;
    }
    // Logs first, since the base Release may destroy the object. The result of enter_call_ is
    // dropped, so an injected failure cannot stop the release or change the count returned.
    ULONG Release() override {
        enter_call_("IDirectSoundBuffer::Release", m_primary ? "primary" : "");
        return RefCounted::Release();
    }

    HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) override {
        if (HRESULT r = enter_call_("IDirectSoundBuffer::GetFormat"); r < 0)
            return r;
        // A null format is a question about the size, answered with 18, and needs somewhere to put
        // the answer.
        if (!format) {
            if (!written)
                return DSERR_INVALIDPARAM;
            *written = sizeof(WAVEFORMATEX);
            return DS_OK;
        }
        // A short block gets a truncated copy: with size 16, everything but cbSize is written, and
        // 16 is reported.
        DWORD copied = std::min<DWORD>(size, sizeof(WAVEFORMATEX));
        std::memcpy(format, &m_format, copied);
        if (written)
            *written = copied;
        return DS_OK;
    }

    HRESULT GetFrequency(DWORD* frequency) override {
        if (HRESULT r = enter_call_("IDirectSoundBuffer::GetFrequency"); r < 0)
            return r;
        if (!frequency)
            return DSERR_INVALIDPARAM;
        if (m_primary)
            return DSERR_CONTROLUNAVAIL;
        std::lock_guard guard(audio::mixer_lock());
        *frequency = m_voice.frequency;
        return DS_OK;
    }

    HRESULT GetStatus(DWORD* status) override {
        if (HRESULT r = enter_call_("IDirectSoundBuffer::GetStatus"); r < 0)
            return r;
        if (!status)
            return DSERR_INVALIDPARAM;
        std::lock_guard guard(audio::mixer_lock());
        *status = 0;
        // Looping is reported only while the buffer plays, because Stop leaves the looping flag as
        // it was.
        if (m_voice.playing)
            *status = DSBSTATUS_PLAYING | (m_voice.looping ? DSBSTATUS_LOOPING : 0);
        return DS_OK;
    }

    // Hands out pointers straight into the sample store, treated as a ring: a range that runs past
    // the end continues at the start. What is written through them is also what the buffer's
    // duplicates play.
    HRESULT Lock(DWORD offset, DWORD bytes, void** first, DWORD* first_bytes, void** second,
                 DWORD* second_bytes, DWORD) override {
        if (HRESULT r = enter_call_("IDirectSoundBuffer::Lock", std::to_string(bytes)); r < 0)
            return r;
        if (m_primary)
            return DSERR_PRIOLEVELNEEDED;
        if (!first || !first_bytes)
            return DSERR_INVALIDPARAM;
        std::size_t size = m_voice.samples->bytes.size();
        if (offset >= size || bytes > size)
            return DSERR_INVALIDPARAM;
        // With 1000 bytes of samples, offset 800 and 300 bytes asked for, head is 200 and tail is
        // the 100 bytes at the start.
        DWORD head = static_cast<DWORD>(std::min<std::size_t>(bytes, size - offset));
        DWORD tail = bytes - head;
        // The second pair may be left out unless the range wraps; this is checked before any
        // output is written.
        if (tail > 0 && (!second || !second_bytes))
            return DSERR_INVALIDPARAM;
        BYTE* data = m_voice.samples->bytes.data();
        *first = data + offset;
        *first_bytes = head;
        if (second)
            *second = tail > 0 ? data : nullptr;
        if (second_bytes)
            *second_bytes = tail;
        return DS_OK;
    }

    // Starts from the voice's current position without rewinding. On a buffer already playing it
    // only replaces the looping choice.
    HRESULT Play(DWORD reserved, DWORD, DWORD flags) override {
        if (HRESULT r = enter_call_("IDirectSoundBuffer::Play",
                                    (flags & DSBPLAY_LOOPING) ? "looping" : "once");
            r < 0)
            return r;
        if (reserved != 0)
            return DSERR_INVALIDPARAM;
        // The primary has no voice in the mixer, so there is nothing to start.
        if (m_primary)
            return DS_OK;
        std::lock_guard guard(audio::mixer_lock());
        m_voice.looping = (flags & DSBPLAY_LOOPING) != 0;
        m_voice.playing = true;
        return DS_OK;
    }

    HRESULT SetCurrentPosition(DWORD position) override {
        if (HRESULT r =
                enter_call_("IDirectSoundBuffer::SetCurrentPosition", std::to_string(position));
            r < 0)
            return r;
        if (m_primary)
            return DSERR_INVALIDCALL;
        std::lock_guard guard(audio::mixer_lock());
        // The position is in bytes and must lie inside the samples; the size itself is refused.
        if (position >= m_voice.samples->bytes.size())
            return DSERR_INVALIDPARAM;
        // The whole sample frame goes into the upper 32 bits and the lower 32 are cleared. The
        // division rounds down to a frame: byte 10 with 4-byte blocks is frame 2. The cast comes
        // before the shift because a 32-bit value cannot be shifted by 32.
        m_voice.position = static_cast<std::uint64_t>(position / m_format.nBlockAlign) << 32;
        return DS_OK;
    }

    HRESULT SetFormat(const WAVEFORMATEX* format) override;

    HRESULT SetVolume(LONG volume) override {
        if (HRESULT r = enter_call_("IDirectSoundBuffer::SetVolume", std::to_string(volume)); r < 0)
            return r;
        // Both ends of the range are accepted; a refused value leaves the old volume in force.
        if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
            return DSERR_INVALIDPARAM;
        std::lock_guard guard(audio::mixer_lock());
        m_voice.volume = volume;
        return DS_OK;
    }

    HRESULT SetPan(LONG pan) override {
        if (HRESULT r = enter_call_("IDirectSoundBuffer::SetPan", std::to_string(pan)); r < 0)
            return r;
        if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT)
            return DSERR_INVALIDPARAM;
        std::lock_guard guard(audio::mixer_lock());
        m_voice.pan = pan;
        return DS_OK;
    }

    // Changes the playing rate only: m_format keeps the rate the buffer was made with, and
    // GetFormat goes on reporting it. A frequency of 0 is below the minimum and is refused.
    HRESULT SetFrequency(DWORD frequency) override {
        if (HRESULT r = enter_call_("IDirectSoundBuffer::SetFrequency", std::to_string(frequency));
            r < 0)
            return r;
        if (m_primary)
            return DSERR_CONTROLUNAVAIL;
        if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX)
            return DSERR_INVALIDPARAM;
        std::lock_guard guard(audio::mixer_lock());
        m_voice.frequency = frequency;
        return DS_OK;
    }

    // Leaves position and looping alone, so a later Play goes on from the same place.
    HRESULT Stop() override {
        if (HRESULT r = enter_call_("IDirectSoundBuffer::Stop"); r < 0)
            return r;
        std::lock_guard guard(audio::mixer_lock());
        m_voice.playing = false;
        return DS_OK;
    }

    // There is nothing to copy back, as Lock gave out the sample memory itself; the byte counts
    // and the second pointer are ignored.
    HRESULT Unlock(void* first, DWORD, void*, DWORD) override {
        if (HRESULT r = enter_call_("IDirectSoundBuffer::Unlock"); r < 0)
            return r;
        if (m_primary || !first)
            return DSERR_INVALIDPARAM;
        return DS_OK;
    }

private:
    // Read only by SetFormat, for the cooperative level; the buffer takes no reference on it.
    SoundDevice* m_device; // the device that made it
    bool m_primary;
    WAVEFORMATEX m_format; // the samples' format; for the primary the output format
    audio::Voice m_voice;  // what the mixer plays
};

class SoundDevice final : public RefCounted<IDirectSound> {
public:
    // Each device holds the audio output for its lifetime, one acquire matched by one release.
    SoundDevice() { audio::acquire_output(); }
    ~SoundDevice() override { audio::release_output(); }

    DWORD level() const { return m_level; }

    HRESULT QueryInterface(REFIID, void** out) override {
        if (out)
            *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer,
                              Unknown* outer) override {
        // Prepared before enter_call_, so that refused calls are logged with their arguments too;
        // a null description logs an empty detail.
        std::string detail;
        if (desc) {
            char text[64];
            std::snprintf(text, sizeof text, "flags 0x%X bytes %u", desc->dwFlags,
                          desc->dwBufferBytes);
            detail = text;
        }
        if (HRESULT r = enter_call_("IDirectSound::CreateSoundBuffer", detail); r < 0)
            return r;
        if (!desc || !buffer || outer || desc->dwSize != k_dsbufferdesc_size)
            return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        // SetCooperativeLevel has to come first, for primary and secondary buffers alike.
        if (m_level == 0)
            return DSERR_PRIOLEVELNEEDED;
        // The primary must come without size or format. It starts as 16-bit stereo at 44100, 4
        // bytes a frame and so 176400 a second, until SetFormat replaces that. The other flags
        // have no effect here beyond the log.
        if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
            if (desc->dwBufferBytes != 0 || desc->lpwfxFormat)
                return DSERR_INVALIDPARAM;
            WAVEFORMATEX output{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
            *buffer = new Buffer(this, true, output);
            return DS_OK;
        }
        if (!desc->lpwfxFormat)
            return DSERR_INVALIDPARAM;
        if (!valid_pcm_(*desc->lpwfxFormat))
            return DSERR_BADFORMAT;
        if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX)
            return DSERR_INVALIDPARAM;
        std::shared_ptr<audio::SampleStore> samples;
        // The size can reach DSBSIZE_MAX, about 256 MB, so a failed allocation becomes a result
        // instead of an exception leaving the interface.
        try {
            samples = std::make_shared<audio::SampleStore>();
            samples->bytes.assign(desc->dwBufferBytes, 0);
        } catch (const std::bad_alloc&) {
            return DSERR_OUTOFMEMORY;
        }
        auto* made = new Buffer(this, false, *desc->lpwfxFormat);
        made->attach(std::move(samples), nullptr);
        *buffer = made;
        return DS_OK;
    }

    HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original,
                                 IDirectSoundBuffer** duplicate) override {
        if (HRESULT r = enter_call_("IDirectSound::DuplicateSoundBuffer"); r < 0)
            return r;
        if (!original || !duplicate)
            return DSERR_INVALIDPARAM;
        // The cast gives null for an object that is not this layer's Buffer. A primary is refused
        // as well, since it has no samples to share.
        auto* source = dynamic_cast<Buffer*>(original);
        if (!source || source->primary())
            return DSERR_INVALIDCALL;
        auto* made = new Buffer(this, false, source->format());
        std::shared_ptr<audio::SampleStore> samples;
        {
            std::lock_guard guard(audio::mixer_lock());
            // Copying the pointer shares the bytes and keeps them alive even if the original is
            // released first.
            samples = source->voice().samples;
        }
        // Only a carrier for the three settings attach reads. Both scopes let go of the mixer lock
        // before attach takes it again.
        audio::Voice settings;
        {
            std::lock_guard guard(audio::mixer_lock());
            settings.frequency = source->voice().frequency;
            settings.volume = source->voice().volume;
            settings.pan = source->voice().pan;
        }
        made->attach(std::move(samples), &settings);
        *duplicate = made;
        return DS_OK;
    }

    HRESULT SetCooperativeLevel(HWND, DWORD level) override {
        if (HRESULT r = enter_call_("IDirectSound::SetCooperativeLevel", std::to_string(level));
            r < 0)
            return r;
        // The window is ignored. Levels 1 to 3 are accepted, and the last one set counts, even if
        // it is lower.
        if (level < DSSCL_NORMAL || level > 3)
            return DSERR_INVALIDPARAM;
        m_level = level;
        return DS_OK;
    }

private:
    DWORD m_level = 0; // 0 until a cooperative level is set
};

// Defined down here because it needs the complete SoundDevice. The checks run in order: kind of
// buffer, level, then format, where a null pointer counts as a bad format.
HRESULT Buffer::SetFormat(const WAVEFORMATEX* format) {
    if (HRESULT r = enter_call_("IDirectSoundBuffer::SetFormat"); r < 0)
        return r;
    if (!m_primary)
        return DSERR_INVALIDCALL;
    if (m_device->level() < DSSCL_PRIORITY)
        return DSERR_PRIOLEVELNEEDED;
    if (!format || !valid_pcm_(*format))
        return DSERR_BADFORMAT;
    // Only remembered for GetFormat; no voice changes.
    m_format = *format;
    return DS_OK;
}

} // namespace

HRESULT DirectSoundCreate(const GUID*, IDirectSound** out, Unknown* outer) {
    if (HRESULT r = enter_call_("DirectSoundCreate"); r < 0)
        return r;
    if (!out || outer)
        return DSERR_INVALIDPARAM;
    *out = nullptr;
    {
        // The scope ends the layer's lock before the device is made, so the constructor acquires
        // the audio output without holding it.
        LayerState& s = layer_();
        std::lock_guard guard(s.lock);
        if (!s.device_present)
            return DSERR_NODRIVER;
    }
    *out = new SoundDevice;
    return DS_OK;
}

// The step through void (*)() is the form GCC accepts for casts between unlike function types
// without a warning.
std::vector<ModuleSymbol> dsound_module_symbols() {
    return {{"DirectSoundCreate",
             reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&DirectSoundCreate))}};
}

// Looked at only by DirectSoundCreate: devices that already exist go on working.
void set_sound_device_present(bool present) {
    LayerState& s = layer_();
    std::lock_guard guard(s.lock);
    s.device_present = present;
}

void fail_dsound_call(const std::string& name, HRESULT result, int times) {
    LayerState& s = layer_();
    std::lock_guard guard(s.lock);
    s.failures.set(name, result, times);
}

// Turning logging off keeps the entries already recorded.
void set_dsound_logging(bool on) {
    LayerState& s = layer_();
    std::lock_guard guard(s.lock);
    s.logging = on;
}

std::vector<DSoundCall> dsound_calls() {
    LayerState& s = layer_();
    std::lock_guard guard(s.lock);
    // Returned as a copy made under the lock, so the caller can walk it while further calls are
    // logged.
    return s.calls;
}

void clear_dsound_calls() {
    LayerState& s = layer_();
    std::lock_guard guard(s.lock);
    s.calls.clear();
}

std::vector<std::string> dsound_call_details(const std::string& name) {
    std::vector<std::string> details;
    // Works on the copy and takes no lock here: dsound_calls locks the mutex itself, and a
    // std::mutex must not be locked twice by one thread.
    for (const DSoundCall& call : dsound_calls())
        if (call.name == name)
            details.push_back(call.detail);
    return details;
}

// Devices and buffers still alive are left as they are. The layer's lock is released before the
// mixer's volume is set.
void reset_dsound() {
    {
        LayerState& s = layer_();
        std::lock_guard guard(s.lock);
        s.device_present = true;
        s.logging = false;
        s.failures.clear();
        s.calls.clear();
    }
    audio::set_output_volume(65535);
}

} // namespace win
