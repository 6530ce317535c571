// The object-data reader's tests: the committed object files copied into the sandbox's objects
// folder (the default "data\Logic\Objects" below the current folder, where the reader's relative
// paths land), the reader's settings at their defaults around each test, and the log captured.
#pragma once

#include "lumo/lumo_fixture.h"
#include "zorva/log_capture.h"

#include "lumo/config/ConfigStore.h"
#include "zorva/io/files/safe_files.h"
#include "zorva/io/streams/OStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace core_test {

inline const std::string k_objects_folder = "data/Logic/Objects";
inline const std::string k_fixtures = std::string(LUMO_FIXTURES_DIR) + "/Core/objdata";

// The reader's three settings back at their defaults.
inline void reset_reader_settings() {
    zorva::lumo::ConfigStore& config = zorva::lumo::app_config();
    config.set<std::string>("data/@objects_folder", "data\\Logic\\Objects");
    config.set<std::string>("data/@objects_images_folder", "data\\Gui\\Objects");
    config.set("debug/@cheating", false);
    config.sync_values();
}

inline void set_cheating(bool on) {
    zorva::lumo::app_config().set("debug/@cheating", on);
    zorva::lumo::app_config().sync_values();
}

using Scalings = std::vector<std::pair<std::string, float>>;

// "scalings.dat" as the tools that make it write it: a version byte, the count, the entries.
inline void write_scalings(const std::string& path, const Scalings& entries) {
    ASSERT_TRUE(zorva::io::save_object_file(path.c_str(), [&](zorva::io::OStream& out) {
        out << std::uint8_t(0) << static_cast<std::uint32_t>(entries.size());
        for (const auto& entry : entries) {
            out.write_string(entry.first);
            out << entry.second;
        }
    }));
}

template <class Base>
class ReaderTestOn : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        reset_reader_settings();
    }
    void TearDown() override {
        reset_reader_settings();
        Base::TearDown();
    }

    // A file of tests/fixtures/Core/objdata copied to the relative path.
    void copy_fixture(const std::string& name, const std::string& relative) const {
        std::filesystem::create_directories(
            std::filesystem::path(this->native(relative)).parent_path());
        std::filesystem::copy_file(k_fixtures + "/" + name, this->native(relative),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // The five common files into the objects folder.
    void copy_common_files() const {
        for (const char* name :
             {"Static.xml", "Animated.xml", "Compound.xml", "shadows.xml", "light_sources.xml"})
            copy_fixture(name, k_objects_folder + "/" + name);
    }
    // A body inside a root element, as an object file of the objects folder.
    void put_objects(const std::string& name, const std::string& body) const {
        this->put(k_objects_folder + "/" + name,
                  "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<root>" + body + "</root>");
    }
    // The two files reread cannot go without, empty.
    void put_empty_animated_and_compound() const {
        put_objects("Animated.xml", "");
        put_objects("Compound.xml", "");
    }
    bool logged(const std::string& line) const {
        return m_log.messages().find(line) != std::string::npos;
    }
    // Only the soft checks among the lines logged since the capture was made.
    static std::string expects(const zorva::testing::LogCapture& log) {
        std::istringstream lines(log.messages());
        std::string out;
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("EXPECT: ", 0) == 0)
                out += line + "\n";
        return out;
    }
    // How often the text stands in the log.
    int times_logged(const std::string& line) const {
        const std::string text = m_log.messages();
        int count = 0;
        for (std::size_t at = text.find(line); at != std::string::npos;
             at = text.find(line, at + line.size()))
            ++count;
        return count;
    }

    zorva::testing::LogCapture m_log; // what the test logged
};

using ReaderTest = ReaderTestOn<lumo_test::LumoTest>;

} // namespace core_test
