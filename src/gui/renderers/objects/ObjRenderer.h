// The renderer of one visible object of a level: the desktop makes one per material object as
// the level game creates or re-creates it. BasicObjRenderer knows only the object: it takes its
// two keys from the object's position on every update (layer the plane, order the drawing
// level) and is finished once the object has left the game. ObjRenderer keeps the object's
// drawer in step with the object, draws its shadow and its picture (highlighted where the play
// mode asks for it), plays the appearance effect, runs the hint effects that point at the object
// and tells the logic (k_obj_presentation_finished) on every update while the presentation's
// animation stands finished. Its shape is the object's hit shape.
#pragma once

#include "gui/renderers/BasicRenderer.h"

#include <memory>

namespace zorva::game::logic {
class MaterialObj;
class Shape;
} // namespace zorva::game::logic

namespace zorva::game::gui {

struct AlphaChangeParams;
class ObjDrawer;
namespace presentation_drawer {
class PrecomputeData;
}

class BasicObjRenderer : public BasicGameRenderer {
public:
    // The object must exist.
    BasicObjRenderer(GameDesktop& desktop, std::weak_ptr<logic::MaterialObj> obj);
    ~BasicObjRenderer() override;

    bool is_finished() override;
    void draw_under(Lumo::Graphics& g) override;
    // The keys from the object.
    void update(float dt) override;
    std::weak_ptr<logic::Obj> obj() const override;
    bool visible_when_locked() const override;

protected:
    std::weak_ptr<logic::MaterialObj> m_obj;

private:
    void take_keys_(const logic::MaterialObj& obj);
};

class ObjRenderer : public BasicObjRenderer {
public:
    struct Impl;

    ObjRenderer(GameDesktop& desktop, std::weak_ptr<logic::MaterialObj> obj);
    ~ObjRenderer() override;

    // The current presentation where the object's position puts it, or the appearance while it
    // plays; nothing while the position is not placed or the object shows no presentation.
    void draw(Lumo::Graphics& g) override;
    // The shadow, only while drawn normally.
    void draw_under(Lumo::Graphics& g) override;
    void update(float dt) override;

    ObjDrawer& presentation_view() const;
    // A new shape over the drawer.
    std::shared_ptr<logic::Shape> shape() const;
    // The hint on this object: stars along its outline, or the loupe over it where the skin's
    // tip asks for one and the object fits it. The first hint reads "tip_data_0", the later
    // ones "tip_data_1" where the skin has it.
    void show_tip();
    // The object fades in from a picture of its current presentation; nothing without one.
    void start_appearance(const AlphaChangeParams& params);
    // A drawer of the record's presentation takes over the work the screen data did ahead and
    // is kept in place of the drawer's own for that presentation; nothing once the object is
    // gone or without the presentation's data.
    void take_precomputed_drawer(const presentation_drawer::PrecomputeData& record);

    // 1 drawn as it is, 0 while the appearance plays.
    int mode() const;
    bool tip_shown() const;
    // Star bursts still to come of the running hint, and the game time of the next.
    int stars_left() const;
    float next_stars_time() const;
    // Where the hint effects point: this renderer while the object's position is placed, else
    // the renderer of a parent that still exists, else none.
    std::shared_ptr<BasicGameRenderer> tip_target() const;

private:
    std::unique_ptr<Impl> m;
};

} // namespace zorva::game::gui
