// The foundation as the game uses it: logging switched on by the level file beside the program,
// an object graph saved through a temporary file and loaded back, and what "zorva.io" logged.
#include "zorva/log_capture.h"

#include "zorva/factory/Factory.h"
#include "zorva/io/files/FStream.h"
#include "zorva/io/files/file_functions.h"
#include "zorva/io/files/safe_files.h"
#include "zorva/io/streams/ref_streams.h"
#include "zorva/log/LogChannel.h"
#include "zorva/log/LogLevels.h"
#include "zorva/log/LogStream.h"
#include "zorva/log/level_file.h"

#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace integration_tests {

// Holds a single number, so that a loaded object can be told by its value.
struct Leaf : zorva::io::Object {
    std::int32_t value = 0;
    void write(zorva::io::OStream& stream) const override { stream << value; }
    void read(zorva::io::IStream& stream) override { stream >> value; }
};

// Known when saving, without a factory when loading.
struct Stranger : zorva::io::Object {
    std::string text = "from another build";
    void write(zorva::io::OStream& stream) const override { stream.write_string(text); }
    void read(zorva::io::IStream& stream) override { stream.read_string(text); }
};

} // namespace integration_tests

// Each name is written with the object. The one for Leaf leads back to g_leaf_factory; the one for
// Stranger finds no factory and turns up in the warning expected below.
ZORVA_STREAM_NAME(integration_tests::Leaf, "struct integration_tests::Leaf");
ZORVA_STREAM_NAME(integration_tests::Stranger, "struct integration_tests::Stranger");

namespace {

using integration_tests::Leaf;
using integration_tests::Stranger;

zorva::Factory<Leaf, 3> g_leaf_factory;

// One above the smallest 32-bit integer; SetUp uses it as the level that shuts everything off.
constexpr std::int32_t k_off = -2147483647;

class FoundationIntegrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // As the entry point does: everything off, then the level file beside the program.
        zorva::set_log_levels(7, k_off);
        // The file has to lie in the program folder, under the name the library asks for, before
        // read_log_level_file runs. Its third line is what lets the error, warning and info lines
        // of zorva.io through.
        m_box.write_file(m_box.program_folder() + "/" + zorva::log_level_file_name(),
                         "[!] +*\r\n[*] +*\r\n[zorva.io] error warning info +*\r\n");
        zorva::read_log_level_file();
    }
    void TearDown() override {
        // Log levels outlive a test, so they go back to freshly built values; the defaults must be
        // reset before they are copied to all.
        zorva::master_log_levels() = zorva::LogLevels();
        zorva::default_log_levels() = zorva::LogLevels();
        zorva::copy_default_log_levels_to_all(zorva::default_log_levels());
    }

    // getline takes off the line ends, so expected lines are written without them; lines of other
    // channels are dropped.
    static std::vector<std::string> io_lines_(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("[zorva.io] ", 0) == 0)
                lines.push_back(line);
        return lines;
    }
    // The start must match at position 0, the part anywhere; an empty part matches any line, so
    // then only the start counts.
    static bool has_line_(const std::vector<std::string>& lines, const std::string& start,
                          const std::string& part) {
        for (const std::string& line : lines)
            if (line.rfind(start, 0) == 0 && line.find(part) != std::string::npos)
                return true;
        return false;
    }

    win::testing::Sandbox m_box;
};

TEST_F(FoundationIntegrationTest, AGraphSavedUnderAFreshFolderComesBackAndTheLogTellsHow) {
    ASSERT_TRUE(zorva::log_level_enabled(zorva::k_log_info, 5));
    zorva::testing::LogCapture log;
    {
        // The saved objects live only in this block, so whatever is checked after it was built by
        // the loader.
        zorva::RefHandle<Leaf> handle(new Leaf);
        handle->value = 11;
        auto shared = std::make_shared<Leaf>();
        shared->value = 22;
        Stranger stranger;
        ASSERT_TRUE(zorva::io::save_object_file("fresh\\saves\\graph.dat", [&](auto& out) {
            // The loader below has to read in just this order. Handle and shared go out twice, so
            // that the second copy must come back as the same object, and 99 shows where reading
            // resumes after the stranger.
            out << std::int32_t{1} << handle << handle << shared << shared;
            out.write_object(&stranger);
            out << std::int32_t{99};
        }));
    }
    EXPECT_TRUE(zorva::file_exists("fresh\\saves\\graph.dat"));
    // Saving goes through the .tmp file, as the log lines show; after success only the final name
    // may remain.
    EXPECT_FALSE(zorva::file_exists("fresh\\saves\\graph.dat.tmp"));

    zorva::RefHandle<Leaf> first, second;
    std::shared_ptr<Leaf> shared_first, shared_second;
    std::int32_t version = 0, after = 0;
    Stranger* stranger = nullptr;
    {
        // Without the object-lost bit in the mask the loader reads on past the stranger.
        zorva::io::IFStream in;
        ASSERT_TRUE(in.open("fresh\\saves\\graph.dat", 1, 5));
        in >> version >> first >> second >> shared_first >> shared_second;
        stranger = in.read_object<Stranger>();
        in >> after;
        // The lost object leaves its bit in the state, but good() doesn't count it, so reading may
        // go on.
        EXPECT_TRUE(in.good());
        EXPECT_EQ(in.rdstate(), zorva::io::Stream::k_object_lost);
    }
    EXPECT_EQ(version, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first->value, 11);
    ASSERT_TRUE(shared_first);
    EXPECT_EQ(shared_first, shared_second);
    // Just the two pointers here: the stream is gone by now and keeps no share.
    EXPECT_EQ(shared_first.use_count(), 2);
    EXPECT_EQ(shared_first->value, 22);
    EXPECT_EQ(stranger, nullptr);
    EXPECT_EQ(after, 99); // the stranger's frame was skipped whole

    std::vector<std::string> lines = io_lines_(log.text());
    // File opens on the information kind without a prefix, lost objects as warnings.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "[zorva.io] 'fresh\\saves\\graph.dat.tmp' file opened.",
                         "[zorva.io] 'fresh\\saves\\graph.dat' file opened.",
                         "[zorva.io] warning: `struct integration_tests::Stranger' factory not "
                         "found.",
                         "[zorva.io] warning: Object skipped.",
                     }));
}

TEST_F(FoundationIntegrationTest, AFailedLoadIsLoggedAsAnErrorAndKeepsTheFile) {
    // Nothing follows the stream's name, so the load has no number to read.
    m_box.write_file(m_box.current_folder() + "/broken.dat", "zorva::io::Stream");
    zorva::testing::LogCapture log;
    std::vector<std::int32_t> kept = {5};
    EXPECT_FALSE(zorva::io::load_object_file(
        "broken.dat", kept, [](zorva::io::IStream& in, std::vector<std::int32_t>& into) {
            std::int32_t value = 0;
            in >> value;
            into.push_back(value);
        }));
    // A failed load leaves the caller's vector as it was, with the 5 and nothing pushed.
    EXPECT_EQ(kept, std::vector<std::int32_t>{5});
    EXPECT_TRUE(zorva::file_exists("broken.dat"));
    EXPECT_TRUE(
        has_line_(io_lines_(log.text()), "[zorva.io] error: Failed to load broken.dat", ""));
}

} // namespace
