// The gear element and the gears game: picking by the picture's alpha, the transparency over
// free axes, the ends that are never picked up, the layout of the free gears, dragging a gear
// onto a point until the chain is complete, records dropped when a gear leaves and made again
// when it comes back, the edit mode with its points and the dump, and the missing axis picture.
#include "gears_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lumo/picture.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "platform/core/codepage.h"
#include "zorva/errors/Exception.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace gears_test {
namespace {

using GearsGameTest = GearsTest;

// Start (12 teeth) at point 0, finish (12 teeth) at point 2, a free 24-tooth gear; point 1
// meshes with both, 42 from each.
class GearsChainGameTest : public GearsTest {
protected:
    std::shared_ptr<GearsSettings> chain(float speed) {
        auto s = settings({{12, 0}, {24, 1}});
        s->points = {{200, 300}, {242, 300}, {284, 300}};
        s->start_point = 0;
        s->finish_point = 2;
        s->start_speed = speed;
        s->shadow_shift_free = {6, 8};
        s->shadow_shift_attached = {2, 3};
        return s;
    }
};

TEST_F(GearsGameTest, APictureIsHitWhereItsAlphaIsAbove249) {
    auto s = settings({{12, 1}});
    auto image = ImageLib::Image::create(20, 20);
    for (std::size_t i = 0; i < 400; ++i)
        image->m_bits[i] = 0xFF808080u;
    image->m_bits[10 * 20 + 5] = 0xF9808080u; // alpha 249
    image->m_bits[10 * 20 + 6] = 0xFA808080u; // alpha 250
    put_picture("data/gears/gear12.png", *image);
    Gears game;
    game.create(s, nullptr);
    Gear& gear = *game.gears()[2];
    gear.set_position({100, 100});
    // Pixel (x, y) of the picture lies at the centre - (10, 10) + (x, y).
    EXPECT_FALSE(gear.hit_test({95.5f, 100.5f})) << "alpha 249";
    EXPECT_TRUE(gear.hit_test({96.5f, 100.5f})) << "alpha 250";
    EXPECT_TRUE(gear.hit_test({90.5f, 90.5f}));
    EXPECT_FALSE(gear.hit_test({88.5f, 100.5f})) << "beside the picture";
    EXPECT_EQ(gear.bounding_box(), zorva::math::Box2<float>(90, 90, 110, 110));
    // Turned by a quarter turn the picture's (6, 10) and (5, 10) stand at (9, 6) and (9, 5).
    gear.rotate(k_pi / 2);
    EXPECT_TRUE(gear.hit_test({99.5f, 96.5f}));
    EXPECT_FALSE(gear.hit_test({99.5f, 95.5f}));
}

TEST_F(GearsGameTest, WithoutAPictureTheBaseCircleIsHitAndTheBoxIsEmpty) {
    Gears game;
    game.create(settings({{12, 1}}), nullptr);
    Gear& gear = *game.gears()[2];
    gear.set_position({100, 100});
    EXPECT_TRUE(gear.hit_test({112, 100}));
    EXPECT_FALSE(gear.hit_test({112.5f, 100}));
    EXPECT_EQ(gear.bounding_box(), zorva::math::Box2<float>());
}

TEST_F(GearsGameTest, AFreeGearFadesOverAFreeAxis) {
    auto s = settings({{12, 1}});
    s->points = {{300, 300}, {600, 600}, {100, 100}};
    s->start_point = 1;
    s->finish_point = 2;
    Gears game;
    game.create(s, nullptr);
    Gear& gear = *game.gears()[2];
    // Outer radius 16; alpha_min 64.
    struct Case {
        Point at;
        float alpha;
    };
    const Case cases[] = {{{300, 300}, 64},
                          {{308, 300}, 64 + (255 - 64) * 0.5f},
                          {{300, 316}, 255},
                          {{320, 300}, 255}};
    for (const Case& c : cases) {
        gear.set_position(c.at);
        game.update(0.02f);
        EXPECT_FLOAT_EQ(gear.alpha(), c.alpha) << c.at.x << ", " << c.at.y;
    }
}

TEST_F(GearsGameTest, AKindOutsideTheListIsRefused) {
    auto s = settings({{12, 0}});
    s->points = {{100, 100}, {200, 100}};
    s->finish_point = 1;
    s->finish_gear = 3;
    Gears game;
    try {
        game.create(s, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(win::utf8_to_cp1251("Неверный тип шестеренки: 3")),
                  std::string::npos);
    }
}

TEST_F(GearsGameTest, WithoutKindCountsOnlyTheEndsStand) {
    auto s = settings({{12, 0}, {24, 0}});
    s->points = {{100, 100}, {300, 100}};
    s->finish_point = 1;
    Gears game;
    game.create(s, nullptr);
    ASSERT_EQ(game.gears().size(), 2u);
    EXPECT_TRUE(game.gears()[0]->is_attached());
    EXPECT_TRUE(game.gears()[1]->is_attached());
    EXPECT_EQ(game.point_of(*game.gears()[1]), 1);
}

TEST_F(GearsGameTest, TheFreeGearsStandInAColumnLargestOnTop) {
    struct Case {
        std::vector<std::pair<unsigned, unsigned>> kinds; // teeth, count
        std::vector<Point> expected;
    };
    // Outer radii 40, 30, 20 (36, 26, 16 teeth) in a field from y 100 to 500.
    const Case cases[] = {
        {{{26, 1}, {16, 1}, {36, 1}}, {{300, 140}, {300, 310}, {300, 480}}},
        {{{16, 1}}, {{300, 120}}},
        {{{16, 2}, {36, 1}}, {{300, 140}, {300, 310}, {300, 480}}},
    };
    for (const Case& c : cases) {
        auto s = settings(c.kinds);
        s->points = {{0, 0}, {1000, 0}};
        s->finish_point = 1;
        Gears game;
        game.create(s, nullptr);
        ASSERT_EQ(game.gears().size(), 2 + c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_FLOAT_EQ(game.gears()[2 + i]->position().x, c.expected[i].x) << i;
            EXPECT_FLOAT_EQ(game.gears()[2 + i]->position().y, c.expected[i].y) << i;
            EXPECT_TRUE(game.gears()[2 + i]->is_free());
        }
    }
}

TEST_F(GearsChainGameTest, TheGameIsCompleteOnTheReleaseOfTheLastChainGear) {
    Gears game;
    game.create(chain(0.5f), nullptr);
    Gear& free_gear = *game.gears()[2];
    game.update(0.02f);
    EXPECT_FALSE(game.complete());
    drag(game, free_gear, {242, 300});
    EXPECT_EQ(free_gear.state(), Gear::attaching);
    EXPECT_TRUE(game.complete()) << "before its move ends";
    EXPECT_EQ(m_actions_20, 1);
    EXPECT_EQ(plays("element_release_attaching"), 1);
    EXPECT_GE(steps_until(
                  game, [&] { return free_gear.is_attached(); }, 200),
              0);
    EXPECT_EQ(free_gear.position(), Point(242, 300));
    EXPECT_TRUE(game.complete());
}

TEST_F(GearsChainGameTest, TheEndsAreNeverPickedUp) {
    Gears game;
    game.create(chain(0.5f), nullptr);
    for (int end = 0; end < 2; ++end) {
        Gear& gear = *game.gears()[static_cast<std::size_t>(end)];
        const Point at = gear.position();
        mouse(at);
        game.update(0.02f);
        game.select_press();
        EXPECT_FALSE(gear.is_caught()) << end;
        mouse(at.x + 60, at.y + 60);
        game.update(0.02f);
        game.select_release();
        EXPECT_TRUE(gear.is_attached()) << end;
        EXPECT_EQ(gear.position(), at) << end;
        EXPECT_EQ(plays("element_catch_attached"), end + 1);
    }
    EXPECT_EQ(plays("element_catch_free"), 0);
}

TEST_F(GearsChainGameTest, AGearMovedAwayLosesItsRecordsAndItsNeighboursCatchAgainOnItsReturn) {
    Gears game;
    game.create(chain(0.5f), nullptr);
    Gear& start = *game.gears()[0];
    Gear& finish = *game.gears()[1];
    Gear& middle = *game.gears()[2];
    drag(game, middle, {242, 300});
    ASSERT_GE(steps_until(
                  game, [&] { return middle.connections().is_connected(start); }, 500),
              0);
    // The finish was turned into place while the middle gear arrived, and follows it.
    EXPECT_TRUE(finish.connections().is_connected(middle));
    EXPECT_EQ(plays("gears_connected"), 1);
    const float finish_before = finish.angle(), middle_before = middle.angle();
    game.update(0.02f);
    EXPECT_NEAR(std::remainder(middle.angle() - middle_before + 0.5f * 0.02f * 12 / 24, k_pi * 2),
                0, 1e-5f);
    EXPECT_NEAR(std::remainder(finish.angle() - finish_before - 0.5f * 0.02f * 12 / 12, k_pi * 2),
                0, 1e-5f);

    drag(game, middle, {242, 450});
    EXPECT_EQ(middle.connections().size(), 0u) << "cleared when it leaves";
    game.update(0.02f);
    EXPECT_EQ(finish.connections().find(middle), nullptr) << "pruned once it moved";
    EXPECT_FALSE(game.complete());
    ASSERT_GE(steps_until(
                  game, [&] { return middle.is_free(); }, 200),
              0);

    drag(game, middle, {242, 300});
    EXPECT_TRUE(game.complete());
    ASSERT_GE(steps_until(
                  game, [&] { return middle.connections().is_connected(start); }, 500),
              0);
    EXPECT_EQ(plays("gears_connected"), 2) << "caught again";
    EXPECT_TRUE(finish.connections().is_connected(middle));
}

TEST_F(GearsChainGameTest, TheMeshedChainIsDrawnWithItsShadowsAndTeethInTheGaps) {
    // Taller teeth than the other tests', for a look: the gears mesh from 44 to 52 apart.
    auto s = chain(0.5f);
    s->h = 8;
    s->l1 = 1.5f;
    s->points = {{200, 300}, {248, 300}, {296, 300}};
    s->shadow_shift_attached = {6, 8};
    put_gear_picture(*s, 0, 0xFFD03020u);
    put_gear_picture(*s, 1, 0xFF2050D0u);
    Gears game;
    game.create(s, nullptr);
    Gear& start = *game.gears()[0];
    Gear& middle = *game.gears()[2];
    drag(game, middle, {242, 300});
    ASSERT_GE(steps_until(
                  game, [&] { return middle.connections().is_connected(start); }, 500),
              0);
    for (int step = 0; step < 20; ++step)
        game.update(0.02f);

    Lumo::MemoryImage frame;
    constexpr int left = 150, top = 250;
    lumo_test::fill_chequer(frame, 180, 100, 8, 0xFFE0E0E0u, 0xFFC8C8C8u);
    {
        Lumo::Graphics g(&frame);
        g.translate(-left, -top);
        game.draw(g);
    }
    EXPECT_TRUE(lumo_test::write_picture("gears_chain.png", frame));
    const auto at = [&](float x, float y) {
        return lumo_test::pixel_at(frame, static_cast<int>(x) - left, static_cast<int>(y) - top);
    };
    EXPECT_TRUE(lumo_test::near_pixel(at(200, 300), 0xFFD03020u, 8)) << "the start";
    EXPECT_TRUE(lumo_test::near_pixel(at(248, 300), 0xFF2050D0u, 8)) << "the middle";
    EXPECT_TRUE(lumo_test::near_pixel(at(296, 300), 0xFFD03020u, 8)) << "the finish";
    // The attached shadow falls (6, 8) down-right: below the middle gear's outer circle.
    const std::uint32_t below = at(254, 300 + 32 + 4);
    EXPECT_LT(below & 0xFFu, 0xC8u) << std::hex << below;
    // Every pixel well inside a tooth of the start gear in the band between it and the middle
    // gear shows the start gear: the middle gear, drawn later, has a gap there.
    int checked = 0, covered = 0;
    for (int y = 285; y < 315; ++y)
        for (int x = 212; x < 220; ++x) {
            const float px = static_cast<float>(x) + 0.5f - 200,
                        py = static_cast<float>(y) + 0.5f - 300;
            // In the start gear's own frame: turned back by its angle.
            const float c = std::cos(-start.angle()), sn = std::sin(-start.angle());
            const float gx = px * c - py * sn, gy = px * sn + py * c;
            bool inside = true;
            for (const float dx : {-0.7f, 0.7f})
                for (const float dy : {-0.7f, 0.7f})
                    inside = inside && on_gear(*s, 0, gx + dx, gy + dy);
            if (!inside || gx * gx + gy * gy <= 13 * 13)
                continue;
            ++checked;
            covered += !lumo_test::near_pixel(at(static_cast<float>(x), static_cast<float>(y)),
                                              0xFFD03020u, 40);
        }
    EXPECT_GT(checked, 0);
    EXPECT_EQ(covered, 0) << "of " << checked;
}

TEST_F(GearsChainGameTest, InEditModeAReleasedGearMakesItsPointAndAPressRemovesTheFreeOnes) {
    auto s = chain(0);
    s->points = {{500, 500}, {200, 300}, {242, 300}, {284, 300}};
    s->start_point = 1;
    s->finish_point = 3;
    Gears game;
    game.create(s, nullptr);
    game.set_mode(Gears::edit);
    Gear& gear = *game.gears()[2];
    // The press that picks it up removes the free points 0 and 2 (the finish moves into slot
    // 0); dropped where no point is in reach, a point is made under it and it attaches there.
    drag(game, gear, {400, 150});
    ASSERT_EQ(game.points().size(), 3u);
    EXPECT_EQ(s->start_point, 1u);
    EXPECT_EQ(s->finish_point, 0u);
    EXPECT_EQ(game.points()[s->start_point].position, Point(200, 300));
    EXPECT_EQ(game.points()[s->finish_point].position, Point(284, 300));
    EXPECT_EQ(game.point_of(*game.gears()[0]), 1);
    EXPECT_EQ(game.point_of(*game.gears()[1]), 0);
    EXPECT_EQ(game.points()[2].position, Point(400, 150));
    EXPECT_EQ(game.point_of(gear), 2);
    EXPECT_EQ(gear.state(), Gear::attaching);

    // A press on nothing keeps the points that hold gears.
    mouse(700, 700);
    game.update(0.02f);
    game.select_press();
    game.select_release();
    EXPECT_EQ(game.points().size(), 3u);

    // Picking the gear up frees its point, and the press removes it.
    steps_until(
        game, [&] { return gear.is_attached(); }, 200);
    mouse(gear.position());
    game.update(0.02f);
    game.select_press();
    EXPECT_EQ(game.points().size(), 2u);
    game.select_release();
    EXPECT_EQ(game.points().size(), 3u) << "released where no point is: made again";

    // In play mode a press removes nothing.
    game.set_mode(Gears::play);
    mouse(700, 700);
    game.update(0.02f);
    game.select_press();
    EXPECT_EQ(game.points().size(), 3u);
}

TEST_F(GearsChainGameTest, TheDumpReadsBackThroughTheSettingsReader) {
    auto s = chain(1.25f);
    s->points.push_back({512, 384});
    Gears game;
    game.create(s, nullptr);
    const std::string path = native("gears_points.xml");
    game.dump_points(path);
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("  point3 = \"512; 384\"\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  <start point=\"0\" gear=\"0\" speed = \"1.25\"/>"), std::string::npos);
    EXPECT_NE(text.find("  <finish point=\"2\" gear=\"0\"/>"), std::string::npos);

