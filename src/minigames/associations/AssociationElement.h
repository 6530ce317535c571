// A card of the associations: a question or an answer, three texts on the host screen's control
// (normal, hovered and selected, one shown at a time) that the host draws; the card moves them
// and glides to a place it is sent to. An answer knows the question it lies on.
#pragma once

#include "lib/motion/Motion1D.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <string>

namespace Lumo {
class Graphics;
}
namespace zorva::lumo {
class Control;
class StaticText;
} // namespace zorva::lumo

namespace zorva::associations {

class Associations;

class AssociationElement {
public:
    // The texts of the skin paths card_path + "_normal", "_active" and "_selected" on the
    // control, each showing the language text and fitted to it.
    AssociationElement(Associations& game, lumo::Control& control, const std::string& card_path,
                       const std::wstring& text, int index);
    // The texts leave the control.
    virtual ~AssociationElement();
    AssociationElement(const AssociationElement&) = delete;
    AssociationElement& operator=(const AssociationElement&) = delete;

    // The shown text by the card's state, the glide, the shown text at the position.
    virtual void update(float dt);
    // The card's box in white with "debug/@draw_control_rect"; else nothing.
    virtual void draw(Lumo::Graphics& graphics);

    // Glides from the position to the target; game action 20 is sent.
    void move_to(const math::Point2<int>& target);
    // Placed there at once.
    void place_at(const math::Point2<int>& position);
    bool moving() const { return m_position != m_move_target; }
    // From the position, the size of the normal text, whichever text shows.
    math::Box2<int> box() const;

    const math::Point2<int>& position() const { return m_position; }
    const math::Point2<int>& move_target() const { return m_move_target; }
    int index() const { return m_index; }
    // The text shown now: 0 normal, 1 hovered, 2 selected.
    int shown_text() const { return m_shown; }
    lumo::StaticText& text_normal() const { return *m_text_normal; }

protected:
    Associations& m_game;

private:
    std::unique_ptr<lumo::StaticText> m_text_normal;
    std::unique_ptr<lumo::StaticText> m_text_active;
    std::unique_ptr<lumo::StaticText> m_text_selected;
    math::Point2<int> m_position;
    math::Point2<int> m_move_start;
    math::Point2<int> m_move_target;
    game::lib::Motion1D m_motion;
    int m_index;
    int m_shown = 0;
};

class AssociationQuestion : public AssociationElement {
public:
    using AssociationElement::AssociationElement;
};

class AssociationAnswer : public AssociationElement {
public:
    using AssociationElement::AssociationElement;
    int question_index = -1; // the question it lies on, -1 in the column
};

} // namespace zorva::associations
