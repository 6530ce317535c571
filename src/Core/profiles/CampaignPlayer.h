// What a player keeps between levels, stored as a part of the profile: the campaign progress,
// the name of the saves folder, the game mode, what one level carries over to the next, the
// statistics, the tutorial-lesson bookkeeping and the bought trophies. The session makes one
// when a profile is first chosen and binds every player to the campaign when the skins are
// loaded. Main thread only, but for save_id, which the screen-data thread also asks.
#pragma once

#include "Core/campaign/TrophyItemInfo.h"
#include "Core/profiles/Profile.h"
#include "Core/results/StatsRecord.h"
#include "zorva/factory/StreamName.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zorva::game::logic {
class GamePacketSender;
}

namespace zorva::game::core {

class CampaignBase;
class CampaignProgressBase;

// One per game mode. The level screen clears a, b, c and flag_1 of the current mode together
// with the carry-over; the rest is only kept.
struct ModeRecord {
    bool operator==(const ModeRecord&) const = default;

    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
    bool flag_1 = true;
    bool flag_2 = true;
    std::vector<std::int32_t> values;
};

struct TutorLessonInfo {
    bool operator==(const TutorLessonInfo&) const = default;

    bool shown = false;
    std::int32_t count = 0;
};

class CampaignPlayer : public ProfileProperty {
public:
    using TutorLessons = std::vector<TutorLessonInfo>;
    using Triple = std::array<std::int32_t, 3>;

    static constexpr std::uint8_t k_version = 2;

    CampaignPlayer();
    // Every field copied; the progress is shared.
    CampaignPlayer(const CampaignPlayer& other);
    CampaignPlayer& operator=(const CampaignPlayer&) = delete;
    ~CampaignPlayer() override;

    void write(io::OStream& stream) const override;
    // Versions 0 to 2. A stored save id that could not safely name a folder is dropped, so that
    // a fresh one is made on first use.
    void read(io::IStream& stream) override;

    void set_packet_sender(logic::GamePacketSender* sender) { m_packets_sender = sender; }
    logic::GamePacketSender* packet_sender() const { return m_packets_sender; }
    const CampaignBase* campaign() const { return m_campaign; }
    // Forgets the campaign and the sender, and the progress forgets them too: the session does
    // this before they go away.
    void unbind();

    // Made from a fresh GUID on first use and kept; "S" follows in game modes other than 0.
    std::string save_id();
    // As stored: never with the "S".
    std::string stored_save_id() const;

    // A fresh progress of the campaign's kind. Without a campaign it is reported and the
    // progress stays as it was.
    void new_campaign(const CampaignBase* campaign);
    // Binds the progress; false, with a fresh progress, when the stored one does not fit.
    bool init_campaign(const CampaignBase* campaign);

    // The carry-over only exists in game mode 0.
    bool carry_over() const { return m_game_mode == 0 && m_carry_over; }
    void set_carry_over(bool carry_over);
    void set_carried(std::int32_t lives, std::int32_t score);
    std::pair<std::int32_t, std::int32_t> carried() const { return m_carried; }

    // Of the current game mode; every mode other than 0 has the second.
    StatsRecord& current_mode_stats() { return m_mode_stats[mode_index_()]; }
    ModeRecord& current_mode_record() { return m_mode_records[mode_index_()]; }
    std::int32_t game_mode() const { return m_game_mode; }
    void set_game_mode(std::int32_t mode) { m_game_mode = mode; }
    bool menu_confirm() const { return m_menu_confirm; }
    StatsRecord& extra_stats() { return m_extra_stats; }
    StatsMap& stats_by_key() { return m_stats_by_key; }

    // False (0) for an index beyond the vector.
    bool lesson_shown(std::size_t index) const;
    std::int32_t lesson_count(std::size_t index) const;
    // Both grow the vector to the index as needed.
    void set_lesson_shown(std::size_t index);
    TutorLessonInfo& add_lesson_count(std::size_t index);
    const TutorLessons& tutor_lessons() const { return m_tutor_lessons; }
    void set_tutor_lessons(const TutorLessons& lessons) { m_tutor_lessons = lessons; }

    void add_trophy(const TrophyKey& key) { m_trophies.push_back(key); }
    const std::vector<TrophyKey>& trophies() const { return m_trophies; }
    void add_done_key(const std::string& key) { m_done_keys.insert(key); }
    const std::set<std::string>& done_keys() const { return m_done_keys; }
    const std::shared_ptr<CampaignProgressBase>& progress() const { return m_progress; }

private:
    // A mutex that every copy makes afresh.
    struct OwnMutex {
        OwnMutex() = default;
        OwnMutex(const OwnMutex&) {}
        OwnMutex& operator=(const OwnMutex&) { return *this; }
        std::mutex mutex;
    };

    std::size_t mode_index_() const { return m_game_mode == 0 ? 0 : 1; }
    void read_trophies_(io::IStream& stream, std::uint8_t version);

    const CampaignBase* m_campaign = nullptr;            // not owned; not stored
    logic::GamePacketSender* m_packets_sender = nullptr; // not owned; not stored
    bool m_stored_flag = true;
    std::string m_save_id; // empty until first asked; written under m_save_id_lock
    mutable OwnMutex m_save_id_lock;
    std::array<StatsRecord, 2> m_mode_stats;
    bool m_carry_over = false; // the next level starts with the carried lives and score
    std::pair<std::int32_t, std::int32_t> m_carried{0, 0}; // lives, score
    StatsRecord m_extra_stats;
    StatsMap m_stats_by_key;
    std::int32_t m_game_mode = 0; // chosen in the main menu
    bool m_menu_confirm = false;  // the menu asks before it starts a game in mode 0
    std::array<Triple, 24> m_reserved_triples{};
    std::array<ModeRecord, 2> m_mode_records;
    std::array<std::int32_t, 24> m_reserved_values{};
    std::int32_t m_reserved_value = 0;
    std::array<std::int32_t, 3> m_reserved_extra{};
    TutorLessons m_tutor_lessons;      // by lesson index
    std::set<std::string> m_done_keys; // what the quest dialogs reported
    std::shared_ptr<CampaignProgressBase> m_progress;
    std::vector<TrophyKey> m_trophies; // in order of purchase
};

} // namespace zorva::game::core

ZORVA_STREAM_NAME(zorva::game::core::CampaignPlayer, "class zorva::game::core::CampaignPlayer");

namespace zorva::game {

// The profile's campaign player; empty when it has none.
std::shared_ptr<core::CampaignPlayer> campaign_player_of(const core::Profile& profile);

} // namespace zorva::game
