/*
 * Holds a player's campaign state, streams it and ties it to a campaign. After read() has restored
 * a player, init_campaign() binds the stored progress to the campaign, or falls back on
 * new_campaign(), which puts a fresh progress in its place; unbind() undoes the tie. Both starting
 * calls expect the packets sender to be set beforehand. The save id has its own mutex and is made
 * on first request. The fields carry no tags in the stream, so write() and read() must keep the
 * same order.
 */
#include "Core/profiles/CampaignPlayer.h"

#include "Core/campaign/CampaignBase.h"
#include "Core/profiles/save_id.h"
#include "Core/progress/CampaignProgressBase.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "platform/core/com.h"
#include "zorva/io/streams/ref_streams.h"
#include "zorva/io/streams/string_vector.h"
#include "zorva/log/LogChannel.h"
#include "zorva/text/BasicStrDup.h"

#include <algorithm>

namespace zorva::game::core {

namespace {

lumo::ConfigValueReadOnly<bool> g_tutor_lessons_info_clear("debug/@tutor_lessons_info_clear",
                                                           false);

constexpr std::int32_t k_player_torch_kind = 1;

// No count goes into the stream: the reader takes its length from its own array, so resizing one
// of these arrays changes the layout.
void write_int_array(io::OStream& stream, const std::int32_t* values, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        stream << values[i];
}

// When the stream fails part way, the remaining elements keep the values they had before.
void read_int_array(io::IStream& stream, std::int32_t* values, std::size_t n) {
    for (std::size_t i = 0; i < n && stream.good(); ++i)
        stream >> values[i];
}

void write_mode_record(io::OStream& stream, const ModeRecord& record) {
    // b goes before a; read_mode_record() relies on this order.
    stream << std::uint8_t(0) << record.b << record.a << record.c << record.flag_1 << record.flag_2
           << static_cast<std::int32_t>(record.values.size());
    for (std::int32_t value : record.values)
        stream << value;
}

void read_mode_record(io::IStream& stream, ModeRecord& record) {
    std::uint8_t version = 0;
    stream >> version >> record.b >> record.a >> record.c >> record.flag_1 >> record.flag_2;
    // Cleared before the count is read, so a failed count leaves an empty list and not the
    // previous record's values.
    record.values.clear();
    std::int32_t count = 0;
    if (!io::read_vector_count(stream, count))
        return;
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        std::int32_t value = 0;
        stream >> value;
        // Checked again after the read, so that a value cut off by the end of the stream is not
        // stored.
        if (stream.good())
            record.values.push_back(value);
    }
}

void write_trophy(io::OStream& stream, const TrophyKey& key) {
    stream << key.chapter << key.slot << key.entry;
}

} // namespace

CampaignPlayer::CampaignPlayer() = default;

// Defaulted copying depends on m_save_id_lock being copyable as a whole; a std::mutex held
// directly as a member would delete this constructor.
CampaignPlayer::CampaignPlayer(const CampaignPlayer& other) = default;

CampaignPlayer::~CampaignPlayer() = default;

void CampaignPlayer::write(io::OStream& stream) const {
    stream << k_version << m_stored_flag;
    // Unlike save_id(), this does not create an id, so a player who was never asked for one is
    // stored with an empty text.
    stream.write_string(stored_save_id());
    for (const StatsRecord& record : m_mode_stats)
        core::write(stream, record);
    // The zero byte is a version for the carried pair alone, separate from k_version; read() takes
    // it into carried_version.
    stream << m_carry_over << std::uint8_t(0) << m_carried.first << m_carried.second;
    core::write(stream, m_extra_stats);
    write_map(stream, m_stats_by_key);
    stream << m_game_mode << m_menu_confirm;
    for (const Triple& triple : m_reserved_triples)
        write_int_array(stream, triple.data(), triple.size());
    for (const ModeRecord& record : m_mode_records)
        write_mode_record(stream, record);
    write_int_array(stream, m_reserved_values.data(), m_reserved_values.size());
    stream << m_reserved_value;
    write_int_array(stream, m_reserved_extra.data(), m_reserved_extra.size());
    stream << static_cast<std::int32_t>(m_tutor_lessons.size());
    for (const TutorLessonInfo& lesson : m_tutor_lessons)
        stream << lesson.shown << lesson.count;
    stream << static_cast<std::int32_t>(m_done_keys.size());
    for (const std::string& key : m_done_keys)
        stream.write_string(key);
    stream << m_progress;
    stream << static_cast<std::int32_t>(m_trophies.size());
    for (const TrophyKey& key : m_trophies)
        write_trophy(stream, key);
}

