/*
 * Draws the outline of an object at the place where it belongs, and fades it out with the object's
 * picture after the placing manager has expired. Each update first tries to make the pictures or
 * moves the outline with the place, then starts or advances the fades, and last runs the hint,
 * which relies on the fresh outline position. The pictures depend on both object renderers being
 * positioned, so they are made in an update and not in the constructor. The manager is held
 * weakly, and its expiry is the signal that switches drawing, fading and clicks to the final
 * phase. Hit tests for clicks, cursor and look-ups share one pixel test against the outline and,
 * on request, the object picture.
 */
#include "gui/renderers/task_elements/TaskPlaceObjectRenderer.h"

#include "Core/objdata/contours.h"
#include "Core/session/Session.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/actions/gui_game_actions.h"
#include "gui/drawers/PresentationDrawer.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/effects/ElementDisappearance.h"
#include "gui/level/GameDesktop.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "gui/renderers/task_elements/task_element_contents.h"
#include "gui/renderers/tips/tip_renderers.h"
#include "lib/drawing/image_helpers.h"
#include "lib/images/ImagesCache.h"
#include "lib/sound/random_sounds.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/GamePacketClient.h"
#include "logic/actions/action_kinds.h"
#include "logic/game/game/Game.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/tasks/managers/TaskPlaceObjManager.h"
#include "zorva/log/LogChannel.h"

#include <cmath>
#include <string>
#include <utility>

namespace zorva::game::gui {

namespace {

LogChannel g_task_place_object_log("Game::TaskPlaceObjectRenderer", 4, 0);

const std::string k_place_task_skin = "menu/game/task/TaskElementPlaceObjects";
const std::string k_place_task_disappearance_sound =
    "data/sound/game/TaskElementPlaceObjects/disappearance_start";
constexpr int k_place_cursor_hint = 6;
constexpr int k_place_cursor_hint_not_avail = 7;

// The alpha of the picture's pixel under the point, the picture's corner at the origin; 0
// outside it.
int place_pixel_alpha(Lumo::MemoryImage& image, const math::Point2<float>& point) {
    // Truncation picks the pixel that contains the point: (12.7, 3.2) reads column 12, row 3.
    return lib::pixel_value(
        image, {static_cast<int>(std::trunc(point.x)), static_cast<int>(std::trunc(point.y))}, 0);
}

} // namespace

// The hint of one place: the bursts still to come and when the next is due.
class TipManager {
public:
    TipManager(GameDesktop& desktop, TaskPlaceObjectRenderer& owner)
        : m_desktop(&desktop), m_owner(&owner) {}

    void start_tip() { m_stars.start(m_desktop->game_time()); }
    void update(TaskPlaceObjectRenderer::Impl& place);
    void on_click(TaskPlaceObjectRenderer::Impl& place);
    int stars_left() const { return m_stars.left; }

private:
    GameDesktop* m_desktop;           // the desktop control
    TaskPlaceObjectRenderer* m_owner; // the owning renderer
    TipStarsTrain m_stars;            // the running hint's bursts
};

// The state moves forward through two flags that are set once and not cleared: started when the
// pictures exist, fading when the manager is found expired. Either may come first, so code that
// needs a picture or a fade checks the pointer itself.
struct TaskPlaceObjectRenderer::Impl {
    Impl(TaskPlaceObjectRenderer& owner_, std::weak_ptr<logic::TaskPlaceObjManager> manager_);

    GameDesktop& desktop() const { return *owner->desktop; }
    // The pictures of the object and its outline, once the object shows its presentation and
    // the place is on screen; false, nothing kept, until then.
    bool start_pictures();
    // The outline follows the place as the planes scroll.
    void follow_place();
    void on_get_renderer(logic::GameAction& action);
    bool hits_place(const math::Point2<float>& point, bool with_object_picture) const;

