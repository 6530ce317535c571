/*
 * Builds a darkening as large as the desktop, puts the lights into it and draws the result over
 * the scene. Setters store what they are given and set m_dirty; draw() then decides whether the
 * base must be composed again, whether the torch copy must be rebuilt, and which of the two is
 * shown. compose() lays the darkenings first and the lights after them, and update_torch() copies
 * the finished base before adding the torch light, so that order has to stay. Impl_ holds the
 * loaded pictures, the mesh and the two working images, which the 3-D and software paths fill with
 * different kinds of pixels.
 */
#include "gui/effects/Lighting.h"

#include "Core/images/ShadowImagesCache.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/graphics/images/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/game_functions.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/effects/Darkening.h"
#include "gui/effects/DarkeningMesh.h"
#include "gui/effects/light_cut.h"
#include "gui/level/GameDesktop.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "lib/converters/vector_strings.h"
#include "logic/game/game/Game.h"
#include "logic/game/game/GameView.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/presentations/LightSourcePresentationData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objdata/presentations/presentation_data.h"
#include "logic/objects/material/MaterialObj.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace zorva::game::gui {

namespace {

lumo::ConfigValueReadOnly<std::string> g_lighting_data_path("data/@path", "Data/");
// Handed to lighting::cut_light() on the software path; the additive blits of the 3-D path do not
// use it.
lumo::ConfigValueReadOnly<int> g_lighting_threshold("Lighting/@software_lighting_color_threshold",
                                                    30);
lumo::ConfigValueReadOnly<bool> g_lighting_disable("debug/@darkening_disable", false);
lumo::ConfigValueReadOnly<bool> g_lighting_cheating("debug/@cheating", false);

constexpr int k_lighting_key_d = 68;
constexpr char k_lighting_skin_path[] = "menu/game/Lighting";
constexpr char k_software_darkening_path[] = "data//Gui//Images//darkening_software";

// The process-wide switch of the developer key.
bool g_lighting_switch = true;

// What the lighting's own cache holds an image as: one file may serve under several tags.
enum class ImageTag { torch, light_point, light_source, darkening, inverted };

// "\" as "/" and runs of "/" as one, so that one file has one text.
std::string normalised_path_(const std::string& path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        const char slash = c == '\\' ? '/' : c;
        // The test looks at the last character written, so mixed separators collapse too:
        // "data\/Gui//a" becomes "data/Gui/a". A leading slash is kept because the output is still
        // empty then. Letter case is left alone, so two spellings that differ in case remain two
        // keys.
        if (slash == '/' && !out.empty() && out.back() == '/')
            continue;
        out.push_back(slash);
    }
    return out;
}

// Gives null both for a null image and for one that is not a MemoryImage; compose() treats either
// as a missing picture.
std::shared_ptr<Lumo::MemoryImage> memory_of_(const std::shared_ptr<Lumo::Image>& image) {
    return std::dynamic_pointer_cast<Lumo::MemoryImage>(image);
}

// Halves are whole numbers: a cel 101 wide centred on x = 200 starts at 200 - 50 = 150.
math::Point2<int> centred_(const math::Point2<int>& centre, const Lumo::Image& image) {
    return {centre.x - image.get_cel_width() / 2, centre.y - image.get_cel_height() / 2};
}

// The shift binds tighter than the mask: for pixel 0x00804020 and shift 8 the result is 0x40.
std::uint32_t channel_(std::uint32_t pixel, int shift) {
    return pixel >> shift & 0xFFu;
}

// One darkening at its intensity through the blit given (source, colour, draw mode): above 1 in
// a darker colour, below 1 lifted towards white by its inverted picture added on top.
template <class Blit>
void lay_darkening_(const Blit& blit, Lumo::MemoryImage& image, Lumo::MemoryImage* inverted,
                    float intensity) {
    // Intensity 2 gives d = 127, about half the picture's brightness. At 1 and below d is 255 and
    // the picture goes in unchanged.
    const int d = intensity >= 1.0f ? static_cast<int>(255.0f / intensity) : 255;
    blit(image, Lumo::Color(d, d, d, 255), Lumo::GraphicsState::k_normal);
    // At intensity 0.25 the inverted picture is added with alpha 191 (0.75 * 255, cut down). Dark
    // pixels have bright inverses and so gain most, while white ones gain nothing. Without an
    // inverted picture the lift is left out and the darkening stays at full strength.
    if (intensity < 1.0f && inverted)
        blit(*inverted, Lumo::Color(255, 255, 255, static_cast<int>((1.0f - intensity) * 255.0f)),
             Lumo::GraphicsState::k_additive);
}

} // namespace

