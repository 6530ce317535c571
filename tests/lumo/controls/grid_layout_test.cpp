// The grid layout: lines shared by rows and columns, regions merged by name and grown to fit,
// alignment and paddings, the position text, rows shorter than the first, and the layout the
// destructor runs.
#include "lumo/controls/control_fixture.h"

#include "lumo/controls/GridLayout.h"
#include "lumo/controls/StaticControls.h"
#include "lumo/spots/BasicSpot.h"
#include "zorva/log_capture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/fonts/SysFont.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lumo/picture.h"
#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using lumo_test::ControlTest;
using zorva::lumo::BasicSpot;
using zorva::lumo::GridLayout;
using Box = zorva::math::Box2<int>;
using Point = zorva::math::Point2<int>;
using Size = zorva::math::Dimensions2<int>;

const std::string k_grids = std::string(LUMO_FIXTURES_DIR) + "/lumo/grid_layout.xml";

struct Content : BasicSpot {
    Content(int width, int height) { set_dimensions(Size(width, height)); }
};

TEST_F(ControlTest, GridPlacesContentsOnSharedLines) {
    Content a(30, 10);
    Content d(50, 14);
    GridLayout grid(k_grids, "grids/example");
    EXPECT_EQ(grid.position(), Point(10, 20));
    grid.set_spot(&a, "a");
    grid.set_spot(&d, "d");
    grid.layout();
    EXPECT_EQ(a.position(), Point(10, 20));
    EXPECT_EQ(d.position(), Point(40, 30));
    EXPECT_EQ(grid.dimensions(), Size(91, 45));
    EXPECT_EQ(grid.cell_box("b"), Box(40, 20, 90, 30));
    EXPECT_EQ(grid.cell_box("c"), Box(10, 30, 40, 44));
    EXPECT_EQ(grid.cell_box("nothing"), Box());

    // A new content lays out again from the position, not from the lines it left.
    Content b(5, 20);
    grid.set_spot(&b, "b");
    grid.layout();
    grid.layout();
    EXPECT_EQ(b.position(), Point(40, 20));
    EXPECT_EQ(d.position(), Point(40, 40));
    EXPECT_EQ(grid.dimensions(), Size(91, 55));
}

TEST_F(ControlTest, GridMergedRegionGrowsAndTheColumnsAfterItKeepTheirWidth) {
    Content a(65, 4); // 25 wider than the two columns below it
    Content b(20, 5);
    Content c(20, 5);
    Content e(10, 4);
    Content f(10, 5);
    GridLayout grid(k_grids, "grids/merged");
    for (auto [spot, name] : {std::pair{&a, "a"}, {&b, "b"}, {&c, "c"}, {&e, "e"}, {&f, "f"}})
        grid.set_spot(spot, name);
    grid.layout();
    // Growth 13 on the first line, 26 on the second; the third column stays 10 wide.
    EXPECT_EQ(grid.cell_box("a"), Box(0, 0, 66, 4));
    EXPECT_EQ(grid.cell_box("b"), Box(0, 4, 33, 9));
    EXPECT_EQ(grid.cell_box("c"), Box(33, 4, 66, 9));
    EXPECT_EQ(grid.cell_box("e"), Box(66, 0, 76, 4));
    EXPECT_EQ(grid.cell_box("f"), Box(66, 4, 76, 9));
    EXPECT_EQ(f.position(), Point(66, 4));
    EXPECT_EQ(grid.dimensions(), Size(77, 10));

    // The same down a column: "t" spans two rows, the row after it keeps its height.
    Content t(4, 30);
    Content u(6, 10);
    Content v(6, 10);
    Content w(4, 5);
    GridLayout tall(k_grids, "grids/tall");
    for (auto [spot, name] : {std::pair{&t, "t"}, {&u, "u"}, {&v, "v"}, {&w, "w"}})
        tall.set_spot(spot, name);
    tall.layout();
    EXPECT_EQ(tall.cell_box("t"), Box(0, 0, 4, 30));
    EXPECT_EQ(tall.cell_box("u"), Box(4, 0, 10, 15));
    EXPECT_EQ(tall.cell_box("x"), Box(4, 30, 10, 35));
    EXPECT_EQ(w.position(), Point(0, 30));
}

