// The flights of a taken object's picture to the slot that stands for its task element: into
// an item of a group-elements panel, or into an element of the heads-up task list. The picture
// flies from where it lay, shrinking and turning, and fades out on arrival; the slot is held
// back until then (the panel's item is not shown, the list's element may not leave), and the
// level does not complete while a flight lives. The level desktop's take makes them.
#pragma once

#include "gui/renderers/BasicRenderer.h"
#include "gui/renderers/flights/MovingImageSpot.h"
#include "logic/actions/GamePacketClient.h"
#include "zorva/math/Point2.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Lumo {
class Image;
}

namespace zorva::game::gui {

class GameDesktop;
class TaskElementGroupElementsRenderer;
class TaskElementInterface;

// What both flights share: the flight itself, its arrival told once, its debug drawing and its
// hold on the level's completion.
class TakeObjFlightRenderer : public BasicGameRenderer {
public:
    ~TakeObjFlightRenderer() override;

    bool is_finished() override;
    void draw(Lumo::Graphics& g) override;
    void draw_under(Lumo::Graphics&) override {}
    void update(float dt) override;
    bool visible_when_locked() const override { return true; }

    // Where the picture flies to now; an expired slot leaves the last destination.
    virtual math::Point2<float> target_position() = 0;
    const MovingImageSpot& mover() const { return m_mover; }
    // The slot was told.
    bool arrived() const { return m_arrived; }

protected:
    TakeObjFlightRenderer(GameDesktop& desktop, std::int32_t layer, std::int32_t order);
    // The flight from the picture's centre and the start sound of the path. Without a picture
    // there is nothing to fly: the slot is told at once and the renderer finishes.
    void start_(const std::shared_ptr<Lumo::Image>& image, const math::Point2<float>& top_left,
                const std::string& skin_path);
    virtual void on_arrived_() = 0;

    logic::GamePacketClient m_packet_client;
    MovingImageSpot m_mover;
    bool m_arrived = false;
    bool m_flying = false; // started with a picture
};

class TaskElementGroup_TakeObjRenderer final : public TakeObjFlightRenderer {
public:
    // Hides the slot and opens the panel while the picture flies.
    static std::shared_ptr<BasicGameRenderer>
    create(GameDesktop& desktop, const std::shared_ptr<Lumo::Image>& image,
           const math::Point2<float>& drawer_position,
           const std::weak_ptr<TaskElementGroupElementsRenderer>& target, std::uint32_t item_index);
    // The start sound the common skin names, for a level's preparation to load ahead; on the
    // main thread, which reads the skin.
    static std::string start_sound();

    TaskElementGroup_TakeObjRenderer(GameDesktop& desktop,
                                     std::weak_ptr<TaskElementGroupElementsRenderer> target,
                                     std::uint32_t item_index);

    // The slot's box centre as found at the first call, following the slot's position after.
    math::Point2<float> target_position() override;

private:
    void on_arrived_() override;

    std::weak_ptr<TaskElementGroupElementsRenderer> m_target;
    std::uint32_t m_item_index;
    math::Point2<float> m_offset;
    bool m_offset_computed = false;
};

class TaskElementInterface_TakeObjRenderer final : public TakeObjFlightRenderer {
public:
    // Keeps the element in the list until the picture arrives.
    static std::shared_ptr<BasicGameRenderer>
    create(GameDesktop& desktop, const std::shared_ptr<Lumo::Image>& image,
           const math::Point2<float>& drawer_position,
           const std::weak_ptr<TaskElementInterface>& target);
    // Only when the common skin turns it on.
    static bool is_enabled();
    // As the other flight's.
    static std::string start_sound();

    TaskElementInterface_TakeObjRenderer(GameDesktop& desktop,
                                         std::weak_ptr<TaskElementInterface> target);

    // The element's centre, every frame.
    math::Point2<float> target_position() override;

private:
    void on_arrived_() override;

    std::weak_ptr<TaskElementInterface> m_target;
};

} // namespace zorva::game::gui
