// The player's five display and sound settings, kept in the user configuration: a snapshot read
// when it is made (a missing key first created from the application configuration's default),
// applied to the framework and written back by apply. The start-up, the exit command, the end
// of the start-up loading and the options screen each make one for as long as they need it.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

namespace zorva::game {

namespace gui {
class ScreenSystem;
}

class UserSettings {
public:
    // Reads the five keys and applies the two volumes at once.
    explicit UserSettings(gui::ScreenSystem& screen_system);
    ~UserSettings();
    UserSettings(const UserSettings&) = delete;
    UserSettings& operator=(const UserSettings&) = delete;

    // The three flags are only stored; apply brings them to the framework.
    bool full_screen() const;
    void set_full_screen(bool on);
    bool acceleration_3d() const;
    void set_acceleration_3d(bool on);
    bool custom_cursors() const;
    void set_custom_cursors(bool on);
    // Volumes 0 to 100; the setters apply the new value at once (value / 100). A value outside
    // that range is kept and applied as it is.
    std::int32_t sound_volume() const;
    void set_sound_volume(std::int32_t volume);
    std::int32_t music_volume() const;
    void set_music_volume(std::int32_t volume);

    // Switches the screen mode when either flag differs from the display's, turns the image
    // cursors on or off, and writes the five keys into the user configuration, which the
    // application saves at exit.
    void apply();

private:
    struct Record;

    std::unique_ptr<Record> m_record;
};

} // namespace zorva::game
