// What an object action needs to run: the state to set, the cursor to show, the tooltip, the
// compound part to install, the sound to play or the mini-game to start. Each class writes its
// own attributes on the reaction's "action" element and reads them back.
#pragma once

#include "zorva/math/Point2.h"
#include "zorva/math/Vector2.h"
#include "zorva/text/BasicStrDup.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zorva::lumo {
class XmlAttributesReader;
}
namespace zorva::lumo::xml {
struct Node;
}

namespace zorva::game::logic {

class ObjActionData {
public:
    virtual ~ObjActionData() = default;

    // The base has no attributes.
    virtual void write_xml(lumo::xml::Node& node) const;
    virtual void read_xml(const lumo::XmlAttributesReader& reader, const std::string& path);
};

class ObjActionSetState : public ObjActionData {
public:
    void write_xml(lumo::xml::Node& node) const override;
    void read_xml(const lumo::XmlAttributesReader& reader, const std::string& path) override;

    BasicStrDup obj_name;               // empty: the reacting object itself
    std::int32_t state_index = -1;      // written as its unsigned 32-bit pattern
    BasicStrDup item_required_obj_name; // empty: nothing required
};

class ObjActionData_CursorType : public ObjActionData {
public:
    ObjActionData_CursorType();

    void write_xml(lumo::xml::Node& node) const override;
    void read_xml(const lumo::XmlAttributesReader& reader, const std::string& path) override;

    std::string cursor_id; // a cursor type name; the pointer's in a new record
};

class ObjActionTooltip : public ObjActionData {
public:
    void write_xml(lumo::xml::Node& node) const override;
    void read_xml(const lumo::XmlAttributesReader& reader, const std::string& path) override;

    std::string lang_xml_path;
    math::Point2<int> position;  // meaningless while no_position is set
    bool no_position = true;     // the tooltip goes to the centre of the object
    std::int32_t times_num = -1; // -1: no limit
    float dtime = 0;
};

class ObjActionDataCompoundSetPart : public ObjActionData {
public:
    void write_xml(lumo::xml::Node& node) const override;
    void read_xml(const lumo::XmlAttributesReader& reader, const std::string& path) override;

    BasicStrDup compound_obj_name;
    std::int32_t part_index = -1; // written as its unsigned 32-bit pattern
    bool need_appear_compound_part_and_disappear_obj = false;
    std::optional<math::Vector2<float>> pos_shift_dst;
    std::string sound_moving_start_file_path_relative;
    std::string sound_appearance_start_file_path_relative;
};

class ObjActionData_PlaySound : public ObjActionData {
public:
    void write_xml(lumo::xml::Node& node) const override;
    void read_xml(const lumo::XmlAttributesReader& reader, const std::string& path) override;

    std::string file_path_relative; // below "data/sound/game/Objects/"
};

class ObjActionData_RunMiniGame : public ObjActionData {
public:
    void write_xml(lumo::xml::Node& node) const override;
    void read_xml(const lumo::XmlAttributesReader& reader, const std::string& path) override;

    std::string mini_game_type;
    BasicStrDup mini_game_id;
};

} // namespace zorva::game::logic