// The working state, kept out of the header so that its users need not know the mesh and cache
// types. It refers back to its owner and reads the owner's private lists; the reference stays
// valid because Lighting can be neither copied nor moved.
struct Lighting::Impl_ {
    // The light image of a light-source object and its corner.
    struct Light {
        std::shared_ptr<Lumo::Image> image;
        math::Point2<int> position;
    };

    explicit Impl_(Lighting& owner) : owner(owner) {}

    std::shared_ptr<Lumo::Image> image(ImageTag tag, const std::string& path, bool report);
    std::shared_ptr<Lumo::MemoryImage> skin_image(const std::string& path) const;
    std::shared_ptr<Lumo::MemoryImage> inverted(const std::string& path, Lumo::MemoryImage& image);
    void ensure_mesh();
    bool torch_active() const;
    bool light_sources_changed();
    // Both light_sources_changed() and compose() read the intensity here, so the value compared is
    // obtained in the same way as the value stored.
    float intensity(const logic::MaterialObj& obj) const {
        return intensity_of ? intensity_of(obj) : light_intensity_of(*owner.m_desktop, &obj);
    }
    Light light_of(const logic::MaterialObj& obj);
    math::Point2<float> light_centre(const logic::MaterialObj& obj,
                                     const logic::LightSourcePresentationData& data,
                                     const logic::presentation_data::LightSource& source) const;
    void compose();
    void compose_darkening(Lumo::MemoryImage& image, Lumo::MemoryImage* inverted, float intensity,
                           bool mirror, bool first);
    void blit(int target, Lumo::Image& source, const math::Point2<int>& at,
              const Lumo::Color& color, bool mirror, int mode);
    void update_torch(const math::Point2<int>& mouse);

    Lighting& owner;
    core::ShadowImagesCache cache; // the files, loaded once
    // Keyed by tag and normalised path. A null value is a remembered result as well, which keeps a
    // picture that failed to load from being asked for again in each frame.
    std::map<std::pair<ImageTag, std::string>, std::shared_ptr<Lumo::Image>> images;
    // draw() compares this with the current mode. A switch forces a new composition, because the
    // base holds colours to multiply by on one path and alpha on the other.
    bool software = false; // the last frame went the software path
    // 0 the level darkening, 1 the software darkening.
    std::shared_ptr<Lumo::MemoryImage> darkening_pair[2];
    // Created by draw() at the desktop's size and null until then. A darkening picture of another
    // size is not laid.
    std::shared_ptr<Lumo::MemoryImage> base;
    std::shared_ptr<Lumo::MemoryImage> torch;
    // The mouse point of the last torch rebuild, not the corner of the light's picture.
    math::Point2<int> torch_position;
    bool draw_by_mesh = true;
    math::Vector2<int> mesh_step{10, 10};
    lighting::DarkeningMesh mesh;
    bool composed_any = false; // the last composition laid a darkening
    unsigned compositions = 0;
    unsigned torch_rebuilds = 0;
    LightReading intensity_of; // the renderer's when empty
    LightIndexReading index_of;
};

// --- Images.

std::shared_ptr<Lumo::Image> Lighting::Impl_::image(ImageTag tag, const std::string& path,
                                                    bool report) {
    const std::string file = normalised_path_(path);
    // try_emplace puts a null entry in first, and the load runs just for a new key. The report
    // flag therefore matters on the first request for a key and is ignored on later ones.
    auto [at, added] = images.try_emplace({tag, file});
    if (added)
        at->second = cache.load_image(
            file, false, report ? lib::ImagesCache::check_existance : lib::ImagesCache::check_none);
    return at->second;
}

std::shared_ptr<Lumo::MemoryImage> Lighting::Impl_::skin_image(const std::string& path) const {
    // A null result for the level's darkening means that the level itself darkens nothing.
    if (path.empty() || !lumo::skin_exists())
        return nullptr;
    return lumo::skin().shared_image(path);
}

