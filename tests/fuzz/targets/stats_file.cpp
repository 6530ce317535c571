// The statistics file "saves\stats.dat", read into a fresh session as the game's start-up reads
// it. A file that does not read whole is kept beside itself; what was read must save and read
// back to the same bytes; a save on a full disk leaves the file as it was.
#include "saved_files.h"

#include "Core/profiles/ProfilesList.h"
#include "Core/results/StatsRecord.h"
#include "Core/session/SavesService.h"
#include "Core/session/SingleSession.h"
#include "gui/app/stats_file.h"

#include <string>
#include <vector>

namespace {

std::string stats_scratch_path_(const char* name) {
    return lumo_fuzz::scratch_folder() + "/saves\\" + name;
}

// The bytes of a save of that session.
std::string saved_stats_(const zorva::game::core::Session& session) {
    const std::string path = stats_scratch_path_("saved.dat");
    if (!zorva::game::write_stats_file(path, session))
        return {};
    return lumo_fuzz::read_native_file(lumo_fuzz::scratch_folder() + "/saves/saved.dat");
}

// Files as the game saves them: a session with an empty map, and one with two keyed records.
std::vector<std::string> stats_file_seeds_() {
    zorva::game::core::ProfilesList profiles;
    std::vector<std::string> seeds;
    {
        zorva::game::core::SingleSession session(profiles);
        seeds.push_back(saved_stats_(session));
    }
    zorva::game::core::SingleSession session(profiles);
    session.current_stats().count = 4;
    session.current_stats().entries[11].text = "last";
    zorva::game::core::StatsRecord record;
    record.flag = 1;
    record.entries[0].triple = {1, 2, 3};
    record.game_time = 2.5f;
    session.stats_map()["level_2"] = record;
    record.score = 300;
    session.stats_map()["level_1"] = record;
    seeds.push_back(saved_stats_(session));
    return seeds;
}

} // namespace

LUMO_FUZZ_TARGET(stats_file, stats_file_seeds_) {
    const std::string native = lumo_fuzz::scratch_native("saves/stats.dat");
    lumo_fuzz::remove_with_copies(native);
    zorva::game::core::saves_service().reset_for_tests();
    lumo_fuzz::write_scratch_file("saves/stats.dat", input);
    zorva::game::core::ProfilesList profiles;
    std::string saved;
    {
        zorva::game::core::SingleSession session(profiles);
        zorva::game::read_stats_file(stats_scratch_path_("stats.dat"), session);
        lumo_fuzz::expect_kept(native, input, "a damaged statistics file is kept");
        saved = saved_stats_(session);
        lumo_fuzz::write_scratch_file("saves/stats.dat", input);
        lumo_fuzz::expect_failed_save_keeps(
            native,
            [&] {
                return zorva::game::write_stats_file(stats_scratch_path_("stats.dat"), session);
            },
            "a failed save leaves the statistics file whole");
    }
    lumo_fuzz::expect(!saved.empty(), "the statistics read could not be saved");
    lumo_fuzz::remove_with_copies(native);
    lumo_fuzz::write_scratch_file("saves/stats.dat", saved);
    zorva::game::core::SingleSession again(profiles);
    zorva::game::read_stats_file(stats_scratch_path_("stats.dat"), again);
    lumo_fuzz::expect(!lumo_fuzz::has_copy(native), "the saved statistics read whole");
    lumo_fuzz::expect(saved_stats_(again) == saved, "the saved statistics read back otherwise");
    lumo_fuzz::remove_with_copies(native);
}
