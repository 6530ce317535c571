// The necessary objects of the by-image play: the task list shows the pictures of the objects to
// find, drawn as the image type says.
#pragma once

#include "logic/marking/NecessaryObjects.h"
#include "logic/marking/PlayParams.h"
#include "zorva/factory/StreamName.h"

namespace zorva::game::logic {

class NecessaryObjectsImages : public NecessaryObjects {
public:
    NecessaryObjectsImages() = default;
    explicit NecessaryObjectsImages(ImageType image_type_) : image_type(image_type_) {}
    // The XML form is only read: writing it raises "NOT IMPLEMENTED". Until this play's
    // filling is built, the marking check and the filling raise it too, and the data always
    // counts as usable.
    bool check_marking(Game& game, const std::vector<Place>& places) const override;
    void generate_objs(GeneratedLevelObjs& result, Game& game, const std::vector<Place>& places,
                       const lib::IndexedFlags& place_objs_taken, float random_filling_percentage,
                       float not_everpresent_objects_percentage) const override;
    bool is_data_correct(const ObjsDataManager& objs_data_manager) const override;
    void write_xml(lumo::xml::XmlNodeReader& document, const std::string& path) const override;

    ImageType image_type = image_type_contour; // how the task list draws each picture
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::NecessaryObjectsImages,
                  "class zorva::game::logic::NecessaryObjectsImages");