    TaskPlaceObjectRenderer* owner; // back pointer
    logic::GamePacketClient packet_client;
    std::weak_ptr<logic::TaskPlaceObjManager> manager; // expires when the object is placed
    // Both renderers are looked up once, in the constructor. If either is missing then,
    // start_pictures() can never succeed for this instance.
    std::weak_ptr<ObjRenderer> place_renderer;
    std::weak_ptr<ObjRenderer> object_renderer;
    std::shared_ptr<Lumo::MemoryImage> outline;
    math::Point2<float> place_position; // the outline's corner on screen
    // Fixed when the pictures are made. Adding it to the place view's current position gives
    // place_position again after each scroll.
    math::Point2<float> place_offset;   // of that corner from the place view's position
    std::shared_ptr<Lumo::Image> object_picture;
    // The same image as object_picture when that one is already a memory image, otherwise a copy
    // whose pixels can be read.
    std::shared_ptr<Lumo::MemoryImage> object_pixels; // the object picture's, for hit tests
    math::Point2<int> outline_offset;                 // of the object picture inside the outline
    std::unique_ptr<DisappearanceByAlpha> outline_fade;
    math::Point2<float> start_position;   // of the object view when the pictures were made
    // Keeps its last value after the object's renderer has gone, so the fading picture still has
    // somewhere to be drawn.
    math::Point2<float> current_position; // of the object view while its renderer lives
    math::Point2<float> picture_position; // the object picture's corner when made
    std::unique_ptr<DisappearanceByAlpha> picture_fade;
    bool fading = false;  // the manager has gone and the sound was played
    bool started = false; // the pictures have been made
    TipManager tip_manager;
};

namespace {

std::int32_t layer_of_manager(const std::weak_ptr<logic::TaskPlaceObjManager>& manager) {
    const std::shared_ptr<logic::TaskPlaceObjManager> alive = manager.lock();
    const std::shared_ptr<logic::MaterialObj> obj = alive ? alive->obj_moving().lock() : nullptr;
    return obj ? obj->position().m_plane : 0;
}

} // namespace

TaskPlaceObjectRenderer::Impl::Impl(TaskPlaceObjectRenderer& owner_,
                                    std::weak_ptr<logic::TaskPlaceObjManager> manager_)
    : owner(&owner_), manager(std::move(manager_)), tip_manager(*owner_.desktop, owner_) {
    GameDesktop& d = desktop();
    // The lookup needs the manager and both its objects alive at the same moment. Otherwise the
    // renderer is still constructed and subscribed, but has nothing to draw.
    if (const std::shared_ptr<logic::TaskPlaceObjManager> alive = manager.lock()) {
        const std::shared_ptr<logic::MaterialObj> obj = alive->obj_moving().lock();
        const std::shared_ptr<logic::MaterialObj> place = alive->obj_appear().lock();
        if (obj && place) {
            place_renderer = std::dynamic_pointer_cast<ObjRenderer>(d.renderer_of(place.get()));
            object_renderer = std::dynamic_pointer_cast<ObjRenderer>(d.renderer_of(obj.get()));
        }
    }
    packet_client.set_sender(&d.session_of().packet_sender());
    packet_client.subscribe(logic::k_get_task_place_obj_renderer,
                            [this](logic::GameAction& action) { on_get_renderer(action); });
    packet_client.subscribe(logic::k_game_click,
                            [this](logic::GameAction&) { tip_manager.on_click(*this); });
}

// Called on each update until it returns true. Everything that can fail is checked before the
// first member is assigned, so a failed try leaves no half-made state behind.
bool TaskPlaceObjectRenderer::Impl::start_pictures() {
    const std::shared_ptr<ObjRenderer> object_r = object_renderer.lock();
    const std::shared_ptr<ObjRenderer> place_r = place_renderer.lock();
    if (!object_r || !place_r)
        return false;
    const ObjDrawer& view = object_r->presentation_view();
    const ObjDrawer& place_view = place_r->presentation_view();
    PresentationDrawer* current = current_drawer(view);
    if (!current || !view.positioned() || !place_view.positioned())
        return false;
    core::ContourParams contour;
    contour.read(k_place_task_skin + "/contour_params", true);
    const AlphaChangeParams fade = DisappearanceByAlpha::load_params(
        k_place_task_skin + "/obj_moving_and_contour_disappearance/params");
    std::shared_ptr<Lumo::Image> picture = current_drawer_image(view);
    if (!picture)
        return false;
    std::shared_ptr<Lumo::MemoryImage> memory =
        std::dynamic_pointer_cast<Lumo::MemoryImage>(picture);
    // The outline and the hit tests read single pixels, which needs a memory image. The original
    // picture is still the one drawn and faded.
    if (!memory)
        memory = lib::copy_to_memory_image(picture.get());
    object_picture = picture;
    object_pixels = memory;
    outline =
        core::create_contour(memory.get(), {0, 0, picture->get_width(), picture->get_height()},
                             current->drawing_params().m_image_alpha_k, contour);
    picture_position = current_drawer_position(view);
    start_position = view.position();
    current_position = start_position;
    // The object is placed with its anchor on the place's: the outline goes where the picture
    // will lie then, the band's width before it.
    const auto w = static_cast<float>(contour.width);
    // For example, with the object view at (100, 100), its picture's corner at (90, 80) and a band
    // of 4, the offset is (-14, -24). A place at (300, 200) then puts the outline at (286, 176),
    // and the picture inside it at (290, 180), which is again (-10, -20) from the anchor.
    place_offset = {picture_position.x - start_position.x - w,
                    picture_position.y - start_position.y - w};
    const math::Point2<float> place = place_view.position();
    place_position = {place.x + place_offset.x, place.y + place_offset.y};
    outline_offset = {contour.width, contour.width};
    // Both fades start opaque and share one set of parameters. They do not advance until update()
    // has set fading.
    outline_fade = std::make_unique<DisappearanceByAlpha>(outline, 255.0f, fade);
    picture_fade = std::make_unique<DisappearanceByAlpha>(object_picture, 255.0f, fade);
    started = true;
    return true;
}

// When the place's renderer is gone or not positioned, the outline stays where it last was, so it
// can still finish its fade there.
void TaskPlaceObjectRenderer::Impl::follow_place() {
    const std::shared_ptr<ObjRenderer> place_r = place_renderer.lock();
    if (!started || !place_r || !place_r->presentation_view().positioned())
        return;
    const math::Point2<float> place = place_r->presentation_view().position();
    place_position = {place.x + place_offset.x, place.y + place_offset.y};
}

// The object picture is tested where it would lie inside the outline, not where the object is now.
// With the outline at (286, 176) and a band of 4, the screen point (300, 190) reads pixel (14, 14)
// of the outline and (10, 10) of the picture. Any alpha other than 0 is a hit. Before the pictures
// exist nothing is hit.
bool TaskPlaceObjectRenderer::Impl::hits_place(const math::Point2<float>& point,
                                               bool with_object_picture) const {
    if (outline &&
        place_pixel_alpha(*outline, {point.x - place_position.x, point.y - place_position.y}) != 0)
        return true;
    if (with_object_picture && object_pixels &&
        place_pixel_alpha(*object_pixels,
                          {point.x - place_position.x - static_cast<float>(outline_offset.x),
                           point.y - place_position.y - static_cast<float>(outline_offset.y)}) != 0)
        return true;
    return false;
}

void TaskPlaceObjectRenderer::Impl::on_get_renderer(logic::GameAction& action) {
    const auto asked = action.data<GameAction_GetTaskPlaceObjRenderer>();
    const std::shared_ptr<logic::TaskPlaceObjManager> alive = manager.lock();
    if (!asked || !alive)
        return;
    const std::shared_ptr<logic::MaterialObj> obj = alive->obj_moving().lock();
    const std::shared_ptr<logic::MaterialObj> place = alive->obj_appear().lock();
    if (!obj || !place)
        return;
    // The answer must be a shared handle to this renderer, which only the desktop's list can
    // supply, since owner is a plain pointer.
    const std::weak_ptr<TaskPlaceObjectRenderer> self =
        std::dynamic_pointer_cast<TaskPlaceObjectRenderer>(desktop().shared_renderer(owner));
    // A renderer the list no longer holds has nothing to answer with.
    if (self.expired())
        return;
    // A question by names is answered when the place and object ids match, whether or not someone
    // answered before.
    if (!asked->by_point()) {
        if (asked->names_match(place->obj_data_id(), obj->obj_data_id()))
            asked->answer(self);
        return;
    }
    // A question by point goes to the first renderer that hits it: later ones see a living answer
    // and stay silent. Only outline pixels count here, so the inside of the shape does not answer
    // unless the outline image covers it.
    if (asked->renderer.expired() && hits_place(asked->point, false))
        asked->answer(self);
}

void TipManager::update(TaskPlaceObjectRenderer::Impl& place) {
    const float now = m_desktop->game_time();
    // A burst is counted as fired only when its renderer was actually created. If creation returns
    // null, the train is left as it was and the next update tries again.
    if (m_stars.due(now)) {
        if (std::shared_ptr<BasicGameRenderer> burst = create_tip_stars_renderer_at(
                *m_desktop, place.outline, 0, m_owner->layer, place.place_position, 0.0f)) {
            m_desktop->add_renderer(burst);
            m_stars.fired(now);
        }
    }
    // The hint cursor waits until the train has no bursts left, and is dropped once the manager
    // has gone. It uses the same hit test as on_click(), so the cursor shows where a click will be
    // taken.
    if (!place.manager.expired() && m_stars.left <= 0 &&
        place.hits_place(mouse_position_f(*m_desktop), true)) {
        logic::Game& game = m_desktop->game();
        game.set_cursor_id(game.tip_ready() ? k_place_cursor_hint : k_place_cursor_hint_not_avail);
    }
}

void TipManager::on_click(TaskPlaceObjectRenderer::Impl& place) {
    const std::shared_ptr<logic::TaskPlaceObjManager> manager = place.manager.lock();
    if (!manager || !place.hits_place(mouse_position_f(*m_desktop), true))
        return;
    // The press that puts the carried object down on its place is the drop's, not a question;
    // the manager hears it after this renderer, which was made as the manager joined the game.
    if (manager->obj_catched())
        return;
    // The tip tooltip is shown both when no hint is ready and when the object can no longer be
    // reached, so a click on the place gets some response in either case.
    const std::shared_ptr<logic::MaterialObj> obj = place.owner->object_of().lock();
    if (m_desktop->game().tip_ready() && obj)
        m_desktop->use_hint(std::vector<std::shared_ptr<logic::MaterialObj>>{obj});
    else
        m_desktop->show_tip_tooltip();
}

// The base class is initialised before m, so the layer is read from the manager before the pointer
// is moved into Impl.
TaskPlaceObjectRenderer::TaskPlaceObjectRenderer(GameDesktop& desktop_,
                                                 std::weak_ptr<logic::TaskPlaceObjManager> manager)
    : BasicGameRenderer(desktop_, layer_of_manager(manager), k_order),
      m(std::make_unique<Impl>(*this, std::move(manager))) {}

TaskPlaceObjectRenderer::~TaskPlaceObjectRenderer() = default;

bool TaskPlaceObjectRenderer::is_finished() {
    if (!m->started)
        return false;
    // start_pictures() creates both fades together. A missing one counts as finished, which keeps
    // the renderer from staying in the list with nothing to fade.
    return !m->outline_fade || !m->picture_fade ||
           (m->outline_fade->finished() && m->picture_fade->finished());
}

// Through the context, so that its translation and clip hold (the loupe draws the scene shifted
// into its capture); the fades only give the alpha.
void TaskPlaceObjectRenderer::draw(Lumo::Graphics& g) {
    // Drawn from the moment the pictures exist. The alpha stays at its starting value until the
    // fade is advanced.
    if (m->outline_fade)
        lib::draw_image_with_alpha(g, m->outline.get(), m->place_position,
                                   static_cast<int>(m->outline_fade->alpha()));
    // The picture's corner is shifted by the distance the object view has travelled since the
    // snapshot. With the corner at x = 90, the view then at 100 and now at 300, it is drawn at
    // 290, which is inside the outline when the object sits on its place.
    if (m->manager.expired() && m->picture_fade)
        lib::draw_image_with_alpha(
            g, m->object_picture.get(),
            math::Point2<float>(m->picture_position.x + m->current_position.x - m->start_position.x,
                                m->picture_position.y + m->current_position.y -
                                    m->start_position.y),
            static_cast<int>(m->picture_fade->alpha()));
}

void TaskPlaceObjectRenderer::draw_under(Lumo::Graphics&) {}

void TaskPlaceObjectRenderer::update(float dt) {
    if (!m->started)
        m->start_pictures();
    else
        m->follow_place();
    // The fading flag makes the sound play once. It does not wait for the pictures: if they are
    // made later, their fades begin with the update that makes them.
    if (m->manager.expired() && !m->fading) {
        lib::play_sound_rand(k_place_task_disappearance_sound);
        m->fading = true;
    }
    if (m->fading) {
        if (m->outline_fade)
            m->outline_fade->update(dt);
        if (m->picture_fade)
            m->picture_fade->update(dt);
    }
    if (const std::shared_ptr<ObjRenderer> object_r = m->object_renderer.lock())
        m->current_position = object_r->presentation_view().position();
    // Last, because the bursts and the cursor test use place_position, which follow_place() has
    // just refreshed.
    m->tip_manager.update(*m);
}

bool TaskPlaceObjectRenderer::visible_when_locked() const {
    return true;
}

std::shared_ptr<Lumo::Image> TaskPlaceObjectRenderer::contour_image() const {
    return m->outline;
}

// This refers to the live state, so the value changes with later updates and the reference ends
// with the renderer. Copy it to keep a position.
const math::Point2<float>& TaskPlaceObjectRenderer::contour_position() const {
    return m->place_position;
}

void TaskPlaceObjectRenderer::start_tip() {
    m->tip_manager.start_tip();
}

// Goes through the object's renderer and not the manager, so it still works after the manager has
// expired.
std::weak_ptr<logic::MaterialObj> TaskPlaceObjectRenderer::object_of() const {
    const std::shared_ptr<ObjRenderer> object_r = m->object_renderer.lock();
    if (!object_r)
        return {};
    return std::dynamic_pointer_cast<logic::MaterialObj>(object_r->obj().lock());
}

bool TaskPlaceObjectRenderer::hits_place(const math::Point2<float>& point,
                                         bool with_object_picture) const {
    return m->hits_place(point, with_object_picture);
}

int TaskPlaceObjectRenderer::stars_left() const {
    return m->tip_manager.stars_left();
}

bool TaskPlaceObjectRenderer::started() const {
    return m->started;
}

bool TaskPlaceObjectRenderer::fading() const {
    return m->fading;
}

void TaskPlaceObjectRenderer::preload_sound(lib::ImagesCache& cache) {
    cache.sound_sources(k_place_task_disappearance_sound, false, lib::ImagesCache::check_none);
}

} // namespace zorva::game::gui
