// The results file "saves\results.bin": the best-results tables and every level's records,
// loaded as the session loads it. A file that does not read whole is kept beside itself before
// the empty one replaces it; what was read saves and reads back to the same bytes; a save on a
// full disk leaves the file as it was.
#include "saved_files.h"

#include "Core/results/PlayResults.h"
#include "Core/results/ResultEntry.h"
#include "Core/results/ResultsManager.h"
#include "Core/session/SavesService.h"

#include <memory>
#include <string>
#include <vector>

namespace {

namespace core = zorva::game::core;

const char k_results_path[] = "saves\\results.bin";
constexpr std::uint32_t k_table_rows = 10; // as the session keeps them

std::string saved_results_() {
    return lumo_fuzz::read_native_file(lumo_fuzz::scratch_native(k_results_path));
}

std::vector<std::string> results_seeds_() {
    const std::string native = lumo_fuzz::scratch_native(k_results_path);
    std::vector<std::string> seeds;
    {
        core::ResultsManager results(k_results_path, k_table_rows);
        (void)results.save();
        seeds.push_back(saved_results_());
    }
    {
        core::ResultsManager results(k_results_path, k_table_rows);
        for (std::int32_t score : {300, 120, 300})
            results.add_entry(
                "session",
                core::ResultEntry("Ann", std::make_shared<core::GameScoreResult>(score)));
        results.add_entry("time",
                          core::ResultEntry("Bob", std::make_shared<core::GameScoreResult>(7)));
        const zorva::BasicStrDup ann("Ann");
        for (const char* level : {"0;0", "0;1"})
            for (std::int32_t score : {50, 80})
                results.add_level_result(std::make_shared<core::ScoreLevelResult>(
                    ann, zorva::BasicStrDup(level), score));
        seeds.push_back(saved_results_());
    }
    lumo_fuzz::remove_with_copies(native);
    return seeds;
}

} // namespace

LUMO_FUZZ_TARGET(results_file, results_seeds_) {
    const std::string native = lumo_fuzz::scratch_native(k_results_path);
    lumo_fuzz::remove_with_copies(native);
    core::saves_service().reset_for_tests();
    lumo_fuzz::write_scratch_file("saves/results.bin", input);
    std::string saved;
    {
        core::ResultsManager results(k_results_path, k_table_rows);
        lumo_fuzz::expect_kept(native, input, "a damaged results file is kept");
        for (const auto& [name, table] : results.tables())
            results.table_entries(name, k_table_rows);
        for (const auto& [level, records] : results.records())
            for (const auto& result :
                 results.level_records(level, core::ResultsManager::k_no_limit))
                results.level_place(result);
        lumo_fuzz::expect(results.save(), "the results read save");
        saved = saved_results_();
        lumo_fuzz::expect_failed_save_keeps(
            native, [&] { return results.save(); }, "a failed save leaves the results whole");
    }
    lumo_fuzz::remove_with_copies(native);
    lumo_fuzz::write_scratch_file("saves/results.bin", saved);
    {
        core::ResultsManager again(k_results_path, k_table_rows);
        lumo_fuzz::expect(!lumo_fuzz::has_copy(native), "the saved results read whole");
        lumo_fuzz::expect(again.save() && saved_results_() == saved,
                          "the saved results read back otherwise");
    }
    lumo_fuzz::remove_with_copies(native);
    lumo_fuzz::reset_process_state();
}
