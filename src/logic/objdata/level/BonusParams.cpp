/*
 * Reads three bonus records from XML attributes and moves them through streams. Whether a record
 * is enabled depends on its keys being present, not on their values, so a prize of 0 still enables
 * it. Each stream form starts with a version byte that reading takes in without comparing, and the
 * fields follow in the same order both ways, so a record's write and read must change together.
 */
#include "logic/objdata/level/BonusParams.h"

#include "lumo/xml/XmlAttributesReader.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/string_vector.h"

namespace zorva::game::logic {

void BonusWithoutTipsParams::read_xml(const lumo::XmlAttributesReader& reader,
                                      const std::string& path) {
    const std::string prize = path + "/@score_prize";
    enabled = reader.exist(prize);
    if (enabled)
        score_prize = reader.get(prize, 0);
}

void BonusWithoutTipsParams::write(io::OStream& stream) const {
    stream << std::uint8_t(0) << enabled << score_prize;
}

void BonusWithoutTipsParams::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version >> enabled >> score_prize;
}

void BonusGoodClicksParams::read_xml(const lumo::XmlAttributesReader& reader,
                                     const std::string& path) {
    // The numbering must have no gaps: with prize0, prize1 and prize3 present, the loop stops at 2
    // and prize3 is not read.
    for (unsigned i = 0;; ++i) {
        const std::string prize = path + "/prize" + std::to_string(i);
        const std::string bad_clicks_max = prize + "/@bad_clicks_max";
        const std::string score_prize = prize + "/@score_prize";
        if (!reader.exist(bad_clicks_max) || !reader.exist(score_prize))
            break;
        // Elements sharing a bad_clicks_max share one entry, and the later prize replaces the
        // earlier.
        prizes[reader.get(bad_clicks_max, 0u)] = reader.get(score_prize, 0);
    }
    enabled = !prizes.empty();
}

void BonusGoodClicksParams::write(io::OStream& stream) const {
    stream << std::uint8_t(0) << enabled << static_cast<std::int32_t>(prizes.size());
    for (const auto& [bad_clicks_max, score_prize] : prizes)
        stream << bad_clicks_max << score_prize;
}

void BonusGoodClicksParams::read(io::IStream& stream) {
    prizes.clear();
    std::uint8_t version = 0;
    stream >> version >> enabled;
    // The record has no -2 escape: any negative count is damage.
    std::int32_t count = 0;
    if (!io::read_map_count(stream, count))
        return;
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint32_t bad_clicks_max = 0;
        std::int32_t score_prize = 0;
        stream >> bad_clicks_max >> score_prize;
        // Checked before storing, so a broken entry is not kept and a damaged count ends at the
        // first failed read.
        if (stream.fail())
            return;
        prizes[bad_clicks_max] = score_prize;
    }
}

void BonusGroupParams::read_xml(const lumo::XmlAttributesReader& reader, const std::string& path) {
    const std::string size = path + "/@group_size";
    const std::string num = path + "/@groups_num";
    const std::string prize = path + "/@score_prize";
    enabled = reader.exist(size) && reader.exist(num) && reader.exist(prize);
    if (!enabled)
        return;
    group_size = reader.get(size, 0u);
    groups_num = reader.get(num, 0u);
    score_prize = reader.get(prize, 0);
}

void BonusGroupParams::write(io::OStream& stream) const {
    // Every field is written even when the record is disabled, as read() expects all of them.
    stream << std::uint8_t(0) << enabled << group_size << groups_num << score_prize;
}

void BonusGroupParams::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version >> enabled >> group_size >> groups_num >> score_prize;
}

} // namespace zorva::game::logic
