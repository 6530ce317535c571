// The profiles file "saves\profiles.dat" with the campaign players and their progress of each
// campaign kind, opened as the game's start-up opens it. The input's bytes are never lost: a
// file that does not read whole is kept beside itself. What was read saves, and the saved file
// reads whole and saves to the same bytes; a save on a full disk leaves the file as it was.
#include "saved_files.h"

#include "Core/profiles/CampaignPlayer.h"
#include "Core/profiles/Profile.h"
#include "Core/profiles/ProfilesList.h"
#include "Core/progress/CampaignProgressBase.h"
#include "Core/session/SavesService.h"

#include <memory>
#include <string>
#include <vector>

namespace {

namespace core = zorva::game::core;

const char k_profiles_path[] = "saves\\profiles.dat";

std::string saved_profiles_() {
    return lumo_fuzz::read_native_file(lumo_fuzz::scratch_native(k_profiles_path));
}

// A player with a progress of the campaign's kind, played a little, and the player's own
// records filled.
std::shared_ptr<core::Profile> player_profile_(const char* name, core::CampaignType kind) {
    auto profile = std::make_shared<core::Profile>(name);
    auto player = std::make_shared<core::CampaignPlayer>();
    player->set_packet_sender(&lumo_fuzz::packet_sender());
    const core::CampaignBase& campaign = lumo_fuzz::fixture_campaign(kind);
    player->new_campaign(&campaign);
    lumo_fuzz::advance_progress(*player->progress(), campaign);
    player->save_id();
    player->set_game_mode(kind == core::campaign_type_graph ? 0 : 1);
    player->set_carry_over(true);
    player->set_carried(2, 350);
    player->current_mode_stats().score = 120;
    player->current_mode_record().values = {4, 5};
    player->stats_by_key()["level_1"].game_time = 3.5f;
    player->set_lesson_shown(2);
    player->add_lesson_count(1).count = 3;
    player->add_done_key("intro");
    player->add_trophy(core::TrophyKey{});
    profile->set_property(player);
    return profile;
}

std::vector<std::string> profiles_seeds_() {
    const std::string native = lumo_fuzz::scratch_native(k_profiles_path);
    std::vector<std::string> seeds;
    {
        core::ProfilesList list;
        list.open(k_profiles_path);
        (void)list.save();
        seeds.push_back(saved_profiles_());
    }
    {
        core::ProfilesList list;
        list.open(k_profiles_path);
        list.add(std::make_shared<core::Profile>("Ann"));
        list.add(player_profile_("Bob", core::campaign_type_graph));
        list.add(player_profile_("Cid", core::campaign_type_random_level));
        list.add(player_profile_("Dee", core::campaign_type_graph_groups));
        (void)list.save();
        seeds.push_back(saved_profiles_());
    }
    lumo_fuzz::remove_with_copies(native);
    return seeds;
}

} // namespace

LUMO_FUZZ_TARGET(profiles, profiles_seeds_) {
    const std::string native = lumo_fuzz::scratch_native(k_profiles_path);
    lumo_fuzz::remove_with_copies(native);
    core::saves_service().reset_for_tests();
    lumo_fuzz::write_scratch_file("saves/profiles.dat", input);
    std::string saved;
    {
        core::ProfilesList list;
        list.open(k_profiles_path);
        lumo_fuzz::expect_kept(native, input, "a damaged profiles file is kept");
        for (std::size_t i = 0; i < list.count(); ++i)
            if (const auto player = zorva::game::campaign_player_of(*list.profile(i))) {
                player->stored_save_id();
                player->carry_over();
            }
        lumo_fuzz::expect(list.save(), "the profiles read save");
        saved = saved_profiles_();
        lumo_fuzz::expect_failed_save_keeps(
            native, [&] { return list.save(); }, "a failed save leaves the profiles file whole");
    }
    lumo_fuzz::remove_with_copies(native);
    lumo_fuzz::write_scratch_file("saves/profiles.dat", saved);
    {
        core::ProfilesList again;
        again.open(k_profiles_path);
        lumo_fuzz::expect(!lumo_fuzz::has_copy(native), "the saved profiles read whole");
        lumo_fuzz::expect(again.save() && saved_profiles_() == saved,
                          "the saved profiles read back otherwise");
    }
    lumo_fuzz::remove_with_copies(native);
    lumo_fuzz::reset_process_state();
}
