/*
 * Ties together the players, the campaign, the events, the results and the save paths of one
 * session. When the skins are loaded, on_skin_loaded builds the campaign and binds the listed
 * players to it; set_player does this for a profile without a campaign player, so it relies on the
 * campaign being there. Save paths come from the current player's save id, and an empty path makes
 * the operations on it do nothing. The player lock guards the current player and is not held while
 * events go out, so listeners can ask for the player.
 */
#include "Core/session/Session_Impl_.h"

#include "Core/campaign/CampaignGraph.h"
#include "Core/campaign/CampaignGraphGroups.h"
#include "Core/campaign/CampaignRandomLevel.h"
#include "Core/campaign/campaign_xml.h"
#include "Core/core_log.h"
#include "Core/fixed_texts.h"
#include "Core/profiles/CampaignPlayer.h"
#include "Core/profiles/ProfilesList.h"
#include "Core/profiles/save_id.h"
#include "Core/progress/CampaignProgressBase.h"
#include "Core/results/PlayResults.h"
#include "Core/session/SavesService.h"
#include "Core/session/word_tables.h"
#include "framework/services/files/folders.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/errors/raise.h"
#include "zorva/io/files/file_functions.h"
#include "zorva/io/paths/paths.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"
#include "zorva/text/text_helpers.h"