std::shared_ptr<Lumo::MemoryImage> Lighting::Impl_::inverted(const std::string& path,
                                                             Lumo::MemoryImage& image) {
    const std::string name = path + "-invert";
    // Built once for a path; later calls return the stored copy without looking at the image
    // argument, so one path must stand for one picture.
    auto [at, added] = images.try_emplace({ImageTag::inverted, normalised_path_(name)});
    if (added) {
        auto copy = std::make_shared<Lumo::DDImage>();
        copy->Create(image.get_width(), image.get_height());
        copy->m_file_path = name;
        const std::uint32_t* from = image.GetBits();
        std::uint32_t* to = copy->GetBits();
        // Flips the three colour channels and makes the pixel opaque whatever its alpha was:
        // 0x80102030 becomes 0xFFEFDFCF.
        for (std::size_t i = 0; i < image.pixel_count(); ++i)
            to[i] = 0xFF000000u | (~from[i] & 0x00FFFFFFu);
        // The pixels were written through the raw pointer, so the image has to be told afterwards,
        // as after the other direct writes here.
        copy->bits_changed();
        at->second = copy;
    }
    return memory_of_(at->second);
}

// The mesh covers the software darkening's box, also for a level lit only by darkenings of
// presentations.
void Lighting::Impl_::ensure_mesh() {
    // Asked for again as long as it is null, so a skin that appears later can still supply it.
    // Without the picture the mesh has no box and is not set up, and compose() tries again.
    if (!darkening_pair[1])
        darkening_pair[1] = skin_image(k_software_darkening_path);
    if (draw_by_mesh && darkening_pair[1])
        mesh.set_up({0, 0}, {darkening_pair[1]->get_width(), darkening_pair[1]->get_height()},
                    mesh_step);
}

// The torch needs the level's own darkening: darkenings added by presentations alone do not bring
// it out. A locked desktop or a level not yet started also holds it back, and draw() then shows
// the base.
bool Lighting::Impl_::torch_active() const {
    GameDesktop& desktop = *owner.m_desktop;
    return darkening_pair[0] && !desktop.game_locked() && desktop.level_started() &&
           desktop.game().campaign_has_obj("torch");
}

// --- Light sources.

math::Point2<float>
Lighting::Impl_::light_centre(const logic::MaterialObj& obj,
                              const logic::LightSourcePresentationData& data,
                              const logic::presentation_data::LightSource& source) const {
    const GameDesktop& desktop = *owner.m_desktop;
    const int index = index_of ? index_of(obj) : light_state_index_of(desktop, &obj);
    // The index is -1 or out of range when no animation matches the light's state; the centre is
    // then (0, 0).
    if (index < 0 || static_cast<std::size_t>(index) >= data.light_source_animations.size())
        return {};
    math::Point2<float> anchor;
    const auto renderer = std::dynamic_pointer_cast<ObjRenderer>(desktop.renderer_of(&obj));
    if (renderer)
        anchor = renderer->presentation_view().point_to_screen(source.fire_point);
    const float scale = obj.position().m_drawing_params.m_scale;
    const math::Point2<float>& junction =
        data.light_source_animations[static_cast<std::size_t>(index)].junction_point;
    // The offset from the junction point to the light's centre is measured in the unscaled
    // animation, so it is scaled before being added to the anchor on screen. With anchor x 300,
    // scale 0.5, centre x 80 and junction x 60 the result is 300 + 0.5 * 20 = 310.
    return {anchor.x + scale * (data.lighting_default_center_pos.x - junction.x),
            anchor.y + scale * (data.lighting_default_center_pos.y - junction.y)};
}

