/*
 * Plays a level's closing scene as a state machine that only moves forward: the interface picture
 * slides out, the scene picture zooms into a box, then the finished view stays. The constructor
 * takes both pictures and the texts, so nothing later needs the desktop. on_calculate advances the
 * motion of the current state and moves to the next state when it ends, while input can cut a
 * state short. Drawing reads the same state to choose its layers. The completion callback runs
 * from complete() or, in the click mode, from the input that closes the screen.
 */
#include "gui/dialogs/ScalingGameScreen.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/interface/Interface.h"
#include "gui/level/screen/LevelPathInfo.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/push_screen.h"
#include "lib/motion/MotionParams.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/sound/sound_functions.h"
#include "lumo/spots/AnimationSpot.h"
#include "lumo/spots/TextSpot.h"

#include <cmath>
#include <string>

namespace zorva::game::gui {

namespace {

const std::string k_scaling_game_skin_path = "menu/ScalingGameScreen";
const char* const k_interface_disappear_sound =
    "data/sound/game/ScalingGameScreen/interface_disappear";
const char* const k_scaling_sound = "data/sound/game/ScalingGameScreen/scaling";
const char* const k_complete_sound = "data/sound/game/ScalingGameScreen/complete";
// Within this of 1 the scene already has the box's size: nothing to zoom.
constexpr float k_no_zoom_ratio = 1e-6f;

// Position, dimensions, colour and font of the path, centred, whole words.
void set_up_text_spot(lumo::TextSpot& spot, lumo::Skin& skin, const std::string& path) {
    spot.set_break_words(false);
    spot.set_position(skin.position(path));
    spot.set_dimensions(skin.dimensions(path));
    spot.set_color(skin.color(path));
    spot.set_font(skin.find_font(path + "/font"));
    spot.set_align(1);
}

// The mean ratio of the scene's size to the box's; 1 (no zoom) for a box without area.
float scene_to_box_ratio(const Lumo::MemoryImage* scene, const math::Box2<int>& box) {
    // The area test comes before the divisions, so an empty box cannot divide by zero. A 1024x768
    // scene and a 512x384 box give (2 + 2) / 2 = 2.
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    if (!scene || width <= 0 || height <= 0)
        return 1.0f;
    return (static_cast<float>(scene->get_width()) / static_cast<float>(width) +
            static_cast<float>(scene->get_height()) / static_cast<float>(height)) /
           2.0f;
}

} // namespace

ScalingGameScreen::ScalingGameScreen(ScreenSystem& system, GameDesktop& desktop,
                                     std::function<void()> on_complete)
    : BasicScreen(system, k_scaling_game_skin_path), m_on_complete(std::move(on_complete)),
      m_level_text(std::make_unique<lumo::TextSpot>()),
      m_second_text(std::make_unique<lumo::TextSpot>()),
      m_zoom_spot(std::make_unique<lumo::AnimationSpot>()) {
    const std::string& s = k_scaling_game_skin_path;
    lumo::Skin& common = lumo::skin_common();
    lumo::Skin& language = lumo::skin();
    m_background = m_images_cache.load_image(common.string_value(s, "background_fname", ""));
    m_scene_image = desktop.snapshot();
    if (desktop.interface()) {
        m_interface_image = desktop.interface()->snapshot();
        if (m_interface_image) {
            lib::MotionParams params;
            const std::string movement = s + "/interface/movement";
            params.accel_abs = common.float_value(movement, "accel_abs");
            params.speed_max_abs = common.float_value(movement, "speed_max_abs");
            params.back_accel_abs = common.float_value(movement, "back_accel_abs");
            // The target is minus the picture's own width, which puts it just past the left edge:
            // a picture 1024 wide ends at x = -1024.
            m_interface_motion.start(0.0f, -static_cast<float>(m_interface_image->get_width()),
                                     params);
        }
    }
    const std::string box = s + "/game_image_box_dst";
    m_box = math::Box2<int>(common.position(box), common.dimensions(box));
    // The text is looked up by the level's name, so a level "attic" uses
    // "menu/ScalingGameScreen/attic", while its place, colour and font come from the common skin's
    // shared "/text" entry.
    const std::string level_text = s + "/" + desktop.level_path_info().name();
    if (language.text_exist(level_text)) {
        set_up_text_spot(*m_level_text, common, s + "/text");
        m_level_text->set_text(language.text(level_text));
    }
    set_up_text_spot(*m_second_text, language, s + "/text_1");
    m_second_text->set_text(language.text(s + "/text_1"));
}

ScalingGameScreen::~ScalingGameScreen() = default;

bool ScalingGameScreen::popping_by_click() {
    return lumo::skin_common().string_value(k_scaling_game_skin_path, "poping_type", "") ==
           "poping_by_click";
}

bool ScalingGameScreen::is_top_() const {
    const ScreenSystem* screens = screen_system();
    return screens && screens->top_screen() == this;
}

// The first activation only plays the sound. Once on_calculate has seen another screen on top,
// m_covered stays set, and the next activation closes this screen without calling the callback; in
// the click mode it stays up for the closing input.
void ScalingGameScreen::on_activated() {
    BasicScreen::on_activated();
    if (!m_covered) {
        lumo::play_sound(k_interface_disappear_sound, false, true);
    } else if (!popping_by_click()) {
        pop_screen();
        hide();
    }
}

void ScalingGameScreen::on_calculate() {
    BasicScreen::on_calculate();
    const ScreenSystem* screens = screen_system();
    // Steps are in milliseconds and the motions get seconds: a 20 ms step gives 0.02. Without a
    // screen system the time stands still.
    const float dt = screens ? static_cast<float>(screens->step_ms()) / 1000.0f : 0.0f;
    if (m_state == k_interface_leaving) {
        m_interface_motion.update(dt);
        m_interface_position.x = m_interface_motion.value();
        if (m_interface_motion.complete())
            start_scaling();
    } else if (m_state == k_scaling) {
        m_zoom_motion.update(dt);
        place_zoom_(m_zoom_motion.value());
        if (m_zoom_motion.complete())
            complete();
    }
    if (!is_top_())
        m_covered = true;
}

// The scale s runs from 1 at p = 0 to 1/r at p = 1, and o runs from 0 to 1, carrying the offset
// towards the box's corner. The w and h terms take back half of the size lost. With w = 1024, r =
// 2 and a box at left = 100, p = 1 gives s = 0.5, o = 1 and x = 100 - 256 = -156. It needs a scene
// picture and r other than 1, since o divides by 1 - r; start_scaling ensures both before entering
// k_scaling.
void ScalingGameScreen::place_zoom_(float p) {
    const float r = scene_to_box_ratio(m_scene_image.get(), m_box);
    const float w = static_cast<float>(m_scene_image->get_width());
    const float h = static_cast<float>(m_scene_image->get_height());
    const float s = 1.0f / ((r - 1.0f) * p + 1.0f);
    const float o = (s - 1.0f) * r / (1.0f - r);
    m_zoom_spot->set_scale(s);
    m_zoom_spot->set_position_f({static_cast<float>(m_box.left) * o + w * (s - 1.0f) / 2.0f,
                                 static_cast<float>(m_box.top) * o + h * (s - 1.0f) / 2.0f});
}

void ScalingGameScreen::start_scaling() {
    if (m_state != k_interface_leaving)
        return;
    // A box without area, or one of the scene's own size, leaves the zoom formulas without a
    // value: the scene goes straight into the box.
    if (!m_scene_image ||
        std::fabs(scene_to_box_ratio(m_scene_image.get(), m_box) - 1.0f) < k_no_zoom_ratio) {
        complete();
        return;
    }
    m_state = k_scaling;
    m_zoom_motion.start(0.0f, 1.0f, lib::MotionParams(2.0f, 1.0f, 2.0f));
    // The spot is given a raw pointer. m_scene_image keeps the picture alive and is declared
    // before m_zoom_spot, so it is destroyed after the spot.
    m_zoom_spot->set_animation(m_scene_image.get());
    m_zoom_spot->set_play_time(1.0f);
    m_zoom_spot->set_loop(true);
    m_zoom_spot->reset();
    // These are the values place_zoom_ gives for p = 0, so a draw before the next calculation
    // already shows the scene at full size.
    m_zoom_spot->set_position_f({0.0f, 0.0f});
    m_zoom_spot->set_scale(1.0f);
    lumo::play_sound(k_scaling_sound, false, true);
}

void ScalingGameScreen::complete() {
    // A second completion (a key after the zoom ended) would hand the level over again.
    if (m_state == k_complete)
        return;
    // The state changes before the callback runs, so a callback that leads back here returns at
    // the check above.
    m_state = k_complete;
    if (!popping_by_click() && m_on_complete)
        m_on_complete();
    lumo::play_sound(k_complete_sound, false, true);
}

// Forward and back go straight to the end even while the interface still slides, whereas
// on_any_input advances one stage at a time.
void ScalingGameScreen::on_forward() {
    BasicScreen::on_forward();
    complete();
}

void ScalingGameScreen::on_back() {
    BasicScreen::on_back();
    complete();
}

void ScalingGameScreen::on_any_input() {
    BasicScreen::on_any_input();
    if (!is_top_and_idle())
        return;
    if (m_state == k_interface_leaving) {
        start_scaling();
    } else if (m_state == k_scaling) {
        complete();
    } else {
        // Outside the click mode complete() has already run the callback, so this input only
        // closes the screen. In the click mode the pop is requested first, ahead of whatever the
        // callback does with the screens.
        pop_screen();
        if (popping_by_click() && m_on_complete)
            m_on_complete();
    }
}

void ScalingGameScreen::on_screen_control_draw(Lumo::Graphics& g) {
    BasicScreen::on_screen_control_draw(g);
    if (m_state == k_interface_leaving) {
        if (m_scene_image)
            g.draw_image(m_scene_image.get(), 0, 0);
        if (m_interface_image)
            g.draw_image_f(m_interface_image.get(), m_interface_position.x, m_interface_position.y);
        return;
    }
    if (m_background)
        g.draw_image(m_background.get(), 0, 0);
    m_level_text->draw(g);
    if (m_state == k_scaling) {
        m_zoom_spot->draw(g);
        return;
    }
    m_second_text->draw(g);
    const int width = m_box.right - m_box.left;
    const int height = m_box.bottom - m_box.top;
    if (m_scene_image && width > 0 && height > 0) {
        const bool fast = g.get_fast_stretch();
        g.set_fast_stretch(false);
        // The zoom uses one mean scale, but here width and height follow the box separately. A
        // 1000x800 scene and a 500x200 box have r = 3, so the zoom ends near 333x267 and this
        // draws 500x200. Fast stretching is off for this one picture, and the previous setting is
        // put back.
        g.draw_image_stretched(m_scene_image.get(), m_box.left, m_box.top, width, height);
        g.set_fast_stretch(fast);
    }
}

std::shared_ptr<ScalingGameScreen> create_scaling_game_screen(ScreenSystem& system,
                                                              GameDesktop& desktop,
                                                              std::function<void()> on_complete) {
    return std::make_shared<ScalingGameScreen>(system, desktop, std::move(on_complete));
}

} // namespace zorva::game::gui
