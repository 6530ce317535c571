// What an object event carries besides its type: the new light state, the completed task
// element or the finished mini-game. A reaction's event data says which of these events it
// answers; an event without data asks about every reaction of its type.
#pragma once

#include "zorva/text/BasicStrDup.h"

#include <string>

namespace zorva::lumo {
class XmlAttributesReader;
}
namespace zorva::lumo::xml {
struct Node;
}

namespace zorva::game::logic {

class ObjEventData {
public:
    virtual ~ObjEventData() = default;

    // True when the other is of the same class with the same field. The base matches nothing
    // (reported).
    virtual bool matches(const ObjEventData& other) const;
    // The attributes of the data on the "event" element; the base has none.
    virtual void write_xml(lumo::xml::Node& node) const;
    virtual void read_xml(const lumo::XmlAttributesReader& reader, const std::string& path);
};

class ObjEventLightingChanged : public ObjEventData {
public:
    ObjEventLightingChanged() = default;
    explicit ObjEventLightingChanged(bool lighting_is_on) : lighting_is_on(lighting_is_on) {}

    bool matches(const ObjEventData& other) const override;
    void write_xml(lumo::xml::Node& node) const override;
    void read_xml(const lumo::XmlAttributesReader& reader, const std::string& path) override;

    bool lighting_is_on = true;
};

class ObjEventTaskElementComplete : public ObjEventData {
public:
    ObjEventTaskElementComplete() = default;
    explicit ObjEventTaskElementComplete(BasicStrDup task_element_id)
        : task_element_id(task_element_id) {}

    bool matches(const ObjEventData& other) const override;
    void write_xml(lumo::xml::Node& node) const override;
    void read_xml(const lumo::XmlAttributesReader& reader, const std::string& path) override;

    BasicStrDup task_element_id;
};

class ObjEventMiniGameComplete : public ObjEventData {
public:
    ObjEventMiniGameComplete() = default;
    explicit ObjEventMiniGameComplete(BasicStrDup mini_game_id) : mini_game_id(mini_game_id) {}

    bool matches(const ObjEventData& other) const override;
    void write_xml(lumo::xml::Node& node) const override;
    void read_xml(const lumo::XmlAttributesReader& reader, const std::string& path) override;

    BasicStrDup mini_game_id;
};

} // namespace zorva::game::logic
