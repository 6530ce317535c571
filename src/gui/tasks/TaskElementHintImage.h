// The hint picture beside the task-list panel: while the cursor rests on an entry of any list but
// a list of pictures, the picture of the object the entry asks for fades in in the skin's box,
// and fades out when the cursor leaves. The panel owns it, updates and draws it.
#pragma once

#include "Core/objdata/contours.h"
#include "gui/effects/ElementDisappearance.h"
#include "logic/actions/GamePacketClient.h"
#include "zorva/math/Box2.h"

#include <memory>
#include <string>

namespace Lumo {
class Graphics;
class Image;
} // namespace Lumo
namespace zorva::game::core {
class Session;
}
namespace zorva::game::lib {
class TooltipController;
}

namespace zorva::game::gui {

class TaskListInterface;

class TaskElementHintImage {
public:
    // Without a "position" at the skin path the box stays empty and nothing is ever shown.
    TaskElementHintImage(core::Session& session, TaskListInterface& panel,
                         const std::string& skin_path);
    ~TaskElementHintImage();
    TaskElementHintImage(const TaskElementHintImage&) = delete;
    TaskElementHintImage& operator=(const TaskElementHintImage&) = delete;

    void update(float dt);
    void draw(Lumo::Graphics& g);
    // The element's picture fades in, the shown one out; -1 hides.
    void show_element(int element_index);
    // Everything dropped at once.
    void reset();

    const math::Box2<int>& box() const { return m_box; }
    int current_index() const { return m_current_index; }
    const std::shared_ptr<Lumo::Image>& current_picture() const { return m_current_picture; }
    const std::shared_ptr<DisappearanceByAlpha>& disappearance() const { return m_disappearance; }
    const std::shared_ptr<AppearanceByAlpha>& appearance() const { return m_appearance; }
    const std::shared_ptr<lib::TooltipController>& tooltip() const { return m_tooltip; }

private:
    // Active for a list of any kind but pictures.
    bool active_() const;
    std::shared_ptr<Lumo::Image> make_picture_(int element_index) const;
    // Centres a picture of that size in the box.
    math::Point2<int> centred_(const Lumo::Image& picture) const;

    core::Session* m_session;
    TaskListInterface* m_panel;
    logic::GamePacketClient m_packet_client;
    math::Box2<int> m_box; // all zero without a position
    core::ContourParams m_contour;
    AlphaChangeParams m_appearance_params;
    AlphaChangeParams m_disappearance_params;
    std::shared_ptr<Lumo::Image> m_old_picture; // fading out
    std::shared_ptr<Lumo::Image> m_current_picture;
    int m_current_index = -1;
    std::shared_ptr<DisappearanceByAlpha> m_disappearance;
    std::shared_ptr<AppearanceByAlpha> m_appearance;
    std::shared_ptr<lib::TooltipController> m_tooltip;
};

} // namespace zorva::game::gui
