// What the recording of the demo level's play and its replay share: the sandbox's program
// folder with the demo data and a configuration that skips the logo and loads levels without
// the loading screen's minimum time, the player "Tester" in the player's profiles file, the
// command line, and the one wait that keeps the level's loader thread in step with the updates.
// Both the recording tool and the replay test run the game in-process on the headless backend.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zorva::game {
class GameApp;
}
namespace win::testing {
class Sandbox;
}

namespace demo_play {

// The product's folder below the application data, where the profiles and results lie.
std::filesystem::path product_folder(const win::testing::Sandbox& sandbox);
// Where a replay keeps its saves: "replay/saves" below the product's folder.
std::filesystem::path replay_saves_folder(const win::testing::Sandbox& sandbox);
// What a run's configuration holds beyond the play's: the level the main menu starts at once
// (`debug/@start_level_id`, "chapter;level"; none when empty) and further attributes of "debug",
// as they are written (`cheating="true"`).
struct SandboxConfig {
    std::string start_level_id;
    std::string debug_attributes;
    // "Tester" in the profiles file and last logged; without it the game starts with no profile.
    bool seed_player = true;
};
// The data folder copied into the sandbox's program folder, the configuration written beside
// it and, unless the configuration says not, the profiles file with "Tester" alone, the last
// logged player; false, after saying why on errors, on a failure.
bool prepare_sandbox(const win::testing::Sandbox& sandbox, const std::filesystem::path& data,
                     std::string& errors, const SandboxConfig& config = {});
// The program folder's copy of the data, once prepared.
std::filesystem::path data_copy(const win::testing::Sandbox& sandbox);
// The prepared configuration beside the data copy set to start on the 3-D path or off it; false,
// after saying why on errors, when it holds no such setting or cannot be written.
bool set_acceleration_3d(const std::filesystem::path& data_copy, bool on, std::string& errors);
// The recording made in the sandbox copied to out; false, after saying why on errors, when it
// cannot be written.
bool keep_recording(const std::filesystem::path& recorded, const std::filesystem::path& out,
                    std::string& errors);
// A recording of the play stays below this.
inline constexpr std::uintmax_t k_size_limit = 96 * 1024;
// The virtual clock, the registry, the campaign and mini-game tables and the developers' start
// level as a new process finds them, so that a run in a process that ran the game before draws
// the same seed, reads the same values and files and starts where its configuration says.
void start_as_new_process();
// The process's command line: "-record" or "-play", and the demo file; then none again, as a
// process started without arguments has it.
void set_demo_arguments(bool record, const std::string& demo_file);
void clear_demo_arguments();

// The player a road makes when the main menu asks for one.
inline constexpr char k_road_player[] = "Tester";
// A recording or a replay starts from no saves, where the main menu asks for a player: with the
// new-player dialog on top and no screen command waiting, the player's name is typed and Enter
// pressed. Whether it was.
bool answer_new_player(zorva::game::GameApp& app);
// A new game opens with the opening comic, which every road presses through as a player does:
// with the comic on top and no screen command waiting, its next button is clicked a moment after
// the page being read has faded in and its caption is typed out, and once more when the whole
// comic stands; a page gliding into its frame is left to land. An impatient player (`quick`)
// clicks at every chance instead, each caption, glide and page cut short. Whether it clicked.
class ComicPressThrough {
public:
    explicit ComicPressThrough(bool quick = false) : m_quick(quick) {}
    bool on_tick(zorva::game::GameApp& app);

    // Ticks between the page read and the click.
    static constexpr int k_read_ticks = 30;

private:
    // The comic's place at the last click, and how long the current one has stood read.
    struct Place {
        const void* comic = nullptr;
        unsigned page = 0;
        unsigned caption = 0;
        int state = -1;
        bool operator==(const Place&) const = default;
    };
    bool m_quick;
    Place m_clicked;
    Place m_read;
    int m_read_ticks = 0;
};

// demo01 started anew opens with its start dialog, which a designer's play skips: with the dialog
// on top, its skip button shown and no screen command waiting, one click on the skip button, once
// per run. Whether the dialog is on top.
class StartDialogSkip {
public:
    bool on_tick(zorva::game::GameApp& app);

private:
    bool m_clicked = false;
};

// While the campaign map's runner has its level's data being prepared on a loader thread.
void wait_for_level_data(zorva::game::GameApp& app);

// Called after every tick by both runs: the tick waits for the application's loading thread
// once it runs and, on a loading screen's first tick, until the data it shows (a level's, a
// mini-game's) is prepared, so that both come to an end at the same update in every run and
// every build.
class LoadingWait {
public:
    void on_tick(zorva::game::GameApp& app);

private:
    int m_ticks_loading = 0; // ticks with the loading screen on top, this time
};

} // namespace demo_play
