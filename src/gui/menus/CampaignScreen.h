// The campaign map, laid out by "menu/campaign": behind everything the current chapter's
// background and 3D animation, then a level button for every level the player's progress counts
// as active, each with a tooltip (the level's text for its current action, the objects still to
// find in its saved game), the back button (the game-break dialog) and the diary button. A
// click on a level button plays the level's actions through the map's level-action runner; the
// map starts levels by itself for a chapter's automatic start level, a runner's request and the
// developers' start level. With no level left active the map closes and opens the best results.
//
// The level's change-location manager finds the map among the session controller's screens and
// walks its locations as a ring: the locations an owner gave the map, else one per level button,
// named by the button's level id (the manager finds the level it plays by that id) and titled by
// the level's tooltip text.
//
// Threads: a won game level (game action 81) reads the current chapter's background and
// animation files on a loading task the map owns and joins, before it starts another and in its
// destructor; the task reads file data only and the map makes the image and the animation's
// textures on the main thread, in its next step. The map's draw and step hold the map lock, one
// recursive lock for every map of the process. Everything else runs on the main thread.
#pragma once

#include "gui/screens/BasicScreen.h"
#include "lumo/controls/Control.h"
#include "zorva/math/Point2.h"
#include "zorva/text/BasicStrDup.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class DDImage;
class Image;
} // namespace Lumo
namespace zorva::lumo {
class ImageTextPushButton;
class TextSpot;
} // namespace zorva::lumo
namespace zorva::lumo::a3d {
class AnimationRender;
}
namespace zorva::game {
class CampaignManager;
}
namespace zorva::game::lib {
class ImagesCache;
}
namespace zorva::game::logic {
class GameAction;
class GamePacketClient;
} // namespace zorva::game::logic

namespace zorva::game::gui {

class LevelButton;

// One location of the map.
class LocationControl : public lumo::Control {
public:
    LocationControl(lumo::Control* parent, BasicStrDup name);

    const BasicStrDup& location_name() const { return m_name; }

private:
    BasicStrDup m_name; // a level button's level id, or the name its owner gave
};

class CampaignScreen : public BasicScreen {
public:
    // With resume, the map's first show plays the current level over the hidden map.
    explicit CampaignScreen(ScreenSystem& system, bool resume = false);
    // Joins a background load still running; the runner goes first.
    ~CampaignScreen() override;

    // Made, for the caller to push (not modal).
    static std::shared_ptr<CampaignScreen> create(ScreenSystem& system, bool resume);

    // --- The level buttons.
    // Brought up to date first when they are due.
    const std::vector<std::unique_ptr<LevelButton>>& level_buttons();
    // The buttons of levels no longer active go, then each active level whose button name is
    // new gets one (two levels sharing a name, one button, for the first); every tooltip is made
    // again.
    void update_level_buttons();
    // The level's text for its current action index ("/tooltip/level_action_<n>" under the
    // button's level texts), else the button's "/tooltip".
    std::wstring level_tooltip_text(const LevelButton& button) const;
    // Plays the level in the campaign game mode; in any other mode nothing.
    void on_level_button(const BasicStrDup& level_id);
    // Over the task elements of the level's saved game that have not expired, the objects still
    // to find; -1 without a saved game, or for one that does not read.
    static int objects_left(const BasicStrDup& level_id);

    // --- The chapter's background and animation.
    // Each brings its element up to the current chapter, loading on this thread.
    void update_background();
    void update_chapter_animation();
    // Nothing unless due or forced; threaded, the files are read on the map's loading task and
    // the elements made at the next step.
    void update_backgrounds(bool force, bool threaded);
    // Game action 73: whether the level's campaign button stays enabled.
    void on_map_query(logic::GameAction& action);

    // --- The locations.
    // Appended to the owner's list; a name already listed adds nothing.
    void add_location(const BasicStrDup& name);
    // The owner's list, else the level buttons' in the buttons' order.
    const std::vector<std::shared_ptr<LocationControl>>& location_controls() const {
        return m_locations.empty() ? m_button_locations : m_locations;
    }
    // A level button's: the level's tooltip text; any other: the language text
    // "menu/campaign/levels/" + name + "/tooltip".
    std::wstring location_title(const LocationControl& location) const;
    // Nothing for a name the map does not list.
    void go_to_location(const BasicStrDup& name);
    // Empty until the player went somewhere.
    const BasicStrDup& current_location() const { return m_current; }

