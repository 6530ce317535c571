#include "minigames/base/MiniGameBase.h"

#include "lib/converters/cursor_names.h"
#include "lib/images/ImagesCache.h"
#include "lumo/sound/sound_functions.h"
#include "minigames/base/MiniGamePrecomputeDataBase.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::lib {

struct MiniGameBase::Impl {
    explicit Impl(MiniGameBase* owner) : m_owner(owner) {}

    MiniGameBase* m_owner;
    ImagesCache m_images_cache;     // the game's own images, animations and sounds by path
    lumo::Input* m_input = nullptr; // the held keys; set by the screen before create
    float m_elapsed_time = 0.0f;    // the seconds of all unlocked updates
    int m_lock_count = 0;           // locked while above 0
    std::string m_cursor_name;      // asked for in the current step; empty: the default
    bool m_select_pressed = false;  // the select (left) button is held
    bool m_context_pressed = false; // the context (right) button is held
};

MiniGameBase::MiniGameBase() : m(std::make_unique<Impl>(this)) {}

MiniGameBase::~MiniGameBase() = default;

std::string MiniGameBase::tutor_text_path(const std::string& type_name) const {
    return "menu/tutor/" + type_name;
}

void MiniGameBase::update(float dt) {
    if (is_locked())
        return;
    m->m_elapsed_time += dt;
    m->m_cursor_name.clear();
    on_update(dt);
}

void MiniGameBase::select_press() {
    m->m_select_pressed = true;
    on_select_press();
}

void MiniGameBase::select_release() {
    m->m_select_pressed = false;
    on_select_release();
}

void MiniGameBase::context_press() {
    m->m_context_pressed = true;
    on_context_press();
}

void MiniGameBase::context_release() {
    m->m_context_pressed = false;
    on_context_release();
}

bool MiniGameBase::is_select_pressed() const {
    return m->m_select_pressed;
}

bool MiniGameBase::is_context_pressed() const {
    return m->m_context_pressed;
}

MiniGameBase& MiniGameBase::lock() {
    ++m->m_lock_count;
    return *this;
}

void MiniGameBase::unlock() {
    --m->m_lock_count;
}

bool MiniGameBase::is_locked() const {
    return m->m_lock_count > 0;
}

float MiniGameBase::elapsed_time() const {
    return m->m_elapsed_time;
}

void MiniGameBase::set_keyboard_state(lumo::Input* input) {
    m->m_input = input;
}

lumo::Input* MiniGameBase::keyboard_state() const {
    return m->m_input;
}

const std::string& MiniGameBase::cursor_name() const {
    return m->m_cursor_name;
}

void MiniGameBase::set_cursor_name(const std::string& name) {
    m->m_cursor_name = name;
}

void MiniGameBase::set_cursor(int kind) {
    // -1 is the empty name; a kind outside the table is reported there.
    m->m_cursor_name = cursor_type_to_string(kind);
}

int MiniGameBase::play_sound(const std::string& path, bool looped) {
    const int sound_source_id = m->m_images_cache.load_sound(path, false, ImagesCache::check_none);
    // A failed load is the sound registry's invalid id (-1), not the instance's 0: the sound in
    // the registry's last slot has the id 0 and plays.
    ZORVA_EXPECT(sound_source_id != lumo::incorrect_sound_id());
    return lumo::play_sound(sound_source_id, looped);
}

void MiniGameBase::stop_sound(int instance_id) {
    lumo::stop_sound(instance_id);
}

int MiniGameBase::no_sound_id() {
    return lumo::incorrect_sound_instance_id();
}

void MiniGameBase::merge_precompute_cache(
    const std::shared_ptr<MiniGameSettingsBase>&,
    const std::shared_ptr<MiniGamePrecomputeDataBase>& precompute_data) {
    if (precompute_data)
        m->m_images_cache.merge(precompute_data->images_cache());
}

ImagesCache& MiniGameBase::images_cache() {
    return m->m_images_cache;
}

} // namespace zorva::game::lib
