/*
 * Keeps three versions of a card's text on the host's control and, on update, shows the one that
 * fits the card's state at the card's position. The game decides what is selected or hovered; the
 * card asks it on update and looks after its own glide. A glide is a straight line from
 * m_move_start to m_move_target, and the two being equal means that the card rests. place_at and
 * move_to change only these numbers, and the texts follow at the next update.
 */
#include "minigames/associations/AssociationElement.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/controls/Control.h"
#include "lumo/controls/StaticControls.h"
#include "minigames/associations/Associations.h"
#include "minigames/associations/AssociationsSettings.h"
#include "zorva/math/Dimensions2.h"

#include <cmath>

namespace zorva::associations {

namespace {

lumo::ConfigValueReadOnly<bool> g_draw_control_rect("debug/@draw_control_rect", false);

} // namespace

AssociationElement::AssociationElement(Associations& game, lumo::Control& control,
                                       const std::string& card_path, const std::wstring& text,
                                       int index)
    : m_game(game), m_index(index) {
    // The text is set before the fit, which measures it. The three start hidden, and the normal
    // one is shown below to agree with m_shown being 0.
    const auto make = [&](const char* suffix) {
        auto made = std::make_unique<lumo::StaticText>(&control, card_path + suffix);
        made->set_text(text);
        made->fit_to_text();
        // The game takes the clicks, through the host's input.
        made->set_ignore_mouse(true);
        made->hide();
        return made;
    };
    m_text_normal = make("_normal");
    m_text_active = make("_active");
    m_text_selected = make("_selected");
    m_text_normal->set_visible(true);
}

AssociationElement::~AssociationElement() {
    // The texts leave the control here, while they still exist; the members are destroyed after
    // this body.
    for (lumo::StaticText* text : {m_text_normal.get(), m_text_active.get(), m_text_selected.get()})
        text->remove_from_parent();
}

math::Box2<int> AssociationElement::box() const {
    // Measuring the normal text keeps the clickable area the same when hovering or selecting
    // switches to a text of another size.
    return math::Box2<int>(m_position, m_text_normal->dimensions());
}

void AssociationElement::place_at(const math::Point2<int>& position) {
    m_position = m_move_start = m_move_target = position;
}

void AssociationElement::move_to(const math::Point2<int>& target) {
    // The glide starts where the card is now, so a card redirected on its way does not jump. The
    // motion runs over the length of the path: 30 across and 40 down give 0 to 50.
    m_move_start = m_position;
    m_move_target = target;
    const float dx = static_cast<float>(target.x - m_move_start.x);
    const float dy = static_cast<float>(target.y - m_move_start.y);
    const AssociationsSettings* settings = m_game.settings();
    m_motion.start(0.0f, std::sqrt(dx * dx + dy * dy),
                   settings ? settings->answer_motion : game::lib::MotionParams());
    if (settings)
        settings->send_action_20();
}

void AssociationElement::update(float dt) {
    // Selected wins over hovered.
    m_shown = m_game.is_selected(*this) ? 2 : m_game.is_hovered(*this) ? 1 : 0;
    lumo::StaticText* texts[3] = {m_text_normal.get(), m_text_active.get(), m_text_selected.get()};
    for (int n = 0; n < 3; ++n)
        texts[n]->set_visible(n == m_shown);
    // This test also keeps the division below from meeting a length of 0, as when a card is sent
    // to where it already is.
    if (m_move_start != m_move_target) {
        m_motion.update(dt);
        const float dx = static_cast<float>(m_move_target.x - m_move_start.x);
        const float dy = static_cast<float>(m_move_target.y - m_move_start.y);
        const float length = std::sqrt(dx * dx + dy * dy);
        const float along = m_motion.value();
        // Worked out from the start rather than from the last position, so the cut-off fractions
        // do not add up. On a path of 30 and 40, 25 along gives an offset of 15 and 20.
        m_position = {m_move_start.x + static_cast<int>(dx / length * along),
                      m_move_start.y + static_cast<int>(dy / length * along)};
        // Lands exactly on the target, whatever the rounding left, and makes start and target
        // equal, which ends the glide.
        if (m_motion.complete())
            m_move_start = m_position = m_move_target;
    }
    // The hidden texts keep their old places; one that becomes shown is placed here in the same
    // update.
    texts[m_shown]->set_position(m_position);
}

void AssociationElement::draw(Lumo::Graphics& graphics) {
    if (!g_draw_control_rect.value())
        return;
    // The colour belongs to the shared graphics, so it is put back for whatever is drawn next.
    const Lumo::Color colour = graphics.get_color();
    graphics.set_color(Lumo::Color(255, 255, 255));
    const math::Box2<int> b = box();
    graphics.draw_rect(b.left, b.top, b.right - b.left, b.bottom - b.top);
    graphics.set_color(colour);
}

} // namespace zorva::associations
