/*
 * Moves a presentation between its record and an XML element, and compares two records by content.
 * Reading settles the id first, then how the object is taken, then the animation fields, the
 * optional shared parts, the keys and finally the data of the chosen drawer. Writing mirrors those
 * attribute and child names, so the two methods have to change together. The output type steers
 * both: the cyclic, rain or compound data is read or written just when that type is selected. The
 * optional parts are shared pointers, where null means that the presentation has no such part.
 */
#include "logic/objdata/presentations/PresentationData.h"

#include "lib/gui_services/value_texts.h"
#include "logic/objdata/xml_values.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "lumo/xml/XmlNodeReader.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::logic {

namespace {

using lumo::xml::set_attribute_narrow;

// A dependence attached whenever its element names a type, read or not.
template <class Dependence>
std::shared_ptr<Dependence> read_dependence_(const lumo::XmlAttributesReader& reader,
                                             const std::string& path) {
    // Null means the element names no type, which the caller takes as nothing to replace.
    if (!reader.exist(path + "/@type"))
        return nullptr;
    auto dependence = std::make_shared<Dependence>();
    bool loaded = dependence->read_xml(reader, path);
    // A type the dependence does not know makes its read return false. That is reported, and the
    // object is still returned with its default fields.
    ZORVA_EXPECT(loaded);
    return dependence;
}

// Compares by content with null allowed: two nulls or the same object are equal at once, and one
// null against an object is unequal. Testing both pointers before dereferencing is what makes the
// null case work.
template <class Part>
bool same_held_(const std::shared_ptr<Part>& a, const std::shared_ptr<Part>& b) {
    return a == b || (a && b && *a == *b);
}

} // namespace

bool PresentationData::read_xml(const lumo::XmlAttributesReader& reader, const std::string& path) {
    std::string value_xml_path = path + "/@file_name";
    std::string id_key = path + "/@id";
    // From here on id_key may name the file-name attribute. If that is missing as well, the method
    // leaves before the record has changed.
    if (!reader.exist(id_key))
        id_key = value_xml_path;
    if (!reader.exist(id_key))
        return false;
    id = BasicStrDup(reader.value_or_empty(id_key));

    // Reached without a file name when the element has an id alone: that is reported, and reading
    // goes on.
    ZORVA_EXPECT_MSG(reader.exist(value_xml_path), "xml_reader.exists(value_xml_path)");
    file_name = reader.value_or_empty(value_xml_path);
    if (reader.exist(path + "/@title_key"))
        title_key = BasicStrDup(reader.value_or_empty(path + "/@title_key"));
    takeable = reader.get<bool>(path + "/@takeable", true);
    if (reader.exist(path + "/@taking_region_type"))
        taking_region_type =
            taking_region_type_from_string(reader.value_or_empty(path + "/@taking_region_type"));
    // Despite its name, this attribute selects take_by_image_box, not take_by_box. It comes after
    // taking_region_type so that it overrides it, and before the box is read, so an element with
    // both attributes set needs no taking_box.
    if (reader.get<bool>(path + "/@take_by_box", false))
        taking_region_type = TakingRegionType::take_by_image_box;

    if (taking_region_type == TakingRegionType::take_by_box) {
        std::string center_shift_key = path + "/" + "taking_box/@center_shift";
        std::string size_key = path + "/" + "taking_box/@size";
        ZORVA_EXPECT_MSG(reader.exist(center_shift_key) && reader.exist(size_key),
                         "xml_reader.exists(center_shift_key) && xml_reader.exists(size_key)");
        auto center_shift = int_pair_by_key<math::Point2<int>>(reader, center_shift_key);
        auto size = int_pair_by_key<math::Point2<int>>(reader, size_key);
        // The file holds a position and a size, the record holds edges. The shift is used as the
        // left top corner: shift (10, 20) with size (30, 40) gives left 10, top 20, right 40,
        // bottom 60.
        taking_box = {center_shift.x, center_shift.y, center_shift.x + size.x,
                      center_shift.y + size.y};
    }

    junction_point = reader.exist(path + "/@junction_point")
                         ? int_pair_by_key<math::Point2<float>>(reader, path + "/@junction_point")
                         : math::Point2<float>();
    // Passing the field's present value as the default keeps it when the attribute is missing. The
    // same holds below for animation_looped, additive, tip_progress and play_time, whereas a
    // missing takeable above goes back to true.
    num_rows = reader.get<unsigned>(path + "/@num_rows", num_rows);
    animation_looped = reader.get<bool>(path + "/@animation_looped", animation_looped);
    animation_cycles_interval =
        float_pair_by_key<math::Vector2<float>>(reader, path + "/@animation_cycles_interval");
    synchronize_animation_frames_with_obj =
        BasicStrDup(reader.value_or_empty(path + "/@synchronize_animation_frames_with_obj"));
    additive = reader.get<bool>(path + "/@additive", additive);
    tip_progress = reader.get<float>(path + "/@tip_progress", tip_progress);
    play_time = reader.get<float>(path + "/@play_time", play_time);

    // Assigned only when something was read, so an element without the dependence leaves the one
    // the record already holds.
    if (auto read = read_dependence_<presentation_data::ColorDependence>(
            reader, path + "/color_dependence"))
        color_dependence = read;
    if (auto read = read_dependence_<presentation_data::PlayingSpeedDependence>(
            reader, path + "/playing_speed_dependence"))
        playing_speed_dependence = read;
    // The presence of presentation_id decides whether there is a light source, and
    // LightSource::read_xml relies on this test, as it does not check the id itself.
    if (reader.exist(path + "/light_source/@presentation_id")) {
        // A new object is made instead of filling the old one, because a copied record shares the
        // old one through its pointer and would change along with this one.
        light_source = std::make_shared<presentation_data::LightSource>();
        light_source->read_xml(reader, path + "/light_source");
    }

    // Unlike the parts above, keys from an earlier read are dropped, even when the element has
    // none. The numbered attributes run from key0 and stop at the first gap.
    keys.clear();
    for (int n = 0;; ++n) {
        std::string key = path + "/@key" + std::to_string(n);
        if (!reader.exist(key))
            break;
        keys.insert(reader.value_or_empty(key));
    }

    out_type = reader.exist(path + "/@out_type")
                   ? out_type_from_string(reader.value_or_empty(path + "/@out_type"))
                   : OutType::usual;
    out_mask_type = out_mask_type_from_string(reader.value_or(path + "/out_mask/@type", "default"));
    // Tested after out_type is settled. The data of the drawers not selected stays as it was in
    // the record.
    if (out_type == OutType::cyclic)
        cyclic_out_data.read_xml(reader, path + "/cyclic_out_data");
    if (out_type == OutType::rain)
        rain_data.read_xml(reader, path + "/rain_data");
    if (out_type == OutType::compound)
        compound_out_data.read_xml(reader, path + "/compound_out_data");
    return true;
}

