// The game's own application, on top of the maker's application layer: it names the product and
// its folders, starts the screens, the skins, the session and the music in their fixed order,
// answers the framework's questions (may the window close, should the program quit) and offers
// the game-wide operations that screens call (music, exit, the game clock). Exactly one exists,
// made and deleted by the entry point and reached through app(). Main thread only.
#pragma once

#include "Core/profiles/ProfilesList.h"
#include "lumo/app/App.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace zorva::lumo {
class MusicPlayer;
}

namespace zorva::game {

namespace gui {
class ScreenDataLoader;
class ScreenDataRequests;
class ScreenSystem;
} // namespace gui

// The program cannot start here at all (no display for its window): what the text says is the
// whole story, one line on the terminal, with no error box, which could not show either.
class StartRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The first child's "link" of that XML file opened in the browser when it is a web address; a
// local path or a "file:" address is logged and left alone, and a missing or broken file or an
// empty link opens nothing.
void open_survival_link(const std::string& file);

class GameApp : public lumo::App {
public:
    // Names the maker, the product and its folders and opens the player list; raises when
    // "data/properties.xml" cannot be read.
    GameApp();
    // Closes every screen, releases the language skin, opens the survival link, then the
    // members go in reverse order.
    ~GameApp() override;

    // The start-up sequence: configuration, framework, screens, skins, session, music.
    void init() override;
    void on_got_focus() override;
    void on_lost_focus() override;
    bool draw_dirty() override;
    // The game's cursor, above everything else.
    void draw_over_frame(Lumo::Graphics& g) override;
    // The application layer's tick, the music, the next screen-data preparation, the sleep and
    // the sound-list key.
    bool UpdateApp() override;
    bool should_quit() override;
    lumo::ScreenSystem* create_screen_system() override;
    bool may_close() override;
    // A replay reads its player list from its own saves.
    void read_command_line() override;

    // Loads and starts the playlist unless it is the one playing; the loop flag plays it in
    // random order.
    void play_music(const std::string& playlist, bool loop);
    void stop_music();
    // With ask and an exit picture, shows the picture and the program goes on; otherwise ends
    // the program after this step.
    void do_exit(bool ask);
    bool has_exit_picture();
    void show_exit_picture();
    // Called when the start-up loading has finished.
    void on_loading_finished();
    // Seconds since the application was made, to the millisecond.
    float time_seconds() const;
    // While non-zero each update sleeps 10 ms.
    void set_sleep(std::int32_t sleep) { m_sleep = sleep; }
    std::int32_t sleep() const { return m_sleep; }
    // The property files of the data folder and the language, handed to their managers.
    void register_property_files();
    // "saves\stats.dat" from and into the current session; a failure of either is swallowed.
    void save_stats();
    void load_stats();

    // Null before init.
    gui::ScreenSystem* game_screen_system() const { return m_screen_system.get(); }
    lumo::MusicPlayer& music() const { return *m_music; }
    bool exit_requested() const { return m_exit_requested; }
    core::ProfilesList& profiles() { return m_profiles; }
    // The application's request list and the loader that serves every list; null only while
    // the application goes.
    gui::ScreenDataRequests* screen_data_requests() const;
    gui::ScreenDataLoader* screen_data_loader() const;

private:
    struct Impl;

    std::unique_ptr<Impl> m_impl;
    bool m_exit_requested = false;
    core::ProfilesList m_profiles; // "saves\profiles.dat"; saves itself when it goes
    std::unique_ptr<gui::ScreenSystem> m_screen_system; // null until create_screen_system
    std::unique_ptr<lumo::MusicPlayer> m_music;
    std::int32_t m_sleep = 0;
};

// Whole milliseconds of a tick count, without the overflow of ticks × 1000.
std::uint64_t elapsed_milliseconds(std::uint64_t ticks, std::uint64_t frequency);

namespace testing {
// Called with the running application after every tick, before the quit test; empty for none.
void set_tick_observer(std::function<void(GameApp&)> observer);
} // namespace testing

} // namespace zorva::game
