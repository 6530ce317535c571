/*
 * Carries the player's settings between the user configuration, a private Record and the running
 * framework. The constructor fills the Record through user_setting_ and sends the volumes on at
 * once. After that the getters and setters work on the Record alone, apart from the volume
 * setters, which also reach the application. No change is stored until apply, which brings the
 * screen part to the ScreenSystem and writes the values back. Two instances alive together do not
 * see each other's changes, and the last apply wins for every key.
 */
#include "gui/app/UserSettings.h"

#include "gui/app/app_declarations.h"
#include "gui/screens/ScreenSystem.h"

#include "framework/app/LumoAppBase.h"
#include "framework/app/app_pointer.h"
#include "lumo/config/ConfigStore.h"
#include "zorva/log/LogChannel.h"

#include <ostream>
#include <stdexcept>
#include <string>

namespace zorva::game {

namespace {

// The constructor reads and apply writes under these same names. Changing one leaves the player's
// stored value behind under the old name and starts again from the default.
const char* const k_full_screen_key = "screen/@full_screen";
const char* const k_acceleration_3d_key = "screen/@acceleration_3d";
const char* const k_custom_cursors_key = "screen/@custom_cursors";
const char* const k_sound_volume_key = "sound/@volume";
const char* const k_music_volume_key = "music/@volume";

template <class T>
T user_setting_(const char* key, const lumo::ConfigValueReadOnly<T>& default_value) {
    lumo::ConfigStore& user = lumo::user_config();
    if (!user.exists(key))
        user.set(key, default_value.value());
    try {
        return user.get(key, T{});
    } catch (const std::domain_error& error) {
        // A hand-edited file must not keep the game from starting; apply writes a good text.
        log_warning.message("UserSettings: ") << key << ": " << error.what() << ", "
                                              << default_value.value() << " taken" << std::endl;
        return default_value.value();
    }
}

void apply_volume_(bool sound, std::int32_t volume) {
    // Without an application the volume is kept only in the Record.
    if (!Lumo::g_app)
        return;
    // Percent becomes a fraction: 50 gives 0.5. The divisor is a double because integer division
    // would turn 50 into 0.
    if (sound)
        Lumo::g_app->set_sfx_volume(volume / 100.0);
    else
        Lumo::g_app->set_music_volume(volume / 100.0);
}

} // namespace

// The screen system is borrowed, so it must outlive the settings: apply dereferences the pointer
// unchecked.
struct UserSettings::Record {
    UserSettings* owner;
    gui::ScreenSystem* screen_system; // through which the settings are applied
    bool full_screen = false;
    bool acceleration_3d = false;
    bool custom_cursors = false;
    std::int32_t sound_volume = 0; // 0 to 100
    std::int32_t music_volume = 0; // 0 to 100
};

UserSettings::UserSettings(gui::ScreenSystem& screen_system)
    : m_record(std::make_unique<Record>(Record{this, &screen_system})) {
    Record& r = *m_record;
    r.full_screen = user_setting_(k_full_screen_key, declared::default_full_screen);
    r.acceleration_3d = user_setting_(k_acceleration_3d_key, declared::default_acceleration_3d);
    r.custom_cursors = user_setting_(k_custom_cursors_key, declared::default_custom_cursors);
    r.sound_volume = user_setting_(k_sound_volume_key, declared::default_sound_volume);
    r.music_volume = user_setting_(k_music_volume_key, declared::default_music_volume);
    apply_volume_(true, r.sound_volume);
    apply_volume_(false, r.music_volume);
}

// Defined here, where Record is complete, because unique_ptr cannot delete the incomplete type the
// header declares.
UserSettings::~UserSettings() = default;

bool UserSettings::full_screen() const {
    return m_record->full_screen;
}

void UserSettings::set_full_screen(bool on) {
    m_record->full_screen = on;
}

bool UserSettings::acceleration_3d() const {
    return m_record->acceleration_3d;
}

void UserSettings::set_acceleration_3d(bool on) {
    m_record->acceleration_3d = on;
}

bool UserSettings::custom_cursors() const {
    return m_record->custom_cursors;
}

void UserSettings::set_custom_cursors(bool on) {
    m_record->custom_cursors = on;
}

std::int32_t UserSettings::sound_volume() const {
    return m_record->sound_volume;
}

void UserSettings::set_sound_volume(std::int32_t volume) {
    m_record->sound_volume = volume;
    apply_volume_(true, volume);
}

std::int32_t UserSettings::music_volume() const {
    return m_record->music_volume;
}

void UserSettings::set_music_volume(std::int32_t volume) {
    m_record->music_volume = volume;
    apply_volume_(false, volume);
}

void UserSettings::apply() {
    Record& r = *m_record;
    gui::ScreenSystem& screens = *r.screen_system;
    // The mode call takes "windowed" first, hence the negation. With full_screen true and a
    // windowed display, true != false holds and the mode switches; when both flags already match,
    // the display is left alone.
    if (r.full_screen != !screens.is_windowed() || r.acceleration_3d != screens.is_3d_accelerated())
        screens.set_display_mode(!r.full_screen, r.acceleration_3d);
    screens.set_custom_cursors(r.custom_cursors);
    lumo::ConfigStore& user = lumo::user_config();
    // Unchanged values are written too, which also replaces a text that could not be read in the
    // constructor.
    user.set(k_full_screen_key, r.full_screen);
    user.set(k_acceleration_3d_key, r.acceleration_3d);
    user.set(k_custom_cursors_key, r.custom_cursors);
    user.set(k_sound_volume_key, r.sound_volume);
    user.set(k_music_volume_key, r.music_volume);
}

} // namespace zorva::game
