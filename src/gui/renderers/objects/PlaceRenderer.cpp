/*
 * Draws a marking place as the object it names. update finds the place's position in use, looks up
 * the object's first presentation and passes both to the drawer, writing the picture's box back
 * into the position on the way. draw and draw_under then paint from the drawer, and a drag in the
 * editor shifts the picture through an offset added to the screen point. The place is a plain
 * pointer that detach clears, so the public methods that read through it test it first, directly
 * or through a helper.
 */
#include "gui/renderers/objects/PlaceRenderer.h"

#include "Core/images/ShadowImagesCache.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/position_transforms.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/editor/EditorInterface.h"
#include "gui/level/GameDesktop.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "logic/game/game/GameView.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/marking/presentation_lookups.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/placement/Place.h"
#include "lumo/config/ConfigValue.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::gui {

namespace {

lumo::ConfigValueReadOnly<bool> g_disable_draw_selected_obj_contour_in_editor(
    "debug/@disable_draw_selected_obj_contour_in_editor", false);
const LogChannel g_place_renderer_log("Fortin.PlaceRenderer", 4, 0);

// The game's marking mode while the level editor edits it.
constexpr std::int32_t k_editing_mode = 1;

// Nothing ever sets a part: a compound object's place shows its base picture alone.
std::vector<bool>& place_presentation_state() {
    static std::vector<bool> state;
    return state;
}

} // namespace

PlaceRenderer::PlaceRenderer(GameDesktop& desktop, logic::Place& place)
    : BasicGameRenderer(desktop, 0, 0), m_place(&place),
      m_drawer(std::make_shared<ObjDrawer>(desktop)),
      m_view(&place, desktop.game(), m_drawer.get()) {
    m_view.set_shape(m_drawer->shape());
    // The unchecked lookup is used here; the one that may ask the designer waits for the first
    // update.
    const logic::Position& position = place_position_in_use(place, desktop.game());
    layer = position.m_plane;
    order = position.level();
}

PlaceRenderer::~PlaceRenderer() = default;

bool PlaceRenderer::is_finished() {
    return !m_place || logic::view_of(desktop->game()).marking_mode() != k_editing_mode;
}

bool PlaceRenderer::drawable_() const {
    if (!m_place)
        return false;
    const logic::Game& game = desktop->game();
    if (logic::view_of(game).level_marking_data().is_place_of_dyn_obj(m_place->m_id))
        return false;
    const EditorInterface* editor = desktop->editor();
    // A place whose position is not placed counts as hidden. It passes only with an editor that
    // shows hidden places, so without an editor it is never drawn.
    if (!(editor && editor->show_hidden_places()) &&
        !place_position_in_use(*m_place, game).m_placed)
        return false;
    const logic::ObjsDataManager* manager = logic::view_of(game).objs_data_manager().get();
    return manager && manager->obj_data(m_place->m_obj_creation_data.obj_name);
}

void PlaceRenderer::draw(Lumo::Graphics& g) {
    if (!drawable_())
        return;
    const EditorInterface* editor = desktop->editor();
    const bool highlight = !g_disable_draw_selected_obj_contour_in_editor.value() && editor &&
                           editor->first_selected_place() == m_place;
    m_drawer->draw(g, m_view, highlight);
}

void PlaceRenderer::draw_under(Lumo::Graphics& g) {
    if (!m_place)
        return;
    const logic::Game& game = desktop->game();
    const logic::ObjsDataManager* manager = logic::view_of(game).objs_data_manager().get();
    // The key chosen here also picks the offset below, and update loads the shadow by it, so the
    // image and its offset belong together.
    const BasicStrDup& key = shadow_key();
    const std::shared_ptr<Lumo::MemoryImage>& shadow = m_drawer->shadow_image();
    if (!manager || !manager->shadow_exists(key) || !shadow)
        return;
    m_drawer->draw_shadow(
        g, object_image_screen_position(game, place_position_in_use(*m_place, game), shadow.get(),
                                        key, m_place->m_obj_creation_data.shadow_offset()));
}

