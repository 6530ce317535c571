#include "platform/core/last_error.h"
#include "platform/sys/kernel_object.h"
#include "platform/sys/mutex.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

TEST(Mutex, SecondCreationOfANameIsSeenInThisProcessAndInAnother) {
    win::testing::Sandbox sandbox;
    win::HANDLE first = win::CreateMutexA(nullptr, win::TRUE, "LumoSingleInstance");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(win::GetLastError(), win::ERROR_SUCCESS);

    win::HANDLE second = win::CreateMutexA(nullptr, win::FALSE, "LumoSingleInstance");
    EXPECT_EQ(win::GetLastError(), win::ERROR_ALREADY_EXISTS);
    // Another process holding the name is seen through its lock file in the runtime folder.
    int held = open((sandbox.runtime_folder() + "/lumo-mutex-Elsewhere.lock").c_str(),
                    O_RDWR | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    win::HANDLE elsewhere = win::CreateMutexA(nullptr, win::FALSE, "Elsewhere");
    EXPECT_NE(elsewhere, nullptr);
    EXPECT_EQ(win::GetLastError(), win::ERROR_ALREADY_EXISTS);
    win::CloseHandle(elsewhere);
    close(held);

    // Ownership is recursive for the owner and released in pairs.
    EXPECT_EQ(win::WaitForSingleObject(first, 0), win::WAIT_OBJECT_0);
    EXPECT_TRUE(win::ReleaseMutex(first));
    EXPECT_TRUE(win::ReleaseMutex(first));
    EXPECT_FALSE(win::ReleaseMutex(first));
    win::CloseHandle(second);
    win::CloseHandle(first);
    // Every handle closed: the name is free again.
    win::HANDLE again = win::CreateMutexA(nullptr, win::FALSE, "LumoSingleInstance");
    EXPECT_EQ(win::GetLastError(), win::ERROR_SUCCESS);
    win::CloseHandle(again);
}

// Without a runtime folder the lock files go to the user's data folder, so a lock that another
// copy holds in the shared temp folder blocks nobody; only when that folder cannot be made do they
// go to temp, with the user's id in the name.
TEST(Mutex, WithoutARuntimeFolderTheLockFileLiesInTheUsersDataFolder) {
    win::testing::Sandbox sandbox;
    unsetenv("XDG_RUNTIME_DIR");
    const std::string shared = sandbox.temp_folder() + "/lumo-mutex-Shared.lock";
    int held = open(shared.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    win::HANDLE mine = win::CreateMutexA(nullptr, win::FALSE, "Shared");
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(win::GetLastError(), win::ERROR_SUCCESS);
    EXPECT_TRUE(sandbox.exists(sandbox.app_data_folder() + "/lumo/locks/lumo-mutex-Shared.lock"));
    win::CloseHandle(mine);
    close(held);

    // A data folder that is a file: the temp folder, with the user's id.
    const std::string blocked = sandbox.temp_folder() + "/not_a_folder";
    close(open(blocked.c_str(), O_RDWR | O_CREAT, 0600));
    setenv("XDG_DATA_HOME", blocked.c_str(), 1);
    win::HANDLE fallback = win::CreateMutexA(nullptr, win::FALSE, "Other");
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(win::GetLastError(), win::ERROR_SUCCESS);
    EXPECT_TRUE(sandbox.exists(sandbox.temp_folder() + "/lumo-mutex-" + std::to_string(getuid()) +
                               "-Other.lock"));
    win::CloseHandle(fallback);
}

} // namespace
