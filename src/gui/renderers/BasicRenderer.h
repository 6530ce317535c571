// The bases of everything the level draws besides the display's own controls: a renderer has a
// life of its own in the desktop's renderer list, which updates it once per desktop update,
// draws it once per frame in the order of its two keys and drops it once it reports that it is
// finished. Larger layers are drawn first (layer 0 is the scene, layer -1 the overlays above it),
// smaller orders first within a layer.
#pragma once

#include <cstdint>
#include <memory>

namespace Lumo {
class Graphics;
}
namespace zorva::game::logic {
class Obj;
}

namespace zorva::game::gui {

class GameDesktop;

class BasicRenderer {
public:
    BasicRenderer(std::int32_t layer_, std::int32_t order_) : layer(layer_), order(order_) {}
    virtual ~BasicRenderer();
    BasicRenderer(const BasicRenderer&) = delete;
    BasicRenderer& operator=(const BasicRenderer&) = delete;

    // True once the work is done: the desktop then drops the renderer.
    virtual bool is_finished() = 0;
    // The main drawing, right after draw_under.
    virtual void draw(Lumo::Graphics& g) = 0;
    // Shadows and what lies under the main drawing.
    virtual void draw_under(Lumo::Graphics& g) = 0;
    // dt in seconds of game time.
    virtual void update(float dt) = 0;

    std::int32_t layer; // the drawing group; the desktop may move a live renderer to another
    std::int32_t order; // the place within the layer
};

// A renderer of the level desktop.
class BasicGameRenderer : public BasicRenderer {
public:
    // The desktop outlives its renderers.
    BasicGameRenderer(GameDesktop& desktop_, std::int32_t layer_, std::int32_t order_)
        : BasicRenderer(layer_, order_), desktop(&desktop_) {}
    ~BasicGameRenderer() override;

    // The logic object shown; empty for a renderer bound to none.
    virtual std::weak_ptr<logic::Obj> obj() const;
    // Whether it is drawn while the level game is locked: the lasting pictures are, the
    // transient effects (texts, tooltips, stars, explosions) are not.
    virtual bool visible_when_locked() const = 0;

    GameDesktop* desktop; // not owned
};

} // namespace zorva::game::gui
