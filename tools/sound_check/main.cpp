// The listening check: plays a WAV and an Ogg sound through the sound manager, then an Ogg music
// stream and a tracker module through the BASS music interface, on the real backend with SDL's
// "disk" audio driver, which writes what the device pulls to a raw file; then has sox report that
// file's length and level. Fails loudly when a sound or music did not play or nothing came out.
//
//   sound_check [<fixtures folder>] [<output.raw>]   (defaults: tests/fixtures/sounds, and
//   sound_check.raw in the temp folder; the music comes from the music folder beside the first)
#include "framework/app/LumoAppBase.h"
#include "framework/services/music/BassMusicInterface.h"
#include "framework/services/sound/DSoundInstance.h"
#include "framework/services/sound/DSoundManager.h"
#include "platform/audio/mixer.h"
#include "platform/core/module.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Loads the sound, starts one instance and polls it until it stops by itself. A failed load, a
// failed start or a sound still playing after ten seconds prints a line to stderr and gives false.
// `kind` is only a label for the messages.
bool play_to_end(Lumo::DSoundManager& manager, const std::string& path, const char* kind) {
    int id = manager.load_sound_file(path);
    if (id < 0 || !manager.sound_buffer(id)) {
        std::fprintf(stderr, "sound_check: %s %s did not load\n", kind, path.c_str());
        return false;
    }
    Lumo::SoundInstance* instance = manager.get_sound_instance(id);
    // The instance must report that it is playing straight after the start, or the wait below
    // would end at once and a silent sound would pass as played.
    if (!instance || !instance->play(false, false) || !instance->is_playing()) {
        std::fprintf(stderr, "sound_check: %s %s did not start\n", kind, path.c_str());
        return false;
    }
    // Printed beside the time measured below, so that a reader can compare the two.
    float length = manager.get_sound_length(id);
    auto start = std::chrono::steady_clock::now();
    while (instance->is_playing()) {
        // Without this limit a sound that never stops would hang the tool. The steady clock keeps
        // the limit and the measured time clear of changes to the system's time.
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) {
            std::fprintf(stderr, "sound_check: %s %s never ended\n", kind, path.c_str());
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-4s %-40s length %.3f s, played in %.3f s\n", kind, path.c_str(), length, took);
    instance->release();
    return true;
}

// The music counterpart of play_to_end: load under the caller's id, start, poll, unload. The limit
// here is twenty seconds.
bool play_music_to_end(Lumo::BassMusicInterface& music, int id, const std::string& path,
                       const char* kind) {
    if (!music.load_music(id, path)) {
        std::fprintf(stderr, "sound_check: %s %s did not load\n", kind, path.c_str());
        return false;
    }
    // The wait below relies on the music ending by itself; a piece that kept repeating would run
    // into the limit and count as a failure.
    music.play_music(id, 0, true);
    if (!music.is_playing(id)) {
        std::fprintf(stderr, "sound_check: %s %s did not start\n", kind, path.c_str());
        return false;
    }
    auto start = std::chrono::steady_clock::now();
    while (music.is_playing(id)) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20)) {
            std::fprintf(stderr, "sound_check: %s %s never ended\n", kind, path.c_str());
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-6s %-38s played in %.3f s\n", kind, path.c_str(), took);
    music.unload_music(id);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string fixtures = argc > 1 ? argv[1] : "tests/fixtures/sounds";
    std::string output =
        argc > 2 ? argv[2] : (std::filesystem::temp_directory_path() / "sound_check.raw").string();
    // A file left by an earlier run would otherwise satisfy the size check below even if this run
    // wrote nothing. A file that is not there is no error.
    std::filesystem::remove(output);
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    ::setenv("LUMO_PLATFORM", "sdl", 1);

    // Loaded after the environment is set and before the manager is made, and freed only once the
    // block below has destroyed the manager.
    Lumo::g_dsound_module = win::LoadLibraryA("dsound.dll");
    bool ok = true;
    {
        Lumo::DSoundManager manager(reinterpret_cast<win::HWND>(1), false);
        std::string cache = (std::filesystem::temp_directory_path() / "sound_check_cache").string();
        manager.set_cache_folder(cache);
        if (!manager.initialized() || !win::audio::output_open()) {
            std::fprintf(stderr, "sound_check: no audio device on SDL's disk driver\n");
            return 1;
        }
        // The first failure stops the sequence: the Ogg sound is tried only after the WAV has
        // played, and the music only after both. The sound paths carry no extension, unlike the
        // music's.
        ok = play_to_end(manager, fixtures + "/tone_stereo", "WAV") &&
             play_to_end(manager, fixtures + "/tone_mono", "Ogg");
        if (ok) {
            Lumo::BassMusicInterface music(reinterpret_cast<win::HWND>(1));
            std::string folder = fixtures + "/../music";
            ok = play_music_to_end(music, 1, folder + "/stream.ogg", "Music") &&
                 play_music_to_end(music, 2, folder + "/tune.mod", "Module");
        }
        // Let the device take the tail of the last sound.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::filesystem::remove_all(cache);
    }
    win::FreeLibrary(Lumo::g_dsound_module);
    if (!ok)
        return 1;

    std::error_code error;
    // With the error code a missing file is reported below instead of thrown as an exception.
    auto bytes = std::filesystem::file_size(output, error);
    if (error || bytes == 0) {
        std::fprintf(stderr, "sound_check: nothing was written to %s\n", output.c_str());
        return 1;
    }
    // At this format a second takes 44100 * 2 channels * 2 bytes = 176400 bytes, so 1764000 bytes
    // are ten seconds.
    std::printf("output %s: %ju bytes (44100 Hz stereo 16-bit)\n", output.c_str(),
                static_cast<std::uintmax_t>(bytes));
    // sox is run with its arguments as they are, never through a shell, so no path can change
    // what it runs.
    std::vector<std::string> arguments = {"sox", "-t", "raw", "-r", "44100", "-e", "signed-integer",
                                          "-b",  "16", "-c",  "2",  output,  "-n", "stat"};
    // These pointers lead into the strings of `arguments`, which must stay unchanged until sox has
    // been spawned. The list has to end with a null pointer.
    std::vector<char*> sox_argv;
    for (std::string& argument : arguments)
        sox_argv.push_back(argument.data());
    sox_argv.push_back(nullptr);
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) {
        std::fprintf(stderr, "sound_check: no pipe for sox\n");
        return 1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both stdout and stderr go into the pipe, as sox's stat effect prints its figures to stderr.
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    pid_t child = 0;
    // Returns the error number itself rather than setting errno, hence the checks of `spawned`
    // below.
    const int spawned = ::posix_spawnp(&child, "sox", &actions, nullptr, sox_argv.data(), environ);
    // The write end is closed next in this process too: while it stayed open here, the reading
    // loop below would never see the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    if (spawned != 0) {
        ::close(pipe_ends[0]);
        if (spawned == ENOENT)
            std::fprintf(stderr, "sound_check: sox is not installed (Debian's package sox); the "
                                 "output's level could not be measured\n");
        else
            std::fprintf(stderr, "sound_check: sox could not run: %s\n", std::strerror(spawned));
        return 1;
    }
    std::FILE* sox = ::fdopen(pipe_ends[0], "r");
    if (!sox) {
        ::close(pipe_ends[0]);
        ::waitpid(child, nullptr, 0);
        std::fprintf(stderr, "sound_check: sox's output could not be read\n");
        return 1;
    }
    char line[256];
    double rms = 0;
    bool measured = false;
    // Reads to the end before waiting for the child, so sox cannot block on a full pipe while this
    // process waits for it.
    while (std::fgets(line, sizeof line, sox)) {
        std::string text = line;
        for (const char* wanted :
             {"Length (seconds)", "Maximum amplitude", "RMS     amplitude", "Rough   frequency"})
            if (text.rfind(wanted, 0) == 0)
                std::printf("sox %s", line);
        // The prefix with its colon is 18 characters long, so the number is read from there, atof
        // skipping the spaces: "RMS     amplitude:     0.125000" gives 0.125.
        if (text.rfind("RMS     amplitude:", 0) == 0) {
            rms = std::atof(text.c_str() + 18);
            measured = true;
        }
    }
    std::fclose(sox);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The exit status means something only after a normal exit, so an end by a signal is ruled out
    // first.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "sound_check: sox failed on %s\n", output.c_str());
        return 1;
    }
    // A size above zero does not prove sound: a file of zero samples passes that check but has an
    // RMS of 0 and fails here. `measured` covers output without the RMS line.
    if (!measured || rms <= 0) {
        std::fprintf(stderr, "sound_check: sox found no sound in %s\n", output.c_str());
        return 1;
    }
    return 0;
}
