/*
 * Turns a list of picture files into object, presentation and shadow records, together with the
 * images to save and a placement for each object. build sorts the paths, objects_of_ groups them
 * into objects with numbered states, and then each object is handled in two passes: the first
 * loads the pictures and finds the canvas area all loaded states share, the second makes the
 * presentations relative to that area. add_a3d_object appends one animated object to the same
 * records and takes its folder from the earlier build. Results gather in m_data, which the
 * accessors expose and the next build replaces, while shadow_from_image works without it.
 */
#include "logic/objs_from_images/Builder.h"

#include "lib/paths/paths.h"
#include "logic/objdata/objects/StaticObjData.h"
#include "logic/objdata/presentations/presentation_types.h"
#include "logic/objs_from_images/file_name_rules.h"
#include "lumo/config/ConfigValue.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/Box2.h"

#include "platform/core/codepage.h"

#include <algorithm>
#include <utility>

namespace zorva::game::lib::objs_from_images {

namespace {

// The canvas on which box_on_canvas_ centres pictures; 1024 by 768 are the defaults given for the
// two settings.
lumo::ConfigValueReadOnly<int> g_canvas_width_of_new_objs("screen/@lx", 1024);
lumo::ConfigValueReadOnly<int> g_canvas_height_of_new_objs("screen/@ly", 768);

// The pictures of one state of an object being built; full paths, empty when missing.
struct StateFiles {
    std::string presentation_file_path;
    std::string shadow_file_path;
};

// A state number for which no picture was found stays in the list as an entry with empty paths, so
// an index into states is the state number itself.
struct ObjFiles {
    std::string name;
    std::vector<StateFiles> states; // by state number
};

// Null both for an empty pointer and for another kind of image. The result is borrowed and lives
// only as long as the shared image does.
const ImageTruncatedData* truncated_(const std::shared_ptr<ImageData>& image) {
    return dynamic_cast<const ImageTruncatedData*>(image.get());
}

// Where the picture's kept box lies on the canvas, the picture centred on it.
math::Box2<int> box_on_canvas_(const ImageTruncatedData& image) {
    // On a 1024 by 768 canvas a 200 by 100 picture starts at (412, 334); if its visible part
    // begins at (10, 5) inside the picture, the box starts at (422, 339). A picture larger than
    // the canvas gets a negative start.
    const int x = (g_canvas_width_of_new_objs.value() - image.source_size.width) / 2;
    const int y = (g_canvas_height_of_new_objs.value() - image.source_size.height) / 2;
    return math::Box2<int>::from_corner_and_size({x + image.offset.x, y + image.offset.y},
                                                 image.image->m_width, image.image->m_height);
}

std::shared_ptr<logic::PresentationData> make_presentation_data_(const BasicStrDup& id,
                                                                 const std::string& file_name) {
    auto data = std::make_shared<logic::PresentationData>();
    data->id = id;
    data->file_name = file_name;
    // The title key starts out equal to the id, so a new presentation has a key without the caller
    // choosing one.
    data->title_key = id;
    return data;
}

// The objects the sorted pictures make: each picture a state of an object or a shadow.
std::vector<ObjFiles> objects_of_(const std::vector<std::string>& sorted) {
    std::vector<ObjFiles> objs_data;
    // The value is the object's index and the state's index. Indices stay right while both vectors
    // grow, where pointers or references would be left dangling.
    std::map<std::string, std::pair<std::size_t, std::size_t>> stems; // lower-cased stem
    for (const std::string& path : sorted) {
        // An empty base name means that the picture is no shadow. A shadow is attached only if its
        // base stem is already in the map, so the object's picture has to come earlier in the
        // list.
        const std::string base = shadow_base_name(path);
        if (!base.empty()) {
            if (auto found = stems.find(base); found != stems.end()) {
                objs_data[found->second.first].states[found->second.second].shadow_file_path = path;
                continue;
            }
            ZORVA_EXPECT_MSG(false,
                             win::utf8_to_cp1251("Для тени (file name postfix = \"shadow\") с "
                                                 "file_path = ") +
                                 path + win::utf8_to_cp1251(" не найден объект"));
        }
        const StateFileName presentation_info_ = parse_state_file_name(path);
        std::size_t obj_index;
        // Later states find their object through the stem of its first state, so that one has to
        // be entered before them; if the stem is unknown, the picture opens a new object.
        if (auto found = stems.find(presentation_info_.first_state_stem); found != stems.end()) {
            obj_index = found->second.first;
            const std::size_t state_index = found->second.second;
            const std::vector<StateFiles>& states = objs_data[obj_index].states;
            // The stem found must belong to state 0 and the new picture to another state; the
            // checks after it make sure that state 0 has its picture and that the new slot is
            // still free.
            ZORVA_EXPECT(state_index == 0 && presentation_info_.state_index != state_index);
            ZORVA_EXPECT_MSG(!states[0].presentation_file_path.empty(),
                             "!objs_data[obj_index].states[0].presentation_file_path.empty()");
            ZORVA_EXPECT_MSG(
                presentation_info_.state_index >= states.size() ||
                    states[presentation_info_.state_index].presentation_file_path.empty(),
                "presentation_info_.state_index >= "
                "objs_data[obj_index].states.size() || "
                "objs_data[obj_index].states[presentation_info_.state_index]."
                "presentation_file_path.empty()");
        } else {
            obj_index = objs_data.size();
            objs_data.emplace_back();
        }
        // Taken only after the possible emplace_back, which may move the objects and would leave
        // an earlier reference dangling.
        ObjFiles& obj = objs_data[obj_index];
        obj.name = presentation_info_.name;
        // Only ever grows the list. State 2 arriving at an object with one state makes three
        // entries, and the middle one stays empty until its picture comes.
        if (obj.states.size() < presentation_info_.state_index + 1u)
            obj.states.resize(presentation_info_.state_index + 1u);
        obj.states[presentation_info_.state_index].presentation_file_path = path;
        // Entered for every state, not just the first, so that a shadow can be matched to the
        // state it is named after.
        stems[presentation_info_.stem] = {obj_index, presentation_info_.state_index};
    }
    return objs_data;
}

// One lasting empty list per element type, so that the accessors can return a reference even when
// there is no record yet.
template <class T>
const std::vector<T>& empty_() {
    static const std::vector<T> none;
    return none;
}

} // namespace

Builder::Builder() = default;
Builder::~Builder() = default;

// Keeps presentation ids unique: presentation_data must not find the id yet. A refused
// presentation leaves both the list and the index map untouched.
bool Builder::accept_presentation_(const std::shared_ptr<logic::PresentationData>& presentation) {
    const bool accepted =
        presentation && !presentation->id.empty() && !presentation_data(presentation->id);
    ZORVA_EXPECT_MSG(accepted, "presentation_data_ && !presentation_data_->id.empty() && "
                               "!presentation_data(presentation_data_->id)");
    if (!accepted)
        return false;
    // The size before push_back is the position the presentation is about to get, so the index has
    // to be taken first.
    m_data->presentation_indices[presentation->id] = m_data->presentations_data.size();
    m_data->presentations_data.push_back(presentation);
    return true;
}

void Builder::build(const std::string& folder, const std::vector<std::string>& file_paths) {
    // Drops the results of an earlier build, and references obtained from the accessors before
    // this point no longer hold.
    m_data = std::make_unique<Data>();
    Data& m = *m_data;
    m.folder = folder;
    // A sorted copy, because objects_of_ goes through the list once and can attach a picture only
    // to stems it has already met. In byte order "door.png" comes before "door_2.png", as "." is
    // 0x2E and "_" is 0x5F.
    std::vector<std::string> sorted = file_paths;
    std::sort(sorted.begin(), sorted.end()); // byte-wise: "." before "_", capitals first

    for (const ObjFiles& obj : objects_of_(sorted)) {
        const BasicStrDup obj_name(folder + "/" + obj.name);
        std::vector<std::shared_ptr<ImageData>> state_images;
        math::Box2<int> states_images_intersection;
        std::vector<math::Box2<int>> boxes(obj.states.size());
        // First pass: load every state and narrow the common box. It has to finish before any
        // junction point is computed, since a later state can still move the corner of the box.
        for (std::size_t i = 0; i < obj.states.size(); ++i) {
            const std::string& path = obj.states[i].presentation_file_path;
            std::shared_ptr<ImageData> image_data =
                load_truncated_image(path, folder + "/" + file_stem(path));
            ZORVA_EXPECT(image_data);
            // Pushed even when null, so that state_images[i] and boxes[i] speak of the same state
            // in the second pass.
            state_images.push_back(image_data);
            const ImageTruncatedData* image = truncated_(image_data);
            if (!image)
                continue;
            boxes[i] = box_on_canvas_(*image);
            if (i == 0) {
                states_images_intersection = boxes[i];
            } else {
                // The overlap takes the larger left and top and the smaller right and bottom: 10
                // to 60 with 30 to 90 gives 30 to 60. Boxes that do not meet end with left beyond
                // right, which the size check after the loop reports.
                math::Box2<int>& both = states_images_intersection;
                both = {std::max(both.left, boxes[i].left), std::max(both.top, boxes[i].top),
                        std::min(both.right, boxes[i].right),
                        std::min(both.bottom, boxes[i].bottom)};
            }
        }
        const math::Dimensions2<int> common = states_images_intersection.dimensions();
        ZORVA_EXPECT_MSG(common.width > 0 && common.height > 0,
                         "!states_images_intersection.empty()");

        std::vector<BasicStrDup> presentations_ids;
        // Second pass: the common box is final now, so each state can get its presentation and its
        // junction point.
        for (std::size_t i = 0; i < obj.states.size(); ++i) {
            const StateFiles& state_data = obj.states[i];
            if (state_data.presentation_file_path.empty()) {
                ZORVA_EXPECT(!state_data.presentation_file_path.empty());
                continue;
            }
            // Built from the same folder and stem as the image path given to load_truncated_image,
            // so the presentation's id and its file name agree.
            const BasicStrDup id(folder + "/" + file_stem(state_data.presentation_file_path));
            presentations_ids.push_back(id);
            const std::shared_ptr<ImageData>& image_data = state_images[i];
            if (!image_data) {
                ZORVA_EXPECT(image_data);
                continue;
            }
            m.images.push_back(image_data);
            auto presentation_data_ = make_presentation_data_(id, truncated_(image_data)->path);
            if (!accept_presentation_(presentation_data_))
                continue;
            // The junction point is the common corner measured from the state's own visible box.
            // With boxes starting at x 30 and 10 the common corner is at 30, and the points are 0
            // and 20, so both states keep their place on the canvas when they are switched. The
            // record is already in the list, but the pointer is shared and the change reaches it.
            const math::Point2<int> corner = states_images_intersection.position();
            presentation_data_->junction_point = {float(corner.x - boxes[i].left),
                                                  float(corner.y - boxes[i].top)};
        }
        // Just the shadow of state 0 is used below; one given to a later state is reported and
        // gets no record.
        for (std::size_t i = 1; i < obj.states.size(); ++i)
            ZORVA_EXPECT_MSG(obj.states[i].shadow_file_path.empty(),
                             win::utf8_to_cp1251("Не поддержано выставление тени каждому "
                                                 "состоянию отдельно!!!!"));

        auto obj_data = std::make_shared<logic::StaticObjData>();
        obj_data->setup(obj_name, presentations_ids);
        obj_data->group = folder;
        ZORVA_EXPECT(obj_data->states.size() == presentations_ids.size());
        m.objs.push_back(obj_data);

        ObjCreationInfo info;
        info.obj_name = obj_name;
        // The same corner that the junction points refer to; the two have to change together, or
        // the states would shift on the canvas.
        info.position = states_images_intersection.position();
        if (!obj.states.empty() && !obj.states[0].shadow_file_path.empty()) {
            const std::string& shadow_path = obj.states[0].shadow_file_path;
            const std::string shadow_image_path = folder + "/" + file_stem(shadow_path);
            std::shared_ptr<ImageData> shadow_data =
                load_truncated_image(shadow_path, shadow_image_path);
            // The shadow is placed against the first state's picture, and both images are needed
            // for that; if either is missing, the object is made without a shadow.
            const ImageTruncatedData* presentation_image_data = truncated_(state_images[0]);
            const ImageTruncatedData* shadow_image_data = truncated_(shadow_data);
            ZORVA_EXPECT(presentation_image_data && shadow_image_data);
            if (presentation_image_data && shadow_image_data) {
                m.images.push_back(shadow_data);
                // The placement and the shadow record must carry the same name. It has a leading
                // "../" that the image's own path lacks, since that path is what save joins to the
                // images folder.
                const BasicStrDup name("../" + shadow_image_path);
                auto shadow = std::make_shared<logic::ShadowData>();
                shadow->file_name = name.str();
                m.shadows.push_back(shadow);
                const ImageTruncatedData& s0 = *presentation_image_data;
                const ImageTruncatedData& ss = *shadow_image_data;
                info.shadow.name = name;
                // The difference between two centred boxes, so the canvas size drops out. An
                // object picture 200 wide with its visible part at 10 and a shadow picture 240
                // wide with its part at 12 give (200 - 240) / 2 + (12 - 10) = -18: the shadow
                // starts 18 pixels to the left of the object.
                info.shadow.offset = {float((s0.source_size.width - ss.source_size.width) / 2 +
                                            (ss.offset.x - s0.offset.x)),
                                      float((s0.source_size.height - ss.source_size.height) / 2 +
                                            (ss.offset.y - s0.offset.y))};
                info.shadow.rect = {float(ss.image->m_width), float(ss.image->m_height), 0, 0};
            }
        }
        // Pushed once per object in the same order as objs, so equal indices in the two lists mean
        // the same object.
        m.creation_infos.push_back(std::move(info));
    }
}

void Builder::add_a3d_object(const std::string& name, const std::vector<std::string>& file_paths) {
    if (!m_data)
        m_data = std::make_unique<Data>();
    Data& m = *m_data;
    std::string animation_stem;
    bool remembered = false;
    for (const std::string& path : file_paths) {
        // Compared in lower case, so ".A3D" counts too. The other files are passed over here but
        // still copied, as the whole list goes into the image record.
        if (lower_cp1251(file_extension(path)) != ".a3d")
            continue;
        ZORVA_EXPECT_MSG(!remembered, win::utf8_to_cp1251("Ошибка\nСреди выбранных файлов "
                                                          "несколько с расширением a3d"));
        // With several .a3d files the last one gives the stem, after the check above has reported
        // the extra one.
        animation_stem = file_stem(path);
        remembered = true;
    }
    const std::string obj_folder = m.folder + "/Animations3D/" + name;
    // One text serves as the name of the object and as the id of its only presentation; the check
    // after setup relies on this.
    const BasicStrDup presentation_id(obj_folder);

    auto animation = std::make_shared<Animation3DImageData>();
    animation->files = file_paths;
    animation->folder = obj_folder;
    m.images.push_back(animation);

    auto obj_data = std::make_shared<logic::StaticObjData>();
    obj_data->setup(presentation_id, presentation_id);
    obj_data->group = m.folder;
    ZORVA_EXPECT(obj_data->states.size() == 1 &&
                 obj_data->states[0].presentation_name == presentation_id);
    m.objs.push_back(obj_data);

    // Folder and stem without the extension. Animation3DImageData::save copies the files into this
    // same folder, so the path leads to the copied animation.
    auto presentation_data_ =
        make_presentation_data_(presentation_id, obj_folder + "/" + animation_stem);
    presentation_data_->out_type = logic::OutType::animation_3d;
    accept_presentation_(presentation_data_);

    // No picture is measured for an animation, so only the name is filled in and the shadow name
    // stays empty.
    ObjCreationInfo info;
    info.obj_name = presentation_id;
    m.creation_infos.push_back(std::move(info));
}

// Null before build and for an unknown id, without a report, because accept_presentation_ asks
// this to learn whether an id is still free.
std::shared_ptr<logic::PresentationData> Builder::presentation_data(const BasicStrDup& id) const {
    if (!m_data)
        return nullptr;
    const Data& m = *m_data;
    auto it = m.presentation_indices.find(id);
    if (it == m.presentation_indices.end())
        return nullptr;
    // Holds as long as accept_presentation_ is the only place that fills the map and the list; the
    // check catches the two getting out of step.
    if (it->second >= m.presentations_data.size()) {
        ZORVA_EXPECT(it->second < m.presentations_data.size());
        return nullptr;
    }
    return m.presentations_data[it->second];
}

// As with the other lists, a reference taken before the first record exists points to the shared
// empty list and does not see what is built later.
const std::vector<std::shared_ptr<ImageData>>& Builder::images() const {
    return m_data ? m_data->images : empty_<std::shared_ptr<ImageData>>();
}

const std::vector<ObjCreationInfo>& Builder::creation_infos() const {
    return m_data ? m_data->creation_infos : empty_<ObjCreationInfo>();
}

const std::vector<std::shared_ptr<logic::ObjData>>& Builder::objs() const {
    return m_data ? m_data->objs : empty_<std::shared_ptr<logic::ObjData>>();
}

const std::vector<std::shared_ptr<logic::PresentationData>>& Builder::presentations() const {
    return m_data ? m_data->presentations_data : empty_<std::shared_ptr<logic::PresentationData>>();
}

const std::vector<std::shared_ptr<logic::ShadowData>>& Builder::shadows() const {
    return m_data ? m_data->shadows : empty_<std::shared_ptr<logic::ShadowData>>();
}

// Returns a wholly empty result when the picture gives no image. No object is known here, so the
// offset is the place of the visible part within the shadow's own picture, not the distance from
// an object's box that build computes.
ShadowFromImage Builder::shadow_from_image(const std::string& folder,
                                           const std::string& file_path) {
    ShadowFromImage result;
    const std::string image_path = folder + "/" + file_stem(file_path);
    std::shared_ptr<ImageData> image_data = load_truncated_image(file_path, image_path);
    if (!image_data)
        return result;
    const ImageTruncatedData* image_truncated_data = truncated_(image_data);
    if (!image_truncated_data) {
        ZORVA_EXPECT(image_truncated_data);
        return result;
    }
    result.image = image_data;
    result.shadow.name = BasicStrDup("../" + image_path);
    result.shadow_data = std::make_shared<logic::ShadowData>();
    result.shadow_data->file_name = "../" + image_path;
    result.shadow.offset = {float(image_truncated_data->offset.x),
                            float(image_truncated_data->offset.y)};
    result.shadow.rect = {float(image_truncated_data->image->m_width),
                          float(image_truncated_data->image->m_height), 0, 0};
    return result;
}

} // namespace zorva::game::lib::objs_from_images
