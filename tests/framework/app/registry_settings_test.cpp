/*
 * Checks how an app reads, writes and erases its settings in the registry, by comparing the app's
 * members with the raw values under HKEY_CURRENT_USER. The helpers store and fetch those raw
 * values without going through the app, so a mistake shared by its reading and writing still
 * shows. A test seeds values first, then creates a TestApp, sets its key and calls
 * read_registry_settings, since the key has to be known before the read. Where the order of calls
 * matters, watch logs the registry traffic into m_calls, and queried and written filter that log.
 */
#include "framework/app/app_fixture.h"

#include <cstring>

namespace {

using lumo_test::AppTest;
using lumo_test::TestApp;

class RegistrySettingsTest : public AppTest {
protected:
    // A value straight from the registry: its type and bytes, or type REG_NONE when missing.
    static std::pair<win::DWORD, std::string> stored(const std::string& key_path,
                                                     const char* name) {
        win::HKEY key = nullptr;
        if (win::RegOpenKeyExA(win::HKEY_CURRENT_USER, key_path.c_str(), 0, win::KEY_READ, &key) !=
            0)
            return {win::REG_NONE, ""};
        // size goes in as the buffer's capacity and comes back as the number of bytes held, which
        // is why the string below is built from size and keeps embedded zero bytes.
        win::BYTE data[256];
        win::DWORD size = sizeof data;
        win::DWORD type = win::REG_NONE;
        win::LONG result = win::RegQueryValueExA(key, name, nullptr, &type, data, &size);
        // Closed before the result is looked at, so the failing path releases the key too.
        win::RegCloseKey(key);
        if (result != 0)
            return {win::REG_NONE, ""};
        return {type, std::string(reinterpret_cast<char*>(data), size)};
    }
    static int stored_int(const std::string& key_path, const char* name) {
        auto [type, bytes] = stored(key_path, name);
        // -999 marks a value that is missing, not a REG_DWORD or not 4 bytes long. No test stores
        // or expects it, so such a value fails a comparison instead of passing as 0.
        int value = -999;
        if (type == win::REG_DWORD && bytes.size() == 4)
            std::memcpy(&value, bytes.data(), 4);
        return value;
    }
    static void store(const std::string& key_path, const char* name, win::DWORD type,
                      const std::string& bytes) {
        // The key is created when absent, so a test can seed values before any app has run.
        // Results go unchecked: a failed store shows up in the expectations that follow.
        win::HKEY key = nullptr;
        win::RegCreateKeyExA(win::HKEY_CURRENT_USER, key_path.c_str(), 0, nullptr, 0,
                             win::KEY_ALL_ACCESS, nullptr, &key, nullptr);
        win::RegSetValueExA(key, name, 0, type, reinterpret_cast<const win::BYTE*>(bytes.data()),
                            static_cast<win::DWORD>(bytes.size()));
        win::RegCloseKey(key);
    }
    static void store_int(const std::string& key_path, const char* name, int value) {
        store(key_path, name, win::REG_DWORD, std::string(reinterpret_cast<char*>(&value), 4));
    }

    // Every registry call, as "call value".
    void watch() {
        // A line is the call, the key and, if there is one, the value name, parted by spaces.
        // only_ depends on this layout. The callback holds this, so it must not run after the
        // fixture is gone.
        win::set_registry_observer([this](const win::RegistryCall& call) {
            m_calls.push_back(call.call + " " + call.key + (call.value.empty() ? "" : " ") +
                              call.value);
        });
    }
    std::vector<std::string> queried() const { return only_("RegQueryValueExA "); }
    std::vector<std::string> written() const { return only_("RegSetValueExA "); }

