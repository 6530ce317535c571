/*
 * Answers questions about presentations and their drawers by probing the drawer's class with
 * dynamic_cast; a kind that a function does not list gets a neutral 0 or false. The compound-only
 * functions filter first and then hand over to the general ones. Image parameters are worked out
 * from a presentation to its loaded picture, from there to the cel size, and last to fractions of
 * that size. The object-data reads share one static document behind a lock: each makes sure its
 * own path is held, then reads before the lock is let go.
 */
#include "gui/drawers/presentation_functions.h"

#include "Core/objdata/ObjsDataReader.h"
#include "Core/objdata/object_images.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/image_functions.h"
#include "gui/drawers/PresentationDrawer.h"
#include "gui/drawers/a3d/PresentationDrawerA3D.h"
#include "gui/drawers/compound/PresentationDrawerCompound.h"
#include "gui/drawers/images/PresentationDrawerImage.h"
#include "gui/level/GameDesktop.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "lib/images/ImagesCache.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/resources/AnimationData.h"
#include "lumo/xml/XmlAttributesReader.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace zorva::game::gui {

namespace {

// The one object-data document held for the lookups, and its path (empty while none is held).
struct ObjectsDocument {
    // Guards reader and path as a pair. It has to stay held for a whole read, because a call with
    // a different path replaces the reader's content.
    std::mutex lock;
    lumo::XmlAttributesReader reader;
    std::string path;
};

// The first call builds the document, and C++ makes other threads wait for that; what it contains
// still needs the lock.
ObjectsDocument& objects_document_() {
    static ObjectsDocument document;
    return document;
}

// The lock must be held.
bool use_objects_document_(ObjectsDocument& document, const std::string& path) {
    // Paths are compared as text: another spelling of the same file loads it again, and a file
    // that changes on disk is not loaded again while its path is held.
    if (!document.path.empty() && document.path == path)
        return true;
    // The old document is given up before the load, so two documents are never mixed in one
    // reader.
    document.reader = lumo::XmlAttributesReader();
    if (!document.reader.load(path)) {
        // Otherwise the old path would match on the next call and a reader that no longer has its
        // document would be used.
        document.path.clear();
        return false;
    }
    document.path = path;
    return true;
}

} // namespace

// The raw pointer carries no ownership: use it only while the object drawer keeps the same current
// drawer.
PresentationDrawer* current_drawer(const ObjDrawer& drawer) {
    return drawer.current_drawer().get();
}

math::Point2<float> current_drawer_position(const ObjDrawer& drawer) {
    const std::shared_ptr<PresentationDrawer> current = drawer.current_drawer();
    if (!current || !drawer.positioned())
        return {0.0f, 0.0f};
    // The box is asked for at the origin, so its corner is a pure offset: a drawer at (100, 50)
    // whose box starts at (-20, -10) gives (80, 40).
    const math::Box2<float> box = current->box({0.0f, 0.0f});
    return drawer.position() + math::Point2<float>(box.left, box.top);
}

std::shared_ptr<Lumo::Image> current_drawer_image(const ObjDrawer& drawer) {
    const std::shared_ptr<PresentationDrawer> current = drawer.current_drawer();
    if (!current)
        return nullptr;
    return drawer_snapshot(*current);
}

namespace {

// The cast of a null current drawer is null too, so a drawer without one counts as not compound.
bool shows_compound(const ObjDrawer& drawer) {
    return drawer.exists() &&
           dynamic_cast<const PresentationDrawerCompound*>(drawer.current_drawer().get());
}

} // namespace

std::shared_ptr<Lumo::Image> compound_presentation_image(const ObjDrawer& drawer) {
    return shows_compound(drawer) ? current_drawer_image(drawer) : nullptr;
}

math::Point2<float> compound_drawer_position(const ObjDrawer& drawer) {
    return shows_compound(drawer) ? current_drawer_position(drawer) : math::Point2<float>();
}

