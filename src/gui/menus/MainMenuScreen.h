// The main menu, laid out by the skin path "menu/main", the root screen of a playing session:
// play (the road into the campaign: the game-mode question, the saved game, the opening comic,
// the campaign map), options, best results, the trophy room, the gallery, the change of player
// and the exit, each a button. At every activation it makes sure a player is current and greets
// them. Behind the buttons a 3D background follows the time of day (the night one from 20:00 to
// 05:59 when the data has it); a covered menu holds none. The product version ends at the logical
// screen's right edge; the hovered buttons but the change of player are bracketed.
//
// Developer switches: with "debug/@start_level_id" (or "debug/@play_all_game_actions") the first
// menu of the process that has a player starts a new campaign and opens the map, which starts
// the level; with "debug/@cheating" a press of D writes the localisation dump of the campaign;
// with "debug/@brush_effect_editing" B opens the brush effect editor over the menu.
//
// Threads: built and run on the main thread; the start-up loading screen's worker only warms
// the caches the constructor reads.
#pragma once

#include "gui/menus/GameBreakScreen.h"
#include "gui/menus/SlideShow.h"
#include "gui/screens/BasicScreen.h"

#include <memory>
#include <string>

namespace zorva::lumo {
class ImageTextPushButton;
class TextSpotProp;
} // namespace zorva::lumo
namespace zorva::lumo::a3d {
class AnimationRender;
}
namespace zorva::game::core {
class ShadowImagesCache;
}
namespace zorva::game::lib {
class UniversalDrawer;
}

namespace zorva::game::gui {

class InputControl;
class Painter;

// The common skin's switches, each false when the value is absent: the map (else the trophy
// room) as the campaign's hub, the chapter galleries, and the opening comic.
bool campaign_map_enabled();
bool galleries_manager_enabled();
bool opening_comic_exists();

// The background animation's file for the hour (0 to 23): the night one from 20:00 to 05:59
// when it exists, else the day one.
std::string background_animation_path(int hour);

class MainMenuScreen : public BasicScreen {
public:
    explicit MainMenuScreen(ScreenSystem& system);
    ~MainMenuScreen() override;

    // The road into the campaign.
    void on_play();
    // After the game-mode dialog (popped first when pop_first); back ends the road there.
    void on_game_mode_chosen(bool pop_first, SelectGameModeButtons::ButtonId id);
    // Pops the saved-game dialog first.
    void on_saved_game_answer(ContinueSavedGameButtons::ButtonId id);
    // The map, else the trophy room in play mode.
    void go_to_campaign();
    // The new-player dialog, the last logged player or the player selection, when none is
    // current.
    void ensure_player();
    // Pops the new-player dialog; an empty name makes no profile.
    void on_new_player_name(const std::string& name);
    // The day or night animation of the local time.
    void load_background_animation();

    lumo::ImageTextPushButton& play_button() const { return *m_play; }
    lumo::ImageTextPushButton& options_button() const { return *m_options; }
    lumo::ImageTextPushButton& results_button() const { return *m_results; }
    lumo::ImageTextPushButton& exit_button() const { return *m_exit; }
    lumo::ImageTextPushButton& logoff_button() const { return *m_logoff; }
    lumo::ImageTextPushButton& trophy_room_button() const { return *m_trophy_room; }
    lumo::ImageTextPushButton& gallery_button() const { return *m_gallery; }
    lumo::TextSpotProp& welcome() const { return *m_welcome; }
    // The file of the last load; empty before.
    const std::string& background_animation_file() const { return m_animation_file; }
    bool holds_background_animation() const;
    // The version line's left edge as last drawn; 0 before.
    int version_x() const { return m_version_x; }
    // The painting board; null when the common skin has no "/Painter" "position".
    Painter* painter() const { return m_painter.get(); }

    // The background, the strings, the controls, the title, the welcome line, the logos, the
    // version and the brackets round the hovered buttons.
    void on_screen_control_draw(Lumo::Graphics& g) override;

protected:
    void on_shown() override;
    void on_hidden() override;
    void on_activated() override;
    void on_deactivated() override;
    void on_calculate() override;

private:
    void on_options_();
    void on_results_();
    void on_exit_();
    void on_logoff_();
    void on_trophy_room_();
    // The room in the mode, unless its skin data raises.
    void push_trophy_room_(int mode, bool continue_game);
    void on_gallery_();
    void on_key_(int key_code);
    // The player's autosaves go and a new campaign starts over the session's.
    void start_new_campaign_();
    // The opening comic when the skin has one, then the campaign's hub.
    void to_comic_or_campaign_();
    void developer_quick_start_();
    void draw_version_(Lumo::Graphics& g);
    void draw_brackets_(Lumo::Graphics& g);

    std::unique_ptr<lumo::a3d::AnimationRender> m_animation;
    std::unique_ptr<lumo::ImageTextPushButton> m_play;
    std::unique_ptr<lumo::ImageTextPushButton> m_options;
    std::unique_ptr<lumo::ImageTextPushButton> m_results;
    std::unique_ptr<lumo::ImageTextPushButton> m_exit;
    std::unique_ptr<lumo::ImageTextPushButton> m_logoff;
    std::unique_ptr<lumo::ImageTextPushButton> m_trophy_room;
    std::unique_ptr<lumo::ImageTextPushButton> m_gallery;
    std::unique_ptr<lumo::TextSpotProp> m_welcome;
    std::unique_ptr<lib::UniversalDrawer> m_publisher_logo;
    std::unique_ptr<lib::UniversalDrawer> m_developer_logo;
    std::unique_ptr<InputControl> m_input; // the developers' keys
    std::unique_ptr<core::ShadowImagesCache> m_images;
    std::shared_ptr<Painter> m_painter; // may be null
    PositionedStrings m_strings;
    std::string m_animation_file;
    bool m_dump_key_down = false; // D was down at the last step
    int m_version_x = 0;
};

namespace testing {
// The developer quick start is done once per process: a run of the program that stands for a
// new process may do it again.
void forget_developer_quick_start_done();
} // namespace testing

} // namespace zorva::game::gui
