// Every test process writes its main log into a folder of its own, so that parallel test
// processes never share one log file, and nothing lands beside the test executable.
#include "zorva/log/LogStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

class LogSandbox : public ::testing::Environment {
public:
    void SetUp() override {
        // A death test's child process ends without tearing down: it logs nowhere.
        if (!GTEST_FLAG_GET(internal_run_death_test).empty()) {
            zorva::main_log_stream()->file_buf()->set_file("", 0);
            return;
        }
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zorva_log_XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_folder = pattern;
        std::string path = m_folder.empty() ? std::string() : m_folder + "/zorva_tests.log";
        zorva::main_log_stream()->file_buf()->set_file(path.c_str(), 18);
    }
    void TearDown() override {
        if (!m_folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_folder, ignored);
        }
    }

private:
    std::string m_folder; // the process's own log folder
};

const auto* const g_log_sandbox = ::testing::AddGlobalTestEnvironment(new LogSandbox);

} // namespace
