// The necessary objects of the by-image play: the presentation ids whose pictures the player
// must find, drawn as the image type says. The filling puts an object of each chosen id on a
// place (one the designer fixed first), lists its picture with the place's rotation and
// reflections, adds pictures of other objects up to num, and fills a share of the rest.
#pragma once

#include "logic/marking/NecessaryObjects.h"
#include "logic/marking/PlayParams.h"
#include "zorva/factory/StreamName.h"
#include "zorva/text/BasicStrDup.h"

#include <vector>

namespace zorva::game::logic {

class NecessaryObjectsImages : public NecessaryObjects {
public:
    NecessaryObjectsImages() = default;
    explicit NecessaryObjectsImages(ImageType image_type_) : image_type(image_type_) {}

    // The base, version byte 0, the image type, the ids. A damaged list keeps the ids read
    // before the first one that fails.
    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;

    // Whether every id not already on a place gets its own empty place, plus places for num's
    // extra takeable objects; the game is asked only for its object data.
    bool check_marking(Game& game, const std::vector<Place>& places) const override;
    bool check_marking(const ObjsDataManager& manager, const std::vector<Place>& places) const;
    // place_objs_taken is not used here.
    void generate_objs(GeneratedLevelObjs& result, Game& game, const std::vector<Place>& places,
                       const lib::IndexedFlags& place_objs_taken, float random_filling_percentage,
                       float not_everpresent_objects_percentage) const override;
    void generate_objs(GeneratedLevelObjs& result, const ObjsDataManager& manager,
                       const std::vector<Place>& places, float random_filling_percentage,
                       float not_everpresent_objects_percentage) const;
    // Every id has an object that is no item; the first that has none is reported.
    bool is_data_correct(const ObjsDataManager& objs_data_manager) const override;
    // Raises "NOT IMPLEMENTED": the form is only read.
    void write_xml(lumo::xml::XmlNodeReader& document, const std::string& path) const override;
    // The base attributes, "obj0", "obj1", … up to the first gap, then the "presentation_name"
    // of every "obj" child.
    void read_xml(const lumo::xml::XmlNodeReader& document, const std::string& path) override;
    // Each "obj" child's "score_group" goes to the first place whose object has its id.
    void apply_score_groups(const ObjsDataManager& objs_data_manager,
                            const lumo::xml::XmlNodeReader& document, const std::string& path,
                            std::list<Place>& places) const override;

    // 4, no image type, until the play parameters or a saved game give one.
    ImageType image_type = static_cast<ImageType>(4); // how the task list draws each picture
    std::vector<BasicStrDup> presentation_ids;        // in reading order, duplicates kept
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::NecessaryObjectsImages,
                  "class zorva::game::logic::NecessaryObjectsImages");
