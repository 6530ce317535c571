/*
 * Plays one copy of a loaded sound through a duplicated DirectSound buffer. The setters store base
 * and own values, and the two rehearse methods combine them and push the result to the buffer. A
 * fade only sets a step, which update() adds to the own volume on each call, so fades advance only
 * while the manager keeps updating. Release is polled: is_released() notices that an auto-release
 * sound has ended and marks it, and the manager then deletes the object. Without a source buffer
 * there is no duplicate, and the buffer calls are skipped.
 */
#include "framework/services/sound/DSoundInstance.h"

#include "framework/services/sound/DSoundManager.h"
#include "platform/core/fatal_exit.h"
#include "platform/win32/message_box.h"

#include <cmath>

namespace Lumo {

namespace {

// The duplication failures the box names; any other shows no box.
const char* duplication_error_name_(win::HRESULT result) {
    // HRESULT is signed and failures are negative, so the cast is needed to match these unsigned
    // constants.
    switch (static_cast<std::uint32_t>(result)) {
    case 0x8878000Au:
        return "DSERR_ALLOCATED";
    case 0x8007000Eu:
        return "DSERR_OUTOFMEMORY";
    case 0x80070057u:
        return "DSERR_INVALIDPARAM";
    case 0x88780032u:
        return "DSERR_INVALIDCALL";
    case 0x887800AAu:
        return "DSERR_UNINITIALIZED";
    default:
        return nullptr;
    }
}

} // namespace

DSoundInstance::DSoundInstance(DSoundManager* manager, win::IDirectSoundBuffer* source)
    : m_manager(manager), m_source_buffer(source) {
    if (m_source_buffer) {
        win::HRESULT result =
            m_manager->direct_sound()->DuplicateSoundBuffer(m_source_buffer, &m_buffer);
        // There is no way on from here without a buffer: fatal_exit() ends the process, so the
        // calls below can rely on the duplicate.
        if (result < 0) {
            if (const char* name = duplication_error_name_(result))
                win::MessageBoxA(nullptr, name, "Hey", win::MB_OK);
            plat::fatal_exit(0);
        }
        m_buffer->GetFormat(&m_format, sizeof m_format, nullptr);
        win::DWORD frequency = 0;
        m_buffer->GetFrequency(&frequency);
        m_base_frequency = static_cast<std::int32_t>(frequency);
    }
    rehearse_volume();
}

DSoundInstance::~DSoundInstance() {
    // Only the duplicate is released; the source still belongs to the loaded sound.
    if (m_buffer)
        m_buffer->Release();
}

void DSoundInstance::release() {
    stop();
    m_released = true;
}

void DSoundInstance::set_base_volume(double volume) {
    m_base_volume = volume;
    rehearse_volume();
}

void DSoundInstance::set_base_pan(int pan) {
    m_base_pan = pan;
    rehearse_pan();
}

void DSoundInstance::fade_out(bool stop_when_faded, double speed, bool auto_release) {
    m_fade_step = -speed;
    m_stop_when_faded = stop_when_faded;
    m_auto_release = auto_release;
}

// Starts from silence; the buffer receives the new volume at the next update().
void DSoundInstance::fade_in(double speed) {
    m_volume = 0.0;
    m_fade_step = speed;
}

void DSoundInstance::set_auto_release(bool auto_release) {
    m_auto_release = auto_release;
}

void DSoundInstance::set_position(float seconds) {
    // The position is in bytes: 0.5 seconds at 176400 bytes per second gives 88200.
    if (m_buffer)
        m_buffer->SetCurrentPosition(
            static_cast<win::DWORD>(static_cast<double>(m_format.nAvgBytesPerSec) * seconds));
}

float DSoundInstance::get_length() {
    if (!m_buffer || m_format.nAvgBytesPerSec == 0)
        return 0;
    return static_cast<float>(m_data_length) / static_cast<float>(m_format.nAvgBytesPerSec);
}

void DSoundInstance::adjust_pitch(double semitones) {
    if (!m_buffer)
        return;
    // The factor is the twelfth root of 2. Pitch starts from the base rate each time, so calls do
    // not add up: at 44100, 12 semitones give 88200, and 24 would give 176400 and are cut to
    // 100000.
    double frequency = m_base_frequency * std::pow(1.0594630943592953, semitones);
    if (frequency < 100)
        frequency = 100;
    if (frequency > 100000)
        frequency = 100000;
    m_buffer->SetFrequency(static_cast<win::DWORD>(frequency));
}

void DSoundInstance::set_volume(double volume) {
    m_volume = volume;
    rehearse_volume();
}

void DSoundInstance::set_pan(int pan) {
    m_pan = pan;
    rehearse_pan();
}

bool DSoundInstance::play(bool looping, bool auto_release) {
    // stop() rewinds the buffer and clears the auto-release flag, so the flag must be set after
    // it.
    stop();
    // Set even without a buffer, so a silent auto-release instance counts as finished at once and
    // its channel can be reused.
    m_has_played = true;
    m_auto_release = auto_release;
    if (!m_buffer)
        return false;
    return m_buffer->Play(0, 0, looping ? win::DSBPLAY_LOOPING : 0) >= 0;
}

void DSoundInstance::stop() {
    if (!m_buffer)
        return;
    m_buffer->Stop();
    m_buffer->SetCurrentPosition(0);
    m_auto_release = false;
}

bool DSoundInstance::is_playing() {
    if (!m_has_played || !m_buffer)
        return false;
    win::DWORD status = 0;
    if (m_buffer->GetStatus(&status) < 0)
        return false;
    return (status & win::DSBSTATUS_PLAYING) != 0;
}

bool DSoundInstance::is_released() {
    // A sound that was never played is not taken for a finished one, so an instance just made
    // keeps its channel.
    if (!m_released && m_auto_release && m_has_played && !is_playing())
        release();
    return m_released;
}

double DSoundInstance::get_volume() {
    return m_volume;
}

void DSoundInstance::update() {
    if (m_fade_step == 0.0)
        return;
    m_volume += m_fade_step;
    if (m_base_volume < m_volume) {
        m_volume = m_base_volume;
        m_fade_step = 0.0;
    } else if (m_volume < 0.0) {
        // With a base volume of 1, an own volume of 0.25 and a step of -0.1, the volume goes 0.15,
        // 0.05, then below 0, where it is held at 0 and the fade ends.
        m_volume = 0.0;
        m_fade_step = 0.0;
        if (m_stop_when_faded)
            stop();
    }
    rehearse_volume();
}

void DSoundInstance::rehearse_volume() {
    if (m_buffer)
        m_buffer->SetVolume(
            DSoundManager::volume_to_db(m_base_volume * m_volume * m_manager->master_volume()));
}

void DSoundInstance::rehearse_pan() {
    if (m_buffer)
        m_buffer->SetPan(m_base_pan + m_pan);
}

} // namespace Lumo
