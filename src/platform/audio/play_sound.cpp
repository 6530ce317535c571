/*
 * Plays one WAV file at a time through a single voice that is reused for each sound. A call first
 * takes the old voice out of the mixer, then reads and decodes the whole file, and only then
 * acquires the output and adds the voice again. The voice's fields and the holding flag are
 * touched under the mixer's lock, while the output is acquired and released outside it.
 */
#include "platform/audio/play_sound.h"

#include "platform/audio/mixer.h"
#include "platform/audio_libs/stream_decoders.h"
#include "platform/fs/path_resolver.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace win {

namespace {

struct Player {
    audio::Voice voice;   // in the mixer while a sound is held
    bool holding = false; // the voice is added and the output acquired
};

Player& player_() {
    static Player* player = new Player; // the audio thread may mix after static destruction
    return *player;
}

// Does nothing when no sound is held, so each release matches one acquire. The release waits until
// the lock is dropped, because closing the output can wait for the audio thread, which needs that
// lock to finish its mix.
void stop_() {
    Player& p = player_();
    bool release = false;
    {
        std::lock_guard guard(audio::mixer_lock());
        if (p.holding) {
            audio::remove_voice(&p.voice);
            p.voice.playing = false;
            p.voice.samples.reset();
            p.holding = false;
            release = true;
        }
    }
    if (release)
        audio::release_output();
}

} // namespace

BOOL PlaySoundA(LPCSTR sound, HMODULE, DWORD flags) {
    // Comes before the arguments are checked, so a null name or a missing file also silences the
    // previous sound.
    stop_();
    if (!sound || !(flags & SND_FILENAME))
        return FALSE;
    std::ifstream in(resolve_path(sound), std::ios::binary);
    if (!in)
        return FALSE;
    std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    audio::DecodedStream decoded;
    if (!audio::decode_wav(bytes.data(), bytes.size(), decoded))
        return FALSE;
    // Past the last failure: earlier returns have no output to give back.
    audio::acquire_output();
    Player& p = player_();
    std::lock_guard guard(audio::mixer_lock());
    p.voice.samples = std::make_shared<audio::SampleStore>();
    p.voice.samples->bytes = std::move(decoded.bytes);
    p.voice.channels = decoded.channels;
    p.voice.bits = decoded.bits;
    p.voice.frequency = decoded.frequency;
    p.voice.volume = 0;
    p.voice.pan = 0;
    p.voice.looping = false;
    p.voice.position = 0;
    p.voice.playing = true;
    audio::add_voice(&p.voice);
    p.holding = true;
    return TRUE;
}

bool play_sound_playing() {
    Player& p = player_();
    std::lock_guard guard(audio::mixer_lock());
    return p.holding && p.voice.playing;
}

} // namespace win
