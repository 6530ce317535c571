/*
 * Checks a registry of in-process modules that stands behind LoadLibraryA, GetProcAddress and
 * FreeLibrary. Each test works on a fake module with two functions, whose return values 42 and 7
 * tell which one a lookup found. Removals hide a module or symbol until the registry is restored.
 */
#include "platform/core/last_error.h"
#include "platform/core/module.h"

#include <gtest/gtest.h>

namespace {

std::intptr_t answer_() {
    return 42;
}
std::intptr_t other_() {
    return 7;
}

// Registers the fake module before each test and undoes removals after it, so that a removal in
// one test does not leak into the next.
class ModuleRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        win::register_module("Fake.dll", {{"Answer", &answer_}, {"Other", &other_}});
    }
    void TearDown() override { win::restore_modules(); }
};

TEST_F(ModuleRegistry, NamesMatchWithoutCaseDllSuffixOrLeadingDot) {
    for (const char* name : {"Fake.dll", "fake.dll", "FAKE.DLL", "fake", ".\\fake.dll", "./Fake"}) {
        win::HMODULE module = win::LoadLibraryA(name);
        ASSERT_NE(module, nullptr) << name;
        win::FARPROC symbol = win::GetProcAddress(module, "Answer");
        ASSERT_NE(symbol, nullptr) << name;
        EXPECT_EQ(symbol(), 42);
        EXPECT_TRUE(win::FreeLibrary(module));
    }
    // Only the whole suffix is dropped; "fake.dl" stays as it is and matches nothing.
    EXPECT_EQ(win::LoadLibraryA("fake.dl"), nullptr);
}

TEST_F(ModuleRegistry, MissingModuleAndSymbolFailWithTheirErrors) {
    EXPECT_EQ(win::LoadLibraryA("nothing.dll"), nullptr);
    EXPECT_EQ(win::GetLastError(), win::ERROR_MOD_NOT_FOUND);

    win::HMODULE module = win::LoadLibraryA("fake.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(win::GetProcAddress(module, "answer"), nullptr); // export names keep their case
    EXPECT_EQ(win::GetLastError(), win::ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(win::GetProcAddress(nullptr, "Answer"), nullptr);
    EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_HANDLE);
    EXPECT_TRUE(win::FreeLibrary(module));
    // One load allows one successful free, so the second call must fail.
    EXPECT_FALSE(win::FreeLibrary(module)); // freed once more than loaded
}

TEST_F(ModuleRegistry, TestApiRemovesModuleOrSymbolUntilRestored) {
    win::remove_module_symbol("FAKE", "Other");
    win::HMODULE module = win::LoadLibraryA("fake.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(win::GetProcAddress(module, "Other"), nullptr);
    EXPECT_NE(win::GetProcAddress(module, "Answer"), nullptr);

    win::remove_module(".\\fake.dll");
    EXPECT_EQ(win::LoadLibraryA("fake.dll"), nullptr);
    EXPECT_EQ(win::GetLastError(), win::ERROR_MOD_NOT_FOUND);

    // Restoring brings back both the module and its removed symbol. The new load gives the same
    // handle as the one still held from before the removal.
    win::restore_modules();
    win::HMODULE again = win::LoadLibraryA("fake");
    EXPECT_EQ(again, module);
    EXPECT_EQ(win::GetProcAddress(again, "Other")(), 7);
    // Two loads succeeded in this test, so two frees balance them.
    win::FreeLibrary(again);
    win::FreeLibrary(module);
}

} // namespace