void PresentationData::write_xml(lumo::xml::Node& node) const {
    set_attribute_narrow(node, "id", id);
    set_attribute_narrow(node, "file_name", file_name);
    set_attribute_narrow(node, "title_key", title_key);
    set_attribute_narrow(node, "takeable", gui::bool_to_string(takeable));
    set_attribute_narrow(node, "taking_region_type",
                         taking_region_type_to_string(taking_region_type));
    // The same condition as in reading, which demands both box attributes for this type and
    // ignores them for others.
    if (taking_region_type == TakingRegionType::take_by_box) {
        lumo::xml::NodePtr box = lumo::xml::add_child(node, "taking_box");
        set_attribute_narrow(*box, "center_shift", gui::point2i_to_string(taking_box.position()));
        // Turns the edges back into the size that reading adds to the shift: left 10 and right 40
        // give width 30.
        set_attribute_narrow(
            *box, "size",
            gui::point2i_to_string(math::Point2<int>(taking_box.right - taking_box.left,
                                                     taking_box.bottom - taking_box.top)));
    }

    set_attribute_narrow(node, "junction_point", gui::point2f_to_text(junction_point));
    set_attribute_narrow(node, "num_rows", std::to_string(num_rows));
    set_attribute_narrow(node, "animation_looped", gui::bool_to_string(animation_looped));
    set_attribute_narrow(node, "animation_cycles_interval",
                         gui::point2f_to_text(animation_cycles_interval));
    set_attribute_narrow(node, "synchronize_animation_frames_with_obj",
                         synchronize_animation_frames_with_obj);
    set_attribute_narrow(node, "additive", gui::bool_to_string(additive));
    set_float_attribute(node, "tip_progress", tip_progress);
    set_float_attribute(node, "play_time", play_time);

    // A null part gets no child element, so a later read finds no type or presentation id there
    // and creates nothing.
    if (color_dependence)
        color_dependence->write_xml(*lumo::xml::add_child(node, "color_dependence"));
    if (playing_speed_dependence)
        playing_speed_dependence->write_xml(
            *lumo::xml::add_child(node, "playing_speed_dependence"));
    if (light_source)
        light_source->write_xml(*lumo::xml::add_child(node, "light_source"));

    // Given the presentation's own node, not a child, since reading looks for the numbered keys on
    // that same element.
    keys.write_xml(node);

    set_attribute_narrow(node, "out_type", out_type_to_string(out_type));
    // The mask type lives on a child of its own, matching the out_mask path used in reading, and
    // is written even when it is the default.
    set_attribute_narrow(*lumo::xml::add_child(node, "out_mask"), "type",
                         out_mask_type_to_string(out_mask_type));
    if (out_type == OutType::cyclic)
        cyclic_out_data.write_xml(*lumo::xml::add_child(node, "cyclic_out_data"));
    if (out_type == OutType::rain)
        rain_data.write_xml(*lumo::xml::add_child(node, "rain_data"));
    if (out_type == OutType::compound)
        compound_out_data.write_xml(*lumo::xml::add_child(node, "compound_out_data"));
}

void PresentationData::set_id_and_file_name(const BasicStrDup& new_id,
                                            const std::string& new_file_name) {
    id = new_id;
    file_name = new_file_name;
}

// The data of all three drawers counts, even where out_type does not select it. So does
// painted_cells_box, which write_xml leaves out: a record with painted cells can differ from its
// own copy read back from a file. Floats are compared exactly. A field added to the record has to
// be added here by hand.
bool PresentationData::operator==(const PresentationData& other) const {
    return out_type == other.out_type && out_mask_type == other.out_mask_type &&
           cyclic_out_data == other.cyclic_out_data && rain_data == other.rain_data &&
           compound_out_data == other.compound_out_data &&
           painted_cells_box == other.painted_cells_box && id == other.id &&
           file_name == other.file_name && junction_point == other.junction_point &&
           additive == other.additive && same_held_(color_dependence, other.color_dependence) &&
           same_held_(playing_speed_dependence, other.playing_speed_dependence) &&
           num_rows == other.num_rows && play_time == other.play_time &&
           animation_looped == other.animation_looped &&
           animation_cycles_interval == other.animation_cycles_interval &&
           synchronize_animation_frames_with_obj == other.synchronize_animation_frames_with_obj &&
           title_key == other.title_key && takeable == other.takeable &&
           tip_progress == other.tip_progress && taking_region_type == other.taking_region_type &&
           taking_box == other.taking_box && keys == other.keys &&
           same_held_(light_source, other.light_source);
}

} // namespace zorva::game::logic
