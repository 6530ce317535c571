/*
 * Runs one mini-game as a screen. The constructor reads the skin, makes game and settings by type
 * number and wires their callbacks; after that each calculation steps the game and each draw
 * paints it between background and frame, while an input control passes presses on to it. A win
 * comes from the game itself, the skip button or a cheat key, and run_completion then shows either
 * a dialog or two texts, whose button or click pops the screen. The flags m_completed,
 * m_completion_handled, m_ended and m_popped keep these steps in order and from running twice.
 */
#include "gui/minigame/MiniGameScreen.h"

#include "Core/cursors/CursorManager.h"
#include "Core/profiles/CampaignPlayer.h"
#include "Core/progress/CampaignProgressBase.h"
#include "Core/session/Session.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/dialogs/GamePauseScreen.h"
#include "gui/dialogs/JumbleNeedShuffleScreen.h"
#include "gui/level/overlays/UpperControl.h"
#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/PickLockScreen.h"
#include "gui/minigame/RadioScreen.h"
#include "gui/minigame/WalkEditor.h"
#include "gui/minigame/WalkLossScreen.h"
#include "gui/minigame/mini_game_factories.h"
#include "gui/screen_data/MiniGameBasicScreenData.h"
#include "gui/screen_data/mini_games_xml.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/SessionControllerBase.h"
#include "gui/screens/draw_frame_by_corners.h"
#include "gui/screens/push_screen.h"
#include "gui/tutor/TutorManager.h"
#include "lib/drawing/UniversalDrawer.h"
#include "lib/images/ImagesCache.h"
#include "lib/motion/Motion1D.h"
#include "lib/motion/MotionParams.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/GamePacketSender.h"
#include "logic/actions/action_kinds.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/controls/Buttons.h"
#include "lumo/controls/Control.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/input/events.h"
#include "lumo/sound/sound_functions.h"
#include "lumo/spots/AnimationSpot.h"
#include "lumo/spots/ImageSpot.h"
#include "lumo/spots/TextSpot.h"
#include "lumo/spots/TextSpotProp.h"
#include "minigames/Gears/Gears.h"
#include "minigames/associations/Associations.h"
#include "minigames/associations/AssociationsSettings.h"
#include "minigames/base/MiniGameBase.h"
#include "minigames/base/MiniGameSettingsBase.h"
#include "minigames/carving/Carving.h"
#include "minigames/carving/CarvingSettings.h"
#include "minigames/combination_lock/CombinationLock.h"
#include "minigames/combination_lock/CombinationLockSettings.h"
#include "minigames/jumble/Jumble.h"
#include "minigames/jumble/JumbleSettings.h"
#include "minigames/jumble/LineMotion.h"
#include "minigames/pick_lock/PickLockKey.h"
#include "minigames/pick_lock/PickLockSettings.h"
#include "minigames/pipe_move/PipeMove.h"
#include "minigames/radio/Radio.h"
#include "minigames/walk/game.h"
#include "minigames/walk/settings.h"
#include "zorva/errors/Exception.h"
#include "zorva/errors/SourcePosition.h"
#include "zorva/errors/raise.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/Dimensions2.h"
#include "zorva/math/Point2.h"
#include "zorva/profile/ProfileScope.h"
#include "zorva/properties/property_manager_ids.h"
#include "zorva/text/text_helpers.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <utility>

namespace zorva::game::gui {

namespace {

constexpr const char* k_screen_path = "menu/MiniGameScreen";
constexpr const char* k_frame_image = "data/gui/MiniGames/screen_frame";
constexpr const char* k_mini_game_progress_image = "data/Gui/MiniGames/progress";
constexpr const char* k_mini_game_progress_patch = "data/Gui/MiniGames/progress_patch";
constexpr const char* k_complete_sound = "data//sound//game//mini_game_complete";
constexpr const char* k_debug_font = "DebugFont";
// The types this screen tells apart by number. Gears, walk, radio and associations are recognised
// by a cast of the game or its settings instead.
constexpr int k_type_jumble = 1;
constexpr int k_type_puzzle = 2;
constexpr int k_type_combination_lock = 4;
constexpr int k_type_pipe_move = 8;
constexpr int k_type_carving = 11;
constexpr int k_type_pick_lock = 12;

// Read by the mission too (logic/tasks/Mission.cpp), with the same default.
lumo::ConfigValueReadOnly<bool>
    g_mini_game_disable_auto_complete("debug/@disable_auto_mission_complete", false);
lumo::ConfigValueReadOnly<bool> g_mini_game_cheating("debug/@cheating", false);
lumo::ConfigValueReadOnly<bool> g_mini_game_debug_out("debug/@debug_out", false);

// Windows virtual-key codes.
constexpr int k_key_space = 0x20;
constexpr int k_key_complete = 0x43; // C
// The gears editor's keys: edit mode, tooth outlines, play mode, the points dump.
constexpr int k_key_gears_edit = 0x45, k_key_gears_teeth = 0x47, k_key_gears_play = 0x50,
              k_key_gears_dump = 0x53;

// Key codes other than the four do nothing. The caller has already checked the cheating setting.
void gears_key_(gears::Gears& game, int key_code) {
    if (key_code == k_key_gears_edit)
        game.set_mode(gears::Gears::edit);
    else if (key_code == k_key_gears_teeth)
        game.toggle_teeth_outlines();
    else if (key_code == k_key_gears_play)
        game.set_mode(gears::Gears::play);
    else if (key_code == k_key_gears_dump)
        game.dump_points("gears_points.xml");
}

// The walk editor's keys: its walls or its enemy paths, the save of the walls, the enemy paths
// and the hero's start, and the edit mode with the developer panel.
constexpr int k_key_walk_editor_mode = 0x45, k_key_walk_save = 0x53, k_key_walk_edit = 0x73;

} // namespace

// Holds the screen's state and the controls built on the screen's control. It refers back to the
// screen by plain reference, which holds because the screen owns it; the callbacks it hands out
// capture this object and depend on the same lifetime.
class MiniGameScreen::Impl_ {
public:
    class InputControl;

    Impl_(MiniGameScreen& screen, MiniGameBasicScreenData& data);
    ~Impl_();

    void build_completion_texts_(const std::string& root);
    void build_drawers_(const std::string& root);
    void build_game_(MiniGameBasicScreenData& data);
    void set_up_progress_spot_(const std::string& root);
    void calculate();
    void show_progress(float shown);
    void step_jumble_(jumble::Jumble& game, float dt);
    void open_shuffle_(jumble::Jumble& game);
    void step_completion_texts_(float dt);
    void draw(Lumo::Graphics& g);
    void draw_progress_(Lumo::Graphics& g);
    void draw_upper_(Lumo::Graphics& g);
    void run_completion();
    void end_(const Callback& outcome);
    void open_pause();
    void walk_key_(walk::Walk& game, int key_code);
    void on_test_pressed_();
    void on_test_check_changed_(bool checked);
    void reset_cursor_();
    bool is_top_() const;
    void send_action_(int kind) const;

