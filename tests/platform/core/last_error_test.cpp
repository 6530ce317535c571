/*
 * Checks the per-thread error code, the mapping from errno values to Windows codes, and the text
 * lookup for a code. The lookup returns the length without the terminator, or 0 when it has no
 * text.
 */
#include "platform/core/last_error.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(LastError, IsPerThread) {
    win::SetLastError(win::ERROR_ACCESS_DENIED);
    // Starts at nonzero so that the ERROR_SUCCESS seen below must have come from the new thread.
    // The join makes the write finish before it is read.
    win::DWORD other = 1;
    std::thread([&] { other = win::GetLastError(); }).join();
    EXPECT_EQ(other, win::ERROR_SUCCESS);
    EXPECT_EQ(win::GetLastError(), win::ERROR_ACCESS_DENIED);
}

TEST(LastError, ErrnoMapsToWindowsCodes) {
    struct Row {
        int err;
        win::DWORD code;
    } rows[] = {{ENOENT, win::ERROR_FILE_NOT_FOUND}, {ENOTDIR, win::ERROR_PATH_NOT_FOUND},
                {EACCES, win::ERROR_ACCESS_DENIED},  {EEXIST, win::ERROR_FILE_EXISTS},
                {ENOSPC, win::ERROR_DISK_FULL},      {ENOTEMPTY, win::ERROR_DIR_NOT_EMPTY},
                {12345, win::ERROR_GEN_FAILURE}};
    // The last row's 12345 is no listed errno and takes the general failure code.
    for (const Row& row : rows)
        EXPECT_EQ(win::error_from_errno(row.err), row.code) << row.err;
}

TEST(LastError, FormatMessageGivesTextWithLineEndAndCutsToBuffer) {
    char buffer[256];
    win::DWORD length =
        win::FormatMessageA(win::FORMAT_MESSAGE_FROM_SYSTEM, nullptr, win::ERROR_FILE_NOT_FOUND, 0,
                            buffer, sizeof buffer, nullptr);
    EXPECT_STREQ(buffer, "The system cannot find the file specified.\r\n");
    EXPECT_EQ(length, std::strlen(buffer));

    // Eight bytes hold seven characters and the terminator, so the text is cut to "The sys" and 7
    // is returned.
    char small[8];
    EXPECT_EQ(win::FormatMessageA(win::FORMAT_MESSAGE_FROM_SYSTEM, nullptr,
                                  win::ERROR_FILE_NOT_FOUND, 0, small, sizeof small, nullptr),
              7u);
    EXPECT_STREQ(small, "The sys");
    EXPECT_EQ(win::FormatMessageA(win::FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 77777, 0, buffer,
                                  sizeof buffer, nullptr),
              0u);
}

} // namespace