void CampaignPlayer::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version >> m_stored_flag;
    {
        // The lock covers just the replacement of the id, since save_id() and stored_save_id() use
        // the same mutex. A rejected id is emptied, and the next save_id() call then generates
        // another.
        std::lock_guard lock(m_save_id_lock.mutex);
        stream.read_string(m_save_id);
        if (!m_save_id.empty() && !is_valid_save_id(m_save_id)) {
            log_error.message("A stored save id cannot name a saves folder; a new one is made")
                << std::endl;
            m_save_id.clear();
        }
    }
    for (StatsRecord& record : m_mode_stats)
        core::read(stream, record);
    std::uint8_t carried_version = 0;
    stream >> m_carry_over >> carried_version >> m_carried.first >> m_carried.second;
    core::read(stream, m_extra_stats);
    read_map(stream, m_stats_by_key);
    stream >> m_game_mode >> m_menu_confirm;
    for (Triple& triple : m_reserved_triples)
        read_int_array(stream, triple.data(), triple.size());
    for (ModeRecord& record : m_mode_records)
        read_mode_record(stream, record);
    read_int_array(stream, m_reserved_values.data(), m_reserved_values.size());
    stream >> m_reserved_value;
    read_int_array(stream, m_reserved_extra.data(), m_reserved_extra.size());

    m_tutor_lessons.clear();
    std::int32_t count = 0;
    if (!io::read_vector_count(stream, count))
        return;
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        TutorLessonInfo lesson;
        stream >> lesson.shown >> lesson.count;
        if (stream.good())
            m_tutor_lessons.push_back(lesson);
    }
    m_done_keys.clear();
    if (!io::read_vector_count(stream, count))
        return;
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        std::string key;
        if (stream.read_string(key))
            m_done_keys.insert(std::move(key));
    }
    stream >> m_progress;
    if (!stream.good())
        return;
    read_trophies_(stream, version);
    // Binding needs both the campaign and the sender. A player read before they are set keeps its
    // progress unbound until init_campaign() binds it.
    if (m_progress && m_campaign && m_packets_sender)
        m_progress->bind(m_campaign, m_packets_sender);
}

// Converts the trophy list of every stored version to the present one. Version 0 has no chapter in
// the stream, so its keys get chapter -1. Versions 0 and 1 pass through the set, which orders the
// keys and merges equal ones; from version 2 on, stream order and repeats are kept. The same key
// stored twice thus gives one trophy from version 1 and two from version 2.
void CampaignPlayer::read_trophies_(io::IStream& stream, std::uint8_t version) {
    m_trophies.clear();
    std::int32_t count = 0;
    if (!io::read_vector_count(stream, count))
        return;
    // The older forms kept a sorted set of what was bought.
    std::set<TrophyKey> sorted;
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        TrophyKey key;
        if (version == 0) {
            key.chapter = -1;
            stream >> key.slot >> key.entry;
        } else {
            stream >> key.chapter >> key.slot >> key.entry;
        }
        if (!stream.good())
            break;
        if (version >= 2)
            m_trophies.push_back(key);
        else
            sorted.insert(key);
    }
    if (version < 2)
        m_trophies.assign(sorted.begin(), sorted.end());
}

// The progress object survives with its own ties cleared too, so init_campaign() can bind it again
// once a sender is set.
void CampaignPlayer::unbind() {
    m_campaign = nullptr;
    m_packets_sender = nullptr;
    if (m_progress)
        m_progress->bind(nullptr, nullptr);
}

std::string CampaignPlayer::save_id() {
    std::string id;
    {
        std::lock_guard lock(m_save_id_lock.mutex);
        if (m_save_id.empty()) {
            win::GUID guid{};
            win::CoCreateGuid(&guid);
            m_save_id = save_id_of_guid(guid);
        }
        id = m_save_id;
    }
    // The suffix goes on the returned copy only. The stored id is shared by all game modes: with
    // "X" stored, mode 0 gives "X" and any other mode "XS".
    if (m_game_mode != 0)
        id += "S";
    return id;
}

