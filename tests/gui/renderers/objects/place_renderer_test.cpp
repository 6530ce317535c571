// The editor's place renderers over the field, with a test editor that selects a place and may
// show the hidden ones: which places are drawn, the outline of the selected one, the end of the
// editing mode and of a detached place, and a missing parent asked about once.
#include "gui/level/desktop_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/editor/EditorInterface.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "gui/renderers/objects/PlaceRenderer.h"
#include "logic/objects/placement/Place.h"
#include "platform/testing/ScriptedAnswers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;

// The marking mode in which place renderers live; setting 0 instead ends them.
constexpr std::int32_t k_place_editing_mode = 1;
// Black: the outline adds to what lies under it.
constexpr std::uint32_t k_place_canvas_colour = 0xFF000000u;
// Compared with a small tolerance in counted(), so it needn't match the drawn pixels exactly.
constexpr std::uint32_t k_place_box_colour = 0xFF2040C0u; // the field's box

// The readers the place renderer asks, set by the test.
class TestEditor : public gui::EditorInterface {
public:
    using EditorInterface::EditorInterface;
    // Null stands for no selection, which is how each test begins.
    logic::Place* first_selected_place() const override { return selected; }
    bool show_hidden_places() const override { return show_hidden; }

    // Not owned; it has to point at a place that lives as long as it is selected.
    logic::Place* selected = nullptr;
    bool show_hidden = false;
};

class PlaceRendererTest : public gui_test::DesktopTest {
protected:
    // The outline's colour and width come from the skin, so they are set here before level()
    // starts the game.
    void SetUp() override {
        DesktopTest::SetUp();
        set_common_skin("<ObjDrawer><contour_params color=\"255; 240; 160\" width=\"2\" "
                        "alpha0=\"255\" alpha1=\"0\"/></ObjDrawer>");
    }
    void TearDown() override {
        // One test switches the outline off; left that way, the setting could reach the tests
        // after it.
        set_config("debug/@disable_draw_selected_obj_contour_in_editor", "false");
        DesktopTest::TearDown();
    }
    // The field in the editing mode, with the test editor.
    gui::GameDesktop& level() {
        start();
        gui::GameDesktop& desktop = pushed_level("0;0");
        auto editor = std::make_unique<TestEditor>(desktop);
        // The plain pointer is taken before the editor is moved into the desktop. From then on the
        // desktop owns it, and m_editor is good only while that level is up.
        m_editor = editor.get();
        Access::impl(desktop).m_editor = std::move(editor);
        // Place renderers count as finished outside this mode, so it has to be on before a test
        // makes one.
        desktop.game().set_marking_mode(k_place_editing_mode);
        return desktop;
    }
    // The box's place at the point.
    static logic::Place box_place(std::int32_t id, bool shown) {
        // The 7 comes back as the renderer's order, and the last argument decides whether the
        // place counts as hidden.
        logic::Place place(id, logic::Position(0, 0, {500.0f, 300.0f}, 7, shown));
        place.m_obj_creation_data.obj_name = zorva::BasicStrDup("box");
        return place;
    }
    // The renderer updated and drawn on a black canvas.
    static std::shared_ptr<Lumo::MemoryImage> drawn(gui::PlaceRenderer& renderer) {
        // Updating by no time before each drawing lets a test change the editor or the settings
        // between two calls and see the result at once.
        renderer.update(0.0f);
        auto canvas = std::make_shared<Lumo::MemoryImage>();
        canvas->Create(1024, 768);
        std::uint32_t* bits = canvas->GetBits();
        for (int i = 0; i < 1024 * 768; ++i)
            bits[i] = k_place_canvas_colour;
        // The pixels were written directly, so the picture is told of it before anything is drawn
        // on it.
        canvas->bits_changed();
        Lumo::Graphics g(canvas.get());
        renderer.draw(g);
        return canvas;
    }
    // Pixels of the canvas near the colour, and those that are neither it nor the canvas.
    struct Count {
        // The box field counts the object's own picture, the other one mainly its outline.
        int box = 0;
        int other = 0;
    };
    static Count counted(const std::shared_ptr<Lumo::MemoryImage>& canvas) {
        Count count;
        const std::uint32_t* bits = canvas->GetBits();
        // Compares the three colour bytes and leaves alpha out. Each may differ by 2: 0xC2 still
        // passes for 0xC0, 0xC3 doesn't.
        const auto near = [](std::uint32_t a, std::uint32_t b) {
            for (const int shift : {0, 8, 16})
                if (std::abs(static_cast<int>(a >> shift & 0xFFu) -
                             static_cast<int>(b >> shift & 0xFFu)) > 2)
                    return false;
            return true;
        };
        for (int i = 0; i < 1024 * 768; ++i) {
            // The box's colour is tried first, so a slightly rounded pixel of the picture is not
            // taken for outline. The canvas is compared exactly, so even the faintest added light
            // counts as other.
            if (near(bits[i], k_place_box_colour))
                ++count.box;
            else if (bits[i] != k_place_canvas_colour)
                ++count.other;
        }
        return count;
    }
    TestEditor* m_editor = nullptr;
};

