// The presentation drawer base: the parameters kept across a change and the one update it
// runs, the darkening handed on only with a lighting function, the generic clock of a kind
// without one, the kind of drawer each presentation gets, and the work made ahead for each kind
// (a loaded 3D animation in the record's own cache, a missing one logged).
#include "gui/level/desktop_fixture.h"

#include "gui/drawers/PrecomputeData.h"
#include "gui/drawers/PresentationDrawer.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/effects/Darkening.h"
#include "gui/level/drawing/GameInterface.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "lumo/a3d/Animation.h"
#include "lumo/a3d/animation_scenes.h"
#include "zorva/io/files/FStream.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
namespace drawer_data = zorva::game::gui::presentation_drawer;
using Point = zorva::math::Point2<float>;
using zorva::BasicStrDup;

// Notes every update with the parameters it saw.
class RecordingDrawer : public gui::PresentationDrawer {
public:
    zorva::math::Box2<float> box(const Point&) const override { return {}; }
    unsigned pixel_alpha(const Point&) const override { return 0; }
    Point presentation_point(const Point& point) const override { return point; }
    // Copies both parameter sets as they stand at the moment of the call, so a recorded pair is
    // right only if the base has already moved the old parameters to previous_params and stored
    // the new ones before it calls update.
    void update(const gui::GameInterface&, float dt, zorva::game::lib::ImagesCache*) override {
        updates.push_back({previous_params, params, dt});
    }

    struct Update {
        logic::ShapeQuad previous;
        logic::ShapeQuad current;
        float dt;
    };
    // In call order: updates[1] belongs to the second set_drawing_params call. The size also
    // serves as the count of updates run.
    std::vector<Update> updates;
};

// Two results differ in the angle alone, so an equality check on whole parameter sets turns on
// which call they came from.
logic::ShapeQuad turned_by_(float angle) {
    logic::ShapeQuad params;
    params.m_angle = angle;
    return params;
}

// The id and the file name are both "spin": the record checks compare against the id, and the
// animation path "data\\Gui\\Objects/spin.a3d" ends in the file name. The mask type defaults so
// that callers who care only about the out type can leave it out.
logic::PresentationData
presentation_of_(logic::OutType type, logic::OutMaskType mask = logic::OutMaskType::default_mask) {
    logic::PresentationData presentation;
    presentation.id = BasicStrDup("spin");
    presentation.file_name = "spin";
    presentation.out_type = type;
    presentation.out_mask_type = mask;
    return presentation;
}

TEST(PresentationDrawerTest, NewParametersKeepThePreviousOnesAndUpdateOnce) {
    const gui::GameInterfaceDummy game;
    RecordingDrawer drawer;
    // Two calls are needed: the second has known previous parameters, angle 1, to compare with.
    // The differing dt values, 0.5 and 0.25, show that the second update got its own.
    drawer.set_drawing_params(game, 0.5f, turned_by_(1.0f), {true, false}, nullptr);
    drawer.set_drawing_params(game, 0.25f, turned_by_(2.0f), {false}, nullptr);
    ASSERT_EQ(drawer.updates.size(), 2u);
    EXPECT_EQ(drawer.updates[1].previous, turned_by_(1.0f));
    EXPECT_EQ(drawer.updates[1].current, turned_by_(2.0f));
    EXPECT_EQ(drawer.updates[1].dt, 0.25f);
    EXPECT_EQ(drawer.drawing_params(), turned_by_(2.0f));
    // The list is replaced whole, not merged: {true, false} from the first call leaves nothing
    // behind in the {false} of the second.
    EXPECT_EQ(drawer.visible_parts, std::vector<bool>{false});

    drawer_data::PrecomputeData ready;
    ready.params = turned_by_(3.0f);
    // Precomputed work brings its own parameters, so params must become angle 3 while the update
    // count stays at the two made above.
    drawer.set_precomputed(ready);
    EXPECT_EQ(drawer.params, turned_by_(3.0f));
    EXPECT_EQ(drawer.updates.size(), 2u) << "taking the work is no update";
}

TEST(PresentationDrawerTest, ADarkeningIsHandedOnOnlyWithALightingFunction) {
    RecordingDrawer drawer;
    auto darkening = std::make_shared<gui::lighting::Darkening>("data/gui/rain");
    // lighting is still an empty std::function here, and calling one throws
    // std::bad_function_call, so pass_darkening has to test it first.
    drawer.pass_darkening(darkening); // no lighting function: nothing
    std::vector<std::weak_ptr<gui::lighting::Darkening>> passed;
    // The list holds weak pointers too, so it adds nothing to the use count checked at the end.
    drawer.lighting = [&](std::weak_ptr<gui::lighting::Darkening> d) { passed.push_back(d); };
    drawer.pass_darkening(darkening);
    ASSERT_EQ(passed.size(), 1u);
    EXPECT_EQ(passed[0].lock(), darkening);
    // The local shared_ptr is the sole owner left. A count of 2 would mean that the drawer or the
    // callback path had kept a strong reference, and the darkening would then outlive its maker.
    EXPECT_EQ(darkening.use_count(), 1) << "handed on weakly";
}

