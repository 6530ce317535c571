/*
 * Fills light-source records from the attributes an XML reader offers under a path. The outer read
 * takes the id, then numbered animation elements, then numbered time ranges, checks that the two
 * lists fit together, and ends with the default picture and centre. An animation reads itself, and
 * its false result is what ends the animation list.
 */
#include "logic/objdata/presentations/LightSourcePresentationData.h"

#include "logic/objdata/xml_values.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::logic {

namespace {

using Point = math::Point2<float>;

} // namespace

bool LightingAnimation::read_xml(const lumo::XmlAttributesReader& reader, const std::string& path) {
    if (!reader.exist(path + "/@file_name"))
        return false;
    file_name = reader.value_or_empty(path + "/@file_name");
    num_rows = reader.get<int>(path + "/@num_rows", 1);
    junction_point = float_pair_by_key<Point>(reader, path + "/@junction_point");
    additive = reader.get<bool>(path + "/@additive", true);
    play_time = reader.get<float>(path + "/@play_time", 1.0f);
    lib::read_time_value_keys(lighting_animation, reader, path + "/lighting_animation");
    return true;
}

bool LightSourcePresentationData::read_xml(const lumo::XmlAttributesReader& reader,
                                           const std::string& path) {
    if (!reader.exist(path + "/@id"))
        return false;
    id = BasicStrDup(reader.value_or_empty(path + "/@id"));

    light_source_animations.clear();
    for (int i = 0;; ++i) {
        LightingAnimation animation;
        if (!animation.read_xml(reader, path + "/light_source_animation_" + std::to_string(i)))
            break;
        light_source_animations.push_back(std::move(animation));
    }

    animations_changing.clear();
    // Numbering starts at 0 and a gap ends the list: with animation_0 and animation_2 present, the
    // second is not reached. An entry lacking either limit ends it too.
    for (int i = 0;; ++i) {
        std::string change = path + "/animations_changing/animation_" + std::to_string(i);
        if (!reader.exist(change + "/@times_min") || !reader.exist(change + "/@times_max"))
            break;
        animations_changing.push_back({reader.get<int>(change + "/@times_min", 0),
                                       reader.get<int>(change + "/@times_max", 0)});
    }

    // Ranges pair with animations by index. One animation may go without a range; three need
    // three, and three with two are reported.
    ZORVA_EXPECT((light_source_animations.size() == 1 && animations_changing.size() == 0) ||
                 light_source_animations.size() == animations_changing.size());

    lighting_image_default = reader.value_or_empty(path + "/@lighting_image_default");
    std::string centre_key = path + "/@lighting_default_center_pos";
    // Kept apart because the centre is read whether or not the attribute exists.
    lighting_default_center_absent = !reader.exist(centre_key);
    lighting_default_center_pos = float_pair_by_key<Point>(reader, centre_key);
    return true;
}

} // namespace zorva::game::logic
