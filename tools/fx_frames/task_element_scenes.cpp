// The scenes of the task elements and the tooltip:
// - "tooltip": a tooltip renderer with both fade nodes over a light panel, fading in for half a
//   second, shown, closed through its hide interface at 1.4 s, fading out for half a second;
// - "task_pictures": one frame of the key's element pictures, one row per image type (contour,
//   icon, part, plain), four cells per row (angle 0 and 0.5, each as it is and mirrored left to
//   right), each the picture fitted into 96 x 96 with its content fit of 64 x 64 beside it.
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "fx_frames/stage.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/drawing/GameInterface.h"
#include "gui/renderers/TooltipRenderer.h"
#include "gui/renderers/task_elements/task_element_contents.h"
#include "logic/actions/payloads.h"
#include "logic/objdata/TooltipCallbacks.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/managers/TaskElementManagerDummy.h"

#include <memory>
#include <string>

namespace fx_frames {

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;

constexpr float k_tooltip_dt = 0.1f;
constexpr int k_tooltip_frames = 24;
constexpr int k_tooltip_hide_frame = 14;
constexpr int k_picture_box = 96;
constexpr int k_content_box = 64;
constexpr int k_cell_width = 184;
constexpr int k_cell_height = 120;

// A content that fits whatever picture it is given, as a group panel's slot does.
class FittedContent : public gui::TaskElementDrawingContent {
public:
    FittedContent(std::weak_ptr<logic::TaskElementManagerBase> manager,
                  const gui::DrawingContentParams& params)
        : TaskElementDrawingContent(nullptr, std::move(manager), params) {}
    std::shared_ptr<Lumo::Image> source_image() override { return source; }
    std::shared_ptr<Lumo::Image> source;
};

void fill(Lumo::Graphics& g, int x, int y, int width, int height, const Lumo::Color& colour) {
    g.set_color(colour);
    g.fill_rect(x, y, width, height);
}

} // namespace

void tooltip_scene(Stage& stage) {
    auto request = std::make_shared<logic::GameActionCreateTooltip>(
        "menu/game/fx_tooltip", zorva::math::Point2<int>{512, 420},
        std::weak_ptr<logic::TooltipExpiredCallback>());
    request->text = L"A brass key, warm from the hand";
    auto tooltip = std::make_shared<gui::TooltipRenderer>(stage.desktop(), *request);
    if (!tooltip->image())
        fail("the tooltip painted nothing");
    for (int frame = 0; frame < k_tooltip_frames; ++frame) {
        if (frame == k_tooltip_hide_frame) {
            const auto hide = request->tooltip_interface.lock();
            if (!hide)
                fail("the tooltip handed back no hide interface");
            (*hide)();
        }
        tooltip->update(k_tooltip_dt);
        stage.capture([&](Lumo::Graphics& g) {
            const auto& at = tooltip->position();
            fill(g, at.x - 40, at.y - 40, tooltip->image()->get_width() + 80,
                 tooltip->image()->get_height() + 80, Lumo::Color(232, 224, 200, 255));
            tooltip->draw(g);
        });
    }
    if (!tooltip->is_finished())
        fail("the tooltip had not faded out by the last frame");
}

void task_pictures_scene(Stage& stage) {
    const gui::GameInterfaceByGameDesktop game(stage.desktop());
    zorva::game::core::ContourParams contour;
    contour.color = Lumo::Color(255, 230, 120, 255);
    contour.width = 4;
    auto manager = std::make_shared<logic::TaskElementManagerDummy>();
    manager->set_task_element(std::make_shared<logic::TaskElementObjByTitle>());
    const std::int32_t types[] = {gui::k_element_image_contour, gui::k_element_image_icon,
                                  gui::k_element_image_part, gui::k_element_image_plain};
    struct Turn {
        float angle;
        bool mirrored;
    } const turns[] = {{0.0f, false}, {0.0f, true}, {0.5f, false}, {0.5f, true}};
    stage.capture([&](Lumo::Graphics& g) {
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column) {
                const int x = 40 + column * k_cell_width + (column / 2) * 24;
                const int y = 60 + row * (k_cell_height + 36);
                const Turn& turn = turns[column];
                const gui::TaskElementPicture shown =
                    gui::element_image(game, "key", types[row], turn.angle, false, turn.mirrored,
                                       {k_picture_box, k_picture_box}, contour);
                if (!shown.image)
                    fail("no picture of the key for image type " + std::to_string(types[row]));
                fill(g, x, y, k_picture_box, k_picture_box, Lumo::Color(60, 60, 70, 255));
                g.set_color(Lumo::Color(255, 255, 255, 255));
                g.draw_image(shown.image.get(), x, y);
                if (shown.plain_image && shown.plain_image != shown.image)
                    g.draw_image(shown.plain_image.get(), x + shown.offset.x, y + shown.offset.y);
                FittedContent content(manager, gui::DrawingContentParams{});
                content.source = shown.image;
                const std::shared_ptr<Lumo::Image> fitted = content.image();
                const int fx = x + k_picture_box + 8;
                fill(g, fx, y, k_content_box, k_content_box, Lumo::Color(70, 50, 50, 255));
                g.set_color(Lumo::Color(255, 255, 255, 255));
                if (fitted)
                    g.draw_image(fitted.get(), fx, y);
            }
    });
}

} // namespace fx_frames
