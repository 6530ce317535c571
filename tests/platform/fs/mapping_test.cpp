/*
 * Checks file mappings in their two uses: memory shared under a name with no file behind it, and a
 * read-only view of a file. In both a mapping handle is made first, views are mapped from it, and
 * views and handles are then given up separately.
 */
#include "platform/core/last_error.h"
#include "platform/fs/files.h"
#include "platform/fs/mapping.h"
#include "platform/sys/kernel_object.h"
#include "platform/testing/Sandbox.h"

#include <atomic>
#include <cstring>
#include <gtest/gtest.h>

namespace {

TEST(FileMapping, NamedBlocksAreSharedAndPointerSized) {
    win::HANDLE first =
        win::CreateFileMappingA(win::INVALID_HANDLE_VALUE, nullptr, win::PAGE_READWRITE, 0,
                                sizeof(void*), "mapping_test_block");
    ASSERT_NE(first, nullptr);
    // The last error is how a caller tells a new block from one it has joined, since both calls
    // return a valid handle.
    EXPECT_EQ(win::GetLastError(), win::ERROR_SUCCESS);
    win::HANDLE second =
        win::CreateFileMappingA(win::INVALID_HANDLE_VALUE, nullptr, win::PAGE_READWRITE, 0,
                                sizeof(void*), "mapping_test_block");
    EXPECT_EQ(win::GetLastError(), win::ERROR_ALREADY_EXISTS);
    win::HANDLE third =
        win::OpenFileMappingA(win::FILE_MAP_ALL_ACCESS, win::FALSE, "mapping_test_block");
    auto* a = static_cast<std::uintptr_t*>(
        win::MapViewOfFile(first, win::FILE_MAP_ALL_ACCESS, 0, 0, sizeof(void*)));
    auto* b = static_cast<std::uintptr_t*>(
        win::MapViewOfFile(third, win::FILE_MAP_ALL_ACCESS, 0, 0, sizeof(void*)));
    ASSERT_NE(a, nullptr);
    // A new block starts as zeros, so its first user can tell that nothing has been stored yet.
    EXPECT_EQ(*a, 0u);
    // An address is stored whole through one view and read through the other, which needs all the
    // bytes of a pointer and real sharing between the views.
    std::atomic_ref<std::uintptr_t>(*a).store(reinterpret_cast<std::uintptr_t>(&first));
    EXPECT_EQ(*b, reinterpret_cast<std::uintptr_t>(&first));
    EXPECT_TRUE(win::UnmapViewOfFile(a));
    EXPECT_TRUE(win::UnmapViewOfFile(b));
    // The first call already removed this view, so the same address is now refused.
    EXPECT_FALSE(win::UnmapViewOfFile(b));
    for (win::HANDLE handle : {first, second, third})
        EXPECT_TRUE(win::CloseHandle(handle));
    // The name lasts only as long as the block is held: with the views unmapped and all three
    // handles closed, it can't be opened.
    EXPECT_EQ(win::OpenFileMappingA(win::FILE_MAP_READ, win::FALSE, "mapping_test_block"), nullptr);
}

TEST(FileMapping, FilesMapReadOnly) {
    win::testing::Sandbox box;
    box.write_file(box.path("current/data.bin"), "mapped bytes");
    win::HANDLE file = win::CreateFileA("DATA.BIN", win::GENERIC_READ, win::FILE_SHARE_READ,
                                        nullptr, win::OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, win::INVALID_HANDLE_VALUE);
    win::HANDLE mapping =
        win::CreateFileMappingA(file, nullptr, win::PAGE_READONLY, 0, 12, nullptr);
    ASSERT_NE(mapping, nullptr);
    win::CloseHandle(file); // the mapping keeps the file
    // A size of 0 maps from the offset to the end of the mapping, here all 12 bytes.
    const void* view = win::MapViewOfFile(mapping, win::FILE_MAP_READ, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::memcmp(view, "mapped bytes", 12), 0);
    EXPECT_TRUE(win::UnmapViewOfFile(view));
    EXPECT_TRUE(win::CloseHandle(mapping));

    box.write_file(box.path("current/empty.bin"), "");
    file = win::CreateFileA("empty.bin", win::GENERIC_READ, win::FILE_SHARE_READ, nullptr,
                            win::OPEN_EXISTING, 0, nullptr);
    // Size 0 means the file's own length, which is also 0 here, and an empty mapping is refused.
    EXPECT_EQ(win::CreateFileMappingA(file, nullptr, win::PAGE_READONLY, 0, 0, nullptr), nullptr);
    win::CloseHandle(file);
}

} // namespace
