// The panel of a group element around its base object: one item slot per member, added as the
// member becomes available (k_group_member_available), active once its objects can be taken,
// complete once the member is done (k_group_member_completed) and its taken picture has landed. The
// member may complete only once its slot is complete, the group only once the panel has closed
// (k_task_element_can_complete). A click on the base object shows or hides the panel; a click on a
// slot spends the hint on its member, and a picture slot shows the object's title when the mouse
// rests on it. While shown the panel swallows the clicks and hit tests of the scene below it. The
// desktop makes one per group manager.
#pragma once

#include "gui/renderers/BasicRenderer.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Dimensions2.h"
#include "zorva/math/Point2.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zorva::game::logic {
struct TaskElementGroupElements;
class TaskElementGroupElementsManager;
} // namespace zorva::game::logic

namespace zorva::game::gui {

class ObjItemsDrawer;

// One text variant's try at a title: the title's picture size and the variant's fit box.
struct TextVariantFit {
    bool has_picture = false;
    math::Dimensions2<int> picture;
    math::Dimensions2<int> box;
};

// The variant a titled slot takes: a fitting one before any that does not fit, then the smallest
// misfit; -1 when no variant drew a picture.
int choose_text_variant(const std::vector<TextVariantFit>& variants);

class TaskElementGroupElementsRenderer : public BasicGameRenderer {
public:
    class Impl;

    TaskElementGroupElementsRenderer(GameDesktop& desktop,
                                     std::weak_ptr<logic::TaskElementGroupElementsManager> manager);
    ~TaskElementGroupElementsRenderer() override;

    bool is_finished() override;
    void draw(Lumo::Graphics& g) override;
    void draw_under(Lumo::Graphics&) override {}
    void update(float dt) override;
    bool visible_when_locked() const override { return true; }

    // Where the slot's item is drawn and its screen box; a taken object's picture flies there.
    math::Point2<float> item_position(std::uint32_t item_index) const;
    math::Box2<float> item_box(std::uint32_t item_index) const;
    // A slot whose picture is still flying to it is not shown; beyond the slots nothing happens.
    void set_item_shown(std::uint32_t item_index, bool shown);
    // Shows the panel unless every slot is visible already.
    void open_items();
    // The group's element; an empty one kept for the process once the group has gone.
    const logic::TaskElementGroupElements& element_data() const;

    const ObjItemsDrawer& panel() const;
    int items_count() const;
    // The member a slot stands for; -1 beyond the slots.
    int item_element(int item_index) const;
    bool item_shown(int item_index) const;
    bool item_completed(int item_index) const;
    bool group_completed() const;
    // The slot under the point that a hint or a tooltip may use: none for a completed one.
    int item_at(const math::Point2<float>& point) const;
    // The slot whose tooltip is open; -1 for none.
    int tooltip_item() const;

private:
    std::unique_ptr<Impl> m_impl;
};

namespace testing {
// The item parameters are read again at the next use, as at the start of the process.
void forget_group_item_params();
} // namespace testing

} // namespace zorva::game::gui
