// Everything a player has achieved in one campaign apart from the per-level table of each
// campaign kind: the level being played, the play time, the score balance and the game score,
// the items held, the foul allowance, the level actions completed, the diary records and the
// objects taken from each location. The campaign player owns one and stores it with the
// profiles; the level game sees it as its CampaignProgressData, the campaign map and the
// level-action runner through the main interface. Main thread only.
#pragma once

#include "Core/progress/LevelInfo.h"
#include "Core/progress/LevelKey.h"
#include "logic/game/CampaignProgressData.h"
#include "lumo/quests/DiaryRecord.h"
#include "zorva/io/streams/Object.h"
#include "zorva/text/BasicStrDup.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zorva::game::logic {
class GamePacketSender;
}

namespace zorva::game::core {

class CampaignBase;
class ChapterDescriptor;

class CampaignProgressBase : public io::Object, public logic::CampaignProgressData {
public:
    using TakenObjs = std::vector<logic::TakenObjInfo>;
    using DiaryRecords = std::vector<lumo::quests::DiaryRecord>;

    // The score events of inc_score and dec_score.
    static constexpr std::int32_t k_event_level_complete = 0;
    static constexpr std::int32_t k_event_found_obj = 3;
    static constexpr std::int32_t k_event_coins = 4;
    static constexpr std::int32_t k_event_foul = 5;
    static constexpr std::int32_t k_event_tip = 6;
    static constexpr std::int32_t k_event_trophy = 7;

    CampaignProgressBase();
    // Both copies refer to the same campaign and sender.
    CampaignProgressBase(const CampaignProgressBase& other);
    CampaignProgressBase& operator=(const CampaignProgressBase&) = delete;
    ~CampaignProgressBase() override;

    // Version 5.
    void write(io::OStream& stream) const override;
    // Versions 0 to 5; what was read before a failure stays.
    void read(io::IStream& stream) override;

    // Binds to the campaign and starts afresh; the sender stays.
    virtual void restart(const CampaignBase& campaign);
    // A non-empty id also marks the campaign begun.
    virtual void set_level_id_curr(const BasicStrDup& level_id);
    // Sends k_level_left and clears the current level.
    virtual void leave_level(const BasicStrDup& level_id);
    // The level-action runner starts a level action.
    virtual void level_action_started(const BasicStrDup& level_id, std::int32_t action_index);
    // A level action was completed: the level's record moves on to the next action, and
    // k_campaign_complete tells that no chapter is left.
    virtual void level_action_done(const BasicStrDup& level_id, std::int32_t action_index);
    // A level action ended otherwise than by completion.
    virtual void level_action_failed(const BasicStrDup& level_id, std::int32_t action_index);
    // None when no chapter is left.
    virtual const ChapterDescriptor* chapter_curr() = 0;
    // The ids of the levels open for play, in campaign order.
    virtual std::vector<BasicStrDup> levels_active() = 0;
    virtual std::int32_t level_action_curr_index(const BasicStrDup& level_id) = 0;
    // The level's record, made on first use.
    virtual LevelInfo& level_info(const BasicStrDup& level_id) = 0;
    // Whether the bound campaign is of this progress's kind.
    virtual bool campaign_kind_check() const = 0;

    // The level game's view.
    const std::vector<Item>& items(std::int32_t kind) const override;
    void add_item(std::int32_t kind, const BasicStrDup& name) override;
    bool remove_item(std::int32_t kind, const BasicStrDup& name) override;
    std::int32_t counter(std::int32_t kind) const override;
    void add_counter(std::int32_t kind, std::int32_t n) override;
    void subtract_counter(std::int32_t kind, std::int32_t n) override;
    std::int32_t fouls_left(std::int32_t kind) const override;
    void add_fouls_left(std::int32_t kind, std::int32_t n) override;
    void subtract_fouls_left(std::int32_t kind, std::int32_t n) override;
    std::int32_t score(std::int32_t type) override;
    void inc_score(std::int32_t n, std::int32_t event) override;
    void dec_score(std::int32_t n, std::int32_t event) override;
    // The list of the current location: the objects data file of the current level action.
    const TakenObjs& taken_objs_info_curr_location() override;
    void add_taken_obj(const logic::TakenObjInfo& record) override;
    void clear_taken_objs() override;
    // Takes one collected object of the key's name.
    bool accept_compound_key(const BasicStrDup& key) override;

    // Stores both; answers the campaign-kind check.
    bool bind(const CampaignBase* campaign, logic::GamePacketSender* packets_sender);
    // Null, reported, until bound.
    const CampaignBase* campaign() const;
    bool started() const { return m_started; }
    const BasicStrDup& level_id_curr() const { return m_level_id_curr; }
    float play_time() const { return m_play_time; }
    // Seconds played, added to the campaign and to the current level.
    void add_time(float seconds);
    std::int32_t level_score(const BasicStrDup& level_id);
    const std::vector<LevelKey>& completed_levels_actions() const {
        return m_completed_levels_actions;
    }
    void set_completed_levels_actions(const std::vector<LevelKey>& keys) {
        m_completed_levels_actions = keys;
    }
    void add_diary_record(const lumo::quests::DiaryRecord& record);
    // The records of the key; one shared empty list when it has none.
    const DiaryRecords& diary_records(std::uint32_t key) const;
    const std::map<std::uint32_t, DiaryRecords>& diary() const { return m_diary; }
    const std::map<std::string, TakenObjs>& taken_objs() const { return m_taken_objs; }
    logic::GamePacketSender* packets_sender() const { return m_packets_sender; }

protected:
    // The campaign, for the kinds' checked casts; null until bound.
    const CampaignBase* campaign_ptr_() const { return m_campaign; }

private:
    // The current location's list; null, reported, without a current level.
    TakenObjs* curr_location_taken_objs_();
    void send_(int action) const;

    const CampaignBase* m_campaign = nullptr;            // not owned
    logic::GamePacketSender* m_packets_sender = nullptr; // not owned; reports go there
    BasicStrDup m_level_id_curr;                         // the level being played
    bool m_started = false;                              // a level was set since the last restart
    float m_play_time = 0.0f;                            // seconds played in this campaign
    std::vector<Item> m_items; // one entry per name, in order of first acquisition
    std::int32_t m_counter = 0;
    std::int32_t m_fouls_left = 0;  // the level game takes one off per foul
    std::int32_t m_score = 0;       // the balance tips and trophies are paid from
    std::int32_t m_score_total = 0; // the game score of the best-results table
    // By the objects data file, so that levels sharing that file share their list.
    std::map<std::string, TakenObjs> m_taken_objs;
    std::vector<LevelKey> m_completed_levels_actions; // in completion order, no duplicates
    std::map<std::uint32_t, DiaryRecords> m_diary;    // by chapter
};

} // namespace zorva::game::core