namespace zorva::game::core {

namespace {

constexpr std::uint32_t k_session_results_capacity = 10;
constexpr std::uint8_t k_session_stats_version = 0;
const char k_session_last_logged_key[] = "profiles/@last_logged";
const char k_session_fouls_path[] = "menu/game/fouls";

// The forms of a level id: chapter;level or chapter;group;level, in decimal.
bool is_level_id_text(const char* text) {
    // Checks the characters and not the form: "1;2" and "1;2;3" pass, while a letter, a dot or a
    // path separator is turned away, so the id stays part of one file name.
    if (!text || !*text)
        return false;
    for (const char* c = text; *c; ++c)
        if (!((*c >= '0' && *c <= '9') || *c == ';'))
            return false;
    return true;
}

} // namespace

Session_Impl_::Session_Impl_(Session& owner, ProfilesList& profiles)
    : m_owner(owner), m_profiles(profiles),
      m_results_manager(results_file_path(), k_session_results_capacity) {
    // The handler captures this object without owning it, so the connection must not outlive it.
    m_packet_sender.connect(logic::k_skins_loaded,
                            [this](logic::GameAction&) { on_skin_loaded(); });
}

Session_Impl_::~Session_Impl_() {
    // The campaign and the sender go with the session; the players stay with the list.
    for (std::size_t i = 0; i < m_profiles.count(); ++i)
        if (std::shared_ptr<Profile> profile = m_profiles.profile(i))
            if (std::shared_ptr<CampaignPlayer> player = campaign_player_of(*profile))
                player->unbind();
    // Comes after the unbinding, because the players were given raw pointers to this campaign and
    // live on in the list.
    m_campaign.reset();
}

std::shared_ptr<Profile> Session_Impl_::player() const {
    std::lock_guard lock(m_player_lock);
    return m_player;
}

std::shared_ptr<CampaignPlayer> Session_Impl_::current_campaign_player_() const {
    // The lock covers the property lookup as well, since set_player attaches the campaign player
    // to the profile under the same lock.
    std::lock_guard lock(m_player_lock);
    return m_player ? campaign_player_of(*m_player) : nullptr;
}

void Session_Impl_::send_(int kind) {
    logic::GameAction action(kind);
    m_packet_sender.send_packet(action);
}

void Session_Impl_::set_player(std::shared_ptr<Profile> profile) {
    // Setting the same profile again sends no events and saves nothing.
    if (profile == player())
        return;
    if (player())
        send_(logic::k_player_leaves);
    {
        std::lock_guard lock(m_player_lock);
        m_player = profile;
    }
    if (profile) {
        lumo::user_config().set<std::string>(k_session_last_logged_key, profile->name());
        if (!profile->has_property<CampaignPlayer>()) {
            // Completed before it is attached under the lock, so another thread finds either no
            // campaign player or one whose campaign has been started.
            auto made = std::make_shared<CampaignPlayer>();
            made->set_packet_sender(&m_packet_sender);
            made->new_campaign(campaign());
            {
                std::lock_guard lock(m_player_lock);
                profile->set_property(made);
            }
            // A failure is only logged: the player stays set and play can go on.
            if (!m_profiles.save())
                log_session.message("The new player's campaign was not saved with the profiles")
                    << std::endl;
        }
    }
    // A null profile arrives here with no player set, so k_player_leaves is then the only event
    // sent.
    if (player())
        send_(logic::k_player_set);
}

void Session_Impl_::reset_player() {
    // Sent while the player is still set, so listeners can read who is leaving.
    if (player())
        send_(logic::k_player_leaves);
    std::lock_guard lock(m_player_lock);
    m_player.reset();
}

void Session_Impl_::load_foul_params() {
    lumo::Skin& skin = lumo::skin_common();
    m_foul_params.type = foul_type_of(skin.string_value(k_session_fouls_path, "type", ""));
    if (m_foul_params.type == foul_type_cursor_hide)
        m_foul_params.params = std::make_unique<FoulCursorHideParams>();
    if (m_foul_params.params)
        m_foul_params.params->load(k_session_fouls_path);
}

CampaignBase* Session_Impl_::campaign() {
    ZORVA_EXPECT(m_campaign);
    return m_campaign.get();
}

std::int32_t Session_Impl_::campaign_type() {
    const std::string word = campaign_xml().value_or_empty("campaign/@type");
    // The order of the words has to agree with the campaign_type constants that on_skin_loaded
    // switches on.
    return kind_of_word({"empty", "graph", "random_level", "graph_groups"}, word, "campaign");
}

void Session_Impl_::on_skin_loaded() {
    m_campaign.reset();
    switch (campaign_type()) {
    case campaign_type_graph:
        m_campaign = std::make_unique<CampaignGraph>();
        break;
    case campaign_type_random_level:
        m_campaign = std::make_unique<CampaignRandomLevel>();
        break;
    case campaign_type_graph_groups:
        m_campaign = std::make_unique<CampaignGraphGroups>();
        break;
    // A type without a campaign class, such as "empty", raises here, before a player is bound.
    default:
        raise_runtime_error(SourcePosition{".\\Core\\Session_Impl_", 272,
                                           "zorva::game::core::Session_Impl_::on_skin_loaded"},
                            "campaign_empty");
    }
    // Goes through the whole list and not just the current player, so that a later change of
    // player finds the campaign already bound. Profiles without a campaign player are passed over;
    // set_player gives them one when they are chosen.
    for (std::size_t i = 0; i < m_profiles.count(); ++i) {
        std::shared_ptr<Profile> profile = m_profiles.profile(i);
        std::shared_ptr<CampaignPlayer> player = campaign_player_of(*profile);
        if (!player)
            continue;
        player->set_packet_sender(&m_packet_sender);
        if (player->init_campaign(m_campaign.get()))
            continue;
        ZORVA_EXPECT_MSG(false, "Unsuccess player->init_campaign. Shall be new campaign");
        // The saved games belong to progress that the new campaign did not accept, so they are
        // removed before it starts afresh. Just this player's folder goes, and an id that fails
        // the check gives an empty path and removes nothing.
        const std::string folder = player_folder_(*player);
        if (!folder.empty())
            saves_service().remove_folder(folder);
        player->new_campaign(m_campaign.get());
    }
}

int Session_Impl_::add_result(const ResultEntry& entry) {
    // The session's rows are one table of the manager, under a fixed key, which best_results reads
    // back.
    return m_results_manager.add_entry(k_session_results_key, entry);
}

std::vector<ResultEntry> Session_Impl_::best_results(std::size_t count) const {
    return m_results_manager.table_entries(k_session_results_key, count);
}

bool Session_Impl_::clear_results() {
    return m_results_manager.clear();
}

void Session_Impl_::add_default_results() {
    lumo::Skin& skin = lumo::skin();
    for (int n = 1;; ++n) {
        const std::string path = "menu/best-results/default/player" + to_string_int(n);
        // The "score" attribute decides whether a player is there: with players 1, 2 and 4 in the
        // skin, the gap at 3 ends the loop after two rows.
        if (!skin.attribute_exist(path, "score"))
            return;
        const int score = skin.int_value(path, "score");
        const std::string name = to_narrow_string(skin.text(path));
        add_result(ResultEntry(name, std::make_shared<GameScoreResult>(score)));
    }
}

std::string Session_Impl_::results_file_path() {
    return Lumo::get_user_data_path() + "saves\\results.bin";
}

std::string Session_Impl_::autosave_dir() {
    return Lumo::get_user_data_path() + "saves\\autosave";
}

std::string Session_Impl_::player_folder_(CampaignPlayer& player) {
    // Has to come before the check: the call can make the id that stored_save_id then gives, so
    // checking first would turn away a player who has none yet.
    const std::string id = player.save_id();
    // Made here or checked when read; the folder is removed whole, so check again.
    if (!is_valid_save_id(player.stored_save_id()))
        return {};
    return autosave_dir() + "/" + id;
}

std::string Session_Impl_::player_saves_folder() const {
    std::shared_ptr<CampaignPlayer> player = current_campaign_player_();
    // The report does not end the call, hence the second test of the player below.
    ZORVA_EXPECT(player);
    return player ? player_folder_(*player) : std::string();
}

std::string Session_Impl_::level_file_path_(const BasicStrDup& level_id, const char* prefix) const {
    if (!is_level_id_text(level_id.c_str())) {
        ZORVA_EXPECT_MSG(false, "level_id");
        return {};
    }
    const std::string folder = player_saves_folder();
    // For level "1;2" the saved game is the player's folder plus "/level_1;2", and the restart
    // save is the same folder plus "/restart_for_1;2".
    return folder.empty() ? folder : folder + prefix + level_id.c_str();
}

std::string Session_Impl_::saved_game_path(const BasicStrDup& level_id) const {
    return level_file_path_(level_id, "/level_");
}

std::string Session_Impl_::restart_save_path(const BasicStrDup& level_id) const {
    return level_file_path_(level_id, "/restart_for_");
}

bool Session_Impl_::saved_game_exists(const BasicStrDup& level_id) const {
    ProfileScope scope("Session::saved_game_exists()");
    const std::string path = saved_game_path(level_id);
    // An empty path, from a bad id or a missing campaign player, answers false without asking the
    // disk.
    return !path.empty() && file_exists(path.c_str());
}

void Session_Impl_::delete_saved_game(const BasicStrDup& level_id) {
    const std::string path = saved_game_path(level_id);
    if (!path.empty())
        saves_service().remove(path);
}

void Session_Impl_::delete_player_saves() {
    const std::string folder = player_saves_folder();
    // Keeps an empty path away from a call that deletes a folder with all it holds.
    if (!folder.empty())
        saves_service().remove_folder(folder);
}

void Session_Impl_::write_stats(io::OStream& stream) const {
    // The order written here is the format: read_stats has to take the version, the current record
    // and the map in the same order.
    stream << k_session_stats_version;
    write(stream, m_stats);
    write_map(stream, m_stats_map);
}

void Session_Impl_::read_stats(io::IStream& stream) {
    std::uint8_t version = 0;
    // Read to move the stream past its byte; the record and the map are then read whatever it
    // holds.
    stream >> version;
    read(stream, m_stats);
    read_map(stream, m_stats_map);
}

} // namespace zorva::game::core