// Finds the picture and its corner without changing any entry, so light_sources_changed() and
// compose() can both call it and compare like with like. An object without a light source, or
// without a picture name, gives an empty light at (0, 0).
Lighting::Impl_::Light Lighting::Impl_::light_of(const logic::MaterialObj& obj) {
    const std::shared_ptr<logic::PresentationData> presentation = obj.presentation_data_curr();
    if (!presentation || !presentation->light_source)
        return {};
    const logic::presentation_data::LightSource& source = *presentation->light_source;
    std::shared_ptr<logic::LightSourcePresentationData> data;
    if (const std::shared_ptr<logic::ObjsDataManager>& manager =
            owner.m_desktop->objs_data_manager())
        data = manager->light_source_data(source.presentation_id);
    // The checks of data further down are still needed for the case where the expectation fails
    // and execution goes on.
    ZORVA_EXPECT(data);
    std::string name = obj.position().lighting_name();
    // A name set on the object's position replaces the default picture and also means that the
    // picture is laid from the corner (0, 0) instead of being centred on the flame.
    const bool covers_field = !name.empty();
    if (name.empty() && data)
        name = data->lighting_image_default;
    if (name.empty())
        return {};
    Light light{image(ImageTag::light_source,
                      g_lighting_data_path.value() + "gui/lightings/" + name, false),
                {}};
    if (!light.image || covers_field || !data || data->lighting_default_center_absent)
        return light;
    const math::Point2<float> centre = light_centre(obj, *data, source);
    light.position =
        centred_({static_cast<int>(centre.x), static_cast<int>(centre.y)}, *light.image);
    return light;
}

// Compares the present state with what compose() stored in the entries, and stops at the first
// difference. It changes nothing itself; the marks are reset by compose().
bool Lighting::Impl_::light_sources_changed() {
    for (const std::weak_ptr<lighting::Darkening>& darkening : owner.m_darkenings)
        if (const std::shared_ptr<lighting::Darkening> live = darkening.lock())
            if (live->changed())
                return true;
    for (const LightSourceEntry& entry : owner.m_light_sources) {
        const std::shared_ptr<logic::MaterialObj> obj = entry.obj.lock();
        if (!obj || !obj->lighting_is_on()) {
            // A light that went out, or whose object is gone, counts as a change until compose()
            // sets its stored intensity to 0. After that it is quiet.
            if (entry.intensity > 0)
                return true;
            continue;
        }
        // compose() skips such an object too and leaves its entry as it was, so counting it here
        // would compare against a value that is not refreshed.
        if (!obj->presentation_data_curr())
            continue;
        const Light light = light_of(*obj);
        // An exact comparison of floats is right here, because the stored value is an untouched
        // copy of an earlier reading.
        if (light.position != entry.position || intensity(*obj) != entry.intensity)
            return true;
    }
    return false;
}

// --- Composition.

void Lighting::Impl_::blit(int target, Lumo::Image& source, const math::Point2<int>& at,
                           const Lumo::Color& color, bool mirror, int mode) {
    if (draw_by_mesh && !software) {
        if (auto* memory = dynamic_cast<Lumo::MemoryImage*>(&source)) {
            mesh.apply(target, *memory, at, color, mirror, mode);
            return;
        }
    }
    Lumo::MemoryImage* destination =
        target == lighting::DarkeningMesh::k_torch ? torch.get() : base.get();
    if (!destination)
        return;
    // Clips the picture to the destination and moves the source rectangle by the same amount. A
    // picture 100 wide at x = -30 gives x0 = 0 and x1 = 70, so 70 columns are taken starting at
    // source column 30. The max in the rectangle turns a picture wholly outside into width 0
    // rather than a negative one.
    const int x0 = std::max(at.x, 0);
    const int y0 = std::max(at.y, 0);
    const int x1 = std::min(at.x + source.get_width(), destination->get_width());
    const int y1 = std::min(at.y + source.get_height(), destination->get_height());
    const Lumo::Rect rect(x0 - at.x, y0 - at.y, std::max(x1, x0) - x0, std::max(y1, y0) - y0);
    if (mirror)
        destination->blit_mirror(&source, x0, y0, rect, color, mode);
    else
        destination->blit(&source, x0, y0, rect, color, mode);
}

