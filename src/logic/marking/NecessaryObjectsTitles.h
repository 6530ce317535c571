// The necessary objects of the by-title play: the task elements the task list is drawn from,
// most of which ask for the object of a title. The level description lists them as "obj"
// attributes and children (title keys) and as "task_element" children; a saved game keeps the
// elements. Copies share the elements.
#pragma once

#include "logic/game/reactions/GameReactionData.h"
#include "logic/marking/NecessaryObjects.h"
#include "zorva/factory/StreamName.h"

#include <memory>
#include <vector>

namespace zorva::game::logic {

struct TaskElementBase;

class NecessaryObjectsTitles : public NecessaryObjects {
public:
    NecessaryObjectsTitles() = default;
    NecessaryObjectsTitles(const NecessaryObjectsTitles&) = default;
    NecessaryObjectsTitles& operator=(const NecessaryObjectsTitles&) = default;

    // The base, version byte 1, the elements by reference. Version 0 held title keys, each read
    // as a by-title element. A damaged count stops at the first element that fails, keeping
    // those read before it.
    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;

    // Whether every drawn element can always get its objects: titles on placed objects, or on
    // randomable objects for distinct empty places, plus places for num's extra objects; what
    // stands in the way is logged. The game is asked only for its object data.
    bool check_marking(Game& game, const std::vector<Place>& places) const override;
    bool check_marking(const ObjsDataManager& manager, const std::vector<Place>& places) const;
    // Draws num elements and gives each its objects, keeps the designer's everpresent objects
    // and a share of the others, fills a share of the empty places from the randomable
    // objects, and makes the titles list of the drawn elements.
    void generate_objs(GeneratedLevelObjs& result, Game& game, const std::vector<Place>& places,
                       const lib::IndexedFlags& place_objs_taken, float random_filling_percentage,
                       float not_everpresent_objects_percentage) const override;
    void generate_objs(GeneratedLevelObjs& result, const ObjsDataManager& manager,
                       const std::vector<Place>& places, const lib::IndexedFlags& place_objs_taken,
                       float random_filling_percentage,
                       float not_everpresent_objects_percentage) const;
    // A by-title element needs an object that is no item with its title; a compound-complete
    // one a known compound presentation with parts. Each failure is logged.
    bool is_data_correct(const ObjsDataManager& objs_data_manager) const override;
    // The base attributes and every element as a "task_element" child.
    void write_xml(lumo::xml::XmlNodeReader& document, const std::string& path) const override;
    // "obj0", "obj1", … attributes first, then "obj" children, then "task_element" children;
    // then the "dialog" and "message" reactions, each kept also when it reads badly; "num" -1
    // becomes the number of elements.
    void read_xml(const lumo::xml::XmlNodeReader& document, const std::string& path) override;
    // Each "obj" child's "score_group" goes to the first place whose object shows its title.
    void apply_score_groups(const ObjsDataManager& objs_data_manager,
                            const lumo::xml::XmlNodeReader& document, const std::string& path,
                            std::list<Place>& places) const override;

    // The reactions the filled level gets, in document order; the saved form holds neither.
    const std::vector<GameReactionDialogData>& dialogs() const { return m_dialogs; }
    const std::vector<GameReactionMessageData>& messages() const { return m_messages; }

    std::vector<std::shared_ptr<TaskElementBase>> task_elements; // in reading order

private:
    std::vector<GameReactionDialogData> m_dialogs;
    std::vector<GameReactionMessageData> m_messages;
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::NecessaryObjectsTitles,
                  "class zorva::game::logic::NecessaryObjectsTitles");
