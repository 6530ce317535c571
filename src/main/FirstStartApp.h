// The application the program runs until the game's own takes its place: the application layer
// started from the demo data beside the executable, with one screen on its stack.
#pragma once

#include "lumo/app/App.h"

#include <functional>
#include <memory>
#include <string>

namespace zorva::lumo {
class MusicPlayer;
}

namespace zorva::game {

class FirstScreen;

class FirstStartApp : public lumo::App {
public:
    // Reads the product name and the language from the data folder below the current folder.
    FirstStartApp();
    // The screen, the screen system and the skins go before the application layer.
    ~FirstStartApp() override;

    // The application layer's start, the skins and the title, then the first screen.
    void init() override;
    // The framework's pass, then the music.
    bool UpdateApp() override;

    bool should_quit() override;
    lumo::ScreenSystem* create_screen_system() override;
    bool may_close() override;

    // Ends the program after the current tick.
    void quit() { m_quit = true; }
    // Null before init.
    FirstScreen* first_screen() const { return m_first_screen.get(); }
    const std::string& language() const { return m_language; }

private:
    std::string m_language;
    std::unique_ptr<lumo::ScreenSystem> m_screens;
    std::unique_ptr<lumo::MusicPlayer> m_music;
    std::unique_ptr<FirstScreen> m_first_screen;
    bool m_quit = false;
};

namespace testing {
// Called after every tick with the running application; empty for none.
void set_tick_observer(std::function<void(FirstStartApp&)> observer);
} // namespace testing

} // namespace zorva::game
