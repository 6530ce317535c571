// The renderer of one visible object of a level: the desktop makes one per material object as
// the level game creates it. BasicObjRenderer knows only the object: it takes its two keys from
// the object's position (layer the plane, order the drawing level) and is finished once the
// object has left the game. ObjRenderer keeps the object's drawer in step with the object and
// draws its current presentation; its shape is the object's hit shape.
#pragma once

#include "gui/renderers/BasicRenderer.h"

#include <memory>

namespace zorva::game::logic {
class MaterialObj;
class Shape;
} // namespace zorva::game::logic

namespace zorva::game::gui {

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
    ObjRenderer(GameDesktop& desktop, std::weak_ptr<logic::MaterialObj> obj);
    ~ObjRenderer() override;

    // The current presentation where the object's position puts it; nothing while the position
    // is not placed or the object shows no presentation.
    void draw(Lumo::Graphics& g) override;
    // The keys, then the drawer, for the object's position and presentation now.
    void update(float dt) override;

    ObjDrawer& presentation_view() const { return *m_drawer; }
    // A new shape over the drawer.
    std::shared_ptr<logic::Shape> shape() const;
    // A drawer of the record's presentation takes over the work the screen data did ahead and
    // is kept in place of the drawer's own for that presentation; nothing once the object is
    // gone or without the presentation's data.
    void take_precomputed_drawer(const presentation_drawer::PrecomputeData& record);

private:
    std::shared_ptr<ObjDrawer> m_drawer; // shared with nothing; its shapes only watch it
};

} // namespace zorva::game::gui