void Lighting::Impl_::compose_darkening(Lumo::MemoryImage& image, Lumo::MemoryImage* inverted,
                                        float intensity, bool mirror, bool first) {
    // The sizes must match exactly, since the loops below walk both pixel arrays with one index.
    if (intensity == 0.0f || !base || image.get_width() != base->get_width() ||
        image.get_height() != base->get_height())
        return;
    // The first darkening covers the whole base in normal mode, so it replaces the previous
    // composition and no clear is needed before it.
    if (first && !software) {
        lay_darkening_(
            [&](Lumo::MemoryImage& source, const Lumo::Color& color, int mode) {
                blit(lighting::DarkeningMesh::k_base, source, {0, 0}, color, mirror, mode);
            },
            image, inverted, intensity);
        composed_any = true;
        return;
    }
    // The level's software picture is recognised by its address. A presentation's darkening has no
    // such alpha and goes through the brightness conversion below.
    if (first && software && &image == darkening_pair[1].get()) {
        // The software darkening is an image with alpha: it is the base as it is.
        base->clear();
        blit(lighting::DarkeningMesh::k_base, image, {0, 0}, Lumo::Color(255, 255, 255, 255),
             mirror, Lumo::GraphicsState::k_normal);
        composed_any = true;
        return;
    }
    // A further darkening on the 3-D path, or a presentation's on the software path: a blit in
    // multiply mode would draw nothing into a memory image, so the darkening is laid apart and
    // its colours are multiplied in.
    Lumo::MemoryImage laid;
    laid.Create(image.get_width(), image.get_height());
    laid.clear();
    const Lumo::Rect whole(0, 0, image.get_width(), image.get_height());
    lay_darkening_(
        [&](Lumo::MemoryImage& source, const Lumo::Color& color, int mode) {
            if (mirror)
                laid.blit_mirror(&source, 0, 0, whole, color, mode);
            else
                laid.blit(&source, 0, 0, whole, color, mode);
        },
        image, inverted, intensity);
    const std::uint32_t* from = laid.GetBits();
    if (software) {
        // Its brightness lets through what the alpha image already lets through.
        if (first)
            base->clear();
        std::uint32_t* to = base->GetBits();
        for (std::size_t i = 0; i < base->pixel_count(); ++i) {
            // Alpha here is how much of the scene is hidden, so the rest of 255 is what passes. On
            // a cleared pixel with luminance 51, through is 255 and alpha becomes 204. A second
            // darkening of the same luminance finds through = 51, passes 10 of 255 and raises
            // alpha to 245. The 127 rounds the division.
            const std::uint32_t through = 255u - (to[i] >> 24);
            const std::uint32_t luminance =
                (channel_(from[i], 16) + channel_(from[i], 8) + channel_(from[i], 0)) / 3;
            const std::uint32_t alpha = 255u - (through * luminance + 127u) / 255u;
            // A pixel that was fully transparent has no meaningful colour, so it darkens with
            // black; others keep their colour.
            const std::uint32_t colour = (to[i] >> 24) ? to[i] & 0x00FFFFFFu : 0u;
            to[i] = alpha << 24 | colour;
        }
        base->bits_changed();
    } else if (draw_by_mesh) {
        mesh.multiply(lighting::DarkeningMesh::k_base, laid);
    } else {
        std::uint32_t* to = base->GetBits();
        for (std::size_t i = 0; i < base->pixel_count(); ++i)
            to[i] = lighting::multiplied_colour(to[i], from[i]);
        base->bits_changed();
    }
    composed_any = true;
}

