/*
 * Drives the registry calls against the in-memory tree and against its text file. Each test starts
 * from an emptied registry and a fresh temporary folder; tests of the file store point
 * set_registry_file into that folder, write through ordinary registry calls, then set the same
 * file again to force a reload. The create and query helpers wrap the long calls, so the tests can
 * compare whole byte strings. An observer can be attached to record the calls as they happen.
 */
#include "platform/core/last_error.h"
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace win;

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable
        // string, and afterwards it holds the real folder name.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lumo_registry_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        set_registry_file("");
        clear_registry();
    }
    void TearDown() override {
        // The observer goes first: one test's lambda refers to a local vector that no longer
        // exists once the test body has ended.
        set_registry_observer(nullptr);
        set_registry_file("");
        clear_registry();
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    // Returns an open key that the caller closes. A failure is recorded without stopping the test,
    // and the key may then be null.
    static HKEY create(const char* path) {
        HKEY key = nullptr;
        DWORD disposition = 0;
        char class_name[] = "Key";
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, class_name, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &key, &disposition),
                  static_cast<LONG>(ERROR_SUCCESS));
        return key;
    }
    // Returns exactly the bytes reported by the call, zeros included, and an empty string on
    // failure. An empty value looks the same as a failure, so callers check result to tell them
    // apart. Values must fit in 64 bytes.
    static std::string query(HKEY key, const char* name, DWORD* type, LONG* result) {
        BYTE data[64] = {};
        DWORD size = sizeof data;
        *result = RegQueryValueExA(key, name, nullptr, type, data, &size);
        return std::string(reinterpret_cast<char*>(data), *result == 0 ? size : 0);
    }

    std::string m_folder; // the test's own sandbox
};

TEST_F(RegistryTest, ValuesKeepTheirBytesAndTypeUnderCaseFoldedNames) {
    HKEY key = create("SOFTWARE\\Maker\\Game");
    // Three bytes go in and three must come out: the store may not add the terminator that REG_SZ
    // data usually carries.
    const BYTE text[] = {'a', 'b', 'c'}; // no terminator
    ASSERT_EQ(RegSetValueExA(key, "Name", 0, REG_SZ, text, 3), static_cast<LONG>(ERROR_SUCCESS));
    // On a little-endian machine the bytes lie as 04 03 02 01, which is the string expected from
    // the query below.
    DWORD number = 0x01020304;
    ASSERT_EQ(RegSetValueExA(key, "Count", 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), 4), 0);
    const BYTE blob[] = {0, 255, '%', '=', '\n'};
    ASSERT_EQ(RegSetValueExA(key, "", 0, REG_BINARY, blob, 5), 0);
    RegCloseKey(key);

    HKEY opened = nullptr;
    // Both parts of the path differ in case from the created key, and the value names below do
    // too.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\MAKER\\game", 0, KEY_READ, &opened), 0);
    DWORD type = 0;
    LONG result = 0;
    EXPECT_EQ(query(opened, "NAME", &type, &result), "abc");
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(query(opened, "count", &type, &result), std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(type, REG_DWORD);
    // The explicit length is needed because the literal starts with a zero byte, which would
    // otherwise end the string at once.
    EXPECT_EQ(query(opened, nullptr, &type, &result), std::string("\0\xFF%=\n", 5));
    EXPECT_EQ(type, REG_BINARY);

    // Too small a buffer: the needed size and ERROR_MORE_DATA; no buffer: the size alone.
    BYTE small[2];
    DWORD size = 2;
    EXPECT_EQ(RegQueryValueExA(opened, "Name", nullptr, &type, small, &size),
              static_cast<LONG>(ERROR_MORE_DATA));
    EXPECT_EQ(size, 3u);
    // Cleared so that the 3 checked next can only come from the call, not from the previous query.
    size = 0;
    EXPECT_EQ(RegQueryValueExA(opened, "Name", nullptr, nullptr, nullptr, &size), 0);
    EXPECT_EQ(size, 3u);

    query(opened, "Missing", &type, &result);
    EXPECT_EQ(result, static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    // Opened for reading only.
    EXPECT_EQ(RegSetValueExA(opened, "Name", 0, REG_SZ, text, 3),
              static_cast<LONG>(ERROR_ACCESS_DENIED));
    RegCloseKey(opened);

    HKEY missing = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Other", 0, KEY_READ, &missing),
              static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    // The address of a local variable is no key handle, so the call must answer with an error
    // instead of treating it as one.
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(&missing)),
              static_cast<LONG>(ERROR_INVALID_HANDLE));
}

TEST_F(RegistryTest, DeletedValuesAreGoneAndReopeningReportsAnExistingKey) {
    HKEY key = create("SOFTWARE\\Maker");
    const BYTE one[] = {1, 0, 0, 0};
    RegSetValueExA(key, "Is3D", 0, REG_DWORD, one, 4);
    // Deleted under one spelling, the value must be missing under the other, so the second delete
    // reports it as not found.
    EXPECT_EQ(RegDeleteValueA(key, "is3d"), 0);
    EXPECT_EQ(RegDeleteValueA(key, "Is3D"), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    RegCloseKey(key);

    HKEY again = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Maker", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &again, &disposition),
              0);
    // The key outlives both its last value and its closed handle, so creating it again opens the
    // existing one.
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(again);
}

