/*
 * Runs the Windows-style file calls against real files and checks what they find, what they return
 * and which error they leave. Each test first makes a Sandbox, and relative system names are then
 * looked up in its "current" folder, while the test prepares and inspects the same files by native
 * path. The tests go from the mapping of names, through error codes and moves, to the folders
 * taken from the environment.
 */
#include "platform/core/codepage.h"
#include "platform/core/last_error.h"
#include "platform/crt/io.h"
#include "platform/fs/files.h"
#include "platform/fs/folders.h"
#include "platform/fs/path_resolver.h"
#include "platform/sys/kernel_object.h"
#include "platform/testing/Sandbox.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using win::testing::Sandbox;

// Each component that exists takes the spelling it has on disk; from the first one that doesn't
// exist, the rest stays as typed. So "Data/Missing/Deeper.txt" becomes "data/Missing/Deeper.txt":
// only the first part was found.
TEST(PathResolver, MatchesMissingComponentsIgnoringCaseAndTakesBothSeparators) {
    Sandbox box;
    box.write_file(box.path("current/data/Levels/one.txt"), "1");
    struct Row {
        const char* system;
        const char* native;
    } rows[] = {
        {"DATA\\levels/ONE.txt", "data/Levels/one.txt"},
        {"data/Levels/one.txt", "data/Levels/one.txt"},
        {".\\Data\\LEVELS\\new.txt", "./data/Levels/new.txt"},
        {"Data/Missing/Deeper.txt", "data/Missing/Deeper.txt"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(win::resolve_path(row.system), row.native) << row.system;
    // An absolute path whose native front is joined to a system-style end must resolve too.
    EXPECT_EQ(win::resolve_path(box.path("current\\DATA\\levels")),
              box.path("current/data/Levels"));
}

TEST(PathResolver, NamesAreCp1251InTheSystemAndUtf8OnDisk) {
    Sandbox box;
    std::string name = "\xCF\xF0\xE8\xE2\xE5\xF2.txt"; // "Привет.txt" in code page 1251
    // The file is created through the system name and then looked for by its UTF-8 bytes, so the
    // conversion is checked against the disk and not against its own inverse.
    win::HANDLE file = win::CreateFileA(name.c_str(), win::GENERIC_WRITE, 0, nullptr,
                                        win::CREATE_ALWAYS, win::FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, win::INVALID_HANDLE_VALUE);
    win::CloseHandle(file);
    EXPECT_TRUE(
        box.exists(box.path("current/\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.txt")));
    // The same name in capitals finds it.
    EXPECT_NE(win::GetFileAttributesA("\xCF\xD0\xC8\xC2\xC5\xD2.TXT"),
              win::INVALID_FILE_ATTRIBUTES);

    win::_finddata_t found;
    std::intptr_t search = win::_findfirst("*.txt", &found);
    ASSERT_NE(search, -1);
    // The search converts back, so the caller gets the same single-byte name it created.
    EXPECT_EQ(std::string(found.name), name);
    win::_findclose(search);
}

TEST(Files, FailuresGiveTheSystemsErrorCodes) {
    Sandbox box;
    box.write_file(box.path("current/ro.txt"), "x");
    box.write_file(box.path("current/other.txt"), "y");
    box.set_writable(box.path("current/ro.txt"), false);
    std::filesystem::create_directories(box.path("current/folder"));

    // A missing last component gives "file not found", while a missing folder on the way, as in
    // the next call, gives "path not found".
    EXPECT_EQ(win::CreateFileA("missing.txt", win::GENERIC_READ, 0, nullptr, win::OPEN_EXISTING, 0,
                               nullptr),
              win::INVALID_HANDLE_VALUE);
    EXPECT_EQ(win::GetLastError(), win::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(win::CreateFileA("nowhere\\missing.txt", win::GENERIC_READ, 0, nullptr,
                               win::OPEN_EXISTING, 0, nullptr),
              win::INVALID_HANDLE_VALUE);
    EXPECT_EQ(win::GetLastError(), win::ERROR_PATH_NOT_FOUND);
    // The folder exists, so the error is a refusal and not a missing file.
    EXPECT_EQ(
        win::CreateFileA("folder", win::GENERIC_READ, 0, nullptr, win::OPEN_EXISTING, 0, nullptr),
        win::INVALID_HANDLE_VALUE);
    EXPECT_EQ(win::GetLastError(), win::ERROR_ACCESS_DENIED);
    // OPEN_ALWAYS would open the existing file, so only its read-only state stands in the way of
    // writing.
    EXPECT_EQ(
        win::CreateFileA("ro.txt", win::GENERIC_WRITE, 0, nullptr, win::OPEN_ALWAYS, 0, nullptr),
        win::INVALID_HANDLE_VALUE);
    EXPECT_EQ(win::GetLastError(), win::ERROR_ACCESS_DENIED);

    EXPECT_TRUE(win::GetFileAttributesA("ro.txt") & win::FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(win::DeleteFileA("ro.txt"));
    EXPECT_EQ(win::GetLastError(), win::ERROR_ACCESS_DENIED);
    // A plain move never replaces a target, and the error names that rather than the target being
    // read-only.
    EXPECT_FALSE(win::MoveFileA("other.txt", "ro.txt"));
    EXPECT_EQ(win::GetLastError(), win::ERROR_ALREADY_EXISTS);
    // Differs from the existing folder only in case, which still counts as the same name.
    EXPECT_FALSE(win::CreateDirectoryA("Folder", nullptr));
    EXPECT_EQ(win::GetLastError(), win::ERROR_ALREADY_EXISTS);
    // The last argument FALSE permits overwriting, so it is the read-only target that stops the
    // copy, and its content must stay.
    EXPECT_FALSE(win::CopyFileA("other.txt", "ro.txt", win::FALSE));
    EXPECT_EQ(box.read_file(box.path("current/ro.txt")), "x");

    // An unwritable folder takes no new file, whoever runs the program.
    box.set_writable(box.path("current/folder"), false);
    // On POSIX systems root passes permission bits, so this refusal can't be left to the native
    // open alone.
    EXPECT_EQ(win::CreateFileA("folder/new.txt", win::GENERIC_WRITE, 0, nullptr, win::CREATE_ALWAYS,
                               0, nullptr),
              win::INVALID_HANDLE_VALUE);
    EXPECT_EQ(win::GetLastError(), win::ERROR_ACCESS_DENIED);
}

TEST(Files, MoveReplacingExistingFiles) {
    Sandbox box;
    box.write_file(box.path("current/old.txt"), "old");
    box.write_file(box.path("current/new.txt"), "new");
    box.write_file(box.path("current/ro.txt"), "ro");
    box.set_writable(box.path("current/ro.txt"), false);
    std::filesystem::create_directories(box.path("current/folder"));

    // Without the replace flag nothing moves, so new.txt is still there for the next attempt.
    EXPECT_FALSE(win::MoveFileExA("new.txt", "old.txt", 0));
    EXPECT_EQ(win::GetLastError(), win::ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(win::MoveFileExA("new.txt", "old.txt", win::MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(box.read_file(box.path("current/old.txt")), "new");
    EXPECT_EQ(win::GetFileAttributesA("new.txt"), win::INVALID_FILE_ATTRIBUTES);
    // The replace flag covers files only: a folder or a read-only file at the target still refuses
    // the move.
    EXPECT_FALSE(win::MoveFileExA("old.txt", "folder", win::MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(win::GetLastError(), win::ERROR_ACCESS_DENIED);
    EXPECT_FALSE(win::MoveFileExA("old.txt", "ro.txt", win::MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(box.read_file(box.path("current/ro.txt")), "ro");
    // A missing source is reported as such, although the target exists and could be replaced.
    EXPECT_FALSE(win::MoveFileExA("missing.txt", "old.txt", win::MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(win::GetLastError(), win::ERROR_FILE_NOT_FOUND);
}

TEST(Folders, SpecialFoldersFollowTheEnvironment) {
    Sandbox box;
    wchar_t path[win::MAX_PATH];
    ASSERT_TRUE(win::SHGetSpecialFolderPathW(nullptr, path, win::CSIDL_APPDATA, win::FALSE));
    EXPECT_EQ(win::wide_to_utf8(path), box.app_data_folder());
    ::unsetenv("XDG_DATA_HOME");
    // With XDG_DATA_HOME unset the path falls back to .local/share under the home folder. The last
    // argument TRUE asks for the folder to be created, which the check on disk below relies on.
    ASSERT_TRUE(win::SHGetSpecialFolderPathW(nullptr, path, win::CSIDL_APPDATA, win::TRUE));
    EXPECT_EQ(win::wide_to_utf8(path), box.home_folder() + "/.local/share");
    EXPECT_TRUE(box.exists(box.home_folder() + "/.local/share"));

    char temp[win::MAX_PATH];
    EXPECT_GT(win::GetTempPathA(sizeof temp, temp), 0u);
    // The temporary path ends with a separator, so a file name can be appended directly.
    EXPECT_EQ(std::string(temp), box.temp_folder() + "/");
    ::unsetenv("TMPDIR");
    win::GetTempPathA(sizeof temp, temp);
    EXPECT_EQ(std::string(temp), "/tmp/");
    char tiny[4];
    // When the buffer is too small the result is the size needed with the terminating null: five
    // characters of "/tmp/" and one more make 6.
    EXPECT_EQ(win::GetTempPathA(sizeof tiny, tiny), 6u);

    wchar_t module[win::MAX_PATH];
    EXPECT_GT(win::GetModuleFileNameW(nullptr, module, win::MAX_PATH), 0u);
    // A null module stands for the running program itself.
    EXPECT_EQ(win::wide_to_utf8(module), box.program_path());
}

} // namespace
