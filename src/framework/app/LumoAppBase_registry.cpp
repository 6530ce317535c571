// The registry settings of the application object, and the registry operations that every
// other part uses. Each read and write takes part in a demo being recorded or played.
#include "framework/app/LumoAppBase.h"

#include "framework/services/text/strings.h"
#include "platform/core/last_error.h"

#include <cstring>

namespace Lumo {

namespace {

// Volumes are kept as hundredths; the small margin keeps a stored 29 from becoming 28 on its
// way through 0.29 and back.
int volume_to_registry_(double volume) {
    // The cast cuts toward zero, so the margin takes the sign of the volume and points away from
    // zero. 0.29 * 100 gives 28.999..., which the margin lifts past 29 before the cut. This is no
    // rounding to the nearest hundredth: 0.295 is still stored as 29.
    return static_cast<int>(volume * 100 + (volume >= 0 ? 1e-6 : -1e-6));
}

} // namespace

// Splits a setting name at its last backslash: the part before it extends the key path, the part
// after it names the value. With the key "Game", the name "Scores\Best" gives the path
// "SOFTWARE\Game\Scores" and the value "Best", while "Muted" stays directly under "SOFTWARE\Game".
// Without a registry key the result is false and both outputs stay untouched.
bool LumoAppBase::registry_location_(const std::string& name, std::string* key_path,
                                     std::string* value_name) const {
    if (m_registry_key.empty())
        return false;
    *key_path = "SOFTWARE\\" + m_registry_key;
    // One trailing separator is dropped, so that a key setting that ends in a slash does not lead
    // to a doubled separator when a subkey is appended.
    if (!key_path->empty() && (key_path->back() == '\\' || key_path->back() == '/'))
        key_path->pop_back();
    std::size_t split = name.rfind('\\');
    if (split == std::string::npos) {
        *value_name = name;
    } else {
        *key_path += "\\" + name.substr(0, split);
        *value_name = name.substr(split + 1);
    }
    return true;
}

// Playback reads the result bit straight after the header, so nothing may come between the two. A
// successful read appends its type, size and bytes after this bit.
void LumoAppBase::record_demo_result_(DemoCommand kind, bool result) {
    begin_demo_record();
    write_demo_kind(m_demo_buffer, kind);
    m_demo_buffer.write_bits(result ? 1 : 0, 1);
}

// While a demo plays, the registry is not touched and the recorded result is returned; otherwise
// the value is written under the current user and the outcome recorded.
bool LumoAppBase::reg_write_value(const std::string& name, win::DWORD type, const win::BYTE* data,
                                  win::DWORD size) {
    std::string key_path, value_name;
    // This test comes before the demo branch, so a call without a registry key neither writes nor
    // consumes a record, and recording and playback stay in step.
    if (!registry_location_(name, &key_path, &value_name))
        return false;
    if (m_playing_demo) {
        // process_deferred_messages sets this flag for a real close, also during playback. Later
        // writes may have no matching record, so the stream is left alone and the write counts as
        // done.
        if (m_closed_by_window)
            return true;
        read_demo_header();
        // The header of this record is used up; the next reader has to start with the header of
        // the following one.
        m_demo_need_header = true;
        return m_demo_buffer.read_bits(1, false) != 0;
    }
    win::HKEY key = nullptr;
    // The key is created only when it cannot be opened, as on a first run. Creation also makes the
    // missing keys along the path.
    if (win::RegOpenKeyExA(win::HKEY_CURRENT_USER, key_path.c_str(), 0, win::KEY_WRITE, &key) !=
        win::ERROR_SUCCESS) {
        char class_name[] = "Key";
        win::DWORD disposition = 0;
        if (win::RegCreateKeyExA(win::HKEY_CURRENT_USER, key_path.c_str(), 0, class_name,
                                 win::REG_OPTION_NON_VOLATILE, win::KEY_ALL_ACCESS, nullptr, &key,
                                 &disposition) != win::ERROR_SUCCESS) {
            // Failures are recorded too, because playback expects one result for each call that
            // got this far.
            if (m_recording_demo)
                record_demo_result_(DemoCommand::registry_write, false);
            return false;
        }
    }
    // A value the registry refused is reported as the failure it is.
    bool written =
        win::RegSetValueExA(key, value_name.c_str(), 0, type, data, size) == win::ERROR_SUCCESS;
    win::RegCloseKey(key);
    if (m_recording_demo)
        record_demo_result_(DemoCommand::registry_write, written);
    return written;
}

bool LumoAppBase::reg_write_string(const std::string& name, const std::string& text) {
    return reg_write_value(name, win::REG_SZ, reinterpret_cast<const win::BYTE*>(text.data()),
                           static_cast<win::DWORD>(text.size()));
}

bool LumoAppBase::reg_write_integer(const std::string& name, int value) {
    win::BYTE bytes[4];
    // The bit pattern is stored as it is, so negative numbers survive: reg_read_integer copies the
    // same four bytes back.
    std::memcpy(bytes, &value, 4);
    return reg_write_value(name, win::REG_DWORD, bytes, 4);
}

bool LumoAppBase::reg_write_boolean(const std::string& name, bool value) {
    return reg_write_integer(name, value ? 1 : 0);
}

bool LumoAppBase::reg_read_value(const std::string& name, win::DWORD* type, win::BYTE* data,
                                 win::DWORD* size) {
    return reg_read_value_root(name, type, data, size, win::HKEY_CURRENT_USER);
}

// On entry size holds the room in data, on success the number of bytes delivered. After a false
// result none of the outputs can be relied on, since the registry query may already have changed
// them. Playback ignores the root and returns what was recorded.
bool LumoAppBase::reg_read_value_root(const std::string& name, win::DWORD* type, win::BYTE* data,
                                      win::DWORD* size, win::HKEY root) {
    std::string key_path, value_name;
    if (!registry_location_(name, &key_path, &value_name))
        return false;
    if (m_playing_demo) {
        // Here a read fails where a write succeeds: there is no data to hand out, and callers such
        // as read_registry_settings then keep the value they had.
        if (m_closed_by_window)
            return false;
        read_demo_header();
        m_demo_need_header = true;
        if (m_demo_buffer.read_bits(1, false) == 0)
            return false;
        win::DWORD recorded_type = m_demo_buffer.read_long();
        win::DWORD recorded_size = m_demo_buffer.read_long();
        if (recorded_size <= *size) {
            win::DWORD at = 0;
            if (!read_demo_bytes(m_demo_buffer, recorded_size,
                                 [&](std::uint8_t byte) { data[at++] = byte; }))
                return false;
            *type = recorded_type;
            *size = recorded_size;
            return true;
        }
        // Too large for the caller: skip it, so the stream stays in step with the next record.
        read_demo_bytes(m_demo_buffer, recorded_size, [](std::uint8_t) {});
        return false;
    }
    win::HKEY key = nullptr;
    bool opened =
        win::RegOpenKeyExA(root, key_path.c_str(), 0, win::KEY_READ, &key) == win::ERROR_SUCCESS;
    if (opened && win::RegQueryValueExA(key, value_name.c_str(), nullptr, type, data, size) ==
                      win::ERROR_SUCCESS) {
        if (m_recording_demo) {
            record_demo_result_(DemoCommand::registry_read, true);
            m_demo_buffer.write_long(*type);
            m_demo_buffer.write_long(*size);
            m_demo_buffer.write_bytes(data, static_cast<int>(*size));
        }
        win::RegCloseKey(key);
        return true;
    }
    // The key can be open although the value was missing or too large, so it still has to be
    // closed here.
    if (opened)
        win::RegCloseKey(key);
    if (m_recording_demo)
        record_demo_result_(DemoCommand::registry_read, false);
    return false;
}

// Accepts only a four-byte REG_DWORD and leaves the target alone on failure.
// read_registry_settings relies on this when it passes members such as m_preferred_x directly.
bool LumoAppBase::reg_read_integer(const std::string& name, int* value) {
    win::DWORD type = 0;
    win::BYTE bytes[4] = {};
    win::DWORD size = 4;
    if (!reg_read_value(name, &type, bytes, &size) || type != win::REG_DWORD || size != 4)
        return false;
    std::memcpy(value, bytes, 4);
    return true;
}

bool LumoAppBase::reg_read_boolean(const std::string& name, bool* value) {
    int number = 0;
    if (!reg_read_integer(name, &number))
        return false;
    *value = number != 0;
    return true;
}

void LumoAppBase::reg_erase_value(const std::wstring& name) {
    std::string key_path, value_name;
    if (!registry_location_(wstring_to_string(name), &key_path, &value_name))
        return;
    win::HKEY key = nullptr;
    if (win::RegOpenKeyExA(win::HKEY_CURRENT_USER, key_path.c_str(), 0, win::KEY_WRITE, &key) ==
        win::ERROR_SUCCESS) {
        win::RegDeleteValueA(key, value_name.c_str());
        win::RegCloseKey(key);
    }
}

// Settings missing from the registry leave their members unchanged. Each call takes one demo
// record, so the order of the reads here, and of the writes in write_registry_settings, is part of
// what a recording expects.
void LumoAppBase::read_registry_settings() {
    m_registry_read = true;
    // The current key serves as the default, so the string resource replaces it only where it is
    // defined.
    m_registry_key =
        wstring_to_string(get_string("RegistryKey", string_to_wstring(m_registry_key)));
    if (m_registry_key.empty())
        return;
    int value = 0;
    if (reg_read_integer("MusicVolume", &value))
        m_music_volume = value / 100.0;
    if (reg_read_integer("SfxVolume", &value))
        m_sfx_volume = value / 100.0;
    if (reg_read_integer("Muted", &value))
        m_mute_count = value;
    reg_read_integer("PreferredX", &m_preferred_x);
    reg_read_integer("PreferredY", &m_preferred_y);
    if (reg_read_integer("CustomCursors", &value))
        set_custom_cursors(value != 0);
    reg_read_boolean("WaitForVSync", &m_wait_for_vsync);
    // The mark is 1 during a run and goes back to 0 in write_registry_settings. Finding 1 here
    // means the previous run never got that far.
    if (reg_read_integer("InProgress", &value))
        m_last_shutdown_clean = value == 0;
    // Has to follow the read above, or the run would find its own mark and take the previous one
    // for unclean.
    if (!m_screensaver_mode)
        reg_write_integer("InProgress", 1);
}

void LumoAppBase::write_registry_settings() {
    reg_write_integer("MusicVolume", volume_to_registry_(m_music_volume));
    reg_write_integer("SfxVolume", volume_to_registry_(m_sfx_volume));
    // Automatic mutes are taken off first: one mute that is also automatic stores 0, two mutes of
    // which one is automatic store 1.
    reg_write_integer("Muted", m_mute_count - m_auto_mute_count > 0 ? 1 : 0);
    reg_write_integer("PreferredX", m_preferred_x);
    reg_write_integer("PreferredY", m_preferred_y);
    reg_write_integer("CustomCursors", m_custom_cursors ? 1 : 0);
    reg_write_integer("InProgress", 0);
    reg_write_boolean("WaitForVSync", m_wait_for_vsync);
}

} // namespace Lumo
