// The necessary objects of the by-image play: the presentation ids whose pictures the player
// must find, drawn as the image type says. The filling puts an object of each chosen id on a
// place (one the designer fixed first), lists its picture with the place's rotation and
// reflections, adds pictures of other objects up to num, and fills a share of the rest.
#pragma once

#include "logic/marking/NecessaryObjectsKind.h"
#include "logic/marking/PlayParams.h"
#include "zorva/factory/StreamName.h"
#include "zorva/text/BasicStrDup.h"

#include <vector>

namespace zorva::game::logic {

class NecessaryObjectsImages : public NecessaryObjectsKind {
public:
    NecessaryObjectsImages() = default;
    explicit NecessaryObjectsImages(ImageType image_type_) : image_type(image_type_) {}

    // Whether every id not already on a place gets its own empty place, plus places for num's
    // extra takeable objects.
    bool check_marking(const ObjsDataManager& manager,
                       const std::vector<Place>& places) const override;
    void generate_objs(GeneratedLevelObjs& result, const ObjsDataManager& manager,
                       const std::vector<Place>& places, float random_filling_percentage,
                       float not_everpresent_objects_percentage) const override;
    // Every id has an object that is no item; the first that has none is reported.
    bool is_data_correct(const ObjsDataManager& objs_data_manager) const override;
    // Each "obj" child's "score_group" goes to the first place whose object has its id.
    void apply_score_groups(const ObjsDataManager& objs_data_manager,
                            const lumo::xml::XmlNodeReader& document, const std::string& path,
                            std::list<Place>& places) const override;

    // 4, no image type, until the play parameters or a saved game give one.
    ImageType image_type = static_cast<ImageType>(4); // how the task list draws each picture
    std::vector<BasicStrDup> presentation_ids;        // in reading order, duplicates kept

private:
    // The image type, then the ids.
    void write_own_(zorva::io::OStream& stream) const override;
    void read_own_(zorva::io::IStream& stream) override;
    // "obj0", "obj1", … up to the first gap, then the "presentation_name" of every "obj" child.
    void read_own_xml_(const lumo::xml::Node* node) override;
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::NecessaryObjectsImages,
                  "class zorva::game::logic::NecessaryObjectsImages");
