// A fresh sandbox per test; its current folder is where the test's files live.
#pragma once

#include "platform/testing/Sandbox.h"

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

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