    // --- The screen's slots.
    // The screen's show effect; with resume the current level starts, and once per process the
    // developers' start level.
    void start_screen_effect() override;
    // Escape: closes the map.
    void on_back() override;
    // Under the map lock: the background, the chapter animation, the controls, the level
    // buttons, the plane above them, the texts, the brackets round the hovered back or diary
    // button and the debug outlines.
    void on_screen_control_draw(Lumo::Graphics& g) override;

    lumo::ImageTextPushButton& back_button() const { return *m_back; }
    // The invitation; without a text it has none.
    const lumo::TextSpot& choose_level_text() const { return *m_choose_level_text; }
    lumo::ImageTextPushButton& diary_button() const { return *m_diary; }
    CampaignManager& runner() const { return *m_campaign_manager; }
    // Under the map lock, for the tests and the diagnostics.
    std::shared_ptr<Lumo::Image> background() const;
    std::string background_name() const;
    std::string chapter_animation_path() const;
    bool chapter_animation_playing() const;
    // Whether a load started by game action 81 is still to be taken in by a step.
    bool background_load_pending() const;

protected:
    void on_activated() override;
    void on_calculate() override;

private:
    struct BackgroundLoad;

    void create_level_button_(const BasicStrDup& level_id);
    void remove_button_location_(const BasicStrDup& level_id);
    void build_level_tooltip_(LevelButton& button);
    void on_back_button_();
    void on_diary_button_();
    void on_levels_changed_();
    void request_auto_start_();
    void start_level_(const BasicStrDup& level_id);
    // The current level, empty without a player or while none plays.
    BasicStrDup level_id_curr_() const;
    std::vector<BasicStrDup> levels_active_() const;
    // Waits for a running load when asked to; takes in a finished one. Under the map lock.
    void take_background_load_(bool wait);
    void draw_brackets_(Lumo::Graphics& g);

    std::unique_ptr<lib::ImagesCache> m_images;               // the screen's pictures
    std::unique_ptr<logic::GamePacketClient> m_packet_client; // actions 73 and 81
    bool m_resume = false; // the first activation plays the current level over the hidden map
    std::unique_ptr<lumo::ImageTextPushButton> m_back;
    std::unique_ptr<lumo::ImageTextPushButton> m_diary;
    std::unique_ptr<lumo::TextSpot> m_choose_level_text;  // the invitation; empty without one
    std::unique_ptr<lumo::TextSpot> m_choosed_level_text; // the level under the cursor
    std::shared_ptr<Lumo::Image> m_background;            // the chapter's; empty for none
    std::string m_background_name;                        // what m_background was asked for
    std::unique_ptr<lumo::a3d::AnimationRender> m_chapter_animation; // kept for the map's life
    std::string m_chapter_animation_path;                            // what it plays
    std::vector<std::unique_ptr<LevelButton>> m_level_buttons;       // in order of creation
    std::shared_ptr<Lumo::Image> m_plane_above_level_buttons;        // empty until loaded
    math::Point2<int> m_plane_position;
    bool m_buttons_dirty = true;       // the buttons are to be brought up to date
    bool m_backgrounds_dirty = true;   // the background and the animation likewise
    bool m_auto_start_pending = false; // the first active level starts at the next activation
    std::vector<BasicStrDup> m_auto_started_levels; // chapter start levels this map started
    std::vector<std::shared_ptr<LocationControl>> m_locations;        // the owner's, in its order
    std::vector<std::shared_ptr<LocationControl>> m_button_locations; // one per level button
    BasicStrDup m_current;                                            // the location gone to
    std::unique_ptr<BackgroundLoad> m_load; // the running or finished load; null for none
    std::unique_ptr<CampaignManager> m_campaign_manager; // the level-action runner
};

namespace testing {
// The developers' start level is taken once per process: a test that stands for a new process
// takes it again.
void forget_map_start_level_taken();
// How many background pictures and chapter animations the maps have read, on either thread.
int map_background_reads();
// Run by a map's loading task before it reads anything; empty for none. Set it only while no
// load runs.
void set_map_load_hook(std::function<void()> hook);
} // namespace testing

} // namespace zorva::game::gui
