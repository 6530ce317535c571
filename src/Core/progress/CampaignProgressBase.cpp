/*
 * Keeps the account of one campaign run and saves and restores it. Play goes through
 * set_level_id_curr(), then score and time calls that can credit both the campaign and the current
 * level, then level_action_done(), which moves the level's record on. The records themselves come
 * from the derived class through level_info(), and the same class decides in chapter_curr()
 * whether the campaign is over. A campaign has to be attached with bind() or restart() before the
 * calls that look up its actions or files; bind() also supplies the sender for outgoing packets.
 */
#include "Core/progress/CampaignProgressBase.h"

#include "Core/campaign/CampaignBase.h"
#include "Core/campaign/LevelActionDescriptor.h"
#include "Core/progress/level_tables.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/GamePacketSender.h"
#include "logic/actions/action_kinds.h"
#include "logic/marking/LevelMarkingData.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/str_dup_stream.h"
#include "zorva/io/streams/string_vector.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"
#include "zorva/text/text_helpers.h"

#include <algorithm>
#include <limits>

namespace zorva::game::core {

namespace {

// Raise it together with a new version gate in read() when write() gains a field, since saves with
// a lower number do not hold that field.
constexpr std::uint8_t k_version = 5;

// Scores and counts move in 64 bits and stay inside the 32-bit range, so that large gains on
// top of the "infinite" initial score cannot overflow.
void add_clamped(std::int32_t& value, std::int64_t delta) {
    // Both addends come from 32-bit values, so the 64-bit sum cannot overflow. A value of
    // 2147483600 plus 100 gives 2147483700 and is stored as 2147483647.
    const std::int64_t sum = std::int64_t(value) + delta;
    value = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::vector<logic::CampaignProgressData::Item>::iterator
find_item(std::vector<logic::CampaignProgressData::Item>& items, const BasicStrDup& name) {
    return std::find_if(items.begin(), items.end(),
                        [&name](const logic::CampaignProgressData::Item& item) {
                            return item.first.view() == name.view();
                        });
}

} // namespace

CampaignProgressBase::CampaignProgressBase() = default;
CampaignProgressBase::CampaignProgressBase(const CampaignProgressBase& other) = default;
CampaignProgressBase::~CampaignProgressBase() = default;

void CampaignProgressBase::write(io::OStream& stream) const {
    stream << k_version;
    io::write_str_dup(stream, m_level_id_curr);
    stream << m_play_time << static_cast<std::int32_t>(m_items.size());
    for (const Item& item : m_items) {
        stream << std::uint8_t(0);
        io::write_str_dup(stream, item.first);
        stream << item.second;
    }
    stream << m_counter << m_fouls_left << m_score << m_score_total;
    stream << static_cast<std::int32_t>(m_completed_levels_actions.size());
    for (const LevelKey& key : m_completed_levels_actions)
        key.write(stream);
    stream << static_cast<std::int32_t>(m_diary.size());
    for (const auto& [key, records] : m_diary) {
        stream << key << static_cast<std::int32_t>(records.size());
        for (const lumo::quests::DiaryRecord& record : records)
            lumo::quests::write_diary_record(stream, record);
    }
    stream << static_cast<std::int32_t>(m_taken_objs.size());
    for (const auto& [location, records] : m_taken_objs) {
        stream.write_string(location);
        stream << static_cast<std::int32_t>(records.size());
        for (const logic::TakenObjInfo& record : records)
            record.write(stream);
    }
    stream << m_started;
}

// Lists that a save is too old to hold are emptied, so that the object's former content does not
// show through. The campaign and the sender are not part of the stream and stay as bound.
void CampaignProgressBase::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version;
    io::read_str_dup(stream, m_level_id_curr);
    stream >> m_play_time;
    level_tables::read_counted(stream, m_items, [&stream](Item& item) {
        std::uint8_t item_version = 0;
        stream >> item_version;
        io::read_str_dup(stream, item.first);
        stream >> item.second;
    });
    stream >> m_counter >> m_fouls_left >> m_score >> m_score_total;
    if (version >= 1)
        level_tables::read_counted(stream, m_completed_levels_actions,
                                   [&stream](LevelKey& key) { key.read(stream); });
    else
        m_completed_levels_actions.clear();
    if (version == 2) {
        // A list this version kept and nothing reads any more.
        std::vector<std::string> dropped;
        // Consumed to keep the position right: in this version the derived class's data follows
        // directly.
        io::read_string_vector(stream, dropped);
    }
    m_diary.clear();
    if (version >= 3) {
        std::int32_t keys = 0;
        io::read_vector_count(stream, keys);
        for (std::int32_t i = 0; i < keys && stream.good(); ++i) {
            std::uint32_t key = 0;
            stream >> key;
            DiaryRecords records;
            level_tables::read_counted(stream, records,
                                       [&stream](lumo::quests::DiaryRecord& record) {
                                           lumo::quests::read_diary_record(stream, record);
                                       });
            // A list cut short by a failure is dropped whole, while the chapters read before it
            // stay.
            if (stream.good())
                m_diary[key] = std::move(records);
        }
    }
    m_taken_objs.clear();
    if (version >= 4) {
        std::int32_t locations = 0;
        io::read_vector_count(stream, locations);
        for (std::int32_t i = 0; i < locations && stream.good(); ++i) {
            std::string location;
            stream.read_string(location);
            TakenObjs records;
            level_tables::read_counted(
                stream, records, [&stream](logic::TakenObjInfo& record) { record.read(stream); });
            if (stream.good())
                m_taken_objs[location] = std::move(records);
        }
    }
    // Older saves have no such flag, so play time stands in for it: a campaign with 0 seconds
    // counts as not begun.
    if (version >= 5)
        stream >> m_started;
    else
        m_started = m_play_time > 0.0f;
}

void CampaignProgressBase::restart(const CampaignBase& campaign) {
    m_campaign = &campaign;
    m_started = false;
    m_level_id_curr.clear();
    m_play_time = 0.0f;
    m_items.clear();
    m_counter = 0;
    // The campaign gives an unsigned number. Capping it first turns 4294967295 into 2147483647,
    // where a bare cast would give -1.
    m_fouls_left = static_cast<std::int32_t>(std::min<unsigned int>(
        campaign.num_fouls_for_level(), std::numeric_limits<std::int32_t>::max()));
    m_score = lumo::skin_common().int_value("menu/game", "score_initial");
    m_score_total = 0;
    m_taken_objs.clear();
    m_completed_levels_actions.clear();
    m_diary.clear();
    // Comes after the configured score has been set, since the infinite setting overrides it.
    if (score_initial_infinity())
        m_score = k_score_infinity;
}

void CampaignProgressBase::set_level_id_curr(const BasicStrDup& level_id) {
    m_level_id_curr = level_id;
    if (!level_id.empty())
        m_started = true;
}

void CampaignProgressBase::leave_level(const BasicStrDup& level_id) {
    send_(logic::k_level_left);
    ZORVA_EXPECT_MSG(m_level_id_curr == level_id, "level_id_curr() == level_id");
    m_level_id_curr.clear();
}

void CampaignProgressBase::level_action_started(const BasicStrDup&, std::int32_t) {}

// Records the completion, advances the level and only then asks whether a chapter is left, because
// chapter_curr() in the derived classes goes by the complete marks set here.
void CampaignProgressBase::level_action_done(const BasicStrDup& level_id,
                                             std::int32_t action_index) {
    ZORVA_EXPECT_MSG(m_level_id_curr == level_id, "level_id_curr() == level_id_base");
    ZORVA_EXPECT_MSG(level_action_curr_index(level_id) == action_index,
                     "level_action_curr_index(level_id_base) == action_index");
    LevelInfo& info = level_info(level_id);
    ZORVA_EXPECT_MSG(!info.complete, "!level_info_.complete");
    const LevelKey key(level_id, action_index);
    if (std::find(m_completed_levels_actions.begin(), m_completed_levels_actions.end(), key) ==
        m_completed_levels_actions.end())
        m_completed_levels_actions.push_back(key);
    const CampaignBase* bound = campaign();
    // Unbound, the count is 0 and cannot match an index just raised from 0 or more, so the level
    // stays incomplete.
    const std::size_t count = bound ? bound->level_actions(level_id).size() : 0;
    if (action_index != info.action_index_) {
        ZORVA_EXPECT_MSG(false, "action_index == action_index_");
    } else {
        // With 3 actions, finishing action 2 raises the index to 3, which equals the count and
        // completes the level; finishing action 0 only moves it to 1.
        info.action_index_ = action_index + 1;
        if (static_cast<std::size_t>(info.action_index_) == count)
            info.complete = true;
    }
    if (chapter_curr())
        return;
    send_(logic::k_campaign_complete);
}

void CampaignProgressBase::level_action_failed(const BasicStrDup&, std::int32_t) {}

void CampaignProgressBase::send_(int action) const {
    if (!m_packets_sender) {
        ZORVA_EXPECT(m_packets_sender);
        return;
    }
    logic::GameAction packet(action);
    m_packets_sender->send_packet(packet);
}

// The kind argument is ignored here and in the item, counter and foul methods below: all kinds
// share one list and one number each.
const std::vector<CampaignProgressBase::Item>& CampaignProgressBase::items(std::int32_t) const {
    return m_items;
}

void CampaignProgressBase::add_item(std::int32_t, const BasicStrDup& name) {
    auto found = find_item(m_items, name);
    if (found == m_items.end())
        m_items.emplace_back(name, 1);
    else
        add_clamped(found->second, 1);
}

bool CampaignProgressBase::remove_item(std::int32_t, const BasicStrDup& name) {
    auto found = find_item(m_items, name);
    if (found == m_items.end())
        return false;
    // The entry goes with its last piece, so an item added again later is placed at the end of the
    // list. A count of 2 allows two removals; the third answers false.
    if (--found->second <= 0)
        m_items.erase(found);
    return true;
}

std::int32_t CampaignProgressBase::counter(std::int32_t) const {
    return m_counter;
}

void CampaignProgressBase::add_counter(std::int32_t, std::int32_t n) {
    add_clamped(m_counter, n);
}

void CampaignProgressBase::subtract_counter(std::int32_t, std::int32_t n) {
    // The minus sign is applied in 64 bits, since the lowest 32-bit number has no positive
    // counterpart in 32 bits.
    add_clamped(m_counter, -std::int64_t(n));
}

std::int32_t CampaignProgressBase::fouls_left(std::int32_t) const {
    return m_fouls_left;
}

void CampaignProgressBase::add_fouls_left(std::int32_t, std::int32_t n) {
    add_clamped(m_fouls_left, n);
}

// A foul never takes the allowance below 0: the mission fails when it is exactly 0, so one that
// passed 0 would never fail it.
void CampaignProgressBase::subtract_fouls_left(std::int32_t, std::int32_t n) {
    add_clamped(m_fouls_left, -std::int64_t(n));
    // With 1 left, subtracting 3 gives -2 and is set to 0. The test on n leaves the subtraction of
    // a negative number, which is an addition, unaltered.
    if (m_fouls_left < 0 && n > 0)
        m_fouls_left = 0;
}

// Type 0 is the score of the current level, 1 the balance and 2 the game score; other types give
// 0, as does type 0 with no level set.
std::int32_t CampaignProgressBase::score(std::int32_t type) {
    switch (type) {
    case 0:
        if (m_level_id_curr.empty()) {
            ZORVA_EXPECT(!m_level_id_curr.empty());
            return 0;
        }
        return level_info(m_level_id_curr).score;
    case 1:
        return m_score;
    case 2:
        return m_score_total;
    default:
        return 0;
    }
}

// Events are compared as unsigned: "greater than 7" takes the negative ones too.
void CampaignProgressBase::inc_score(std::int32_t n, std::int32_t event) {
    // Events 0 to 4 add and 5 to 7 subtract. An event of -1 becomes 4294967295 here and is dropped
    // without a report, while one from the subtracting group is reported.
    const auto kind = static_cast<std::uint32_t>(event);
    if (kind > 7)
        return;
    if (kind >= 5) {
        ZORVA_EXPECT_MSG(false, "inc_score for dec_score event");
        return;
    }
    add_clamped(m_score, n);
    add_clamped(m_score_total, n);
    if (m_level_id_curr.empty())
        ZORVA_EXPECT(!m_level_id_curr.empty());
    else
        add_clamped(level_info(m_level_id_curr).score, n);
}

void CampaignProgressBase::dec_score(std::int32_t n, std::int32_t event) {
    const auto kind = static_cast<std::uint32_t>(event);
    if (kind > 7)
        return;
    if (kind < 5) {
        ZORVA_EXPECT_MSG(false, "dec_score for inc_score event");
        return;
    }
    // A trophy is paid from the balance alone, the other losses hit all three scores. From 100
    // each, a trophy of 30 leaves the balance at 70 and the others at 100; a tip of 10 then gives
    // 60 and 90.
    if (kind != static_cast<std::uint32_t>(k_event_trophy)) {
        if (m_level_id_curr.empty())
            ZORVA_EXPECT(!m_level_id_curr.empty());
        else
            add_clamped(level_info(m_level_id_curr).score, -std::int64_t(n));
        add_clamped(m_score_total, -std::int64_t(n));
    }
    add_clamped(m_score, -std::int64_t(n));
}

CampaignProgressBase::TakenObjs* CampaignProgressBase::curr_location_taken_objs_() {
    if (!m_campaign || m_level_id_curr.empty()) {
        ZORVA_EXPECT(m_campaign && !m_level_id_curr.empty());
        return nullptr;
    }
    // The list follows the action the level stands at, so after level_action_done() the next
    // action's file, and with it possibly another list, is the current one.
    const auto action_index = static_cast<unsigned int>(level_action_curr_index(m_level_id_curr));
    const LevelActionID key(m_level_id_curr, action_index);
    // Indexing makes an empty list on the first ask, so the pointer is not null; it stays valid
    // while other locations are added, as map entries do not move.
    return &m_taken_objs[level_data_files_of_action(*m_campaign, key).objs_data_file];
}

const CampaignProgressBase::TakenObjs& CampaignProgressBase::taken_objs_info_curr_location() {
    ProfileScope scope("CampaignProgressBase::taken_objs_info_curr_location()");
    static const TakenObjs none;
    const TakenObjs* list = curr_location_taken_objs_();
    return list ? *list : none;
}

void CampaignProgressBase::add_taken_obj(const logic::TakenObjInfo& record) {
    if (TakenObjs* list = curr_location_taken_objs_())
        list->push_back(record);
}

void CampaignProgressBase::clear_taken_objs() {
    if (TakenObjs* list = curr_location_taken_objs_())
        list->clear();
}

bool CampaignProgressBase::accept_compound_key(const BasicStrDup& key) {
    return remove_item(0, key);
}

bool CampaignProgressBase::bind(const CampaignBase* campaign,
                                logic::GamePacketSender* packets_sender) {
    // Set before the check, which reads m_campaign through campaign_ptr_(). Both pointers stay set
    // when the answer is false, and no progress is reset, unlike in restart().
    m_campaign = campaign;
    m_packets_sender = packets_sender;
    return campaign_kind_check();
}

const CampaignBase* CampaignProgressBase::campaign() const {
    ZORVA_EXPECT(m_campaign);
    return m_campaign;
}

void CampaignProgressBase::add_time(float seconds) {
    m_play_time += seconds;
    if (!m_level_id_curr.empty())
        level_info(m_level_id_curr).time += seconds;
}

std::int32_t CampaignProgressBase::level_score(const BasicStrDup& level_id) {
    if (level_id.empty()) {
        ZORVA_EXPECT(!level_id.empty());
        return 0;
    }
    return level_info(level_id).score;
}

void CampaignProgressBase::add_diary_record(const lumo::quests::DiaryRecord& record) {
    m_diary[static_cast<std::uint32_t>(record.diary_chapter)].push_back(record);
}

const CampaignProgressBase::DiaryRecords&
CampaignProgressBase::diary_records(std::uint32_t key) const {
    static const DiaryRecords none;
    // A lookup with find() adds no key, so asking for an empty chapter does not put an empty list
    // into the next save.
    auto found = m_diary.find(key);
    return found == m_diary.end() ? none : found->second;
}

} // namespace zorva::game::core
