// The three bonus records of a level's play parameters: the prize for playing without tips,
// the prizes by the number of bad clicks, and the prize for groups of tasks. Each is read from
// the play parameters' XML and kept in their object stream; a record without its keys is
// disabled.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io
namespace zorva::lumo {
class XmlAttributesReader;
}

namespace zorva::game::logic {

struct BonusWithoutTipsParams {
    // Enabled when path + "/@score_prize" exists.
    void read_xml(const lumo::XmlAttributesReader& reader, const std::string& path);
    // Version byte 0, enabled, score_prize.
    void write(io::OStream& stream) const;
    void read(io::IStream& stream);
    bool operator==(const BonusWithoutTipsParams&) const = default;

    bool enabled = false;
    std::int32_t score_prize = 0;
};

struct BonusGoodClicksParams {
    // The elements path + "/prize" + i from 0 up to the first one lacking a key; enabled when
    // any was read.
    void read_xml(const lumo::XmlAttributesReader& reader, const std::string& path);
    // Version byte 0, enabled, the count, then the entries in ascending order.
    void write(io::OStream& stream) const;
    // Replaces the prizes; a negative count fails the stream.
    void read(io::IStream& stream);
    bool operator==(const BonusGoodClicksParams&) const = default;

    bool enabled = false;
    std::map<std::uint32_t, std::int32_t> prizes; // bad_clicks_max to score_prize
};

struct BonusGroupParams {
    // Enabled when group_size, groups_num and score_prize all exist at the path.
    void read_xml(const lumo::XmlAttributesReader& reader, const std::string& path);
    // Version byte 0, enabled, group_size, groups_num, score_prize.
    void write(io::OStream& stream) const;
    void read(io::IStream& stream);
    bool operator==(const BonusGroupParams&) const = default;

    bool enabled = false;
    std::uint32_t group_size = 0;
    std::uint32_t groups_num = 0;
    std::int32_t score_prize = 0;
};

} // namespace zorva::game::logic