    std::vector<std::string> m_calls;

private:
    // Keeps the lines that begin with call and returns their last word: "RegSetValueExA K Muted"
    // gives "Muted". The space ending the prefix stops it matching a longer call name. A value
    // name with a space in it would be cut short.
    std::vector<std::string> only_(const std::string& call) const {
        std::vector<std::string> out;
        for (const std::string& line : m_calls)
            if (line.rfind(call, 0) == 0)
                out.push_back(line.substr(line.rfind(' ') + 1));
        return out;
    }
};

// The full path as the raw helpers need it. The app is given just "Maker\\Game" and adds the
// SOFTWARE part itself.
const char* const k_key = "SOFTWARE\\Maker\\Game";

TEST_F(RegistrySettingsTest, AnEmptyKeyTouchesNothingButMarksTheSettingsRead) {
    watch();
    TestApp app;
    app.read_registry_settings();
    EXPECT_TRUE(app.m_registry_read);
    EXPECT_FALSE(app.reg_write_integer("X", 1));
    // Preset to 7 so that the check below proves a failed read leaves the caller's variable alone.
    int value = 7;
    EXPECT_FALSE(app.reg_read_integer("X", &value));
    EXPECT_EQ(value, 7);
    app.write_registry_settings();
    EXPECT_TRUE(m_calls.empty());
    EXPECT_DOUBLE_EQ(app.m_music_volume, 0.85);
    EXPECT_EQ(app.m_preferred_x, -1);
}

TEST_F(RegistrySettingsTest, ReadsAndWritesGoInTheirOrderAndRoundTripTheMembers) {
    // Seeded before watch, because the observer would log these writes as well and written() would
    // then list them. The numbers differ from the members' defaults where those are tested, such
    // as 0.85 and -1.
    store_int(k_key, "MusicVolume", 40);
    store_int(k_key, "SfxVolume", 29);
    store_int(k_key, "Muted", 2);
    store_int(k_key, "PreferredX", 100);
    store_int(k_key, "PreferredY", 200);
    store_int(k_key, "CustomCursors", 5);
    store_int(k_key, "WaitForVSync", 1);
    store_int(k_key, "InProgress", 1);
    watch();
    TestApp app;
    // The trailing backslash is deliberate: the app must still reach the same key as k_key.
    app.m_registry_key = "Maker\\Game\\";
    app.read_registry_settings();
    EXPECT_EQ(queried(), (std::vector<std::string>{"MusicVolume", "SfxVolume", "Muted",
                                                   "PreferredX", "PreferredY", "CustomCursors",
                                                   "WaitForVSync", "InProgress"}));
    // Reading also writes once: it sets InProgress to 1 for the run now starting, after having
    // read what the last run left there.
    EXPECT_EQ(written(), std::vector<std::string>{"InProgress"});
    EXPECT_DOUBLE_EQ(app.m_music_volume, 0.40);
    EXPECT_DOUBLE_EQ(app.m_sfx_volume, 0.29);
    EXPECT_EQ(app.m_mute_count, 2);
    EXPECT_EQ(app.m_preferred_x, 100);
    EXPECT_EQ(app.m_preferred_y, 200);
    EXPECT_TRUE(app.m_custom_cursors);
    EXPECT_TRUE(app.m_wait_for_vsync);
    EXPECT_FALSE(app.m_last_shutdown_clean); // the last run left "InProgress" at 1
    EXPECT_EQ(stored_int(k_key, "InProgress"), 1);

    // Drops the log of the read, so written() below covers just the write. Its order differs from
    // the read's: InProgress comes before WaitForVSync here.
    m_calls.clear();
    app.m_auto_mute_count = 2; // only automatic muting: not stored as muted
    app.write_registry_settings();
    EXPECT_EQ(written(), (std::vector<std::string>{"MusicVolume", "SfxVolume", "Muted",
                                                   "PreferredX", "PreferredY", "CustomCursors",
                                                   "InProgress", "WaitForVSync"}));
    EXPECT_EQ(stored_int(k_key, "MusicVolume"), 40);
    EXPECT_EQ(stored_int(k_key, "SfxVolume"), 29); // not 28 from 0.29 × 100
    // All 2 mutes are automatic, so 0 is stored. With m_mute_count at 3 below, one mute is left
    // over and 1 is stored: a flag, not the count.
    EXPECT_EQ(stored_int(k_key, "Muted"), 0);
    EXPECT_EQ(stored_int(k_key, "InProgress"), 0);
    app.m_mute_count = 3;
    app.write_registry_settings();
    EXPECT_EQ(stored_int(k_key, "Muted"), 1);

    // A clean end is seen by the next run.
    TestApp next;
    // No trailing backslash this time, yet it finds the InProgress of 0 that app wrote under the
    // other spelling.
    next.m_registry_key = "Maker\\Game";
    next.read_registry_settings();
    EXPECT_TRUE(next.m_last_shutdown_clean);
}

TEST_F(RegistrySettingsTest, SettingsLiveOnInTheFileStoreFromOneRunToTheNext) {
    win::set_registry_file(path("registry.txt"));
    {
        TestApp app;
        app.m_registry_key = "Maker\\Game";
        app.read_registry_settings();
        app.m_preferred_x = 321;
        app.m_sfx_volume = 0.5;
    } // written back at shutdown
    // The inner scope has ended the first app, so its values are written by now. Emptying the
    // registry and naming the file again means that 321 and 0.5 can come from nowhere but the
    // file.
    win::clear_registry();
    win::set_registry_file(path("registry.txt"));
    TestApp next;
    next.m_registry_key = "Maker\\Game";
    next.read_registry_settings();
    EXPECT_EQ(next.m_preferred_x, 321);
    EXPECT_DOUBLE_EQ(next.m_sfx_volume, 0.5);
    EXPECT_TRUE(next.m_last_shutdown_clean);
    win::set_registry_file("");
}

TEST_F(RegistrySettingsTest, VolumesAreStoredAsTruncatedHundredthsAndSurviveEveryRun) {
    TestApp app;
    app.m_registry_key = "Maker\\Game";
    app.m_music_volume = 0.857;
    app.write_registry_settings();
    EXPECT_EQ(stored_int(k_key, "MusicVolume"), 85);
    // The fraction is lost once: 0.857 is stored as 85 and read back as 0.85, which must then stay
    // put.
    app.read_registry_settings();
    EXPECT_DOUBLE_EQ(app.m_music_volume, 0.85);
    // Goes through all whole percentages, since some hundredths are not exact in binary. 0.29 ×
    // 100 comes out just under 29, and plain truncation would lower the volume by one on each run.
    for (int stored_value = 0; stored_value <= 100; ++stored_value) {
        store_int(k_key, "SfxVolume", stored_value);
        app.read_registry_settings();
        app.write_registry_settings();
        ASSERT_EQ(stored_int(k_key, "SfxVolume"), stored_value);
    }
}

TEST_F(RegistrySettingsTest, AValueOfAnotherTypeOrSizeLeavesTheMember) {
    // Neither text nor a short binary value is converted, and a REG_DWORD of 5 bytes is not cut to
    // 4. The explicit lengths are needed because the literals contain zero bytes, which would
    // otherwise end the string.
    store(k_key, "PreferredX", win::REG_SZ, "120");
    store(k_key, "PreferredY", win::REG_BINARY, std::string("\x05\x00", 2));
    store(k_key, "MusicVolume", win::REG_DWORD, std::string("\x10\0\0\0\0", 5));
    TestApp app;
    app.m_registry_key = "Maker\\Game";
    app.read_registry_settings();
    EXPECT_EQ(app.m_preferred_x, -1);
    EXPECT_EQ(app.m_preferred_y, -1);
    EXPECT_DOUBLE_EQ(app.m_music_volume, 0.85);
}

TEST_F(RegistrySettingsTest, TheRegistryKeyTextMovesEverySetting) {
    store_int("SOFTWARE\\Moved", "PreferredX", 33);
    TestApp app;
    app.m_registry_key = "Maker\\Game";
    // This text takes precedence over m_registry_key and must be applied before the first registry
    // access: InProgress lands under the new key and nothing under the old one.
    app.set_string("RegistryKey", L"Moved");
    app.read_registry_settings();
    EXPECT_EQ(app.m_registry_key, "Moved");
    EXPECT_EQ(app.m_preferred_x, 33);
    EXPECT_EQ(stored_int("SOFTWARE\\Moved", "InProgress"), 1);
    EXPECT_EQ(stored(k_key, "InProgress").first, win::REG_NONE);
}

TEST_F(RegistrySettingsTest, ScreensaverModeReadsInProgressWithoutSettingIt) {
    store_int(k_key, "InProgress", 0);
    TestApp app;
    app.m_registry_key = "Maker\\Game";
    app.m_screensaver_mode = true;
    app.read_registry_settings();
    EXPECT_TRUE(app.m_last_shutdown_clean);
    // An ordinary read would have left 1 here. A screensaver run leaves the marker as it was.
    EXPECT_EQ(stored_int(k_key, "InProgress"), 0);
}

TEST_F(RegistrySettingsTest, SubkeysStringsAndErasing) {
    TestApp app;
    app.m_registry_key = "Maker\\Game";
    ASSERT_TRUE(app.reg_write_string("Test3D\\RuntimeError", "device lost"));
    // The name is split at the backslash: Test3D becomes a subkey of the app's key and
    // RuntimeError the value in it.
    auto [type, bytes] = stored(std::string(k_key) + "\\Test3D", "RuntimeError");
    EXPECT_EQ(type, win::REG_SZ);
    EXPECT_EQ(bytes, "device lost"); // no terminator written, none read back

    win::DWORD read_type = 0;
    win::BYTE data[32];
    // In: room for 32 bytes. Out: 11, the length of "device lost".
    win::DWORD size = sizeof data;
    ASSERT_TRUE(app.reg_read_value("Test3D\\RuntimeError", &read_type, data, &size));
    EXPECT_EQ(read_type, win::REG_SZ);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "device lost");

    ASSERT_TRUE(app.reg_write_boolean("Is3D", true));
    bool is_3d = false;
    EXPECT_TRUE(app.reg_read_boolean("Is3D", &is_3d));
    EXPECT_TRUE(is_3d);
    app.reg_erase_value(L"Is3D");
    // After the erase, the return value is what reports the missing value. is_3d is not checked,
    // as it still holds true from the read before.
    EXPECT_FALSE(app.reg_read_boolean("Is3D", &is_3d));
}

} // namespace
