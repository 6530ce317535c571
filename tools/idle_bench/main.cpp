// What a static screen costs: starts the game from its run folder on SDL's offscreen video driver
// (or the one SDL_VIDEODRIVER names), lets its first screen settle, then reads the main thread's
// processor time over the measured seconds on the real clock; beside it the peer, an SDL program
// that only waits for events in a window of the same size, measured the same way in this
// process. Prints processor seconds per second of each. A developer tool; the tests never run it.
// Usage: idle_bench [seconds, default 10] [game, default ../run/game from this program's folder]
#include <SDL.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

extern char** environ;

namespace {

constexpr int k_width = 1024;
constexpr int k_height = 768;

// Nanoseconds a thread of a process has run, from the scheduler's own count; -1 when the thread
// is gone.
long long thread_cpu_ns(pid_t process, pid_t thread) {
    std::ifstream in("/proc/" + std::to_string(process) + "/task/" + std::to_string(thread) +
                     "/schedstat");
    long long ns = -1;
    if (!(in >> ns))
        return -1;
    return ns;
}

// Nanoseconds all threads of a process have run: utime and stime of its stat line.
long long process_cpu_ns(pid_t process) {
    std::ifstream in("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return -1;
    // The name in parentheses may hold spaces: the fields count from its closing one.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    long long utime = 0;
    long long stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::atoll(field.c_str());
        if (i == 15)
            stime = std::atoll(field.c_str());
    }
    return (utime + stime) * (1'000'000'000LL / sysconf(_SC_CLK_TCK));
}

std::string default_game(const char* self) {
    char path[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string program = length > 0 ? std::string(path, static_cast<std::size_t>(length)) : self;
    // build/<kind>/tools/idle_bench → build/<kind>/run/game
    for (int up = 0; up < 2; ++up) {
        const std::size_t slash = program.rfind('/');
        program = slash == std::string::npos ? "." : program.substr(0, slash);
    }
    return program + "/run/game";
}

struct Figures {
    double main_thread = 0; // processor seconds per second
    double process = 0;
};

// The game on the chosen video driver; false when it could not start or did not last.
bool measure_game(const std::string& game, double settle, double seconds, Figures& out) {
    const std::string folder = game.substr(0, game.rfind('/'));
    std::string program = game;
    char* argv[] = {program.data(), nullptr};
    pid_t child = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    const int failed = posix_spawn(&child, game.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        std::fprintf(stderr, "idle_bench: cannot start %s: %s\n", game.c_str(),
                     std::strerror(failed));
        return false;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(settle));
    const auto start = std::chrono::steady_clock::now();
    const long long main_before = thread_cpu_ns(child, child);
    const long long all_before = process_cpu_ns(child);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const long long main_after = thread_cpu_ns(child, child);
    const long long all_after = process_cpu_ns(child);
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    int status = 0;
    const bool still_running = waitpid(child, &status, WNOHANG) == 0;
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    if (!still_running || main_before < 0 || main_after < 0 || all_before < 0 || all_after < 0) {
        std::fprintf(stderr, "idle_bench: the game ended before the measurement did\n");
        return false;
    }
    out.main_thread = static_cast<double>(main_after - main_before) / 1e9 / elapsed;
    out.process = static_cast<double>(all_after - all_before) / 1e9 / elapsed;
    return true;
}

double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The peer: one window of the game's size that shows one frame, then only waits for events.
bool measure_sdl(double seconds, double& out) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "idle_bench: SDL cannot start its video: %s\n", SDL_GetError());
        return false;
    }
    SDL_Window* window = SDL_CreateWindow("idle", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          k_width, k_height, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "idle_bench: SDL cannot open a window: %s\n", SDL_GetError());
        SDL_Quit();
        return false;
    }
    SDL_SetRenderDrawColor(renderer, 40, 60, 90, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    const auto start = std::chrono::steady_clock::now();
    const double before = thread_seconds();
    for (;;) {
        const double passed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (passed >= seconds)
            break;
        SDL_Event event;
        SDL_WaitEventTimeout(&event, static_cast<int>((seconds - passed) * 1000) + 1);
    }
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out = (thread_seconds() - before) / elapsed;
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const std::string game = argc > 2 ? argv[2] : default_game(argv[0]);
    if (access(game.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "idle_bench: no game at %s\n", game.c_str());
        return 1;
    }
    // The driver shows nothing and needs no display; the game takes it because it is named.
    setenv("SDL_VIDEODRIVER",
           std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LUMO_PLATFORM", "sdl", 1);
    // The game gets folders of its own: a copy that runs on this machine does not block it, and
    // the user's own players and settings stay as they are.
    const std::string temp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    std::string home = temp + "/idle_bench.XXXXXX";
    if (!mkdtemp(home.data())) {
        std::fprintf(stderr, "idle_bench: no folder for the game under %s\n", temp.c_str());
        return 1;
    }
    for (const char* variable : {"XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
        const std::string folder = home + "/" + variable;
        mkdir(folder.c_str(), 0700);
        setenv(variable, folder.c_str(), 1);
    }
    Figures figures;
    double peer = 0;
    const bool measured = measure_game(game, 2.0, seconds, figures) && measure_sdl(seconds, peer);
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    if (!measured)
        return 1;
    std::printf("static first screen, %.0f s on the real clock, video driver %s\n", seconds,
                std::getenv("SDL_VIDEODRIVER"));
    std::printf("  %-44s %8.3f CPU s/s\n", "game, main thread", figures.main_thread);
    std::printf("  %-44s %8.3f CPU s/s\n", "game, whole process", figures.process);
    std::printf("  %-44s %8.3f CPU s/s\n", "peer: SDL window waiting for events", peer);
    return 0;
}