    MiniGameScreen& m_screen;
    // Null when the screen has no session controller; game actions are then dropped and no play
    // time is added.
    core::Session* m_session = nullptr;
    lib::ImagesCache m_images_cache;
    std::shared_ptr<UpperControl> m_upper;
    std::shared_ptr<Lumo::DDImage> m_background_image;
    lib::UniversalDrawer m_background;
    bool m_background_loaded = false;
    // When set, the drawer takes its time from m_progress instead of running by itself. The second
    // flag extends this past the win.
    bool m_background_synchronized = false;
    bool m_background_synchronized_after = false;
    lib::UniversalDrawer m_foreground;
    bool m_foreground_synchronized = false;
    bool m_foreground_synchronized_after = false;
    lumo::a3d::AnimationRender m_progress;
    std::shared_ptr<Lumo::DDImage> m_progress_image;
    std::shared_ptr<Lumo::DDImage> m_progress_patch_image;
    std::shared_ptr<Lumo::DDImage> m_frame_image;
    lumo::ImageSpot m_progress_spot;
    // A share from 0 to 1. Completion of the match-three compares it with exactly 1, so it has to
    // arrive there and not merely come close.
    float m_shown_progress = 0.0f;
    jumble::LineMotion m_progress_approach; // the shown progress's way to the consumed share
    math::Point2<int> m_progress_position;
    bool m_progress_above_frame = false;
    std::string m_completion_text_path;
    std::unique_ptr<lumo::ImageTextPushButton> m_close;
    std::unique_ptr<lumo::ImageTextPushButton> m_test;
    std::unique_ptr<lumo::ImageTextPushButton> m_help;
    std::unique_ptr<lumo::ImageCheckButton> m_test_check;
    std::unique_ptr<lumo::TextSpotProp> m_complete_text;
    std::unique_ptr<lumo::TextSpotProp> m_complete_text_with_effect;
    // Declared before m_effect_spot, which is given its address, so the image is destroyed after
    // the spot.
    Lumo::MemoryImage m_effect_image; // the text with effect, drawn once
    lumo::AnimationSpot m_effect_spot;
    lib::Motion1D m_effect_motion;
    float m_scale_src = 2.0f;
    float m_appearing_time = 1.0f;
    // From 0 to 255, kept as a float so that the fractions of short steps add up.
    float m_text_alpha = 0.0f;
    // Application time in seconds at which the texts appeared; clicks are measured against it. It
    // is set when the texts take the place of the dialog.
    float m_completion_time = 0.0f;
    lib::UniversalDrawer m_skip_progress;
    bool m_skip_progress_above_frame = false;
    std::unique_ptr<lumo::ImageTextPushButton> m_skip;
    float m_readiness_time = 60.0f;
    std::unique_ptr<lib::MiniGameBase> m_game;
    std::shared_ptr<lib::MiniGameSettingsBase> m_settings;
    std::unique_ptr<WalkEditor> m_walk_editor; // the walk's developer panel, made by F4
    // The lock picking's developer panel.
    std::unique_ptr<PickLockScreen> m_pick_lock_screen;
    std::unique_ptr<RadioScreen> m_radio_screen; // the radio's buttons
    int m_type;
    std::string m_name;
    // Won, by the game's own word or by run_completion. From here on the game gets no more mouse
    // presses and the buttons are disabled.
    bool m_completed = false;
    // The win has been announced: action sent, dialog or texts shown, sound played. It can lag
    // behind m_completed, for example while the match-three's strip still fills or another screen
    // is on top.
    bool m_completion_handled = false;
    Callback m_on_complete;
    Callback m_on_close;
    Callback m_on_popped;
    std::unique_ptr<InputControl> m_input;
    std::string m_applied_cursor;
    // Kept apart from the name because an empty name is also a state that can have been applied:
    // it stands for the cursor of index 0.
    bool m_cursor_applied = false;
    std::unique_ptr<TutorManager> m_tutor;
    bool m_resources_loaded = false;
    bool m_ended = false;  // an outcome has run and the pop is queued
    bool m_popped = false; // on_popped has run
    bool m_failed = false; // the game raised; it is not asked again
};

// Turns the mouse buttons into the game's presses and releases and takes the keys: Space
// pauses, and with debug/@cheating C completes. It never marks an event handled, so the
// screen's buttons and the screen itself still see every event.
class MiniGameScreen::Impl_::InputControl : public lumo::Control {
public:
    InputControl(lumo::Control* parent, Impl_& owner);
    bool accepts(const lumo::events::Event& event) override;
    bool handle(const lumo::events::Event& event) override;

private:
    Impl_& m_owner;
};

MiniGameScreen::Impl_::InputControl::InputControl(lumo::Control* parent, Impl_& owner)
    : lumo::Control(parent, std::string(), "lang_property_manager_id"), m_owner(owner) {}

bool MiniGameScreen::Impl_::InputControl::accepts(const lumo::events::Event& event) {
    return lumo::is_play_input(event);
}

bool MiniGameScreen::Impl_::InputControl::handle(const lumo::events::Event& event) {
    // Null is possible here: this control is made before the game and is destroyed after it.
    lib::MiniGameBase* game = m_owner.m_game.get();
    if (event.handled() || !game)
        return false;
    const bool running = !m_owner.m_completed;
    if (dynamic_cast<const lumo::SelectPressEvent*>(&event)) {
        if (running)
            game->select_press();
    } else if (dynamic_cast<const lumo::SelectReleaseEvent*>(&event)) {
        if (running)
            game->select_release();
    } else if (dynamic_cast<const lumo::ContextPressEvent*>(&event)) {
        if (running)
            game->context_press();
    } else if (dynamic_cast<const lumo::ContextReleaseEvent*>(&event)) {
        if (running)
            game->context_release();
    } else if (const auto* key = dynamic_cast<const lumo::KeyPressEvent*>(&event)) {
        // Space is ignored on a locked game, so a game already paused does not get a second pause
        // dialog.
        if (key->key_code() == k_key_space) {
            if (running && !game->is_locked())
                m_owner.open_pause();
        } else if (key->key_code() == k_key_complete && g_mini_game_cheating.value()) {
            m_owner.run_completion();
        } else if (auto* gears = dynamic_cast<gears::Gears*>(game);
                   gears && g_mini_game_cheating.value()) {
            gears_key_(*gears, key->key_code());
        } else if (auto* walk = dynamic_cast<walk::Walk*>(game);
                   walk && g_mini_game_cheating.value()) {
            m_owner.walk_key_(*walk, key->key_code());
        }
    }
    return false;
}

// Controls come first, then skin data, then the game, and last the parts that depend on the kind
// of game. An error raised on the way leaves the constructor and ends in create_mini_game_screen
// as a null screen.
MiniGameScreen::Impl_::Impl_(MiniGameScreen& screen, MiniGameBasicScreenData& data)
    : m_screen(screen), m_type(data.type()), m_name(data.name()) {
    // The root comes from the screen's data, so places and drawers can differ from game to game,
    // while the resources are loaded under the fixed host path.
    const std::string root = data.skin_path();
    lumo::Control* control = &screen.control();
    const std::shared_ptr<SessionControllerBase> controller = screen.session_controller();
    if (controller)
        m_session = controller->session();
    m_close = std::make_unique<lumo::ImageTextPushButton>(control, root + "/close");
    m_test = std::make_unique<lumo::ImageTextPushButton>(control, root + "/test_button");
    m_test_check = std::make_unique<lumo::ImageCheckButton>(control, root + "/test_check_button");
    m_help = std::make_unique<lumo::ImageTextPushButton>(control, root + "/help_button");
    m_complete_text = std::make_unique<lumo::TextSpotProp>(
        control, root + "/complete_text", std::string(), properties::lang_property_manager_id,
        properties::lang_property_manager_id);
    m_complete_text_with_effect = std::make_unique<lumo::TextSpotProp>(
        control, root + "/complete_text_with_effect", std::string(),
        properties::lang_property_manager_id, properties::lang_property_manager_id);
    m_skip = std::make_unique<lumo::ImageTextPushButton>(control, root + "/mini_game_skip/button");
    m_input = std::make_unique<InputControl>(control, *this);
    m_tutor = std::make_unique<TutorManager>(controller.get(), screen);
    lumo::Skin& skin = lumo::skin();
    skin.load_resources(k_screen_path);
    m_resources_loaded = true;
    // The position is optional in the skin; without it the button stays where its construction put
    // it.
    if (skin_has_position(root + "/close"))
        m_close->set_position(skin.position(root + "/close"));
    if (skin_has_position(root + "/help_button"))
        m_help->set_position(skin.position(root + "/help_button"));
    // Goes through the screen's own close call, the same way out that a failing game takes.
    m_close->set_on_activated([this] { m_screen.press_close_button(); });
    m_test->set_on_activated([this] { on_test_pressed_(); });
    m_test_check->set_listener([this](bool checked) { on_test_check_changed_(checked); });
    m_help->set_on_activated([this] { send_action_(logic::k_mini_game_help); });
    // Skipping counts as a full win, whatever state the game is in.
    m_skip->set_on_activated([this] { run_completion(); });

    // The order matters: the progress strip needs the image loaded by build_drawers_, the carving
    // check needs its skip drawer, and the casts further down need the game and settings from
    // build_game_.
    build_completion_texts_(root);
    build_drawers_(root);
    build_game_(data);
    // The match-three's approach of its shown progress is its own unit's; the radio's and the
    // pick lock's panels come with those games.
    if (m_type == k_type_jumble)
        set_up_progress_spot_(root);
    if (m_type == k_type_carving) {
        if (auto* game = dynamic_cast<carving::Carving*>(m_game.get()))
            game->create_instrument_buttons(control, root);
        // A mark is never taken back: after one too many only the skip button ends the game
        // won, and it shows only with a skip drawer that plays.
        ZORVA_EXPECT_MSG(m_skip_progress.cycle_time() != 0.0f, "carving needs a skip drawer");
    }
    if (m_type == k_type_pick_lock)
        if (auto* lock = dynamic_cast<pick_lock::PickLockSettings*>(m_settings.get()))
            m_pick_lock_screen = std::make_unique<PickLockScreen>(*control, root, *lock);
    if (auto* radio = dynamic_cast<radio::Radio*>(m_game.get()))
        m_radio_screen = std::make_unique<RadioScreen>(*control, root, *radio);
    // The dialog reads its title and text from this path; the in-place texts do not use it.
    m_completion_text_path = m_type == k_type_puzzle ? "menu/ObjectComplete" : "menu/LockOpen";
    m_upper = std::make_shared<UpperControl>(control);
    m_upper->set_draw_function([this](Lumo::Graphics& g) { draw_upper_(g); });
}

// The completion texts, the picture of the text with effect and its motion. The texts and their
// timing are the host's whatever the skin root; their places and the motion are the root's.
void MiniGameScreen::Impl_::build_completion_texts_(const std::string& root) {
    const std::string texts = std::string(k_screen_path) + "/complete_text";
    const std::string effect_texts = texts + "_with_effect";
    // The text paths are set before the size is measured below, since the size depends on the
    // text.
    m_complete_text->set_text_path(texts);
    m_complete_text_with_effect->set_text_path(effect_texts);
    lumo::TextSpot& text = m_complete_text->spot();
    lumo::TextSpot& with_effect = m_complete_text_with_effect->spot();
    // Both stay hidden until run_completion shows them. Their visibility is also the start signal
    // for step_completion_texts_, which returns at once while both are hidden.
    text.hide();
    with_effect.hide();
    lumo::Skin& skin = lumo::skin();
    m_appearing_time = skin.float_value_or_default(effect_texts, "appearing_time", 1.0f);
    m_scale_src = skin.float_value_or_default(effect_texts, "scale_src", 2.0f);

    const math::Dimensions2<int> size = with_effect.dimensions();
    // Two pixels higher than the text: a text of 200 by 40 gets an image of 200 by 42.
    m_effect_image.Create(size.width, size.height + 2);
    m_effect_image.clear();
    {
        // The text is painted at the origin in opaque white, so that the fading colour set later
        // on the spot is the only tint. Its own visibility, position and colour are put back
        // afterwards, because the motion below starts from that position and the text must remain
        // hidden.
        const bool visible = with_effect.visible();
        const math::Point2<int> position = with_effect.position();
        const Lumo::Color colour = with_effect.color();
        with_effect.set_visible(true);
        with_effect.set_position({0, 0});
        with_effect.set_color(Lumo::Color(255, 255, 255, 255));
        Lumo::Graphics g(&m_effect_image);
        with_effect.draw(g);
        with_effect.set_visible(visible);
        with_effect.set_position(position);
        with_effect.set_color(colour);
    }
    m_effect_spot.set_animation(&m_effect_image);
    m_effect_spot.set_position(with_effect.position());
    // Starts enlarged; step_completion_texts_ brings the scale down to 1 while the text fades in.
    m_effect_spot.set_scale(m_scale_src);
    m_effect_spot.reset();

    const std::string moving = root + "/complete_text_with_effect/moving";
    lib::MotionParams params;
    params.load_from_skin(skin, moving);
    const int distance = skin.int_value_or_default(moving, "texts_distance_dst", 0);
    const float from = static_cast<float>(with_effect.position().y);
    // The end place is above the plain text by the effect text's height and the skin's distance:
    // with the plain text at y 400, a height of 40 and a distance of 10, the motion ends at 350.
    const float to = static_cast<float>(text.position().y - size.height - distance);
    m_effect_motion.start(from, to, params);
}

// Background, foreground and progress from the common skin, the skip progress and the fixed
// pictures from the language skin.
void MiniGameScreen::Impl_::build_drawers_(const std::string& root) {
    lumo::Skin& skin = lumo::skin();
    // This still picture is the fallback: draw uses it when the background drawer from the common
    // skin did not load.
    const std::string background = skin.string_value(root, "background", "");
    if (!background.empty())
        m_background_image = skin.shared_image(background);
    m_progress_image = skin.shared_image(k_mini_game_progress_image);
    m_progress_patch_image = skin.shared_image(k_mini_game_progress_patch);
    m_frame_image = skin.shared_image(k_frame_image);
    // The common skin is optional. Without it there is no animated background, foreground or
    // progress, and the synchronising flags stay false.
    if (lumo::skin_common_exists()) {
        lumo::Skin& common = lumo::skin_common();
        // Without a file path the drawer and both flags are left untouched and the result is
        // false. The result matters for the background alone, where it chooses between drawer and
        // still picture.
        const auto read_drawer = [&](const std::string& path, lib::UniversalDrawer& drawer,
                                     bool& synchronized, bool& after) {
            std::string file;
            if (!common.find_string_value(path, "file_path", file))
                return false;
            const bool loaded = drawer.load(file, &m_images_cache, true);
            synchronized = common.bool_value(path, "synchronize_with_progress", false);
            after = common.bool_value(path, "synchronize_with_progress_after_completion", false);
            return loaded;
        };
        m_background_loaded =
            read_drawer(root + "/background", m_background, m_background_synchronized,
                        m_background_synchronized_after);
        read_drawer(root + "/foreground", m_foreground, m_foreground_synchronized,
                    m_foreground_synchronized_after);
        const std::string progress = root + "/progress";
        std::string file;
        if (common.find_string_value(progress, "file_path", file)) {
            // With an animation here draw_progress_ plays it and the sliding strip is not drawn.
            m_progress.set_animation(m_images_cache.load_a3d(file));
            if (common.attribute_exist(progress, "position")) {
                const math::Point2<int> at = common.position(progress);
                m_progress.set_position(static_cast<float>(at.x), static_cast<float>(at.y));
            }
        }
        // Read even when no animation is named, because the strip is placed before or behind the
        // frame by the same flag.
        m_progress_above_frame = common.bool_value(progress, "above_frame", false);
    }
    const std::string skip_path = root + "/mini_game_skip";
    std::string skip_file;
    // This drawer is also the clock of the skip button: calculate reveals the button only while a
    // drawer with a cycle time other than 0 is playing.
    if (skin.find_string_value(skip_path + "/progress", "file_path", skip_file)) {
        m_skip_progress.load(skip_file, &m_images_cache, true);
        m_skip_progress_above_frame =
            skin.bool_value(skip_path + "/progress", "above_frame", false);
    }
    m_skip->hide();
    m_readiness_time = skin.float_value_or_default(skip_path, "readiness_time", 60.0f);
}

// The strip that the shown progress slides in, below its patch, and its approach, whose three
// values have no defaults: a missing one raises the skin's error and no screen is made.
void MiniGameScreen::Impl_::set_up_progress_spot_(const std::string& root) {
    const std::string progress = root + "/progress";
    m_progress_spot.set_image(m_progress_image);
    // The spot takes the size of its image, and show_progress uses that width as the distance the
    // strip has to slide.
    m_progress_spot.set_dimensions(m_progress_spot.image_size());
    if (lumo::skin_common_exists() && lumo::skin_common().attribute_exist(progress, "position"))
        m_progress_position = lumo::skin_common().position(progress);
    m_progress_spot.set_position(m_progress_position);
    m_shown_progress = 0.0f;
    lumo::Skin& skin = lumo::skin();
    const float speed_max = skin.float_value(progress, "speed_max");
    const float accel = skin.float_value(progress, "accel");
    const float back_accel_path = skin.float_value(progress, "back_accel_path");
    m_progress_approach.set(0.0f, speed_max, accel, back_accel_path);
}

// The walk and radio panels were given references to the game, so they are destroyed before it.
// The input control goes after the game and finds a null pointer in between.
MiniGameScreen::Impl_::~Impl_() {
    m_walk_editor.reset();
    m_pick_lock_screen.reset();
    m_radio_screen.reset();
    m_upper.reset();
    m_game.reset();
    m_input.reset();
    // Matches the load in the constructor; a screen that outlives the skin leaves the unload out.
    if (m_resources_loaded && lumo::skin_exists())
        lumo::skin().unload_resources(k_screen_path);
}

void MiniGameScreen::Impl_::build_game_(MiniGameBasicScreenData& data) {
    // Valid types run from 0 to one below k_type_count, so the count itself is already refused.
    if (m_type < 0 || m_type >= MiniGameBasicScreenData::k_type_count)
        raise_runtime_error(SourcePosition{".\\gui\\MiniGameScreen", 909,
                                           "zorva::game::gui::MiniGameScreen::Impl_::Impl_"},
                            "Incorrect mini-game type");
    m_game = create_mini_game(m_type);
    m_settings = create_mini_game_settings(m_type);
    // A number inside the range can still have no game or no settings behind it, and that gets an
    // error with the type's name.
    if (!m_game || !m_settings)
        raise_runtime_error(ZORVA_HERE, "Mini-game type not built: " + mini_game_type_name(m_type));
    // The callbacks of this and the following blocks are set before load and create, so a call
    // made from either of them already finds its receiver.
    if (auto* lock = dynamic_cast<combination_lock::CombinationLockSettings*>(m_settings.get()))
        lock->set_test_button_visibility_callback(
            [this](bool visible) { m_test->set_visible(visible); });
    if (auto* carving_settings = dynamic_cast<carving::CarvingSettings*>(m_settings.get())) {
        carving_settings->owner_screen = &m_screen;
        // Without a screen system there is no cursor manager to ask, and the cursor counts as
        // shown.
        carving_settings->cursor_shown = [this] {
            ScreenSystem* screens = m_screen.screen_system();
            return !screens || screens->cursor_manager().is_visible();
        };
        carving_settings->show_cursor = [this](bool show) {
            ScreenSystem* screens = m_screen.screen_system();
            if (!screens)
                return;
            if (show)
                screens->cursor_manager().show();
            else
                screens->cursor_manager().hide();
        };
    }
    if (auto* associations_settings =
            dynamic_cast<associations::AssociationsSettings*>(m_settings.get()))
        associations_settings->set_owner_screen(&m_screen, data.skin_path());
    if (auto* walk_settings = dynamic_cast<walk::WalkSettings*>(m_settings.get()))
        walk_settings->set_loss_notify([this] {
            // The game is looked up when the loss happens; a cast that fails or a screen system
            // that is gone means no loss screen.
            auto* walk = dynamic_cast<walk::Walk*>(m_game.get());
            if (ScreenSystem* screens = m_screen.screen_system(); walk && screens)
                push_walk_loss_screen(*screens, *walk);
        });
    if (auto* lock = dynamic_cast<pick_lock::PickLockSettings*>(m_settings.get())) {
        // Other values than the two phases go out as their own number.
        const auto by_action = [this](int rotation, int pushing) {
            return [this, rotation, pushing](pick_lock::PickLockKey::Action action) {
                send_action_(action == pick_lock::PickLockKey::action_rotation  ? rotation
                             : action == pick_lock::PickLockKey::action_pushing ? pushing
                                                                                : action);
            };
        };
        lock->set_pick_lock_callbacks(
            by_action(logic::k_pick_lock_rotation, logic::k_pick_lock_pushing),
            by_action(logic::k_pick_lock_depth_warning, logic::k_pick_lock_angle_warning),
            [this] { send_action_(logic::k_pick_lock_success); },
            [this] { send_action_(logic::k_pick_lock_foul); });
    }
    m_settings->set_callbacks(
        [this] {
            math::Point2<int> mouse;
            if (ScreenSystem* screens = m_screen.screen_system())
                mouse = screens->mouse_position();
            // The game works in coordinates of this screen's control: a mouse at (500, 300) over a
            // control whose corner is at (100, 50) is reported as (400, 250).
            const math::Point2<int> origin = m_screen.control().screen_position();
            return math::Point2<int>(mouse.x - origin.x, mouse.y - origin.y);
        },
        [this] { send_action_(logic::k_mini_game_first_notifier); },
        [this] { send_action_(logic::k_mini_game_second_notifier); });
    // The settings are loaded by the game's name before create receives them. The keyboard state
    // is handed over in between, so it is already in place when create runs.
    m_settings->load(mini_games_xml_values(), m_name);
    if (ScreenSystem* screens = m_screen.screen_system())
        m_game->set_keyboard_state(const_cast<lumo::Input*>(&screens->input()));
    m_game->create(m_settings, data.precompute_data());
}

// False without a screen system, which also holds back the automatic completion and the shuffle
// dialog.
bool MiniGameScreen::Impl_::is_top_() const {
    const ScreenSystem* screens = m_screen.screen_system();
    return screens && screens->top_screen() == &m_screen;
}

void MiniGameScreen::Impl_::send_action_(int kind) const {
    if (!m_session)
        return;
    logic::GameAction action(kind);
    m_session->packet_sender().send_packet(action);
}

void MiniGameScreen::Impl_::reset_cursor_() {
    // Does nothing unless this screen applied a cursor, so repeated calls leave a cursor set by
    // another screen alone.
    if (!m_cursor_applied)
        return;
    // Forgetting the applied name makes calculate set the game's cursor again once the screen is
    // active and the game runs.
    m_cursor_applied = false;
    m_applied_cursor.clear();
    if (ScreenSystem* screens = m_screen.screen_system())
        screens->cursor_manager().set_cursor_by_index(0);
}

// Locks the game and pushes the pause dialog, whose closing unlocks it. All that is needed is
// checked before the lock, so the game is not locked without a dialog to release it. The close
// function is set before the push because the push takes the pointer away.
void MiniGameScreen::Impl_::open_pause() {
    ScreenSystem* screens = m_screen.screen_system();
    const std::shared_ptr<SessionControllerBase> controller = m_screen.session_controller();
    if (!screens || !controller || !m_game)
        return;
    m_game->lock();
    std::shared_ptr<GamePauseScreen> pause = create_game_pause_screen(*screens);
    pause->set_on_close([this] {
        if (m_game)
            m_game->unlock();
    });
    controller->push_modal_screen(std::move(pause));
}

// The common way out for a close or a direct completion: runs the outcome, then pops the screen.
// It does nothing unless the screen is on top and idle, so a covered screen stays.
void MiniGameScreen::Impl_::end_(const Callback& outcome) {
    if (m_ended || m_popped || !m_screen.is_top_and_idle())
        return;
    // Set before the outcome runs, so an outcome that calls complete or press_close_button again
    // is turned away. An empty outcome still pops the screen.
    m_ended = true;
    // A copy: the outcome may replace the callbacks.
    if (const Callback run = outcome)
        run();
    pop_screen();
}

// Announces the win once, from the skip button, the cheat key, calculate or the public call. It
// does not pop the screen itself; that is left to the dialog's button or to on_screen_click.
void MiniGameScreen::Impl_::run_completion() {
    if (m_completion_handled || !m_game)
        return;
    reset_cursor_();
    send_action_(logic::k_mini_game_complete);
    ScreenSystem* screens = m_screen.screen_system();
    // The dialog is the default when the common skin exists but says nothing. Without the common
    // skin, or without a screen system, the texts are shown instead.
    const bool dialog =
        lumo::skin_common_exists() &&
        lumo::skin_common().bool_value(k_screen_path, "mini_game_complete_screen_enabled", true);
    if (dialog && screens) {
        // The function reads m_on_complete when the button is pressed, so a callback set after the
        // win still counts.
        auto complete = std::make_shared<MiniGameCompleteScreen>(*screens, [this] {
            if (m_ended)
                return;
            // Set before the two pops, so a second press cannot pop screens that lie below.
            m_ended = true;
            // The first pop is for the dialog on top, the second for this screen beneath it.
            pop_screen();
            pop_screen();
            if (const Callback run = m_on_complete)
                run();
        });
        complete->set_texts_from(m_completion_text_path);
        push_modal_screen(std::move(complete));
    } else {
        m_complete_text->spot().set_visible(true);
        m_complete_text_with_effect->spot().set_visible(true);
        // Starts the delay during which on_screen_click ignores input.
        if (screens)
            m_completion_time = screens->game_app().time_seconds();
    }
    lumo::play_sound(k_complete_sound, false, false);
    m_completion_handled = true;
    // Set here too because a skipped or cheated game has not reported a win by itself; calculate
    // then stops asking it and disables the buttons.
    m_completed = true;
}

// One step of the screen. The game is asked for a win before it is updated, so a move finished in
// this update is noticed in the next step. After the win the game and drawers are still updated.
void MiniGameScreen::Impl_::calculate() {
    if (!m_game)
        return;
    // Once won, the game is not asked again, so a later change of its state cannot take the win
    // back.
    if (!m_completed && !m_failed) {
        try {
            m_completed = m_game->complete();
        } catch (const Exception& error) {
            // A game without a completion rule must not bring the application down: it ends
            // as the close button ends it, and nothing is won.
            m_failed = true;
            log_error.message("Mini-game " + m_name + ": ") << error.what() << std::endl;
            m_screen.press_close_button();
            return;
        }
    }
    if (m_failed)
        return;
    ScreenSystem* screens = m_screen.screen_system();
    const bool top = is_top_();
    if (!m_completed && screens) {
        // While the application is active the lock follows the screen's place: a covered game is
        // locked and one back on top is unlocked. When the application loses focus, a running game
        // gets the pause dialog; one already locked gets no further dialog.
        if (screens->is_app_active()) {
            if (!top && !m_game->is_locked())
                m_game->lock();
            else if (top && m_game->is_locked())
                m_game->unlock();
        } else if (!m_game->is_locked()) {
            open_pause();
        }
    }
    // Milliseconds to seconds: a step of 16 gives 0.016. Without a screen system the step is 0 and
    // time stands still.
    const float dt = screens ? static_cast<float>(screens->step_ms()) / 1000.0f : 0.0f;
    m_game->update(dt);
    // Play time is added up to the win. Each link can be missing, such as a player that is no
    // campaign player or has no progress, and then nothing is counted.
    if (!m_completed && m_session)
        if (const std::shared_ptr<core::Profile> player = m_session->player())
            if (const auto campaign_player = campaign_player_of(*player))
                if (const auto& progress = campaign_player->progress())
                    progress->add_time(dt);
    // Once the game is won the close button must not end it through the close callback, and a skip
    // or a test has nothing left to do.
    if (m_completed) {
        m_test->disable();
        m_test_check->disable();
        m_help->disable();
        m_close->disable();
        m_skip->disable();
    }
    // The match-three celebrates once its strip is full: the approach gives exactly 1.
    if (m_completed && !m_completion_handled && !g_mini_game_disable_auto_complete.value() && top &&
        (m_type != k_type_jumble || m_shown_progress == 1.0f))
        run_completion();
    if (m_type == k_type_jumble)
        if (auto* board = dynamic_cast<jumble::Jumble*>(m_game.get()))
            step_jumble_(*board, dt);
    // An unsynchronised drawer runs on its own time. A synchronised one copies the progress
    // animation's time, or stands still if there is no animation; after the win it runs freely
    // unless its second flag keeps it synchronised.
    const auto step_drawer = [&](lib::UniversalDrawer& drawer, bool synchronized, bool after) {
        if (!synchronized || (m_completed && !after))
            drawer.update(dt);
        else if (m_progress.has_animation())
            drawer.set_time(m_progress.time());
    };
    step_drawer(m_background, m_background_synchronized, m_background_synchronized_after);
    step_drawer(m_foreground, m_foreground_synchronized, m_foreground_synchronized_after);
    const float cycle = m_skip_progress.cycle_time();
    if (cycle != 0.0f && !m_completed && m_skip_progress.is_playing()) {
        const float elapsed = m_game->elapsed_time();
        // A readiness time of 0 or less shows the button at once; its share would be no number.
        if (m_readiness_time > 0.0f)
            m_skip_progress.set_time(elapsed / m_readiness_time * cycle);
        if (elapsed >= m_readiness_time) {
            // Stopping the drawer closes this branch for the following steps, so the button is
            // revealed once.
            m_skip_progress.stop();
            m_skip->set_visible(true);
        }
    }
    // An inactive screen, a won game or a locked one gives the cursor back, so dialogs and other
    // screens do not show the game's cursor.
    if (!m_screen.is_active() || m_completed || m_game->is_locked()) {
        reset_cursor_();
    } else if (!m_cursor_applied || m_game->cursor_name() != m_applied_cursor) {
        const std::string& name = m_game->cursor_name();
        // A game that has not named a cursor yet changes nothing. Once a name was applied, a
        // change to an empty name is acted on too and brings back the cursor of index 0.
        if (m_cursor_applied || !name.empty()) {
            m_applied_cursor = name;
            m_cursor_applied = true;
            if (screens) {
                if (name.empty())
                    screens->cursor_manager().set_cursor_by_index(0);
                else
                    screens->cursor_manager().set_cursor(name);
            }
        }
    }
    // Lessons wait while the game is locked, so none is started over a pause or shuffle dialog.
    if (!m_completed && !m_game->is_locked())
        m_tutor->show_due_lesson();
    // The developer and button panels of the games that have one.
    if (m_walk_editor)
        m_walk_editor->step();
    if (m_pick_lock_screen)
        m_pick_lock_screen->step(dt);
    if (m_radio_screen)
        m_radio_screen->step();
    step_completion_texts_(dt);
}

// A stuck board asks for the shuffle dialog, whose answer shuffles and lets the game go on;
// then the shown progress approaches the consumed share.
void MiniGameScreen::Impl_::step_jumble_(jumble::Jumble& game, float dt) {
    // Opening the dialog locks the board, and the dialog covers this screen; either test keeps a
    // board that is still stuck from asking again at each step.
    if (!m_completed && !game.is_locked() && game.is_stuck() && is_top_())
        open_shuffle_(game);
    const jumble::JumbleSettings* settings = game.settings();
    // Missing settings count as nothing to consume, which sets the target to 1.
    const unsigned needed = settings ? settings->num_consume_for_complete : 0;
    // A game won with nothing to consume has its strip full at once.
    const float target = needed == 0 ? 1.0f
                                     : std::min(1.0f, static_cast<float>(game.consumed_count()) /
                                                          static_cast<float>(needed));
    // The result is stored as the shown progress and is the starting value of the next step.
    show_progress(m_progress_approach.step(dt, m_shown_progress, target));
}

void MiniGameScreen::Impl_::open_shuffle_(jumble::Jumble& game) {
    ScreenSystem* screens = m_screen.screen_system();
    const std::shared_ptr<SessionControllerBase> controller = m_screen.session_controller();
    if (!screens || !controller)
        return;
    std::shared_ptr<JumbleNeedShuffleScreen> dialog = create_jumble_need_shuffle_screen(*screens);
    // The answer looks the board up through m_game instead of keeping the reference passed in.
    // Shuffling comes before unlocking, so the board is not released while still stuck.
    dialog->set_callback([this] {
        if (auto* board = dynamic_cast<jumble::Jumble*>(m_game.get())) {
            board->shuffle();
            board->unlock();
        }
    });
    controller->push_modal_screen(std::move(dialog));
    game.lock();
}

// The match-three's approach gives the shown progress each step: the strip slides in from the
// left by what is still missing, and the progress animation plays up to that share.
void MiniGameScreen::Impl_::show_progress(float shown) {
    m_shown_progress = shown;
    const int width = m_progress_spot.dimensions().width;
    // With the strip's place at x 20, a width of 400 and a share of 0.25, the strip stands at 20 -
    // 300 = -280; at a share of 1 it stands at 20.
    m_progress_spot.set_position(
        {m_progress_position.x - static_cast<int>((1.0f - shown) * static_cast<float>(width)),
         m_progress_position.y});
    // The share is laid over the animation's length: a length of 8 at 0.25 is shown at time 2.
    if (m_progress.has_animation())
        m_progress.set_time(m_progress.length() * shown);
}

// The texts fade in while the text with effect shrinks to its size, then it moves to its place
// above the completion text.
void MiniGameScreen::Impl_::step_completion_texts_(float dt) {
    lumo::TextSpot& text = m_complete_text->spot();
    lumo::TextSpot& with_effect = m_complete_text_with_effect->spot();
    if (!text.visible() && !with_effect.visible())
        return;
    // An appearing time of 0 or less shows them at once.
    m_text_alpha = m_appearing_time > 0.0f
                       ? std::min(255.0f, m_text_alpha + dt * 255.0f / m_appearing_time)
                       : 255.0f;
    const Lumo::Color colour(255, 255, 255, static_cast<int>(m_text_alpha));
    text.set_color(colour);
    with_effect.set_color(colour);
    m_effect_spot.set_color(colour);
    // The scale takes as long as the fade: from 2 with an appearing time of 1 second, a step of
    // 0.1 leads to 1.9. The lower bound of 1 stops a long last step from shrinking the text too
    // far.
    m_effect_spot.set_scale(
        m_appearing_time > 0.0f
            ? std::max(1.0f, m_effect_spot.scale() - (m_scale_src - 1.0f) * dt / m_appearing_time)
            : 1.0f);
    // The motion waits until the fade has finished, so the two effects follow one another.
    if (m_text_alpha < 255.0f)
        return;
    m_effect_motion.update(dt);
    const math::Point2<int> at(with_effect.position().x, static_cast<int>(m_effect_motion.value()));
    // The text spot moves along although draw_upper_ paints the picture in its stead, so both keep
    // the same place.
    with_effect.set_position(at);
    m_effect_spot.set_position(at);
}

// Paints from back to front, so the order of the calls is what decides the overlap. The progress
// and the skip progress each have a flag that puts them either before or after the frame; each is
// drawn once.
void MiniGameScreen::Impl_::draw(Lumo::Graphics& g) {
    if (m_background_loaded)
        m_background.draw(g);
    else if (m_background_image)
        g.draw_image(m_background_image.get(), 0, 0);
    if (m_game)
        m_game->draw(g);
    m_foreground.draw(g);
    if (!m_skip_progress_above_frame)
        m_skip_progress.draw(g);
    if (!m_progress_above_frame)
        draw_progress_(g);
    if (m_radio_screen)
        m_radio_screen->draw(g);
    const math::Dimensions2<int> size = m_screen.control().dimensions();
    draw_frame_by_corners(g, m_frame_image.get(), 0, 0, size.width, size.height);
    if (m_skip_progress_above_frame)
        m_skip_progress.draw(g);
    if (m_progress_above_frame)
        draw_progress_(g);
    if (g_mini_game_debug_out.value() && lumo::skin_exists()) {
        // Font and colour are set on a second Graphics made from the given one, not on the given
        // one itself.
        Lumo::Graphics text(&g);
        text.set_font(lumo::skin().find_font(k_debug_font));
        text.set_color(Lumo::Color(255, 255, 255));
        text.draw_string(to_wstring("Complete: " + to_string_bool(m_completed)), 50, 700);
    }
}

// An animation takes precedence over the strip. At a share of exactly 0 neither strip nor patch is
// drawn, which is also the case in games that have no strip, since their share is not moved by
// calculate.
void MiniGameScreen::Impl_::draw_progress_(Lumo::Graphics& g) {
    if (m_progress.has_animation()) {
        m_progress.draw(g);
    } else if (m_shown_progress != 0.0f) {
        m_progress_spot.draw(g);
        if (m_progress_patch_image)
            g.draw_image(m_progress_patch_image.get(), 0, 0);
    }
}

// Above everything the screen holds.
void MiniGameScreen::Impl_::draw_upper_(Lumo::Graphics& g) {
    // Before the win nothing is drawn here. With the dialog in use the texts stay hidden, so the
    // visibility test keeps the effect picture away as well.
    if (!m_completed)
        return;
    m_complete_text->spot().draw(g);
    if (m_complete_text_with_effect->spot().visible())
        m_effect_spot.draw(g);
}

void MiniGameScreen::Impl_::walk_key_(walk::Walk& game, int key_code) {
    if (key_code == k_key_walk_editor_mode) {
        game.toggle_editor_mode();
    } else if (key_code == k_key_walk_save) {
        game.save_obstacles();
        game.save_enemies_and_hero();
    } else if (key_code == k_key_walk_edit) {
        // The panel is made at the first press and kept, so later presses only switch the mode. It
        // holds a reference to the game, which is why the destructor removes it first.
        if (!m_walk_editor)
            m_walk_editor = std::make_unique<WalkEditor>(m_screen.control(), game);
        // Play changes to edit, and any other mode goes back to play.
        game.set_mode(game.mode() == walk::Walk::play ? walk::Walk::edit : walk::Walk::play);
    }
}

// The associations game checks its answers here, else the combination lock tries its code.
void MiniGameScreen::Impl_::on_test_pressed_() {
    // The cast decides whether this is the associations game; for other games, or when there is
    // none, it gives null and nothing is checked.
    if (auto* associations = dynamic_cast<associations::Associations*>(m_game.get()))
        associations->check_answers();
    if (m_type != k_type_combination_lock)
        return;
    if (auto* lock = dynamic_cast<combination_lock::CombinationLock*>(m_game.get()))
        lock->submit();
}

// Only the pipe assembly has a test mode: the button turns its water on or off, and a pipe that
// does not hold tells the listeners.
void MiniGameScreen::Impl_::on_test_check_changed_(bool checked) {
    if (m_type != k_type_pipe_move || !m_game)
        return;
    // The flow is switched before the game is asked, so the answer is about the new state. The
    // answer is not stored: a win found here is taken up by calculate.
    if (auto* pipe = dynamic_cast<pipe_move::PipeMove*>(m_game.get()))
        pipe->set_flow(checked);
    if (!m_game->complete())
        send_action_(logic::k_pipe_test_failed);
}

MiniGameScreen::MiniGameScreen(MiniGameBasicScreenData& data)
    : BasicScreen(*data.screen_system(), data.skin_path()) {
    // Made in the body, when the base screen is complete, because the implementation's constructor
    // uses its control, session controller and screen system.
    m = std::make_unique<Impl_>(*this, data);
    set_playlist_random(true);
}

// Defined here, where Impl_ is a complete type, as the unique pointer needs to delete it.
MiniGameScreen::~MiniGameScreen() = default;

void MiniGameScreen::set_on_complete(Callback on_complete) {
    m->m_on_complete = std::move(on_complete);
}
void MiniGameScreen::set_on_close(Callback on_close) {
    m->m_on_close = std::move(on_close);
}
void MiniGameScreen::set_on_popped(Callback on_popped) {
    m->m_on_popped = std::move(on_popped);
}

// Ends the screen as won without the action, sound, dialog or texts of run_completion.
void MiniGameScreen::complete() {
    m->end_(m->m_on_complete);
}

// Serves the close button and a game that raised; both run the close callback and pop the screen.
void MiniGameScreen::press_close_button() {
    m->end_(m->m_on_close);
}

void MiniGameScreen::run_completion() {
    m->run_completion();
}

lib::MiniGameBase* MiniGameScreen::mini_game() const {
    // The pointer is still empty while the implementation is being constructed, as it is assigned
    // afterwards; a call made from there gets null.
    return m ? m->m_game.get() : nullptr;
}
int MiniGameScreen::mini_game_type() const {
    return m->m_type;
}
TutorManager& MiniGameScreen::tutor_manager() const {
    return *m->m_tutor;
}
bool MiniGameScreen::is_completed() const {
    return m->m_completed;
}
bool MiniGameScreen::is_completion_handled() const {
    return m->m_completion_handled;
}
lumo::ImageTextPushButton& MiniGameScreen::close_button() const {
    return *m->m_close;
}
lumo::ImageTextPushButton& MiniGameScreen::skip_button() const {
    return *m->m_skip;
}
lumo::ImageTextPushButton& MiniGameScreen::test_button() const {
    return *m->m_test;
}
lumo::ImageCheckButton& MiniGameScreen::test_check_button() const {
    return *m->m_test_check;
}
// Null until the edit key has been pressed in a walk game with cheating on.
WalkEditor* MiniGameScreen::walk_editor() const {
    return m->m_walk_editor.get();
}
// Null for the other games.
PickLockScreen* MiniGameScreen::pick_lock_screen() const {
    return m->m_pick_lock_screen.get();
}

RadioScreen* MiniGameScreen::radio_screen() const {
    return m->m_radio_screen.get();
}

void MiniGameScreen::on_deactivated() {
    BasicScreen::on_deactivated();
    m->reset_cursor_();
    if (lib::MiniGameBase* game = m->m_game.get()) {
        // The release event may go to the screen that takes over, so a button held down is
        // released here; otherwise the game would go on taking it as pressed.
        if (game->is_select_pressed())
            game->select_release();
        if (game->is_context_pressed())
            game->context_release();
    }
}

void MiniGameScreen::on_calculate() {
    ProfileScope scope("MiniGameScreen::on_calculate()");
    BasicScreen::on_calculate();
    // The base screen is stepped first, then the game.
    m->calculate();
}

void MiniGameScreen::on_popped() {
    BasicScreen::on_popped();
    if (m->m_popped)
        return;
    // Set before the callback runs, so a repeated notice does not call it again. The callback is
    // copied first, so it may replace itself.
    m->m_popped = true;
    if (const Callback popped = m->m_on_popped)
        popped();
}

void MiniGameScreen::on_any_input() {
    BasicScreen::on_any_input();
    // Any input closes a won screen just as a click does, under the same conditions.
    on_screen_click();
}

// Closes the screen after a win announced by the texts. With the dialog enabled it returns early,
// because the dialog's button does the closing then.
void MiniGameScreen::on_screen_click() {
    ScreenSystem* screens = screen_system();
    if (!m->m_completed || !m->m_completion_handled || !screens || m->m_ended)
        return;
    if (lumo::skin_common_exists() &&
        lumo::skin_common().bool_value(k_screen_path, "mini_game_complete_screen_enabled", true))
        return;
    const float delay =
        lumo::skin_common_exists()
            ? lumo::skin_common().float_value_or_default(
                  k_screen_path, "close_screen_by_click_after_completion_delay", 1.0f)
            : 1.0f;
    // The delay keeps a click still meant for the game from closing the texts at once. With a win
    // at 50.0 seconds and a delay of 1, input at 50.9 and at exactly 51.0 is ignored and input at
    // 51.1 closes the screen.
    if (screens->game_app().time_seconds() - m->m_completion_time <= delay || !m->is_top_())
        return;
    // Turns away further input, and complete or close calls, while the pop is still queued.
    m->m_ended = true;
    pop_screen();
    if (const Callback run = m->m_on_complete)
        run();
}

void MiniGameScreen::on_screen_control_draw(Lumo::Graphics& g) {
    ProfileScope scope("MiniGameScreen::on_screen_control_draw()");
    // The base draws first, so the game's picture lies over it.
    BasicScreen::on_screen_control_draw(g);
    m->draw(g);
}

void testing::show_progress(MiniGameScreen& screen, float shown) {
    // Sets the share directly, past the approach; a match-three's next step carries on from this
    // value.
    screen.m->show_progress(shown);
}

float testing::shown_progress(const MiniGameScreen& screen) {
    return screen.m->m_shown_progress;
}

std::shared_ptr<MiniGameScreen> create_mini_game_screen(ScreenDataBasic& data) {
    auto* mini_game = dynamic_cast<MiniGameBasicScreenData*>(&data);
    // The constructor dereferences the screen system, so data without one is refused here, as is
    // data of another kind.
    if (!mini_game || !mini_game->screen_system())
        return nullptr;
    try {
        return std::make_shared<MiniGameScreen>(*mini_game);
    } catch (const std::exception& error) {
        // A type out of the table, a game not built or settings that do not load: no screen,
        // and the starter takes its failure path.
        log_error.message("Mini-game " + mini_game->name() + ": ") << error.what() << std::endl;
        return nullptr;
    }
}

} // namespace zorva::game::gui