TEST_F(RegistryTest, TheFileStoreKeepsEverythingAcrossAReloadAndSavesAtomically) {
    // Neither config nor lumo exists yet, so the store has to create the folders itself.
    std::string file = m_folder + "/config/lumo/registry.txt";
    set_registry_file(file);
    HKEY key = create("SOFTWARE\\Maker\\Game [1]");
    // The key, name and data hold characters the file format uses itself, such as brackets and the
    // equals sign, plus the byte E9, which is not valid UTF-8 alone. Each must come back
    // unchanged.
    const BYTE text[] = {'x', '=', '%', 0xE9};
    RegSetValueExA(key, "Odd=Name", 0, REG_SZ, text, 4);
    DWORD number = 85;
    RegSetValueExA(key, "MusicVolume", 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), 4);
    RegCloseKey(key);
    create("SOFTWARE\\Empty");

    set_registry_file(file); // read back from the file alone
    HKEY opened = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Maker\\Game [1]", 0, KEY_READ, &opened),
              0);
    DWORD type = 0;
    LONG result = 0;
    EXPECT_EQ(query(opened, "odd=name", &type, &result), std::string("x=%\xE9"));
    // 85 is 0x55, stored with its lowest byte first.
    EXPECT_EQ(query(opened, "MusicVolume", &type, &result), std::string("\x55\0\0\0", 4));
    RegCloseKey(opened);
    HKEY empty = nullptr;
    // A key without values has no value lines to imply it, so it must be stored in its own right.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Empty", 0, KEY_READ, &empty), 0);
    RegCloseKey(empty);

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder + "/config/lumo"))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"registry.txt"}); // no temporary file left
}

TEST_F(RegistryTest, ABrokenFileLosesNoReadableValueAndIsKeptBeforeBeingRewritten) {
    std::string file = m_folder + "/registry.txt";
    {
        // The inner scope closes the stream, so the whole text is on disk before the registry
        // reads it.
        std::ofstream out(file, std::ios::binary);
        // A value line is name=type:hex, so Good has type 4 and the bytes 01 00 00 00. The others
        // are damaged in different ways: a digit that is not hex, a line without a separator, an
        // unknown root with a value under it, a header without its closing bracket, and a name
        // that is not UTF-8.
        out << "[HKEY_CURRENT_USER\\SOFTWARE\\Maker]\n"
               "Good=4:01000000\n"
               "Bad=4:0G\n"
               "no separator\n"
               "[NOT_A_ROOT\\X]\n"
               "Orphan=1:41\n"
               "[HKEY_CURRENT_USER\\SOFTWARE\\Maker\r\n"
               "\xFF\xFE=1:\n";
    }
    set_registry_file(file);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Maker", 0, KEY_ALL_ACCESS, &key), 0);
    DWORD type = 0;
    LONG result = 0;
    EXPECT_EQ(query(key, "Good", &type, &result), std::string("\x01\0\0\0", 4));
    query(key, "Bad", &type, &result);
    EXPECT_EQ(result, static_cast<LONG>(ERROR_FILE_NOT_FOUND));

    const BYTE two[] = {2, 0, 0, 0};
    // Changing a value makes the store rewrite the file, so by then the damaged text must have
    // been kept under the .broken name.
    RegSetValueExA(key, "New", 0, REG_DWORD, two, 4);
    RegCloseKey(key);
    EXPECT_TRUE(std::filesystem::exists(file + ".broken"));
    set_registry_file(file);
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Maker", 0, KEY_READ, &key), 0);
    // After the reload, the value rescued from the damaged file and the new one must both be in
    // the rewritten file.
    EXPECT_EQ(query(key, "Good", &type, &result), std::string("\x01\0\0\0", 4));
    EXPECT_EQ(query(key, "New", &type, &result), std::string("\x02\0\0\0", 4));
    RegCloseKey(key);
}

TEST_F(RegistryTest, TheObserverSeesEveryCallInOrder) {
    std::vector<std::string> calls;
    // Each call becomes one line of call, key, value name and result; calls without a value name
    // therefore show two spaces before the result.
    set_registry_observer([&](const RegistryCall& call) {
        calls.push_back(call.call + " " + call.key + " " + call.value + " " +
                        std::to_string(call.result));
    });
    HKEY key = nullptr;
    // The key does not exist yet, so this fails with 2, ERROR_FILE_NOT_FOUND, and is still
    // reported with the full path that was asked for.
    RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\A", 0, KEY_WRITE, &key);
    key = create("SOFTWARE\\A");
    const BYTE one[] = {1};
    RegSetValueExA(key, "V", 0, REG_BINARY, one, 1);
    RegCloseKey(key);
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "RegOpenKeyExA HKEY_CURRENT_USER\\SOFTWARE\\A  2",
                         "RegCreateKeyExA HKEY_CURRENT_USER\\SOFTWARE\\A  0",
                         "RegSetValueExA HKEY_CURRENT_USER\\SOFTWARE\\A V 0",
                         "RegCloseKey HKEY_CURRENT_USER\\SOFTWARE\\A  0",
                     }));
}

} // namespace
