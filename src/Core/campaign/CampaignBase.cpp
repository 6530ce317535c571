/*
 * Reads the settings that all campaign kinds share, the allowed fouls and the score groups, and
 * converts level ids between text and numbers. The constructor runs before a kind's own member
 * initialisers, which then read the chapters from the same campaign_xml reader. The make functions
 * join indices with ";" and the parse functions split that text again, so a change to the format
 * has to be made on both sides.
 */
#include "Core/campaign/CampaignBase.h"

#include "Core/campaign/campaign_xml.h"
#include "lib/converters/vector_strings.h"
#include "zorva/log/LogChannel.h"
#include "zorva/text/text_helpers.h"

#include <algorithm>
#include <string>

namespace zorva::game::core {

CampaignBase::CampaignBase(CampaignType type) : m_type(type) {
    const lumo::XmlAttributesReader& xml_reader = campaign_xml();
    const std::string num_fouls_key = "campaign/@num_fouls_for_level";
    ZORVA_EXPECT_MSG(xml_reader.exist(num_fouls_key), "xml_reader.exists(num_fouls_key)");
    m_num_fouls_for_level = xml_reader.get<unsigned int>(num_fouls_key, 0);
    // Numbering starts at 0 and a gap ends it: with score_group_0 and score_group_2 in the file,
    // only the first is read.
    for (int n = 0;; ++n) {
        const std::string key = "campaign/@score_group_" + to_string_int(n);
        if (!xml_reader.exist(key))
            break;
        const lib::Vector2I pair = lib::vector2i_from_string(xml_reader.value_or_empty(key), true);
        // The file may give the two bounds in either order; "30;10" is stored as (10, 30).
        m_score_groups.emplace_back(std::min(pair.x, pair.y), std::max(pair.x, pair.y));
    }
}

CampaignBase::~CampaignBase() = default;

namespace campaign {
CampaignButtonsInterface::~CampaignButtonsInterface() = default;
CampaignLevelsGroupInterface::~CampaignLevelsGroupInterface() = default;
} // namespace campaign

math::Vector2<int> parse_level_id2(const BasicStrDup& level_id) {
    const lib::Vector2I v = lib::vector2i_from_string(level_id.str(), true);
    ZORVA_EXPECT_MSG(v.x >= 0 && v.y >= 0, "v.x() >= 0 && v.y() >= 0");
    return v;
}

math::Vector3<int> parse_level_id3(const BasicStrDup& level_id) {
    // The colour reader serves as a reader of three integers here: for "1;0;4" red is chapter 1,
    // green is group 0 and blue is level 4.
    const lib::Rgb parts = lib::rgb_from_string(level_id.str());
    const math::Vector3<int> v(parts.red, parts.green, parts.blue);
    ZORVA_EXPECT_MSG(v.x >= 0 && v.y >= 0 && v.z >= 0, "v.x() >= 0 && v.y() >= 0 && v.z() >= 0");
    return v;
}

BasicStrDup make_level_id2(int chapter, int level) {
    return BasicStrDup(to_string_int(chapter) + ";" + to_string_int(level));
}

BasicStrDup make_level_id3(int chapter, int group, int level) {
    return BasicStrDup(to_string_int(chapter) + ";" + to_string_int(group) + ";" +
                       to_string_int(level));
}

} // namespace zorva::game::core
