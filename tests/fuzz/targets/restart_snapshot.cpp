// A restart snapshot put back as the level screen puts it back when a level restarts or its
// mission fails: the snapshot's player record read into a player of its own first and into the
// live player only when it read whole, the snapshot's copy of the results put in place and
// loaded, then every saved file of the snapshot back in the player's folder. The input is the
// player record's length in two bytes, the record, the results file's length in two bytes, the
// results file, then a saved level game of the player's that the snapshot holds.
//   The live player is as it was unless the snapshot's record read whole, and then writes a
//   record that reads back to the same bytes; a damaged results copy is kept beside the
//   results; a restore on a full disk leaves each file of the player's folder whole, its own or
//   the snapshot's; a restore that succeeds leaves the snapshot's files there and no other.
#include "saved_files.h"

#include "Core/profiles/CampaignPlayer.h"
#include "Core/results/ResultsManager.h"
#include "Core/session/SavesService.h"
#include "platform/fs/files.h"
#include "zorva/io/files/safe_files.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace core = zorva::game::core;

const char k_player_folder[] = "saves/autosave/player";
const char k_snapshot_folder[] = "saves/autosave/player/restart/restart_for_0;0";
const char k_player_file[] = "player_data.dat";
const char k_results_name[] = "results.bin";
const char k_live_results[] = "saves/results.bin";
const char k_level_game[] = "level_0;1";

std::string player_bytes_(const core::CampaignPlayer& player) {
    return lumo_fuzz::stream_bytes([&](zorva::io::OStream& out) { player.write(out); });
}

// The player as the level left it: a graph campaign's progress, played a little.
void played_player_(core::CampaignPlayer& player) {
    const core::CampaignBase& campaign = lumo_fuzz::fixture_campaign(core::campaign_type_graph);
    player.set_packet_sender(&lumo_fuzz::packet_sender());
    player.new_campaign(&campaign);
    lumo_fuzz::advance_progress(*player.progress(), campaign);
    player.set_lesson_shown(1);
}

// Every file of the folder by name, with its bytes.
std::map<std::string, std::string> files_in_(const std::string& folder) {
    std::map<std::string, std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] =
                lumo_fuzz::read_native_file(entry.path().string());
    return files;
}

std::vector<std::string> snapshot_seeds_() {
    core::CampaignPlayer player;
    played_player_(player);
    std::string results;
    {
        const std::string native = lumo_fuzz::scratch_native(k_live_results);
        lumo_fuzz::remove_with_copies(native);
        core::ResultsManager manager(k_live_results, 10);
        (void)manager.save();
        results = lumo_fuzz::read_native_file(native);
        lumo_fuzz::remove_with_copies(native);
    }
    return {lumo_fuzz::with_length(player_bytes_(player)) + lumo_fuzz::with_length(results) +
                "saved game bytes",
            lumo_fuzz::with_length(player_bytes_(core::CampaignPlayer())) +
                lumo_fuzz::with_length(results)};
}

} // namespace

LUMO_FUZZ_TARGET(restart_snapshot, snapshot_seeds_) {
    lumo_fuzz::Input rest = input;
    const std::string player_record(lumo_fuzz::take_part(rest));
    const std::string results_copy(lumo_fuzz::take_part(rest));
    const std::string level_game(rest);

    core::SavesService& service = core::saves_service();
    service.reset_for_tests();
    const std::string folder = lumo_fuzz::scratch_native(k_player_folder);
    const std::string snapshot = lumo_fuzz::scratch_native(k_snapshot_folder);
    const std::string results_native = lumo_fuzz::scratch_native(k_live_results);
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    lumo_fuzz::remove_with_copies(results_native);
    lumo_fuzz::write_scratch_file(std::string(k_player_folder) + "/" + k_level_game, "old game");
    lumo_fuzz::write_scratch_file(std::string(k_player_folder) + "/level_1;0", "a later game");
    lumo_fuzz::write_scratch_file(k_live_results, "old results");
    const std::string snapshot_player =
        lumo_fuzz::write_scratch_file(std::string(k_snapshot_folder) + "/" + k_player_file,
                                      lumo_fuzz::stream_bytes([&](zorva::io::OStream& out) {
                                          out.write_header();
                                          out.write(player_record.data(), player_record.size());
                                      }));
    lumo_fuzz::write_scratch_file(std::string(k_snapshot_folder) + "/" + k_results_name,
                                  results_copy);
    if (!level_game.empty())
        lumo_fuzz::write_scratch_file(std::string(k_snapshot_folder) + "/" + k_level_game,
                                      level_game);

    // The player: whole or not at all.
    core::CampaignPlayer live;
    played_player_(live);
    const std::string before = player_bytes_(live);
    core::CampaignPlayer scratch;
    const bool whole = zorva::io::read_object_file(
        snapshot_player.c_str(), [&](zorva::io::IStream& in) { scratch.read(in); });
    if (whole)
        zorva::io::read_object_file(snapshot_player.c_str(),
                                    [&](zorva::io::IStream& in) { live.read(in); });
    else
        lumo_fuzz::expect(player_bytes_(live) == before,
                          "a snapshot player that does not read whole leaves the player");
    live.set_packet_sender(&lumo_fuzz::packet_sender());
    live.init_campaign(&lumo_fuzz::fixture_campaign(core::campaign_type_graph));
    const std::string restored = player_bytes_(live);
    core::CampaignPlayer again;
    lumo_fuzz::read_stream(restored, [&](zorva::io::IStream& in) { again.read(in); });
    lumo_fuzz::expect(player_bytes_(again) == restored, "a restored player reads back otherwise");
    live.unbind();

    // The results: a copy that does not load is kept, never lost.
    const std::string results_from = snapshot + "/" + k_results_name;
    if (!results_copy.empty()) // an empty copy writes nothing, so a full disk lets it through
        lumo_fuzz::expect_failed_save_keeps(
            results_native, [&] { return service.copy_file(results_from, results_native); },
            "a failed copy leaves the results whole");
    if (service.copy_file(results_from, results_native)) {
        core::ResultsManager results(k_live_results, 10);
        lumo_fuzz::expect_kept(results_native, results_copy, "a damaged results copy is kept");
    }

    // The saved files.
    const std::set<std::string> except{k_player_file, k_results_name};
    const std::map<std::string, std::string> own = files_in_(folder);
    std::map<std::string, std::string> held = files_in_(snapshot);
    for (const std::string& name : except)
        held.erase(name);
    win::testing::set_disk_full(true);
    const bool restored_on_full_disk = service.restore_files(snapshot, folder, except);
    win::testing::set_disk_full(false);
    lumo_fuzz::expect(!restored_on_full_disk || held.empty(),
                      "a restore on a full disk answers false");
    for (const auto& [name, bytes] : files_in_(folder)) {
        const auto mine = own.find(name);
        const auto theirs = held.find(name);
        lumo_fuzz::expect((mine != own.end() && mine->second == bytes) ||
                              (theirs != held.end() && theirs->second == bytes),
                          "a failed restore leaves every file whole");
    }
    lumo_fuzz::expect(service.restore_files(snapshot, folder, except), "the snapshot restores");
    lumo_fuzz::expect(files_in_(folder) == held, "a restore leaves the snapshot's files only");

    std::filesystem::remove_all(folder, error);
    lumo_fuzz::remove_with_copies(results_native);
    lumo_fuzz::reset_process_state();
}
