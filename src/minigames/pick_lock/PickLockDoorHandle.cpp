/*
 * Turns clicks, warnings and fouls into positions on a frame strip, with the drawer's time used as
 * a frame number. One motion serves all states: the event that enters a state starts it, update
 * advances it and shows its value, and its end brings the handle back to idle. Success and foul
 * come from the key by way of the game and override whatever is playing, while a warning is found
 * here by asking the key and starts only from idle.
 */
#include "minigames/pick_lock/PickLockDoorHandle.h"

#include "framework/graphics/images/Image.h"
#include "lib/paths/paths.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/resources/AnimationData.h"
#include "minigames/pick_lock/PickLock.h"
#include "minigames/pick_lock/PickLockKey.h"
#include "minigames/pick_lock/PickLockSettings.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <cmath>

namespace zorva::pick_lock {

namespace {

// Declared for the configuration file; the handle draws nothing for developers.
lumo::ConfigValueReadOnly<bool> g_pick_lock_handle_cheating("debug/@cheating", false);

constexpr const char* k_warning_sound = "data/sound/game/PickLock/lock_click_warning";

} // namespace

PickLockDoorHandle::PickLockDoorHandle(PickLock& game) : m_game(game) {
    const PickLockSettings& s = m_game.settings();
    const std::string a3d = s.graphics_dir + "/door_handle.a3d";
    const std::string path =
        game::lib::p_FileExists(a3d.c_str()) ? a3d : s.graphics_dir + "/door_handle";
    m_image = m_game.load_image(path);
    ZORVA_EXPECT_MSG(m_image, "m_image");
    m_drawer.load(path, &m_game.images_cache(), false);
    m_drawer.set_position(s.door_handle_params.position);
    const std::shared_ptr<lumo::AnimationData> data =
        m_image && lumo::skin_exists() ? lumo::skin().animation_data(m_image.get()) : nullptr;
    ZORVA_EXPECT_MSG(data, "animation_data");
    if (data) {
        game::lib::AnimationParams params;
        // One cycle lasts as many time units as the strip has frames, so a time of 8.5 means the
        // middle of frame 8.
        params.cycle_time = static_cast<float>(data->frame_count());
        m_drawer.set_animation_params(params);
    }
    m_drawer.start();
    show_(rest_frame());
    const DoorHandleParams& door = s.door_handle_params;
    // The strip must hold the warning run-up, the first rest frame and two clicks per iteration,
    // one for the turn and one for the push. With 3 warning frames, 5 success frames and 2
    // iterations that is 3 + 1 + 20 = 24 frames, and the last rest frame is 23.
    ZORVA_EXPECT_MSG(door.warning_click_frames + 1 +
                             door.success_click_frames * s.pick_iterations.size() * 2 <=
                         static_cast<unsigned>(m_drawer.cycle_time()),
                     "settings().door_handle_params.warning_click_frames + 1 + "
                     "settings().door_handle_params.success_click_frames * "
                     "settings().pick_iterations.size() * 2 <= "
                     "(UInt)m_drawer.animation_cycle_time()");
}

PickLockDoorHandle::~PickLockDoorHandle() = default;

float PickLockDoorHandle::rest_frame() const {
    const DoorHandleParams& door = m_game.settings().door_handle_params;
    return static_cast<float>(door.warning_click_frames + m_clicks * door.success_click_frames);
}

float PickLockDoorHandle::shown_frame() const {
    return m_drawer.time();
}

// A strip shorter than the steps ask for shows the middle of its last frame, never one past it.
void PickLockDoorHandle::show_(float frame) {
    const float cycle = m_drawer.cycle_time();
    float shown = std::clamp(frame, 0.0f, std::max(0.0f, cycle));
    if (cycle > 0 && shown >= cycle)
        shown = std::max(0.0f, cycle - 0.5f);
    m_drawer.set_time(shown);
}

void PickLockDoorHandle::update(float dt) {
    const PickLockSettings& s = m_game.settings();
    const DoorHandleParams& door = s.door_handle_params;
    const PickLockKey* key = m_game.key();
    // Motions run between frame middles: resting on frame 8 with 3 warning frames, the jerk goes
    // from 8.5 to 5.5 and back.
    const auto frames = [](float a, float b) { return std::pair(a + 0.5f, b + 0.5f); };
    if (key && key->in_warning_zone() && m_state == state_idle) {
        m_state = state_warning;
        m_warning_phase = 0;
        const auto [from, to] =
            frames(rest_frame(), rest_frame() - static_cast<float>(door.warning_click_frames));
        m_motion.start(from, to, door.warning_click_movement[0]);
        m_game.play_sound(k_warning_sound, false);
    }
    if (m_state == state_warning) {
        // A key in its warning zone speeds the jerk up, more so the further it strays; once it
        // leaves the zone the click still finishes, at plain speed.
        m_motion.update(dt * (1 + (key ? key->warning_intensity() : 0.0f)));
        show_(m_motion.value());
        if (m_motion.complete()) {
            if (m_warning_phase == 0) {
                m_warning_phase = 1;
                const auto [from, to] = frames(
                    rest_frame() - static_cast<float>(door.warning_click_frames), rest_frame());
                m_motion.start(from, to, door.warning_click_movement[1]);
            } else {
                m_state = state_idle;
                show_(rest_frame());
                s.notify_warning_click(key ? key->action() : PickLockKey::action_rotation);
            }
        }
    } else if (m_state == state_success) {
        m_motion.update(dt);
        show_(m_motion.value());
        if (m_motion.complete()) {
            m_state = state_idle;
            s.notify_success_click();
        }
    } else if (m_state == state_foul) {
        m_motion.update(dt);
        show_(m_motion.value());
        if (m_motion.complete())
            m_state = state_idle;
    }
}

void PickLockDoorHandle::success_click() {
    m_state = state_success;
    // The start is taken before the count rises and the target after it, so the two lie one step
    // apart.
    const float from = rest_frame();
    ++m_clicks;
    m_motion.start(from + 0.5f, rest_frame() + 0.5f,
                   m_game.settings().door_handle_params.success_click_movement);
}

void PickLockDoorHandle::foul() {
    m_state = state_foul;
    // Clearing the count first makes rest_frame() below the first rest frame. The motion starts
    // from the frame on show because a foul can cut into a click.
    m_clicks = 0;
    m_motion.start(std::floor(m_drawer.time()) + 0.5f, rest_frame() + 0.5f,
                   m_game.settings().door_handle_params.foul_movement_params);
}

void PickLockDoorHandle::draw(Lumo::Graphics& graphics) {
    m_drawer.draw(graphics);
}

} // namespace zorva::pick_lock