void Lighting::Impl_::compose() {
    // Cleared before the early return, as this run answers the changes made so far.
    owner.m_dirty = false;
    if (!owner.has_lighting())
        return;
    ++compositions;
    composed_any = false;
    // The mesh may still lack its set-up when the level had no darkening picture or when drawing
    // by mesh was turned on later.
    if (draw_by_mesh && !software && !mesh.is_set_up())
        ensure_mesh();
    // Tells whether the next darkening is the first. composed_any is separate: it says that pixels
    // were really laid, which a zero intensity or a wrong size prevents.
    bool drawn = false;
    if (darkening_pair[0]) {
        Lumo::MemoryImage* chosen = darkening_pair[software ? 1 : 0].get();
        if (chosen) {
            // The picture is passed as its own inverse without effect, since the inverse is used
            // below intensity 1 and the level's darkening is laid at exactly 1.
            compose_darkening(*chosen, chosen, 1.0f, owner.m_level_lighting.reflection_hor, true);
            drawn = true;
        }
    }
    for (const std::weak_ptr<lighting::Darkening>& entry : owner.m_darkenings) {
        const std::shared_ptr<lighting::Darkening> darkening = entry.lock();
        if (!darkening)
            continue;
        const std::shared_ptr<Lumo::MemoryImage> picture =
            memory_of_(image(ImageTag::darkening, darkening->image_path(), true));
        // Cleared before the picture is checked; otherwise a changed darkening without a picture
        // would force a composition in every frame.
        darkening->clear_changed();
        if (!picture)
            continue;
        compose_darkening(*picture, inverted(darkening->image_path(), *picture).get(),
                          darkening->intensity(), darkening->mirror(), !drawn);
        drawn = true;
    }
    // With no darkening laid there is nothing for lights to brighten, so they are skipped, and
    // draw() shows nothing while composed_any is false.
    if (!drawn || !composed_any) {
        composed_any = false;
        if (base)
            base->clear();
        return;
    }
    for (LightSourceEntry& entry : owner.m_light_sources) {
        const std::shared_ptr<logic::MaterialObj> obj = entry.obj.lock();
        if (!obj || !obj->lighting_is_on()) {
            entry.intensity = 0.0f;
            continue;
        }
        if (!obj->presentation_data_curr())
            continue;
        const Light light = light_of(*obj);
        float intensity = this->intensity(*obj);
        // A light whose picture is missing is remembered as laid, so that it does not count
        // as a change in every frame.
        entry.position = light.position;
        // Stored before the loop below, which counts its local copy down to 0.
        entry.intensity = intensity;
        if (!light.image)
            continue;
        const logic::ShapeQuad& params = obj->position().m_drawing_params;
        // The cut takes both mirror flags but no intensity: on this path a lit source opens its
        // hole whatever its strength.
        if (software) {
            lighting::cut_light(*base, *light.image, light.position, params.m_reflected_hor,
                                params.m_reflected_ver, g_lighting_threshold.value());
            continue;
        }
        // One additive blit adds the picture at full brightness at most, so stronger lights are
        // laid several times. Intensity 2.5 gives two blits at grey 255 and one at grey 127.
        while (intensity > 0.0f) {
            int grey = 255;
            if (intensity >= 1.0f) {
                intensity -= 1.0f;
            } else {
                grey = static_cast<int>(intensity * 255.0f);
                intensity = 0.0f;
            }
            blit(lighting::DarkeningMesh::k_base, *light.image, light.position,
                 Lumo::Color(grey, grey, grey, 255), params.m_reflected_hor,
                 Lumo::GraphicsState::k_additive);
        }
    }
    if (!owner.m_light_points.empty()) {
        // This path normalises to the same text as the one in torch_image(), but the tags differ,
        // so the two keep separate entries in images.
        if (const std::shared_ptr<Lumo::Image> light =
                image(ImageTag::light_point,
                      g_lighting_data_path.value() + "gui//images//LightSource", false))
            for (const math::Point2<int>& point : owner.m_light_points) {
                const math::Point2<int> at = centred_(point, *light);
                if (software)
                    lighting::cut_light(*base, *light, at, false, false,
                                        g_lighting_threshold.value());
                else
                    blit(lighting::DarkeningMesh::k_base, *light, at,
                         Lumo::Color(255, 255, 255, 255), false, Lumo::GraphicsState::k_additive);
            }
    }
}

// Starts from a fresh copy of the base, which wipes out the torch light of the previous position
// and leaves the base untouched. A moving mouse therefore costs a copy and one light, not a
// composition. Both images must exist, and draw() sees to that.
void Lighting::Impl_::update_torch(const math::Point2<int>& mouse) {
    torch_position = mouse;
    ++torch_rebuilds;
    if (draw_by_mesh && !software) {
        mesh.copy_base_to_torch();
    } else if (software) {
        // Copies the raw pixels so that alpha arrives exactly as composed. Both images were
        // created with the same size, so the base's pixel count fits the torch.
        std::copy_n(base->GetBits(), base->pixel_count(), torch->GetBits());
        torch->bits_changed();
    } else {
        torch->blit(base.get(), 0, 0, base->get_cel_rect(0), Lumo::Color(255, 255, 255, 255),
                    Lumo::GraphicsState::k_normal);
    }
    const std::shared_ptr<Lumo::Image> light = owner.torch_image();
    // Without the picture the torch copy is still valid and simply equals the base.
    if (!light)
        return;
    const math::Point2<int> at = centred_(mouse, *light);
    if (software)
        lighting::cut_light(*torch, *light, at, false, false, g_lighting_threshold.value());
    else
        blit(lighting::DarkeningMesh::k_torch, *light, at, Lumo::Color(255, 255, 255, 255), false,
             Lumo::GraphicsState::k_additive);
}

// --- Lighting.

