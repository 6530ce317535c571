// The by-images kind: its filling under known seeds with the pictures and the draws counted,
// the extra pictures, the marking check by matching, the score groups and the data check.
#include "logic/marking/filling/kinds_fixture.h"

#include "logic/marking/NecessaryObjectsImages.h"
#include "logic/tasks/lists/TasksListImages.h"
#include "lumo/xml/XmlNodeReader.h"

#include <gtest/gtest.h>

#include <list>

namespace {

using namespace kinds_test;

NecessaryObjectsImages images_kind(std::initializer_list<const char*> ids, std::int32_t num) {
    NecessaryObjectsImages kind(image_type_icon);
    for (const char* id : ids)
        kind.presentation_ids.emplace_back(id);
    kind.num = num;
    return kind;
}

// The place with its first position rotated and reflected one way.
Place turned(Place place, float angle, bool reflected_ver, bool reflected_hor) {
    ShapeQuad& params = place.m_obj_creation_data.positions.at(0).m_drawing_params;
    params.m_angle = angle;
    params.m_reflected_ver = reflected_ver;
    params.m_reflected_hor = reflected_hor;
    return place;
}

const std::vector<ImageRepresentation>& pictures(const GeneratedLevelObjs& result) {
    return std::dynamic_pointer_cast<TasksListImages>(result.task_list)->images();
}

class ImagesFillingTest : public KindsFillingTest {
protected:
    GeneratedLevelObjs fill(const NecessaryObjectsImages& kind, const std::vector<Place>& places,
                            float a, float b) {
        GeneratedLevelObjs result;
        kind.generate_objs(result, m_manager, places, a, b);
        return result;
    }
    // The cup turned and mirrored left to right, an empty place turned the other way and
    // mirrored top to bottom, and the designer's sign, which may not be taken.
    static std::vector<Place> cup_empty_sign() {
        return {turned(place(0, "cup"), 0.5f, false, true), turned(place(1, ""), 1.5f, true, false),
                place(2, "sign")};
    }
};

TEST_F(ImagesFillingTest, PinnedFillings) {
    struct Case {
        float b;
        int seed;
        const int* draws;
        std::string id;
        float angle;
        bool reflected_ver;
        bool reflected_hor;
        std::vector<std::string> objs;
        int draws_made;
    };
    // The ids drawn one of two: 48 % 2 the cup, 41 % 2 the pen. The cup stands fixed on
    // place 0, which is taken (7196 % 1) although place 1 is empty. The pen stands nowhere:
    // the one empty place is drawn (18467 % 1) with its one object (6334 % 1). The designer's
    // objects follow. b = 0 thins what may be taken outside the task, the cup (26500 % 1);
    // the sign is everpresent. b = 100 removes none and draws nothing.
    const std::vector<Case> cases = {
        {100, 3, k_seed_3, "cup", 0.5f, false, true, {"cup@0", "sign@2"}, 2},
        {100, 1, k_seed_1_more, "pen", 1.5f, true, false, {"pen@1", "cup@0", "sign@2"}, 3},
        {0, 1, k_seed_1_more, "pen", 1.5f, true, false, {"pen@1", "sign@2"}, 4},
    };
    for (const Case& c : cases) {
        win::srand(c.seed);
        const GeneratedLevelObjs result =
            fill(images_kind({"cup", "pen"}, 1), cup_empty_sign(), 0, c.b);
        EXPECT_EQ(win::rand(), c.draws[c.draws_made]) << c.seed << " " << c.b;
        EXPECT_EQ(records_at(result), c.objs) << c.seed << " " << c.b;
        ASSERT_EQ(pictures(result).size(), 1u);
        const ImageRepresentation& picture = pictures(result)[0];
        EXPECT_EQ(picture.presentation_id.str(), c.id);
        EXPECT_EQ(picture.angle, c.angle);
        EXPECT_EQ(picture.reflected_ver, c.reflected_ver) << c.id;
        EXPECT_EQ(picture.reflected_hor, c.reflected_hor) << c.id;
    }
    EXPECT_EQ(m_log.messages(), "");
}

TEST_F(ImagesFillingTest, ExtraPicturesAndIdsWithoutPlaces) {
    // num 3 of two ids: the third picture is of an object placed at random, of a presentation
    // used by no picture before.
    std::vector<Place> places;
    for (std::int32_t i = 0; i < 4; ++i)
        places.push_back(place(i, ""));
    for (int seed : {1, 3, 7}) {
        win::srand(seed);
        const GeneratedLevelObjs result = fill(images_kind({"cup", "pen"}, 3), places, 0, 100);
        ASSERT_EQ(pictures(result).size(), 3u) << seed;
        std::set<std::string> ids;
        for (const ImageRepresentation& picture : pictures(result))
            ids.insert(picture.presentation_id.str());
        EXPECT_EQ(ids.size(), 3u) << seed;
        EXPECT_TRUE(ids.count("cup") && ids.count("pen")) << seed;
        EXPECT_EQ(result.objs.size(), 3u) << seed;
    }

    // An id no object of which stands or fits: no picture, no place used; the designer's
    // cup stays a designer object.
    const GeneratedLevelObjs nothing =
        fill(images_kind({"pear"}, 1), {place(0, "cup"), place(1, "", false, {"gold"})}, 0, 100);
    EXPECT_TRUE(pictures(nothing).empty());
    EXPECT_EQ(records_at(nothing), std::vector<std::string>{"cup@0"});

    // No places: an empty list, no records.
    const GeneratedLevelObjs empty = fill(images_kind({"cup"}, 1), {}, 100, 100);
    EXPECT_TRUE(pictures(empty).empty());
    EXPECT_TRUE(empty.objs.empty());
    EXPECT_EQ(m_log.messages(), "");
}

TEST_F(ImagesFillingTest, TheTestersSwitchDrawsEveryId) {
    std::vector<Place> places;
    for (std::int32_t i = 0; i < 4; ++i)
        places.push_back(place(i, ""));
    set_complete_ability(true);
    EXPECT_EQ(pictures(fill(images_kind({"cup", "pen", "book"}, 1), places, 0, 100)).size(), 3u);
}

TEST_F(ImagesFillingTest, MarkingCheckMatchesEveryRemainingId) {
    const NecessaryObjectsImages kind = images_kind({"cup", "pen"}, 2);
    // The cup stands; the pen needs an empty place.
    EXPECT_TRUE(kind.check_marking(m_manager, {place(0, "cup"), place(1, "")}));
    EXPECT_FALSE(kind.check_marking(m_manager, {place(0, "cup"), place(1, "book")}));
    EXPECT_FALSE(kind.check_marking(m_manager, {place(0, ""), place(1, "", false, {"gold"})}));
    EXPECT_TRUE(kind.check_marking(m_manager, {place(0, ""), place(1, "")}));
    // num 3: one extra takeable object on a further place.
    const NecessaryObjectsImages three = images_kind({"cup", "pen"}, 3);
    EXPECT_FALSE(three.check_marking(m_manager, {place(0, ""), place(1, "")}));
    EXPECT_TRUE(three.check_marking(m_manager, {place(0, ""), place(1, ""), place(2, "")}));
    // Only fruit fits the third place, and fruit may be taken.
    EXPECT_TRUE(three.check_marking(m_manager,
                                    {place(0, ""), place(1, ""), place(2, "", false, {"fruit"})}));
    EXPECT_EQ(m_log.messages(), "");
}

TEST_F(ImagesFillingTest, ScoreGroupsAndDataCheck) {
    put("images.xml", "<root><necessary_objects num=\"1\" output_group=\"0\">"
                      "<obj presentation_name=\"pen\" score_group=\"4\"/>"
                      "<obj presentation_name=\"pear\" score_group=\"2\"/>"
                      "<obj presentation_name=\"fig\"/>"
                      "</necessary_objects></root>");
    const zorva::lumo::xml::XmlNodeReader document("images.xml");
    std::list<Place> places = {place(0, "cup"), place(1, "pen"), place(2, "pen"), place(3, "")};
    images_kind({}, 1).apply_score_groups(m_manager, document, "root/necessary_objects", places);
    std::vector<std::int32_t> groups;
    for (const Place& p : places)
        groups.push_back(p.score_group());
    EXPECT_EQ(groups, (std::vector<std::int32_t>{0, 4, 0, 0}));
    EXPECT_EQ(m_log.messages(), "EXPECT: objs_data_manager.exist()\n"
                                "EXPECT: Could not find place with presentation_name = pear\n");

    m_log = zorva::testing::LogCapture();
    EXPECT_TRUE(images_kind({"cup", "vase"}, 1).is_data_correct(m_manager));
    EXPECT_FALSE(images_kind({"cup", "key", "none"}, 1).is_data_correct(m_manager));
    EXPECT_EQ(m_log.messages(),
              "EXPECT: Не найден объект c item = false и presentation_name = key\n");
}

} // namespace