std::shared_ptr<Lumo::MemoryImage> drawer_snapshot(PresentationDrawer& drawer) {
    const math::Box2<float> box = drawer.box({0.0f, 0.0f});
    // Adding 0.5 before the cut rounds to the nearest pixel: 10.4 becomes 10 and 10.5 becomes 11.
    // A box narrower than half a pixel becomes 0 and yields no picture.
    const auto width = static_cast<std::int32_t>(box.right - box.left + 0.5f);
    const auto height = static_cast<std::int32_t>(box.bottom - box.top + 0.5f);
    if (width <= 0 || height <= 0)
        return nullptr;
    auto image = std::make_shared<Lumo::MemoryImage>();
    image->Create(width, height);
    Lumo::Graphics graphics(image.get());
    // Drawing at the negated corner shifts the box into the picture: a box from (-20, -10) to (30,
    // 40) is drawn at (20, 10) and fills a picture of 50 by 50.
    drawer.draw(graphics, {-box.left, -box.top});
    return image;
}

// The kinds that keep a clock answer in the order image, 3D, compound.
float drawer_play_time(const PresentationDrawer& drawer) {
    if (const auto* image = dynamic_cast<const PresentationDrawerImage*>(&drawer))
        return image->play_time();
    if (const auto* a3d = dynamic_cast<const PresentationDrawerA3D*>(&drawer))
        return a3d->play_time();
    if (const auto* compound = dynamic_cast<const PresentationDrawerCompound*>(&drawer))
        return compound->play_time();
    return 0.0f;
}

// Tests the same kinds in the same order as drawer_play_time, so that position and length come
// from the same clock; a new kind has to be added to both.
float drawer_time(const PresentationDrawer& drawer) {
    if (const auto* image = dynamic_cast<const PresentationDrawerImage*>(&drawer))
        return image->time();
    if (const auto* a3d = dynamic_cast<const PresentationDrawerA3D*>(&drawer))
        return a3d->time();
    if (const auto* compound = dynamic_cast<const PresentationDrawerCompound*>(&drawer))
        return compound->time();
    return 0.0f;
}

bool drawer_animation_finished(const PresentationDrawer& drawer) {
    // A still picture is not playing either, so without the has_animation test it would count as
    // finished.
    if (const auto* image = dynamic_cast<const PresentationDrawerImage*>(&drawer))
        return image->has_animation() && !image->spot().is_playing();
    if (const auto* a3d = dynamic_cast<const PresentationDrawerA3D*>(&drawer))
        return a3d->animation_finished();
    return false;
}

namespace {

// Null when the object has no renderer or one of another class. The result points into the
// renderer, whose local reference ends here, so the callers read it at once and do not keep it.
const ObjLightSourceDrawer* light_source_of_(const GameDesktop& desktop, const logic::Obj* obj) {
    const auto renderer = std::dynamic_pointer_cast<ObjRenderer>(desktop.renderer_or_empty(obj));
    return renderer ? &renderer->presentation_view().light_source() : nullptr;
}

} // namespace

float light_intensity_of(const GameDesktop& desktop, const logic::Obj* obj) {
    const ObjLightSourceDrawer* light = light_source_of_(desktop, obj);
    return light ? light->intensity() : 0.0f;
}

int light_state_index_of(const GameDesktop& desktop, const logic::Obj* obj) {
    const ObjLightSourceDrawer* light = light_source_of_(desktop, obj);
    return light ? light->state_index() : -1;
}

std::string presentation_image_path(const logic::PresentationData& presentation) {
    return core::objects_image_path(presentation.file_name);
}

std::shared_ptr<Lumo::Image> load_presentation_picture(const logic::PresentationData& presentation,
                                                       const logic::ShapeQuad& params,
                                                       lib::ImagesCache* images_cache) {
    const std::string path = presentation_image_path(presentation);
    std::shared_ptr<Lumo::Image> loaded;
    if (images_cache)
        loaded = images_cache->load_image(path);
    else if (lumo::skin_exists())
        loaded = lumo::skin().shared_image(path);
    // Only a memory picture can be recoloured; any other kind is returned as loaded, whatever the
    // parameters ask for.
    auto* memory = dynamic_cast<Lumo::MemoryImage*>(loaded.get());
    // The loaded picture may be shared with other users, so the change goes into a copy. If no
    // copy comes back, the unchanged picture is returned below.
    if (memory && !color_params_neutral(params, true))
        if (ImageRef copy = adjust_image_colors(*memory, params, true); copy.memory)
            return copy.memory;
    return loaded;
}