Lighting::Lighting(GameDesktop& desktop) : m_desktop(&desktop), m(std::make_unique<Impl_>(*this)) {
    // Without a common skin the defaults stay: drawing by mesh with a step of 10 by 10.
    if (lumo::skin_common_exists()) {
        lumo::Skin& skin = lumo::skin_common();
        m->draw_by_mesh = skin.bool_value(k_lighting_skin_path, "draw_by_mesh", true);
        const std::string step = skin.string_value(
            std::string(k_lighting_skin_path) + "/DrawingByMesh", "mesh_step", "10;10");
        // Parsed into a local, so a malformed string leaves the default step whole.
        lib::Vector2I read;
        if (lib::split_two_ints(step, read))
            m->mesh_step = read;
        else
            ZORVA_EXPECT_MSG(false, "incorrect string for Vector2I: " + step);
    }
}

// Defined here because the unique_ptr needs the complete Impl_ to delete it, and the header just
// declares that type.
Lighting::~Lighting() = default;

void Lighting::set_level_lighting(const logic::LevelLighting& level_lighting) {
    m_level_lighting = level_lighting;
    m->darkening_pair[0] = m->skin_image(m_level_lighting.image_path());
    m_dirty = true;
    if (!m->darkening_pair[0])
        return;
    m->software = !is_3d_accelerated();
    m->ensure_mesh();
}

void Lighting::draw(Lumo::Graphics& g) {
    if (g_lighting_disable.value() || !g_lighting_switch || !has_lighting())
        return;
    // Runs from the back so that an erase does not shift the entries still to be visited.
    for (std::size_t i = m_darkenings.size(); i-- > 0;)
        if (m_darkenings[i].expired())
            m_darkenings.erase(m_darkenings.begin() + static_cast<std::ptrdiff_t>(i));
    Impl_& d = *m;
    const bool torch = d.torch_active();
    const math::Point2<int> mouse = mouse_position(*m_desktop);
    const bool software = !is_3d_accelerated();
    // Missing images need no composition of their own: has_lighting() becomes true through setters
    // that also set m_dirty, so the first frame to get this far composes anyway.
    const bool images_missing = !d.base || !d.torch;
    // Must be worked out before d.software is overwritten below, or a change of path would go
    // unnoticed. The scan of the lights comes last and is skipped when an earlier condition
    // already decides.
    const bool recompose = m_dirty || software != d.software || d.light_sources_changed();
    // A new base makes the torch copy stale even when the mouse is at rest, hence the recompose
    // term.
    const bool torch_moved = torch && (recompose || mouse != d.torch_position);
    d.software = software;
    if (images_missing) {
        const math::Dimensions2<int> size = m_desktop->dimensions();
        for (std::shared_ptr<Lumo::MemoryImage>* image : {&d.base, &d.torch}) {
            *image = std::make_shared<Lumo::MemoryImage>();
            (*image)->Create(size.width, size.height);
            (*image)->set_image_mode(true, true);
        }
    }
    if (recompose)
        d.compose();
    if (torch_moved && d.composed_any)
        d.update_torch(mouse);
    if (!d.composed_any)
        return;
    if (d.draw_by_mesh && !software) {
        d.mesh.draw(g, torch ? lighting::DarkeningMesh::k_torch : lighting::DarkeningMesh::k_base);
        return;
    }
    Lumo::MemoryImage* image = torch ? d.torch.get() : d.base.get();
    // This image carries its darkness in alpha, so ordinary drawing is enough.
    if (software) {
        g.draw_image(image, 0, 0);
        return;
    }
    // White pixels leave the scene as it is and darker ones dim it. The previous draw mode is put
    // back for whatever is drawn next.
    const std::int32_t mode = g.get_draw_mode();
    g.set_draw_mode(Lumo::GraphicsState::k_multiply);
    g.draw_image(image, 0, 0);
    g.set_draw_mode(mode);
}

void Lighting::add_darkening(std::weak_ptr<lighting::Darkening> darkening) {
    m_darkenings.push_back(std::move(darkening));
    m_dirty = true;
}

void Lighting::update_light_source(const std::shared_ptr<logic::MaterialObj>& obj) {
    m_dirty = true;
    if (!obj)
        return;
    const bool known = std::any_of(m_light_sources.begin(), m_light_sources.end(),
                                   [&](const LightSourceEntry& e) { return e.obj.lock() == obj; });
    // The zero position and intensity are placeholders until compose() writes what it laid; the
    // same holds for the entries made by update_light_sources().
    if (!known)
        m_light_sources.push_back({obj, {}, 0.0f});
}

