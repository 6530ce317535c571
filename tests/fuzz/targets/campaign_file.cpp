// The campaign file "campaign.xml" of each kind (graph, random level, graph groups) with a
// player's stored progress bound to it, as the session binds every player when the skins are
// loaded. The input is the file's length in two bytes, the file, then the player's stored record.
// The campaign's lookups answer for every level; the player bound to it writes a record that
// reads back and binds to the same bytes.
#include "saved_files.h"

#include "Core/campaign/CampaignBase.h"
#include "Core/profiles/CampaignPlayer.h"
#include "Core/progress/CampaignProgressBase.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"

#include <memory>
#include <string>
#include <vector>

namespace {

namespace core = zorva::game::core;

std::string fixture_text_(const char* name) {
    return lumo_fuzz::read_native_file(std::string(LUMO_FIXTURES_DIR) + "/campaign/" + name);
}

std::string player_record_(const core::CampaignPlayer& player) {
    return lumo_fuzz::stream_bytes([&](zorva::io::OStream& out) { player.write(out); });
}

// Binds the player as the session does and asks the progress what the campaign map and the
// level-action runner ask.
void bind_and_look_up_(core::CampaignPlayer& player, const core::CampaignBase& campaign) {
    player.set_packet_sender(&lumo_fuzz::packet_sender());
    player.init_campaign(&campaign);
    core::CampaignProgressBase* progress = player.progress().get();
    lumo_fuzz::expect(progress != nullptr, "a bound player has a progress");
    if (!progress)
        return;
    progress->chapter_curr();
    for (const zorva::BasicStrDup& level : progress->levels_active()) {
        progress->level_action_curr_index(level);
        progress->level_score(level);
    }
}

std::vector<std::string> campaign_seeds_() {
    std::vector<std::string> seeds;
    for (core::CampaignType kind : {core::campaign_type_graph, core::campaign_type_random_level,
                                    core::campaign_type_graph_groups}) {
        const char* name = kind == core::campaign_type_graph          ? "graph.xml"
                           : kind == core::campaign_type_random_level ? "random.xml"
                                                                      : "groups.xml";
        const core::CampaignBase& campaign = lumo_fuzz::fixture_campaign(kind);
        core::CampaignPlayer fresh;
        fresh.set_packet_sender(&lumo_fuzz::packet_sender());
        fresh.new_campaign(&campaign);
        seeds.push_back(lumo_fuzz::with_length(fixture_text_(name)) + player_record_(fresh));
        lumo_fuzz::advance_progress(*fresh.progress(), campaign);
        seeds.push_back(lumo_fuzz::with_length(fixture_text_(name)) + player_record_(fresh));
    }
    return seeds;
}

} // namespace

LUMO_FUZZ_TARGET(campaign_file, campaign_seeds_) {
    lumo_fuzz::use_common_skin();
    lumo_fuzz::Input record = input;
    const lumo_fuzz::Input text = lumo_fuzz::take_part(record);
    {
        const std::unique_ptr<core::CampaignBase> campaign = lumo_fuzz::read_campaign(text);
        if (campaign) {
            for (const zorva::BasicStrDup& level : campaign->level_ids()) {
                campaign->level_actions(level);
                campaign->chapter_index(level);
            }
            core::CampaignPlayer player;
            lumo_fuzz::read_stream(record, [&](zorva::io::IStream& in) { player.read(in); });
            bind_and_look_up_(player, *campaign);
            const std::string written = player_record_(player);
            core::CampaignPlayer again;
            bool whole = false;
            lumo_fuzz::read_stream(written, [&](zorva::io::IStream& in) {
                again.read(in);
                whole = in.good() && in.bytes_left() == 0;
            });
            lumo_fuzz::expect(whole, "a written player reads whole");
            again.set_packet_sender(&lumo_fuzz::packet_sender());
            lumo_fuzz::expect(again.init_campaign(campaign.get()),
                              "a written progress fits its campaign");
            lumo_fuzz::expect(player_record_(again) == written,
                              "a written player reads back otherwise");
            player.unbind();
            again.unbind();
        }
    }
    lumo_fuzz::reset_process_state();
}