TEST_F(PlaceRendererTest, APlaceIsDrawnWithItsObjectsPictureWhenTheEditorShowsIt) {
    gui::GameDesktop& desktop = level();
    logic::Place shown = box_place(10, true);
    logic::Place hidden = box_place(11, false);
    logic::Place unknown = box_place(12, true);
    // No object data goes by this name, so there is no picture to show although the place itself
    // is not hidden.
    unknown.m_obj_creation_data.obj_name = zorva::BasicStrDup("nothing");
    struct Case {
        const char* what;
        logic::Place* place;
        bool show_hidden;
        bool drawn;
    } const cases[] = {
        {"a free place", &shown, false, true},
        {"a hidden place", &hidden, false, false},
        {"a hidden place while the editor shows those", &hidden, true, true},
        {"a place without object data", &unknown, false, false},
    };
    // The hidden place comes twice, with only the editor's answer changed, so the difference is
    // down to that. Each case gets its own renderer, and the places are declared outside the loop
    // because the renderers refer to them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_editor->show_hidden = c.show_hidden;
        gui::PlaceRenderer renderer(desktop, *c.place);
        const auto canvas = drawn(renderer);
        EXPECT_EQ(counted(canvas).box > 0, c.drawn);
        // Layer and order come from the place's position and hold for the cases that draw nothing,
        // too.
        EXPECT_EQ(renderer.layer, 0);
        EXPECT_EQ(renderer.order, 7);
        if (c.place == &shown) {
            EXPECT_TRUE(renderer.drawer().exists());
            EXPECT_TRUE(
                gui_test::write_look_picture("place_renderer.png", canvas->GetBits(), 1024, 768));
        }
    }
}

TEST_F(PlaceRendererTest, TheSelectedPlaceIsOutlinedUnlessTheDevelopersSwitchSaysNo) {
    gui::GameDesktop& desktop = level();
    logic::Place place = box_place(10, true);
    gui::PlaceRenderer renderer(desktop, place);
    // The picture alone may already give some other pixels, so the later counts are compared with
    // this one and not with zero.
    const Count plain = counted(drawn(renderer));
    ASSERT_GT(plain.box, 0);
    m_editor->selected = &place;
    const Count outlined = counted(drawn(renderer));
    EXPECT_GT(outlined.other, plain.other) << "the contour around the picture";
    // The place stays selected, so only the setting can take the outline away. Both counts then
    // have to return to the plain ones, which shows that the picture is still drawn.
    set_config("debug/@disable_draw_selected_obj_contour_in_editor", "true");
    const Count switched_off = counted(drawn(renderer));
    EXPECT_EQ(switched_off.other, plain.other);
    EXPECT_EQ(switched_off.box, plain.box);
}

TEST_F(PlaceRendererTest, ItEndsWithTheEditingModeOrWhenDetached) {
    gui::GameDesktop& desktop = level();
    logic::Place place = box_place(10, true);
    gui::PlaceRenderer renderer(desktop, place);
    EXPECT_FALSE(renderer.is_finished());
    desktop.game().set_marking_mode(0);
    EXPECT_TRUE(renderer.is_finished());
    // Back in the editing mode first; otherwise the renderer would be finished anyway and
    // detaching it would prove nothing.
    desktop.game().set_marking_mode(k_place_editing_mode);
    renderer.detach();
    EXPECT_TRUE(renderer.is_finished());
    EXPECT_EQ(renderer.place(), nullptr);
    // Updating and drawing must still work without a place and leave the canvas without the box.
    EXPECT_EQ(counted(drawn(renderer)).box, 0);
}

TEST_F(PlaceRendererTest, AMissingParentIsAskedAboutOnlyOnce) {
    gui::GameDesktop& desktop = level();
    logic::Place place = box_place(10, true);
    place.m_obj_creation_data.parent_id = "no_such_door";
    // Set up before the renderer exists, so that the question is answered by the script whenever
    // it comes.
    win::testing::MessageBoxScript boxes;
    boxes.answer(win::IDNO);
    gui::PlaceRenderer renderer(desktop, place);
    // Ten updates and drawings with the parent missing each time; one request in all shows that
    // the answer is remembered.
    for (int i = 0; i < 10; ++i)
        drawn(renderer);
    EXPECT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(place.m_obj_creation_data.parent_id, "no_such_door") << "the designer said no";
}

} // namespace
