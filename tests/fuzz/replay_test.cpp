// The fuzz targets in the normal suite: every input a fuzzer saved under
// tests/fuzz/crashes/<target>/, and every seed, goes through the target's entry under the
// sanitizers. An input that crashed, hung, leaked or failed a target's own check once must now
// pass through cleanly.
#include "fuzz_target.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A target's own checks fail the running test instead of ending the program.
const bool g_failures_reported = (lumo_fuzz::set_failure_handler([](const char* what) {
                                      ADD_FAILURE() << "fuzz check failed: " << what;
                                  }),
                                  true);

std::vector<std::string> target_names_() {
    std::vector<std::string> names;
    for (const lumo_fuzz::Target& target : lumo_fuzz::targets())
        names.push_back(target.name);
    return names;
}

// Each folder under crashes/ is named after its target; every file in it is one input.
TEST(FuzzSavedInputs, EveryOnePassesThrough) {
    std::vector<std::filesystem::path> folders;
    for (const auto& entry : std::filesystem::directory_iterator(LUMO_FUZZ_CRASHES_DIR))
        if (entry.is_directory())
            folders.push_back(entry.path());
    std::sort(folders.begin(), folders.end());
    std::size_t replayed = 0;
    for (const auto& folder : folders) {
        const lumo_fuzz::Target* target = lumo_fuzz::find_target(folder.filename().string());
        ASSERT_NE(target, nullptr) << "no target for " << folder;
        std::vector<std::filesystem::path> inputs;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file())
                inputs.push_back(entry.path());
        std::sort(inputs.begin(), inputs.end());
        for (const auto& input : inputs) {
            SCOPED_TRACE(input.string());
            target->run(lumo_fuzz::read_native_file(input.string()));
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0u);
}

class FuzzSeeds : public ::testing::TestWithParam<std::string> {
protected:
    const lumo_fuzz::Target& target_() const { return *lumo_fuzz::find_target(GetParam()); }
};

TEST_P(FuzzSeeds, AreMadeAndPassThrough) {
    const std::vector<std::string> seeds = target_().seeds();
    ASSERT_FALSE(seeds.empty());
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(seeds[i].empty());
        target_().run(seeds[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzSeeds, ::testing::ValuesIn(target_names_()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

} // namespace