bool presentation_image_params(const logic::PresentationData& presentation,
                               lib::ImagesCache& images_cache, logic::ObjDrawingImageParams& out) {
    if (presentation.out_type != logic::OutType::usual &&
        presentation.out_type != logic::OutType::compound)
        return false;
    const std::shared_ptr<Lumo::Image> image =
        images_cache.load_image(presentation_image_path(presentation));
    if (!image)
        return false;
    // No rows would leave every cel without height.
    image->m_rows = static_cast<std::int32_t>(
        std::clamp<std::uint32_t>(presentation.num_rows, 1, static_cast<std::uint32_t>(INT32_MAX)));
    // Asked for only after the row count is set, since the cel height depends on it. The clamp has
    // made 0 rows 1, and a count such as 3000000000 has become 2147483647 instead of turning
    // negative in the cast.
    const std::shared_ptr<lumo::AnimationData> frames =
        lumo::skin_common().animation_data(image.get());
    if (!frames)
        return false;
    out = image_params_from_frames(*frames, presentation);
    return true;
}

logic::ObjDrawingImageParams image_params_from_frames(const lumo::AnimationData& frames,
                                                      const logic::PresentationData& presentation) {
    // For a cel of 64 by 32 and a junction point at (16, 32) the result is 64, 32, 0.25 and 1.
    const auto w = static_cast<float>(frames.frame_size().width);
    const auto h = static_cast<float>(frames.frame_size().height);
    // A picture without area has no fractions; its junction point counts as its corner.
    return {w, h, w != 0 ? presentation.junction_point.x / w : 0.0f,
            h != 0 ? presentation.junction_point.y / h : 0.0f};
}

logic::ObjDrawingImageParams drawing_image_params_of(const logic::ObjsDataManager& manager,
                                                     const BasicStrDup& name) {
    logic::ObjDrawingImageParams params;
    if (const std::shared_ptr<logic::PresentationData> presentation =
            manager.presentation_data(name)) {
        // This cache lives for the one lookup; the result holds plain numbers, so it does not need
        // the picture afterwards.
        lib::ImagesCache images_cache;
        logic::ObjDrawingImageParams found;
        if (presentation_image_params(*presentation, images_cache, found))
            params = found;
    }
    return params;
}

// Takes the lock itself. std::mutex is not recursive, so code that already holds it must call
// use_objects_document_ instead.
bool use_objects_document(const std::string& path) {
    ObjectsDocument& document = objects_document_();
    std::lock_guard<std::mutex> hold(document.lock);
    return use_objects_document_(document, path);
}

std::string read_obj_data_from_document(core::ObjsDataReader& reader, const std::string& path,
                                        const std::string& node) {
    ObjectsDocument& document = objects_document_();
    std::lock_guard<std::mutex> hold(document.lock);
    // The path is checked again even after use_objects_document, because another thread may have
    // switched the document in between.
    if (!use_objects_document_(document, path))
        return {};
    return reader.read_dynamic_obj_data(document.reader, node);
}

std::string read_presentation_from_document(core::ObjsDataReader& reader,
                                            const std::string& obj_name, const std::string& path,
                                            const std::string& node) {
    ObjectsDocument& document = objects_document_();
    std::lock_guard<std::mutex> hold(document.lock);
    if (!use_objects_document_(document, path))
        return {};
    // Still under the lock: the reader handed over here is the shared one.
    return reader.add_dynamic_obj_presentation(obj_name, document.reader, node);
}

} // namespace zorva::game::gui

namespace zorva::math {

Point2<float> negate_point_f(const Point2<float>& point) {
    return {-point.x, -point.y};
}

// Neither coordinate may be the smallest int, whose negation does not fit an int.
Point2<int> negate_point(const Point2<int>& point) {
    return {-point.x, -point.y};
}

} // namespace zorva::math
