// A mini-game whose test decides when it is won, put in a type's slot of the factories: it
// notes its steps and the buttons it was given, and asks for the cursor the test names.
#pragma once

#include "gui/minigame/mini_game_factories.h"
#include "minigames/base/MiniGameBase.h"
#include "minigames/base/MiniGameSettingsBase.h"
#include "zorva/errors/raise.h"

#include <memory>
#include <string>
#include <vector>

namespace mini_game_test {

class ScriptedGame : public zorva::game::lib::MiniGameBase {
public:
    void create(
        const std::shared_ptr<zorva::game::lib::MiniGameSettingsBase>& settings,
        const std::shared_ptr<zorva::game::lib::MiniGamePrecomputeDataBase>& precompute) override {
        merge_precompute_cache(settings, precompute);
        m_settings = settings;
    }
    void draw(Lumo::Graphics&) override { ++m_draws; }
    bool complete() override {
        ++m_complete_asks;
        return m_won;
    }

    bool m_won = false;
    int m_updates = 0; // unlocked steps
    int m_draws = 0;
    int m_complete_asks = 0;
    int m_locks_seen = 0; // steps on which the game was found locked when it went in
    std::string m_cursor; // asked for at every unlocked step
    std::vector<std::string> m_buttons;
    std::shared_ptr<zorva::game::lib::MiniGameSettingsBase> m_settings;

private:
    void on_update(float) override {
        ++m_updates;
        set_cursor_name(m_cursor);
    }
    void on_select_press() override { m_buttons.push_back("select press"); }
    void on_select_release() override { m_buttons.push_back("select release"); }
    void on_context_press() override { m_buttons.push_back("context press"); }
    void on_context_release() override { m_buttons.push_back("context release"); }
};

// The scripted game and plain settings in the type's slot, won at once when asked.
inline void install_scripted_game(int type, bool won_at_once = false) {
    zorva::game::gui::testing::set_mini_game_makers(
        type, [] { return std::make_shared<zorva::game::lib::MiniGameSettingsBase>(); }, {},
        [won_at_once] {
            auto game = std::make_unique<ScriptedGame>();
            game->m_won = won_at_once;
            return std::unique_ptr<zorva::game::lib::MiniGameBase>(std::move(game));
        });
}

} // namespace mini_game_test
