// The panel of a compound-complete element whose parts are drawn as items ("draw_items"): made
// by the desktop when the element's entry appears in the task list, it shows around the
// compound object one item slot per part. A click on the compound opens and closes it; an item
// turns active when its part may be set next and complete once the part is in place (after the
// part's flight has landed); a press on the item of a part still missing spends the hint on it.
// While open it swallows the clicks and hit tests of the scene below it, and the compound may
// neither be taken nor change state. It ends when the compound is gone, when the element
// completed and the panel closed, or when the level editor is switched on.
#pragma once

#include "gui/renderers/BasicRenderer.h"
#include "gui/renderers/task_elements/task_element_contents.h"
#include "zorva/math/Dimensions2.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <string>

namespace Lumo {
class Image;
}
namespace zorva::game::logic {
struct TaskElementBase;
}

namespace zorva::game::gui {

class ObjItemsDrawer;

// How the items of a panel look: the folder of their a3d files and how their pictures are made.
struct ItemDrawParams {
    // False, the record unchanged, when the common skin has no "item_graphics_dir" at the path.
    bool read(const std::string& skin_path);

    std::string item_graphics_dir;
    DrawingContentParams content_params;
};

class CompoundObjItemsRenderer : public BasicGameRenderer {
public:
    class Impl;

    // The element may be empty; the renderer then finishes at its first check.
    CompoundObjItemsRenderer(GameDesktop& desktop, std::shared_ptr<logic::TaskElementBase> element);
    ~CompoundObjItemsRenderer() override;

    bool is_finished() override;
    void draw(Lumo::Graphics& g) override;
    void draw_under(Lumo::Graphics&) override {}
    void update(float dt) override;
    bool visible_when_locked() const override { return true; }

    // Where the slot's item is drawn; (0, 0) beyond the slots. A part's flight aims at it.
    math::Point2<float> item_position(int slot) const;
    const std::shared_ptr<logic::TaskElementBase>& element() const;
    const ObjItemsDrawer& panel() const;
    // The slots in order, each standing for one compound part.
    int slots_count() const;
    int slot_part(int slot) const;
    // The element asked to complete.
    bool completing() const;
    // The part whose not yet installed item lies under the point; -1 for none.
    int uninstalled_part_at(const math::Point2<float>& point) const;

private:
    std::unique_ptr<Impl> m_impl;
};

namespace testing {
// The item parameters are read again at the next use, as at the start of the process.
void forget_compound_item_params();
} // namespace testing

} // namespace zorva::game::gui
