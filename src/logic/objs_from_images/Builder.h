// New level objects made from picture files for the editor: which pictures are the states of one
// object and which are shadows (file_name_rules.h), every picture cut to its visible pixels and
// placed as it lies on the centred screen-sized canvas, and the object, presentation and shadow
// records with one creation record per object. The editor saves the images, adds the records to
// the level's data and places the objects; one builder serves one editor command.
#pragma once

#include "lib/converters/StrDupLess.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objdata/presentations/ShadowData.h"
#include "logic/objs_from_images/ImageData.h"
#include "zorva/math/Point2.h"
#include "zorva/text/BasicStrDup.h"

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// In the game library's namespace although the builder lies in library logic: it makes the
// object-data records, which the game library below cannot include.
namespace zorva::game::lib::objs_from_images {

struct ShadowPlacement {
    BasicStrDup name;            // empty when the object has no shadow
    math::Point2<float> offset;  // of the shadow's visible box from the object's
    std::array<float, 4> rect{}; // the shadow picture's width and height, 0, 0
};

// What the editor needs to place one built object.
struct ObjCreationInfo {
    BasicStrDup obj_name;
    math::Point2<int> position;                                      // on the canvas
    std::optional<std::shared_ptr<std::array<float, 4>>> shape_rect; // never set here
    ShadowPlacement shadow;
};

struct ShadowFromImage {
    std::shared_ptr<ImageData> image; // empty when the picture did not load
    ShadowPlacement shadow;
    std::shared_ptr<logic::ShadowData> shadow_data; // empty when not built
};

class Builder {
public:
    Builder();
    ~Builder();
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;

    // A fresh record for the folder text, then objects of the pictures (an empty list makes only
    // the record).
    void build(const std::string& folder, const std::vector<std::string>& file_paths);
    // After build: one object shown by the 3-D animation among the files, all of which it copies.
    void add_a3d_object(const std::string& name, const std::vector<std::string>& file_paths);
    std::shared_ptr<logic::PresentationData> presentation_data(const BasicStrDup& id) const;

    // Empty before build.
    const std::vector<std::shared_ptr<ImageData>>& images() const;
    const std::vector<ObjCreationInfo>& creation_infos() const;
    const std::vector<std::shared_ptr<logic::ObjData>>& objs() const;
    const std::vector<std::shared_ptr<logic::PresentationData>>& presentations() const;
    const std::vector<std::shared_ptr<logic::ShadowData>>& shadows() const;

    // The shadow of an object already placed, from one picture.
    static ShadowFromImage shadow_from_image(const std::string& folder,
                                             const std::string& file_path);

private:
    struct Data {
        std::vector<std::shared_ptr<ImageData>> images; // in the order produced
        std::vector<ObjCreationInfo> creation_infos;    // one per object
        std::vector<std::shared_ptr<logic::ObjData>> objs;
        std::vector<std::shared_ptr<logic::PresentationData>> presentations_data;
        std::vector<std::shared_ptr<logic::ShadowData>> shadows;
        std::map<BasicStrDup, std::size_t, StrDupLess> presentation_indices;
        std::string folder; // given to build
    };

    // The presentation, unless it is empty or its id is taken (logged).
    bool accept_presentation_(const std::shared_ptr<logic::PresentationData>& presentation);

    std::unique_ptr<Data> m_data;
};

} // namespace zorva::game::lib::objs_from_images
