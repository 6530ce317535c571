/*
 * Joins a key and a door handle into one lock-picking game and passes input, frame time and
 * results between them. Presses and releases go to the key; when the key judges a step passed or
 * failed it calls back into the game, which moves the handle. Both parts read the settings through
 * the game, so they are built only after create has accepted settings of the right class. Without
 * such settings neither exists, and input, update and draw have nothing to act on.
 */
#include "minigames/pick_lock/PickLock.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "lib/images/ImagesCache.h"
#include "lumo/config/ConfigValue.h"
#include "minigames/pick_lock/PickLockDoorHandle.h"
#include "minigames/pick_lock/PickLockKey.h"
#include "minigames/pick_lock/PickLockSettings.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

namespace zorva::pick_lock {

namespace {

lumo::ConfigValueReadOnly<bool> g_pick_lock_cheating("debug/@cheating", false);
// Declared for the configuration file; nothing here places anything.
lumo::ConfigValueReadOnly<float> g_pick_lock_place_radius("editor/@place_radius", 3.0f);

constexpr const char* k_success_sound = "data/sound/game/PickLock/success_lock_click";

} // namespace

struct PickLock::Impl {
    // Kept past release: the key and the door handle read them until the next create.
    std::shared_ptr<PickLockSettings> settings;
    std::shared_ptr<PickLockSettings> held; // null after release
    std::shared_ptr<PickLockKey> key;
    std::shared_ptr<PickLockDoorHandle> door_handle;
};

PickLock::PickLock() : m(std::make_unique<Impl>()) {}

PickLock::~PickLock() = default;

void PickLock::create(
    const std::shared_ptr<game::lib::MiniGameSettingsBase>& settings,
    const std::shared_ptr<game::lib::MiniGamePrecomputeDataBase>& precompute_data) {
    merge_precompute_cache(settings, precompute_data);
    release();
    // The old key and handle go before the settings are replaced, since both reach the settings
    // through this game.
    m->key.reset();
    m->door_handle.reset();
    m->settings = std::dynamic_pointer_cast<PickLockSettings>(settings);
    m->held = m->settings;
    ZORVA_EXPECT_MSG(m->settings, "settings");
    if (!m->settings)
        return;
    // The key comes first, and its constructor already reports the first action to the settings
    // while door_handle() is still null.
    m->key = std::make_shared<PickLockKey>(*this);
    m->door_handle = std::make_shared<PickLockDoorHandle>(*this);
}

void PickLock::release() {
    m->held.reset();
}

// Needs settings of the right class from create; release leaves them in place, so the key and the
// handle can go on calling this.
const PickLockSettings& PickLock::settings() const {
    return *m->settings;
}

PickLockSettings* PickLock::settings_ptr() const {
    return m->settings.get();
}

math::Point2<int> PickLock::mouse_position() const {
    return m->settings ? m->settings->mouse_position() : math::Point2<int>();
}

std::shared_ptr<Lumo::Image> PickLock::load_image(const std::string& path) {
    return images_cache().load_image(path);
}

void PickLock::on_success_click() {
    play_sound(k_success_sound, false);
    if (m->door_handle)
        m->door_handle->success_click();
}

void PickLock::on_foul() {
    if (m->door_handle)
        m->door_handle->foul();
}

const PickLockKey* PickLock::key() const {
    return m->key.get();
}

const PickLockDoorHandle* PickLock::door_handle() const {
    return m->door_handle.get();
}

void PickLock::on_update(float dt) {
    ProfileScope scope("PickLock::on_update()");
    // The key moves first, so a success or foul it finds has already started the handle's motion
    // when the handle takes its step of the same dt.
    if (m->key)
        m->key->update(dt);
    if (m->door_handle)
        m->door_handle->update(dt);
}

void PickLock::on_select_press() {
    if (m->key)
        m->key->grab();
}

void PickLock::on_select_release() {
    if (m->key)
        m->key->drop();
}

bool PickLock::complete() {
    // Without settings of its type the game has nothing to play: the host moves on.
    if (!m->key)
        return true;
    // The last push raises the count and starts the handle's click together, so the busy test
    // holds the game open until that click has played out.
    return m->key->iterations_passed() >= m->settings->pick_iterations.size() &&
           !(m->door_handle && m->door_handle->is_busy());
}

void PickLock::draw(Lumo::Graphics& graphics) {
    if (!m->settings)
        return;
    const PickLockSettings& s = *m->settings;
    if (const std::shared_ptr<Lumo::Image> background = load_image(s.graphics_dir + "/background"))
        graphics.draw_image(background.get(), 0, 0);
    if (m->door_handle)
        m->door_handle->draw(graphics);
    if (m->key)
        m->key->draw(graphics);
    if (const std::shared_ptr<Lumo::Image> over = load_image(s.graphics_dir + "/background_1"))
        graphics.draw_image(over.get(), s.background_1_pos.x, s.background_1_pos.y);
    if (g_pick_lock_cheating.value())
        s.pick_lock_plane.draw_debug(graphics);
}

} // namespace zorva::pick_lock