void Lighting::update_light_sources() {
    m_light_sources.clear();
    m_dirty = true;
    for (const std::shared_ptr<logic::Obj>& obj : logic::view_of(m_desktop->game()).objs()) {
        auto material = std::dynamic_pointer_cast<logic::MaterialObj>(obj);
        if (!material)
            continue;
        const std::shared_ptr<logic::PresentationData> presentation =
            material->presentation_data_curr();
        if (presentation && presentation->light_source)
            m_light_sources.push_back({material, {}, 0.0f});
    }
}

std::vector<std::shared_ptr<logic::MaterialObj>> Lighting::light_sources() const {
    std::vector<std::shared_ptr<logic::MaterialObj>> alive;
    for (const LightSourceEntry& entry : m_light_sources)
        if (std::shared_ptr<logic::MaterialObj> o = entry.obj.lock())
            alive.push_back(std::move(o));
    return alive;
}

void Lighting::add_light_point(const math::Point2<int>& centre) {
    m_light_points.push_back(centre);
    m_dirty = true;
}

void Lighting::remove_light_point(const math::Point2<int>& centre) {
    const auto found = std::find(m_light_points.begin(), m_light_points.end(), centre);
    if (found != m_light_points.end())
        m_light_points.erase(found);
    m_dirty = true;
}

bool Lighting::has_lighting() const {
    if (m->darkening_pair[0])
        return true;
    return std::any_of(m_darkenings.begin(), m_darkenings.end(),
                       [](const std::weak_ptr<lighting::Darkening>& darkening) {
                           const std::shared_ptr<lighting::Darkening> live = darkening.lock();
                           // Asks about intensity and not about the picture, so this can be true
                           // while compose() lays nothing; draw() checks composed_any for that
                           // case.
                           return live && live->intensity() != 0.0f;
                       });
}

std::shared_ptr<Lumo::Image> Lighting::torch_image() const {
    // The first call may load the file although the method is const, because constness does not
    // pass through the pointer m.
    return m->image(ImageTag::torch, g_lighting_data_path.value() + "gui/images/LightSource",
                    false);
}

math::Point2<float> Lighting::torch_image_position() const {
    const std::shared_ptr<Lumo::Image> image = torch_image();
    if (!image)
        return {};
    const math::Point2<float> mouse = mouse_position_f(*m_desktop);
    // Computed in floats, so halves survive, unlike in centred_(): a picture 101 wide is shifted
    // by 50.5.
    return {mouse.x - static_cast<float>(image->get_width()) / 2,
            mouse.y - static_cast<float>(image->get_height()) / 2};
}

bool Lighting::on_key_press(int key_code) {
    if (key_code != k_lighting_key_d || !g_lighting_cheating.value())
        return false;
    // m_dirty needs no change here. While the switch is off draw() returns before composing, so
    // changes made meanwhile stay pending until it is on again.
    g_lighting_switch = !g_lighting_switch;
    return true;
}

bool Lighting::switched_on() {
    return g_lighting_switch;
}

void Lighting::set_switched_on(bool on) {
    g_lighting_switch = on;
}

unsigned Lighting::compositions() const {
    return m->compositions;
}

unsigned Lighting::torch_rebuilds() const {
    return m->torch_rebuilds;
}

void Lighting::set_light_readings(LightReading intensity, LightIndexReading index) {
    // Passing empty functions brings back the renderer's own readings.
    m->intensity_of = std::move(intensity);
    m->index_of = std::move(index);
    m_dirty = true;
}

Lumo::MemoryImage* Lighting::base_image() const {
    // While the mesh does the drawing, the composition goes into the mesh, so this picture is not
    // what the screen shows.
    return m->base.get();
}

Lumo::MemoryImage* Lighting::torch_composed_image() const {
    return m->torch.get();
}

lighting::DarkeningMesh& Lighting::mesh() const {
    return m->mesh;
}

bool Lighting::draws_by_mesh() const {
    return m->draw_by_mesh;
}

void Lighting::set_draw_by_mesh(bool on) {
    m->draw_by_mesh = on;
    // The mesh and the plain image hold separate compositions, so the one switched to has to be
    // filled anew.
    m_dirty = true;
}

} // namespace zorva::game::gui
