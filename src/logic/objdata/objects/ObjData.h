// The static description of one kind of level object: its name, group, flags and states, each
// state naming the presentation that shows it and its reactions to object events. Read from the
// common and the level object files, kept by name in the object-data manager and shared by the
// run-time objects made from it. The kinds add their own fields and XML.
#pragma once

#include "logic/objects/records/ObjReaction.h"
#include "zorva/text/BasicStrDup.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zorva::lumo {
class XmlAttributesReader;
}
namespace zorva::lumo::xml {
struct Node;
class XmlNodeReader;
} // namespace zorva::lumo::xml

namespace zorva::game::logic {

enum class ObjDataKind : std::int32_t { static_obj, dynamic_obj, animated_obj, compound_obj };

// Supplied by the object-data reader: reads the presentation at a path, registers it and
// answers its id (empty when nothing could be read).
using PresentationReader =
    std::function<BasicStrDup(const lumo::XmlAttributesReader& reader, const std::string& path)>;
// Supplied by the level saves: writes the presentation of an id into the node.
using PresentationWriter = std::function<bool(lumo::xml::Node& node, const BasicStrDup& id)>;

struct ObjState {
    // The presentation at path + "/presentation", then the reactions up to the first that
    // cannot be read. False when the presentation gave no id: the state is not to be kept.
    bool read_xml(const lumo::XmlAttributesReader& reader, const std::string& path,
                  const PresentationReader& presentation_reader);
    // A child "presentation" for the writer (reported and left out without an id), then the
    // child "reactions" with "reaction_0", "reaction_1", ...
    void write_xml(lumo::xml::Node& state_node,
                   const PresentationWriter& presentation_writer) const;

    BasicStrDup presentation_name; // the id of the presentation that shows the state
    std::vector<ObjReaction> reactions;
};

class ObjData {
public:
    virtual ~ObjData() = default;
    // The object-data reader gives a registered record the common fields of a new one this way;
    // its own fields stay.
    ObjData& operator=(const ObjData&) = default;

    // A new record of this one's kind with every value of it: a detached copy of the object data
    // holds such copies, so that a level's loader thread never writes the session's records.
    virtual std::shared_ptr<ObjData> clone() const = 0;
    // Every value of the other record when it is of this kind, else its common fields as
    // operator= takes them: how a level's copy hands its update back to the session's record.
    virtual void take_values(const ObjData& other) = 0;

    // The presentation ids the object can show, each once, in state order; the kinds add
    // theirs.
    virtual std::vector<BasicStrDup> presentations_names() const;
    // The static object data set up from a name and one presentation takes its name so.
    void set_name(const BasicStrDup& name_) { name = name_; }
    // The common part below the document at the path (which names the element itself, as
    // "root/obj0"); its elements are made when missing. The kinds that cannot be written raise
    // or report after it.
    virtual void write_xml(lumo::xml::XmlNodeReader& document, const std::string& path,
                           const PresentationWriter& presentation_writer) const;
    // The common part at the path of the element (keys without the root element, as "obj0").
    // States read are appended to those there. A number that is not one raises; so does an
    // empty presentation reader (std::bad_function_call).
    virtual void read_xml(const lumo::XmlAttributesReader& reader, const std::string& path,
                          const PresentationReader& presentation_reader);

    ObjDataKind kind; // set by each kind's constructor
    BasicStrDup name; // the record's key in the manager
    std::string group;
    bool item = false;       // an item the player collects
    bool randomable = false; // may be chosen by the level filling
    std::vector<ObjState> states;

protected:
    explicit ObjData(ObjDataKind kind) : kind(kind) {}
    ObjData(const ObjData&) = default;

    // take_values of a kind.
    template <class Kind>
    static void take_values_as_(Kind& self, const ObjData& other) {
        if (const auto* same = dynamic_cast<const Kind*>(&other))
            self = *same;
        else
            self.ObjData::operator=(other);
    }
};

// Appends the id unless it is empty or listed already.
void add_presentation_name(std::vector<BasicStrDup>& names, const BasicStrDup& id);

} // namespace zorva::game::logic