    put("wrapped.xml", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<mini_games><g>" + text +
                           "</g></mini_games>\n");
    zorva::lumo::XmlAttributesReader values;
    ASSERT_TRUE(values.load(native("wrapped.xml")));
    GearsSettings read;
    read.load(values, "g");
    EXPECT_EQ(read.points, s->points);
    EXPECT_EQ(read.start_point, 0u);
    EXPECT_EQ(read.finish_point, 2u);
    EXPECT_FLOAT_EQ(read.start_speed, 1.25f);
}

TEST_F(GearsChainGameTest, ADumpThatCannotBeWrittenIsLogged) {
    Gears game;
    game.create(chain(0), nullptr);
    // A folder that is a file refuses the dump whoever runs the test.
    put("not_a_folder", "x");
    game.dump_points(native("not_a_folder/gears_points.xml"));
    EXPECT_EQ(m_log.count("Gears: could not write the points to "), 1u) << m_log.text();
    EXPECT_EQ(get("not_a_folder"), "x");
}

TEST_F(GearsGameTest, AMissingAxisPictureIsARuntimeErrorWithThePath) {
    auto s = settings({{12, 0}});
    s->gears_images_dir = "data/other";
    s->points = {{0, 0}, {100, 0}};
    s->finish_point = 1;
    put_png("data/other/axis_busy.png");
    Gears game;
    try {
        game.create(s, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Could not load image: data/other/axis");
    }
}

} // namespace
} // namespace gears_test
