// "version.dll" over its version source, reached as the application reaches it: by name.
#include "platform/core/last_error.h"
#include "platform/core/module.h"
#include "platform/core/version_info.h"
#include "platform/sys/memory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The typed entry points that the helpers call, taken from the loaded module by name, so each test
// goes through the library lookup and never calls a version function directly.
struct VersionLibrary {
    win::GetFileVersionInfoSizeA_t size_of;
    win::GetFileVersionInfoA_t read;
    win::VerQueryValueA_t query;
};

VersionLibrary bind_() {
    win::HMODULE module = win::LoadLibraryA("VERSION.DLL");
    EXPECT_NE(module, nullptr);
    return {
        win::module_function<win::GetFileVersionInfoSizeA_t>(
            win::GetProcAddress(module, "GetFileVersionInfoSizeA")),
        win::module_function<win::GetFileVersionInfoA_t>(
            win::GetProcAddress(module, "GetFileVersionInfoA")),
        win::module_function<win::VerQueryValueA_t>(win::GetProcAddress(module, "VerQueryValueA")),
    };
}

// The block of the file, read as a caller reads it; empty without version information.
std::vector<char> block_of_(const VersionLibrary& library, const std::string& file) {
    // A start value other than 0 makes the check below prove that the size call wrote the handle,
    // even when it answers that the file has no version information.
    win::DWORD handle = 7;
    win::DWORD size = library.size_of(file.c_str(), &handle);
    EXPECT_EQ(handle, 0u);
    if (size == 0)
        return {};
    // The size just answered is the exact room the read needs; one byte less is refused, as the
    // second test shows.
    std::vector<char> block(size);
    EXPECT_TRUE(library.read(file.c_str(), handle, size, block.data()));
    return block;
}

// Answers "(none)" for a path the block lacks, which keeps a missing value apart from one that is
// present but empty. The text is copied into a string, so the result does not depend on the block
// staying alive.
std::string query_(const VersionLibrary& library, const std::vector<char>& block,
                   const char* path) {
    void* text = nullptr;
    win::UINT length = 0;
    if (!library.query(block.data(), path, &text, &length))
        return "(none)";
    // The length counts the closing zero: "2.5" gives 4 and an empty value gives 1.
    EXPECT_EQ(length, std::string(static_cast<const char*>(text)).size() + 1);
    return static_cast<const char*>(text);
}

class VersionInfo : public ::testing::Test {
protected:
    // The installed source outlives the test that set it, so it is put back to an empty one here.
    // This runs even when an ASSERT ends a test early.
    void TearDown() override { win::set_version_source({}); }
};

TEST_F(VersionInfo, TheProgramReportsTheBuildsProductVersionAndOtherFilesNothing) {
    VersionLibrary library = bind_();
    char program[1024] = {};
    win::DWORD length = win::GetModuleFileNameA(nullptr, program, sizeof program);
    ASSERT_GT(length, 0u);
    std::vector<char> block = block_of_(library, program);
    // Stops here when empty, because the queries below need real bytes to look at.
    ASSERT_FALSE(block.empty());
    EXPECT_EQ(query_(library, block, "\\StringFileInfo\\040904B0\\ProductVersion"),
              win::program_product_version());
    EXPECT_EQ(query_(library, block, "\\StringFileInfo\\040904E4\\ProductVersion"), "(none)");

    EXPECT_EQ(library.size_of("C:\\other.exe", nullptr), 0u);
    // Read straight after the failing call, before another call can change the last error.
    EXPECT_EQ(win::GetLastError(), win::ERROR_RESOURCE_TYPE_NOT_FOUND);
    char buffer[64];
    // The refusal comes from the file, which has no version information.
    EXPECT_FALSE(library.read("C:\\other.exe", 0, sizeof buffer, buffer));
}

TEST_F(VersionInfo, AnInstalledSourceAnswersAndShortBuffersAndForeignBlocksFail) {
    // Knows one file: nullopt means no version information at all, while the empty Comments entry
    // is a value that must be found.
    win::set_version_source([](const std::string& path) -> std::optional<win::VersionValues> {
        if (path != "a.dll")
            return std::nullopt;
        return win::VersionValues{{"\\StringFileInfo\\040904E4\\ProductVersion", "2.5"},
                                  {"\\StringFileInfo\\040904E4\\Comments", ""}};
    });
    VersionLibrary library = bind_();
    std::vector<char> block = block_of_(library, "a.dll");
    ASSERT_FALSE(block.empty());
    EXPECT_EQ(query_(library, block, "\\StringFileInfo\\040904E4\\ProductVersion"), "2.5");
    // The same path in lower case: the lookup ignores case.
    EXPECT_EQ(query_(library, block, "\\stringfileinfo\\040904e4\\productversion"), "2.5");
    EXPECT_EQ(query_(library, block, "\\StringFileInfo\\040904E4\\Comments"), "");
    EXPECT_EQ(query_(library, block, "\\StringFileInfo\\040904B0\\ProductVersion"), "(none)");

    std::vector<char> small(block.size() - 1);
    EXPECT_FALSE(library.read("a.dll", 0, static_cast<win::DWORD>(small.size()), small.data()));
    EXPECT_EQ(win::GetLastError(), win::ERROR_INSUFFICIENT_BUFFER);

    // A block cut short where its size says more, and bytes that are no block at all.
    std::vector<char> foreign(block.size(), 'x');
    void* text = nullptr;
    win::UINT length = 0;
    EXPECT_FALSE(library.query(foreign.data(), "\\StringFileInfo\\040904E4\\ProductVersion", &text,
                               &length));
    std::vector<char> unterminated = block;
    // The first 8 bytes stay as the read wrote them and no zero is left after them, so the query
    // must fail at the block's end instead of searching past it for a terminator.
    for (std::size_t i = 8; i < unterminated.size(); ++i)
        unterminated[i] = 'y';
    EXPECT_FALSE(library.query(unterminated.data(), "\\StringFileInfo\\040904E4\\ProductVersion",
                               &text, &length));
}

} // namespace
