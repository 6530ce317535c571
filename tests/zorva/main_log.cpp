/*
 * Gives the test process a main log in a temporary folder and lets tests read back what was added
 * to it. An environment registered during static initialisation makes the folder, points the
 * module path into it and writes one line, which opens the log there before any test runs. From
 * then on the log's path is cached, and a capture is just a file offset into that log: text()
 * reads the file again and returns what lies past the offset.
 */
#include "main_log.h"

#include "zorva/log/LogStream.h"

#include "platform/fs/folders.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace zorva::testing {

namespace {

const std::string& main_log_path_() {
    // Read once and kept, so the first call must come after the log is open; SetUp makes that call
    // itself.
    static const std::string path = main_log_stream()->file_buf()->opened_path();
    return path;
}

// Constructed before the exit handler is registered in SetUp, so it is destroyed after the handler
// has used it.
std::string g_folder; // where the main log of the test process lives

class MainLogHome : public ::testing::Environment {
public:
    void SetUp() override {
        const char* temp = std::getenv("TMPDIR");
        std::string pattern = std::string(temp && *temp ? temp : "/tmp") + "/lumo-log-XXXXXX";
        // mkdtemp replaces the six X in place, so afterwards the pattern holds the real folder
        // name.
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make the test log's folder");
        g_folder = pattern;
        // Death-test children end with exit(): the folder goes then too.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(g_folder, ignored);
        });
        char exe[PATH_MAX];
        // readlink adds no terminator, so the name is built from the returned length. On failure
        // the length is -1 and the name falls back to "t".
        ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
        std::string name = length > 0 ? std::string(exe, static_cast<std::size_t>(length)) : "t";
        // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
        // name.
        win::override_module_path(g_folder + "/" + name.substr(name.find_last_of('/') + 1));
        // One line written straight into the buffer opens the log beside the "program".
        LogStream* log = main_log_stream();
        win::EnterCriticalSection(log->file_buf()->lock());
        log->file_buf()->begin_message("", 2, 0);
        *log << "test process log" << std::endl;
        win::LeaveCriticalSection(log->file_buf()->lock());
        win::override_module_path("");
        main_log_path_();
    }
};

// The pointer only forces the registration before main; googletest owns and deletes the
// environment.
[[maybe_unused]] ::testing::Environment* const g_home =
    ::testing::AddGlobalTestEnvironment(new MainLogHome);

} // namespace

MainLogCapture::MainLogCapture() {
    std::error_code ignored;
    // If the size cannot be read, file_size returns the largest value, and text() then finds
    // nothing past it and returns an empty string.
    m_start = static_cast<std::size_t>(std::filesystem::file_size(main_log_path_(), ignored));
}

std::string MainLogCapture::text() const {
    std::ifstream in(main_log_path_(), std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    // The comparison keeps substr from throwing when the offset lies beyond the end of the file.
    return m_start < text.size() ? text.substr(m_start) : std::string();
}

} // namespace zorva::testing