TEST_F(ControlTest, GridAlignsAndPadsFromRowAndCellAttributes) {
    struct Case {
        const char* name;
        Point expected;
    };
    // Columns 18, 20 and 10 wide from x 5; rows 8 and 16 high from y 7.
    const Case cases[] = {
        {"row_right", {13, 9}}, // the row's "right" and padding_top
        {"own_left", {23, 9}},  // the cell's own word wins
        {"two_words", {43, 9}}, // "left vcenter" is no keyword: the row's "right" stays
        {"centre", {9, 20}},    // centred between the paddings
        {"padded", {28, 20}},   // "padding" read after "padding_left"
        {"bottom", {43, 22}},   // "3x" reads as 3
    };
    std::vector<std::unique_ptr<Content>> contents;
    {
        GridLayout grid(k_grids, "grids/aligned");
        EXPECT_EQ(grid.position(), Point(5, 7));
        for (const Case& c : cases) {
            contents.push_back(std::make_unique<Content>(10, 6));
            grid.set_spot(contents.back().get(), c.name);
        }
    } // laid out here
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(contents[i]->position(), cases[i].expected) << cases[i].name;

    // A centred content 20 wide between lines 0 and 100 with padding 4: 4 + 46 - 10.
    put("centre.xml",
        R"(<g><r><c cn="x" align="center" padding="4"/></r><r><c cn="wide"/></r></g>)");
    Content x(20, 2);
    Content wide(100, 1);
    GridLayout centre(native("centre.xml"), "g");
    centre.set_spot(&x, "x");
    centre.set_spot(&wide, "wide");
    centre.layout();
    EXPECT_EQ(centre.cell_box("x"), Box(0, 0, 100, 10));
    EXPECT_EQ(x.position(), Point(40, 4));
}

TEST_F(ControlTest, GridPositionNeedsExactlyTwoNumbers) {
    put("positions.xml", R"(<g><comma position="100,40"><r><c/></r></comma>)"
                         R"(<blank position="100 40"><r><c/></r></blank>)"
                         R"(<one position="100"><r><c/></r></one>)"
                         R"(<three position="1,2,3"><r><c/></r></three></g>)");
    for (auto [node, expected] : {std::pair{"g/comma", Point(100, 40)},
                                  {"g/blank", Point(100, 0)},
                                  {"g/one", Point()},
                                  {"g/three", Point()}})
        EXPECT_EQ(GridLayout(native("positions.xml"), node).position(), expected) << node;
}

TEST_F(ControlTest, GridWithoutItsNodeIgnoresItsContents) {
    Content spot(10, 10);
    spot.set_position(Point(3, 4));
    for (auto [file, node] : {std::pair{k_grids, "grids/none"}, {native("none.xml"), "g"}}) {
        GridLayout grid(file, node);
        grid.set_spot(&spot, "");
        grid.layout();
        EXPECT_EQ(grid.cell_box(""), Box());
    }
    EXPECT_EQ(spot.position(), Point(3, 4));
}

TEST_F(ControlTest, GridShortRowCountsAsEmptyCellsAndIsToldOnce) {
    put("short.xml", R"(<g><r><c cn="a"/><c cn="b"/><c cn="c"/></r>)"
                     R"(<r><c cn="d"/></r><r><c cn="e"/><c cn="f"/><c cn="g"/></r></g>)");
    Content g(7, 3);
    Content d(4, 9);
    zorva::testing::LogCapture log;
    {
        GridLayout grid(native("short.xml"), "g");
        grid.set_spot(&g, "g");
        grid.set_spot(&d, "d");
    }
    EXPECT_EQ(g.position(), Point(4, 9));
    const std::string told = log.text();
    EXPECT_NE(told.find("short.xml"), std::string::npos) << told;
    EXPECT_NE(told.find("row 1 has 1 of 3"), std::string::npos) << told;
    zorva::testing::LogCapture again;
    GridLayout(native("short.xml"), "g").layout();
    EXPECT_EQ(again.text().find("short.xml"), std::string::npos);
}

