// Temporary folders for the framework's tests, each a fresh sandbox: the fixture TempFolderTest,
// and lumo_test::TempFolder for tests without it.
#pragma once

#include "platform/testing/Sandbox.h"

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

// A fresh sandbox per test; its current folder is where the test's files live.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_sandbox = std::make_unique<win::testing::Sandbox>();
        m_root = m_sandbox->current_folder();
    }
    void TearDown() override { m_sandbox.reset(); }

    // Writes a file below the current folder (a relative native path), creating its folders.
    void write_file(const std::string& name, const std::string& bytes) {
        m_sandbox->write_file((m_root / name).string(), bytes);
    }

    std::unique_ptr<win::testing::Sandbox> m_sandbox;
    std::filesystem::path m_root; // the sandbox's current folder
};

namespace lumo_test {

// A fresh sandbox for a test without the fixture: path() is its current folder, where the
// test's files go; nothing is written outside it, and it is removed afterwards.
class TempFolder {
public:
    TempFolder() = default;
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // The folder as the system writes paths, with a final separator.
    std::string text() const { return m_path.string() + "/"; }

private:
    win::testing::Sandbox m_sandbox;
    std::filesystem::path m_path = m_sandbox.current_folder();
};

// Runs in a folder inside the sandbox for the scope, then goes back.
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& folder)
        : m_previous(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(m_previous); }

private:
    std::filesystem::path m_previous;
};

} // namespace lumo_test
