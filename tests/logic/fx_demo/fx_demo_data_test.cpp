// The effects' demo tool: the committed data is what the tool writes, on every run.
#include "logic/demo_level/demo_level_fixture.h"

#include "make_fx_demo/fx_demo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using demo_level_test::DemoLevelTest;
using demo_level_test::k_data;

using FxDemoDataTest = DemoLevelTest;

TEST_F(FxDemoDataTest, TheCommittedDataIsWhatTheToolWritesOnEveryRun) {
    std::map<std::string, std::string> first;
    for (const char* run : {"first", "second"}) {
        SCOPED_TRACE(run);
        const fs::path folder = fs::path(m_sandbox->temp_folder()) / run;
        std::ostringstream errors;
        const fx_demo::FxDemoResult result = fx_demo::write_fx_demo(folder, errors);
        ASSERT_TRUE(result.ok) << errors.str();
        EXPECT_EQ(errors.str(), "");
        for (const char* file : {"logic/levels/demo_fx.xml", "logic/levels/demo_fx_objs.xml",
                                 "logic/levels/demo_fx.dat", "fx/skin.xml"})
            EXPECT_NE(std::find(result.files.begin(), result.files.end(), file), result.files.end())
                << file;
        for (const std::string& file : result.files) {
            const std::string written = m_sandbox->read_file((folder / file).string());
            ASSERT_FALSE(written.empty()) << file;
            EXPECT_EQ(written, m_sandbox->read_file(k_data + "/" + file))
                << file << " differs from what the tool writes";
            if (first.count(file)) {
                EXPECT_EQ(written, first[file]) << file << " differs between two runs";
            }
            first[file] = written;
        }
    }
}

} // namespace
