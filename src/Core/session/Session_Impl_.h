// The session's private data, in the order the session keeps it, and its operations. Only the
// session's own units include this.
#pragma once

#include "Core/objdata/ObjsDataReader.h"
#include "Core/results/ResultsManager.h"
#include "Core/results/StatsRecord.h"
#include "Core/session/FoulParams.h"
#include "logic/actions/GamePacketSender.h"
#include "zorva/text/BasicStrDup.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zorva::game::core {

class CampaignBase;
class CampaignPlayer;
class Profile;
class ProfilesList;
class Session;

class Session_Impl_ {
public:
    Session_Impl_(Session& owner, ProfilesList& profiles);
    // Lets every player forget the campaign and the sender before they go: the profiles list
    // outlives the session.
    virtual ~Session_Impl_();
    Session_Impl_(const Session_Impl_&) = delete;
    Session_Impl_& operator=(const Session_Impl_&) = delete;

    ProfilesList& profiles() { return m_profiles; }
    std::shared_ptr<Profile> player() const;
    void set_player(std::shared_ptr<Profile> profile);
    void reset_player();
    void load_foul_params();

    CampaignBase* campaign();
    ObjsDataReader& objs_data_reader() { return m_objs_data_reader; }
    logic::GamePacketSender& packet_sender() { return m_packet_sender; }
    ResultsManager& results_manager() { return m_results_manager; }
    const FoulParams& foul_params() const { return m_foul_params; }

    int add_result(const ResultEntry& entry);
    std::vector<ResultEntry> best_results(std::size_t count) const;
    bool clear_results();
    void add_default_results();

    static std::string autosave_dir();
    std::string player_saves_folder() const;
    std::string saved_game_path(const BasicStrDup& level_id) const;
    bool saved_game_exists(const BasicStrDup& level_id) const;
    void delete_saved_game(const BasicStrDup& level_id);
    std::string restart_save_path(const BasicStrDup& level_id) const;
    void delete_player_saves();

    void write_stats(io::OStream& stream) const;
    void read_stats(io::IStream& stream);
    StatsRecord& current_stats() { return m_stats; }
    StatsMap& stats_map() { return m_stats_map; }

private:
    // k_skins_loaded: the skins are loaded.
    void on_skin_loaded();
    // The kind of "campaign/@type" of the campaign file.
    static std::int32_t campaign_type();
    static std::string results_file_path();
    // The folder of that player's saves; empty, reported, when its id could not name one.
    static std::string player_folder_(CampaignPlayer& player);
    // The current profile's campaign player, looked up under the player lock.
    std::shared_ptr<CampaignPlayer> current_campaign_player_() const;
    // The player's folder + the prefix + the level id; empty when either is not valid.
    std::string level_file_path_(const BasicStrDup& level_id, const char* prefix) const;
    void send_(int kind);

    Session& m_owner;                         // the facade that made this
    ProfilesList& m_profiles;                 // the application's
    std::shared_ptr<Profile> m_player;        // the current profile; empty when none
    mutable std::mutex m_player_lock;         // m_player and its campaign player's attachment
    std::unique_ptr<CampaignBase> m_campaign; // null until the skins are loaded
    StatsMap m_stats_map;
    StatsRecord m_stats;               // the current statistics
    ObjsDataReader m_objs_data_reader; // shared by every level
    logic::GamePacketSender m_packet_sender;
    FoulParams m_foul_params;
    ResultsManager m_results_manager;
};

class SingleSession_Impl_ : public Session_Impl_ {
public:
    using Session_Impl_::Session_Impl_;
};

} // namespace zorva::game::core
