/*
 * Plays one presentation at a fixed logic position until its animation or its time runs out. The
 * constructor makes a drawer with the renderer's own play time and puts it into an ObjDrawer's
 * cache; update then selects that drawer by the presentation's id, places it on screen and counts
 * the seconds, and draw shows it. Nothing of the presentation is drawn before the first update,
 * since that is what makes the drawer current. is_finished weighs the drawer's clock against the
 * counted time.
 */
#include "gui/renderers/objects/AnimationRenderer.h"

#include "gui/app/position_transforms.h"
#include "gui/drawers/PresentationDrawer.h"
#include "gui/drawers/a3d/PresentationDrawerA3D.h"
#include "gui/drawers/objects/ObjInterfaceByObj.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/drawing/GameInterface.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "logic/game/game/GameView.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "zorva/log/LogChannel.h"

#include <ostream>
#include <vector>

namespace zorva::game::gui {

namespace {

LogChannel g_animation_renderer_log("Fortin.AnimationRenderer", 4, 0);

// A play time of 0 or less for an animation that does not end by itself.
constexpr float k_default_play_time = 1.0f;

// The compound-part flags every animation renderer draws with, for the whole program. Nothing
// sets a flag: a compound presentation shows its base only.
std::vector<bool>& presentation_state_() {
    static std::vector<bool> state;
    return state;
}

// Returns the one shared vector, resized to the compound's part count with new flags false: after
// a compound of five parts, one of three cuts it to three. Other presentations leave the size as
// it was. Use the reference at once, as the next call may resize it.
std::vector<bool>& prepared_state_(const logic::PresentationData* presentation) {
    std::vector<bool>& state = presentation_state_();
    if (presentation && presentation->out_type == logic::OutType::compound)
        state.resize(presentation->compound_out_data.parts.size(), false);
    return state;
}

// Empty also when the game has no object data manager.
std::shared_ptr<logic::PresentationData> presentation_of_(GameDesktop& desktop,
                                                          const BasicStrDup& id) {
    const std::shared_ptr<logic::ObjsDataManager>& manager =
        logic::view_of(desktop.game()).objs_data_manager();
    return manager ? manager->presentation_data(id) : nullptr;
}

// Puts the presentation's play time back when the scope ends, also through an exception.
class PlayTimeInPlace {
public:
    // The old value is saved in the initialiser list, before the body overwrites it. For a
    // presentation of 3 seconds and an own time of 1.5, code inside the scope reads 1.5 and code
    // after it 3.
    PlayTimeInPlace(logic::PresentationData& presentation, float play_time)
        : m_presentation(presentation), m_kept(presentation.play_time) {
        presentation.play_time = play_time;
    }
    ~PlayTimeInPlace() { m_presentation.play_time = m_kept; }
    // A copy would put the kept value back a second time, at its own end.
    PlayTimeInPlace(const PlayTimeInPlace&) = delete;
    PlayTimeInPlace& operator=(const PlayTimeInPlace&) = delete;

private:
    logic::PresentationData& m_presentation;
    float m_kept;
};

} // namespace

std::shared_ptr<AnimationRenderer> AnimationRenderer::create(GameDesktop& desktop,
                                                             const BasicStrDup& presentation_id,
                                                             const logic::Position& position,
                                                             float play_time) {
    if (!presentation_of_(desktop, presentation_id)) {
        g_animation_renderer_log.message("No presentation of the id: ")
            << presentation_id.str() << std::endl;
        return nullptr;
    }
    return std::make_shared<AnimationRenderer>(desktop, presentation_id, position, play_time);
}

AnimationRenderer::AnimationRenderer(GameDesktop& desktop, const BasicStrDup& presentation_id,
                                     const logic::Position& position, float play_time)
    : BasicGameRenderer(desktop, 0, 0), m_view(std::make_shared<ObjDrawer>(desktop)),
      m_position(position), m_presentation(presentation_of_(desktop, presentation_id)),
      m_play_time(play_time) {
    // Layer and order are read once, which is enough because m_position does not change after
    // construction.
    layer = m_position.m_plane;
    order = m_position.level();
    // create refuses an unknown id, but a direct construction can get here. The renderer then has
    // no drawer, skips its updates and reports itself finished.
    if (!m_presentation)
        return;
    const GameInterfaceByGameDesktop game(desktop);
    {
        // The braces bound the borrowed play time: the drawer is made while the shared
        // presentation carries it, and the old value is back before anything else runs.
        const PlayTimeInPlace own_time(*m_presentation, play_time);
        m_drawer = make_presentation_drawer(game, m_presentation, m_position.m_drawing_params,
                                            prepared_state_(m_presentation.get()), nullptr, true);
    }
    // Without this, the view's first update would find no drawer under the id and make one with
    // the presentation's own play time.
    if (m_drawer)
        m_view->cache_drawer(m_drawer);
}

AnimationRenderer::~AnimationRenderer() = default;

bool AnimationRenderer::ends_by_itself_() const {
    if (!m_drawer || !(drawer_play_time(*m_drawer) > 0))
        return false;
    // A PresentationDrawerA3D is asked for its own looping state, and the presentation's flag
    // counts only for the other kinds. m_presentation needs no check, as a drawer is made only
    // when it is there.
    if (const auto* a3d = dynamic_cast<const PresentationDrawerA3D*>(m_drawer.get()))
        return !a3d->looping();
    return !m_presentation->animation_looped;
}

// Finished at once a renderer would show nothing; never finished, every free animation of the
// level would stay in the list, drawn and updated.
bool AnimationRenderer::is_finished() {
    if (!m_presentation)
        return true;
    if (m_drawer && drawer_animation_finished(*m_drawer))
        return true;
    // An animation that ends by itself ignores m_play_time here; the drawer's check above finishes
    // it.
    if (ends_by_itself_())
        return false;
    // A play time of 2.5 finishes once 2.5 seconds are counted. A play time of 0 falls back to 1
    // second, so steps of 0.4 finish it at the third, with 1.2 counted.
    return !(m_played < (m_play_time > 0 ? m_play_time : k_default_play_time));
}

void AnimationRenderer::draw(Lumo::Graphics& g) {
    // No logic object stands behind the animation, so the view gets an empty one and no highlight.
    m_view->draw(g, ObjInterfaceByObj({}, nullptr), false);
}

void AnimationRenderer::draw_under(Lumo::Graphics&) {}

void AnimationRenderer::update(float dt) {
    if (!m_presentation)
        return;
    // Worked out anew at each update, so the animation keeps its place in the level when the
    // mapping to the screen changes.
    const math::Point2<float> screen = position_to_screen(desktop->game(), m_position);
    m_view->update(m_presentation->id, screen, m_position.m_drawing_params,
                   prepared_state_(m_presentation.get()), dt, nullptr);
    m_played += dt;
}

bool AnimationRenderer::visible_when_locked() const {
    return true;
}

} // namespace zorva::game::gui