// Returns a reference, either into the place's creation data or to the static empty name, which is
// static so that the reference outlives the call. Copy the name if it must last longer than the
// place. With an empty creation key and the object name "lamp", the result is "lamp".
const BasicStrDup& PlaceRenderer::shadow_key() const {
    static const BasicStrDup none;
    if (!m_place)
        return none;
    const logic::ObjCreationData& creation = m_place->m_obj_creation_data;
    return creation.creation_key.empty() ? creation.obj_name : creation.creation_key;
}

math::Point2<float> PlaceRenderer::image_point() const {
    if (!m_place)
        return m_drawer->position();
    const logic::Game& game = desktop->game();
    return position_to_screen(game, place_position_in_use(*m_place, game)) + m_image_offset;
}

// The old offset is part of image_point, so it is added back to measure from the place's own
// point. With the place at x 100 and an offset of 5, the picture is at 105; setting 120 gives 120
// - 105 + 5 = 20, and image_point then returns 120. After detach nothing changes.
void PlaceRenderer::set_image_point(const math::Point2<float>& point) {
    if (m_place)
        m_image_offset = point - image_point() + m_image_offset;
}

// The place must not be null; update tests that before calling. The flag is raised before the
// checked lookup, so an update that ran again during the question would take the unchecked path
// and not ask twice.
const logic::Position& PlaceRenderer::position_() {
    logic::Game& game = desktop->game();
    if (m_position_checked)
        return place_position_in_use(*m_place, game);
    m_position_checked = true;
    return m_place->position_in_use_checked(game);
}

void PlaceRenderer::update(float dt) {
    if (!m_place)
        return;
    logic::Game& game = desktop->game();
    // The place's own record, which the editor's quad follows: the picture's box goes into it.
    auto& position = const_cast<logic::Position&>(position_());
    layer = position.m_plane;
    order = position.level();
    const logic::ObjsDataManager* manager = logic::view_of(game).objs_data_manager().get();
    const std::shared_ptr<logic::ObjData> obj =
        manager ? manager->obj_data(m_place->m_obj_creation_data.obj_name) : nullptr;
    // Without object data the picture keeps its last state, while the shadow and the light below
    // are still updated.
    if (obj) {
        const BasicStrDup presentation_name = logic::first_presentation_name(*obj);
        const std::shared_ptr<logic::PresentationData> presentation =
            manager->presentation_data(presentation_name);
        if (presentation) {
            logic::ObjDrawingImageParams box;
            // When no box can be had, the rectangle already in the position stays. A new one must
            // be set before the drawer's update, which reads these parameters.
            if (presentation_image_params(*presentation, desktop->images_cache(), box))
                position.m_drawing_params.set_rect(box);
        }
        std::vector<bool>& state = place_presentation_state();
        // The vector is shared by all place renderers, so it is sized to this presentation's parts
        // right before use. Going from 3 parts to 5 adds two false entries, and going back drops
        // them. Other presentations leave the size alone.
        if (presentation && presentation->out_type == logic::OutType::compound)
            state.resize(presentation->compound_out_data.parts.size(), false);
        m_drawer->update(presentation_name, position_to_screen(game, position) + m_image_offset,
                         position.m_drawing_params, state, dt, nullptr);
    }
    m_drawer->update_shadow(shadow_key().str(), position.m_shadow_params, dt);
    m_drawer->update_light(m_view, dt);
}

bool PlaceRenderer::visible_when_locked() const {
    return true;
}

// The view holds its own pointer to the place, so both must be cleared, or the view would still
// point at a deleted place. From then on is_finished returns true.
void PlaceRenderer::detach() {
    m_place = nullptr;
    m_view.set_place(nullptr);
}

} // namespace zorva::game::gui