std::string CampaignPlayer::stored_save_id() const {
    std::lock_guard lock(m_save_id_lock.mutex);
    return m_save_id;
}

void CampaignPlayer::new_campaign(const CampaignBase* campaign) {
    m_campaign = campaign;
    ZORVA_EXPECT(m_packets_sender);
    ZORVA_EXPECT(campaign);
    if (!campaign)
        return;
    const bool clear_completed = lumo::skin_common().bool_value(
        "menu/CampaignProgress", "clear_completed_levels_actions_when_new_campaign", true);
    std::vector<LevelKey> completed;
    // Copied out now because the list lives in the old progress, which is replaced below.
    if (m_progress && !clear_completed)
        completed = m_progress->completed_levels_actions();
    std::shared_ptr<CampaignProgressBase> fresh = campaign->create_progress();
    ZORVA_EXPECT(fresh);
    if (!fresh)
        return;
    m_progress = std::move(fresh);
    m_progress->bind(campaign, m_packets_sender);
    m_progress->restart(*campaign);
    // Put back after restart(), so the kept list is what stands in the end, whatever restart()
    // does to it.
    if (!clear_completed)
        m_progress->set_completed_levels_actions(completed);
    m_done_keys.clear();
    m_progress->add_item(k_player_torch_kind, BasicStrDup("torch"));
    m_trophies.clear();
    if (g_tutor_lessons_info_clear.value())
        m_tutor_lessons.clear();
}

// Returns false only when an existing progress refused to bind to the campaign and was given up
// for a new one. A player who had no progress at all gets a new one with true.
bool CampaignPlayer::init_campaign(const CampaignBase* campaign) {
    m_campaign = campaign;
    ZORVA_EXPECT(m_packets_sender);
    // A player without a progress would meet an empty one on every screen.
    if (!m_progress) {
        new_campaign(campaign);
        return true;
    }
    if (m_progress->bind(campaign, m_packets_sender))
        return true;
    // Emptied first because new_campaign() may, by the skin setting, carry this list over; levels
    // completed in the refused progress would otherwise reach the new one.
    m_progress->set_completed_levels_actions({});
    new_campaign(campaign);
    return false;
}

// Takes effect only in game mode 0; in other modes the call is ignored and the stored value stays,
// as with set_carried().
void CampaignPlayer::set_carry_over(bool carry_over) {
    if (m_game_mode == 0)
        m_carry_over = carry_over;
}

void CampaignPlayer::set_carried(std::int32_t lives, std::int32_t score) {
    if (m_game_mode == 0)
        m_carried = {lives, score};
}

// An index past the end is a lesson not met yet: not shown here, count 0 in lesson_count(). Asking
// does not grow the list.
bool CampaignPlayer::lesson_shown(std::size_t index) const {
    return index < m_tutor_lessons.size() && m_tutor_lessons[index].shown;
}

std::int32_t CampaignPlayer::lesson_count(std::size_t index) const {
    return index < m_tutor_lessons.size() ? m_tutor_lessons[index].count : 0;
}

void CampaignPlayer::set_lesson_shown(std::size_t index) {
    // Grows the list just far enough: index 4 on a list of two makes five entries, with 2 and 3
    // left at their defaults.
    if (m_tutor_lessons.size() <= index)
        m_tutor_lessons.resize(index + 1);
    m_tutor_lessons[index].shown = true;
}

// The reference points into the list, so it should not be held across a call that may grow or
// clear it.
TutorLessonInfo& CampaignPlayer::add_lesson_count(std::size_t index) {
    if (m_tutor_lessons.size() <= index)
        m_tutor_lessons.resize(index + 1);
    ++m_tutor_lessons[index].count;
    return m_tutor_lessons[index];
}

} // namespace zorva::game::core

namespace zorva::game {

// Empty when the profile has no property under that stream name or when the property is of another
// type, so callers have to test the result.
std::shared_ptr<core::CampaignPlayer> campaign_player_of(const core::Profile& profile) {
    return std::dynamic_pointer_cast<core::CampaignPlayer>(
        profile.property(stream_name<core::CampaignPlayer>()));
}

} // namespace zorva::game