TEST_F(ControlTest, GridMovesControlsAndTheDestructorLaysOutOnce) {
    zorva::lumo::BasicStatic control;
    control.set_dimensions(Size(30, 10));
    Content d(50, 14);
    {
        GridLayout grid(k_grids, "grids/example");
        grid.set_control(&control, "d");
        grid.set_spot(&d, "d"); // the spot replaces the control in its cell
        grid.set_control(&control, "a");
    }
    EXPECT_EQ(control.position(), Point(10, 20));
    EXPECT_EQ(d.position(), Point(40, 30));

    // Laid out already: the destructor leaves the contents where the layout put them.
    Content a(30, 10);
    {
        GridLayout grid(k_grids, "grids/example");
        grid.set_spot(&a, "a");
        grid.layout();
        a.set_position(Point(-1, -1));
    }
    EXPECT_EQ(a.position(), Point(-1, -1));
}

// For a look: four labelled cells, their outlines drawn by the grid itself.
TEST_F(ControlTest, GridPicture) {
    Lumo::SysFont font(m_app.get(), "SansSerif", 14, win::ANSI_CHARSET, false, false, false);
    put("picture.xml",
        R"(<g position="20,20"><r padding="8"><c cn="tl"/><c cn="tr" align="right"/></r>)"
        R"(<r padding="8" align="center"><c cn="bl"/><c cn="br" align="bottom"/></r></g>)");
    Lumo::MemoryImage frame;
    frame.Create(320, 160);
    Lumo::Graphics g(&frame);
    g.set_color(Lumo::Color(40, 50, 70, 255));
    g.fill_rect(0, 0, 320, 160);
    zorva::lumo::BasicStatic root;
    root.set_dimensions(Size(320, 160));
    const wchar_t* labels[] = {L"Top left", L"Top right, longer", L"Centred",
                               L"Bottom right corner"};
    const char* names[] = {"tl", "tr", "bl", "br"};
    std::vector<std::unique_ptr<zorva::lumo::StaticText>> texts;
    GridLayout grid(native("picture.xml"), "g");
    for (int i = 0; i < 4; ++i) {
        auto& text = texts.emplace_back(std::make_unique<zorva::lumo::StaticText>(&root));
        text->set_font(&font);
        text->set_color(Lumo::Color(250, 240, 210, 255));
        text->set_text(labels[i]);
        text->set_dimensions(Size(200, 10));
        text->fit_to_text();
        grid.set_control(text.get(), names[i]);
    }
    texts[2]->set_dimensions(Size(texts[2]->dimensions().width, 40)); // a taller row
    grid.layout();
    root.draw_into(g, 0, 0);
    g.set_color(Lumo::Color(120, 220, 140, 255));
    grid.draw_cells(g);
    EXPECT_EQ(texts[0]->position(), Point(28, 28));
    // Each text drawn in its cell, the cells' lines round them, the bottom-aligned text at the
    // foot of the taller row.
    for (const auto& text : texts) {
        const Point at = text->position();
        const Size size = text->dimensions();
        EXPECT_GT(
            lumo_test::count_near(frame, at.x, at.y, size.width, size.height, 0xFFFAF0D2u, 40), 20)
            << at.x << "," << at.y;
    }
    EXPECT_EQ(lumo_test::pixel_at(frame, 20, 40), 0xFF78DC8Cu);
    EXPECT_EQ(lumo_test::pixel_at(frame, 24, 40), 0xFF283246u);
    EXPECT_EQ(texts[3]->position().y + texts[3]->dimensions().height, texts[2]->position().y + 40);
    EXPECT_TRUE(lumo_test::write_picture("grid_layout.png", frame));
}

} // namespace
