// What outlives a single screen: the player profiles and the current player, the campaign
// built for the loaded skins, the object-data reader every level shares, the game-wide event
// bus, the foul parameters, the best results and the session statistics. The game
// application's single-session controller makes one at start-up and deletes it at exit; the
// session made last and not yet destroyed is the current one. Every operation forwards to the
// private data. Main thread only, but for saved_game_exists.
#pragma once

#include "Core/results/StatsRecord.h"
#include "logic/actions/GamePacketSender.h"
#include "zorva/text/BasicStrDup.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io

namespace zorva::game::core {

class CampaignBase;
class ObjsDataReader;
class Profile;
class ProfilesList;
class ResultEntry;
class ResultsManager;
class Session_Impl_;
struct FoulParams;

class Session {
public:
    virtual ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Null while no session exists.
    static Session* current();

    // Players.
    ProfilesList& profiles();
    // A copy: another thread may ask while the player changes.
    std::shared_ptr<Profile> player() const;
    bool has_player() const;
    // k_player_leaves goes out before the current player changes, k_player_set after the new one
    // is set.
    // A profile without a campaign player gets one, and the list is saved at once.
    void set_player(std::shared_ptr<Profile> profile);
    // k_player_leaves when a player was set.
    void reset_player();
    // "profiles/@last_logged" of the user configuration; empty when never written.
    std::string last_logged_player_name() const;

    // Null, reported, until the skins are loaded (k_skins_loaded).
    CampaignBase* campaign();
    ObjsDataReader& objs_data_reader();
    logic::GamePacketSender& packet_sender();
    ResultsManager& results_manager();
    const FoulParams& foul_cursor_hide_params() const;

    // The session's best-results table. add_result answers the place the row took.
    int add_result(const ResultEntry& entry);
    std::vector<ResultEntry> best_results(std::size_t count) const;
    // Every table and level record, saved at once.
    bool clear_results();
    // The language skin's "menu/best-results/default/player" 1, 2, ... until the first gap.
    void add_default_results();

    // The folder of every player's saves, "saves\autosave" in the user's data folder.
    static std::string autosave_folder();
    // The current player's saves. A level id is digits and ";"; for any other, and without a
    // campaign player, the paths are empty and the operations on them do nothing.
    std::string player_saves_folder() const;
    std::string saved_game_path(const BasicStrDup& level_id) const;
    // Also called from the screen-data thread.
    bool saved_game_exists(const BasicStrDup& level_id) const;
    void delete_saved_game(const BasicStrDup& level_id);
    std::string restart_save_path(const BasicStrDup& level_id) const;
    void delete_player_saves();

    // The session's part of "saves\stats.dat": version byte 0, the current record, the map.
    void write_stats(io::OStream& stream) const;
    void read_stats(io::IStream& stream);
    StatsRecord& current_stats();
    // The records kept by key, in byte order of the keys.
    StatsMap& stats_map();

protected:
    Session();
    // The concrete session's private data.
    void set_impl_(std::unique_ptr<Session_Impl_> impl);

private:
    std::unique_ptr<Session_Impl_> m_impl;
};

} // namespace zorva::game::core