TEST(PresentationDrawerTest, AKindWithoutAClockHasNoPlayTime) {
    RecordingDrawer drawer;
    // RecordingDrawer defines no clock of its own, so both queries must fall back to 0.
    EXPECT_EQ(gui::drawer_play_time(drawer), 0.0f);
    EXPECT_EQ(gui::drawer_time(drawer), 0.0f);
    drawer.start();
    drawer.stop();
    EXPECT_TRUE(drawer.updates.empty()) << "start and stop do nothing in the base";
}

TEST(PresentationDrawerTest, EachOutTypeAndMaskTypeHasItsDrawerKind) {
    using logic::OutMaskType;
    using logic::OutType;
    // The mask type decides the kind only for the usual out type: usual with by_torch gives
    // image_by_mask, while cyclic with by_torch still gives cyclic.
    const struct {
        OutType type;
        OutMaskType mask;
        gui::DrawerKind kind;
    } rows[] = {
        {OutType::usual, OutMaskType::default_mask, gui::DrawerKind::image},
        {OutType::usual, OutMaskType::by_torch, gui::DrawerKind::image_by_mask},
        {OutType::cyclic, OutMaskType::by_torch, gui::DrawerKind::cyclic},
        {OutType::rain, OutMaskType::default_mask, gui::DrawerKind::rain},
        {OutType::animation_3d, OutMaskType::default_mask, gui::DrawerKind::a3d},
        {OutType::compound, OutMaskType::default_mask, gui::DrawerKind::compound},
        {OutType::mask, OutMaskType::default_mask, gui::DrawerKind::none},
    };
    for (const auto& row : rows) {
        // Names the failing row by its out type number, since the expectation itself is the same
        // line for each row.
        SCOPED_TRACE(static_cast<int>(row.type));
        EXPECT_EQ(gui::drawer_kind(presentation_of_(row.type, row.mask)), row.kind);
    }
    // A mask presentation gets no drawer, so it is neither drawn nor hit.
    EXPECT_EQ(gui::make_presentation_drawer(
                  gui::GameInterfaceDummy(),
                  std::make_shared<logic::PresentationData>(presentation_of_(OutType::mask)), {},
                  {}, nullptr, true),
              nullptr);
}

class PrecomputeDataTest : public gui_test::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        start();
    }
    std::filesystem::path spin_file() const { return program() / "data/Gui/Objects/spin.a3d"; }
    // Returns void because ASSERT_TRUE can only be used in a function that does. The folder is
    // made first, as opening an output file does not create its parents. The file holds a real
    // animation of length 2, so the loader has something to read.
    void put_spin() const {
        std::filesystem::create_directories(spin_file().parent_path());
        zorva::io::OFStream out;
        ASSERT_TRUE(out.open(spin_file().string().c_str(), 0x12, 13));
        a3d_test::animation_of_length(2.0f)->write(out);
    }
};

TEST_F(PrecomputeDataTest, ImagePresentationsGetAPictureRecordAndAnimationsTheirAnimation) {
    put_spin();
    const logic::ShapeQuad params = turned_by_(0.5f);
    // Both picture kinds, plain and by torch, are expected to get the same type of record.
    for (const logic::OutMaskType mask :
         {logic::OutMaskType::default_mask, logic::OutMaskType::by_torch}) {
        const auto image = drawer_data::make_precompute_data(
            presentation_of_(logic::OutType::usual, mask), params);
        // The factory returns the base type, so the cast is what shows which record was made; a
        // null result fails here as well, before id and params are read.
        ASSERT_TRUE(std::dynamic_pointer_cast<drawer_data::ImagePrecomputeData>(image));
        EXPECT_EQ(image->id.str(), std::string("spin"));
        EXPECT_EQ(image->params, params);
    }

    const auto a3d =
        drawer_data::make_precompute_data(presentation_of_(logic::OutType::animation_3d), params);
    ASSERT_TRUE(std::dynamic_pointer_cast<drawer_data::A3dPrecomputeData>(a3d));
    EXPECT_EQ(a3d->id.str(), std::string("spin"));
    EXPECT_EQ(a3d->params, params);
    // Held by the record's own cache: found there with the file gone.
    std::filesystem::remove(spin_file());
    const auto animation = a3d->cache.load_a3d("data\\Gui\\Objects/spin.a3d");
    EXPECT_TRUE(animation);

    // These out types have no work to make ahead and yield a null pointer, so a caller must test
    // the result before using it.
    for (const logic::OutType none : {logic::OutType::rain, logic::OutType::cyclic,
                                      logic::OutType::mask, logic::OutType::compound})
        EXPECT_EQ(drawer_data::make_precompute_data(presentation_of_(none), params), nullptr)
            << static_cast<int>(none);
}

TEST_F(PrecomputeDataTest, AMissingAnimationIsLoggedAndLeavesARecordWithoutIt) {
    // The capture has to exist before the record is made, because the message is written during
    // that call.
    zorva::testing::LogCapture log;
    const auto a3d = drawer_data::make_precompute_data(
        presentation_of_(logic::OutType::animation_3d), logic::ShapeQuad());
    ASSERT_TRUE(a3d);
    EXPECT_EQ(log.count("Could not load a3d: data\\Gui\\Objects/spin.a3d"), 1u) << log.text();
    // The file now exists, yet the cache still answers null: a failed load is remembered under its
    // path and not tried again by this record's cache.
    put_spin();
    EXPECT_EQ(a3d->cache.load_a3d("data\\Gui\\Objects/spin.a3d"), nullptr) << "the failure kept";
}

} // namespace
