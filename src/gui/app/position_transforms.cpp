/*
 * Converts between an object's place in the level and pixels on the screen, and finds where an
 * object's picture must be drawn. A position names a window and a plane by index; frame_of_ looks
 * both up in the game's view, and the conversions then use the offset and plane it returns. The
 * picture function builds on position_to_screen and shifts the result by the picture's junction
 * point, when one is recorded.
 */
#include "gui/app/position_transforms.h"

#include "framework/graphics/images/Image.h"
#include "logic/game/Plane.h"
#include "logic/game/game/GameView.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/presentations/ShadowData.h"
#include "logic/objects/placement/Position.h"
#include "zorva/log/LogChannel.h"
#include "zorva/text/BasicStrDup.h"

#include <memory>
#include <vector>

namespace zorva::game {

// The position's window index serves as the offset index of the overload below.
math::Point2<float> position_to_screen(const logic::Game& game, const logic::Position& position) {
    return position_to_screen(game, position.m_window, position.m_plane, position.m_point);
}

namespace {

// Where the indices lead: the window's offset and the plane. Indices come from level files: one
// outside the lists must not be read past, it is reported and its part counts as none.
struct PositionFrame {
    math::Vector2<float> offset;
    std::shared_ptr<logic::Plane> plane;
};

PositionFrame frame_of_(const logic::Game& game, std::int32_t offset_index,
                        std::int32_t plane_index) {
    PositionFrame frame;
    const logic::GameView& view = logic::view_of(game);
    const std::vector<logic::GameView::WindowRect>& offsets = view.windows();
    // The cast lets one comparison refuse both ends: -1 becomes 4294967295, which is beyond the
    // size of the list.
    const bool offset_known = static_cast<std::uint32_t>(offset_index) < offsets.size();
    ZORVA_EXPECT(offset_known);
    if (offset_known) {
        const logic::GameView::WindowRect& entry = offsets[static_cast<std::size_t>(offset_index)];
        frame.offset = {entry.x, entry.y};
    }
    frame.plane = view.plane_by_index(plane_index);
    // The plane may still be null when the frame is returned, so callers test it before use.
    ZORVA_EXPECT(frame.plane);
    return frame;
}

} // namespace

math::Point2<float> position_to_screen(const logic::Game& game, std::int32_t offset_index,
                                       std::int32_t plane_index, const math::Point2<float>& point) {
    const PositionFrame frame = frame_of_(game, offset_index, plane_index);
    // The window's offset is added before the plane's transform, so the plane works on the shifted
    // point. With offset (10, 20), the point (5, 5) goes in as (15, 25), and that is also the
    // answer when there is no plane.
    math::Vector2<float> screen = math::Vector2<float>(point.x, point.y) + frame.offset;
    if (frame.plane)
        screen = frame.plane->to_screen(screen);
    return {screen.x, screen.y};
}

math::Point2<float> screen_to_position(const logic::Game& game, const logic::Position& position,
                                       const math::Point2<float>& screen) {
    const PositionFrame frame = frame_of_(game, position.m_window, position.m_plane);
    math::Vector2<float> point = math::Vector2<float>(screen.x, screen.y) - frame.offset;
    if (frame.plane)
        point = frame.plane->to_plane(point);
    return {point.x, point.y};
}

math::Point2<float> object_image_screen_position(const logic::Game& game,
                                                 const logic::Position& position,
                                                 const Lumo::Image* image,
                                                 const BasicStrDup& image_key,
                                                 const math::Point2<float>& offset) {
    // The extra offset is added after the conversion, so it counts in screen pixels and the plane
    // does not transform it.
    const math::Point2<float> screen = position_to_screen(game, position) + offset;
    const std::shared_ptr<logic::ObjsDataManager>& manager =
        logic::view_of(game).objs_data_manager();
    const std::shared_ptr<logic::ShadowData> anchor_data =
        manager ? manager->shadow_data(image_key) : nullptr;
    // Without a manager or an entry for this key, the converted point itself is the answer, and
    // the reflection flags play no part.
    if (!anchor_data)
        return screen;
    math::Point2<float> anchor = anchor_data->junction_point;
    const float width = image ? static_cast<float>(image->get_width()) : 0.0f;
    const float height = image ? static_cast<float>(image->get_height()) : 0.0f;
    // The junction point is recorded for the unmirrored picture, so a mirrored one has it at the
    // same distance from the opposite edge: 12 in a picture 40 wide becomes 28.
    if (position.m_drawing_params.m_reflected_hor)
        anchor.x = width - anchor.x;
    if (position.m_drawing_params.m_reflected_ver)
        anchor.y = height - anchor.y;
    // Subtracting the anchor gives the picture's top left corner, which puts the junction point
    // exactly on the object's screen position. For a screen position of (100, 80) and an anchor of
    // (28, 10), the picture is drawn at (72, 70).
    return screen - anchor;
}

} // namespace zorva::game
