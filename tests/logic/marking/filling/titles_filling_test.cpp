// The by-title kind's filling and marking check: what is drawn, kept and filled under a known
// seed with its draws counted, the designer's lines, and the same through the level marking.
#include "logic/marking/filling/filling_fixture.h"

#include "lib/containers/IndexedFlags.h"
#include "logic/game/game/Game.h"
#include "logic/game_harness.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/marking/NecessaryObjectsTitles.h"
#include "logic/marking/PlayParams.h"
#include "logic/tasks/elements/TaskElementCompoundComplete.h"
#include "logic/tasks/lists/TaskListTitles.h"
#include "lumo/config/ConfigStore.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace filling_test;
using zorva::game::lib::IndexedFlags;

// "name@id" for each record, the id read back from the position the place helper gave it.
std::vector<std::string> placed_at(const GeneratedLevelObjs& result) {
    std::vector<std::string> out;
    for (const ObjCreationData& data : result.objs)
        out.push_back(data.obj_name.str() + "@" +
                      std::to_string(static_cast<int>(data.positions.at(0).m_point.x) / 10));
    return out;
}

std::vector<std::string> listed(const GeneratedLevelObjs& result) {
    std::vector<std::string> out;
    auto list = std::dynamic_pointer_cast<TaskListTitles>(result.task_list);
    for (const auto& record : list->elements())
        out.push_back(static_cast<const TaskElementObjByTitle&>(*record.data).title_key);
    return out;
}

void set_check_level_complete_ability(bool on) {
    zorva::lumo::app_config().set<bool>("debug/@check_level_complete_ability", on);
    zorva::lumo::app_config().sync_values();
}

class TitlesFillingTest : public FillingTest {
protected:
    void TearDown() override {
        set_check_level_complete_ability(false);
        FillingTest::TearDown();
    }

    GeneratedLevelObjs fill(const NecessaryObjectsTitles& kind, const std::vector<Place>& places,
                            float a, float b, const IndexedFlags* taken = nullptr) {
        GeneratedLevelObjs result;
        kind.generate_objs(result, m_manager, places,
                           taken ? *taken : IndexedFlags(places.size(), false), a, b);
        return result;
    }

    // One "t_cup" element of num 1 over cup, book, pen and three empty places.
    static NecessaryObjectsTitles cup_kind() {
        NecessaryObjectsTitles kind;
        kind.num = 1;
        kind.output_group = 1;
        kind.task_elements = {by_title("t_cup")};
        return kind;
    }
    static std::vector<Place> cup_book_pen() {
        return {place(0, "cup"), place(1, "book"), place(2, "pen"),
                place(3, ""),    place(4, ""),     place(5, "")};
    }
};

TEST_F(TitlesFillingTest, KeepsAndFillsByThePercentages) {
    struct Case {
        float b;
        float a;
        std::vector<std::string> objs;
        int draws;
    };
    // Draws: the element (41 % 1), its one variant (18467 % 1). b = 50: one of the optional
    // book (position 0) and pen (1), listed from the last, so 6334 % 2 keeps the pen; one of
    // the empty places 4, 3 and 5 (the last moved into the pen's slot), 26500 % 3 takes place
    // 3; its object 19169 % 8 among apple book chest fig lid lock pear plum is the book.
    // b = 100: both kept, taken from the highest position down, nothing filled.
    const std::vector<Case> cases = {
        {50, 100, {"cup@0", "pen@2", "book@3"}, 5},
        {100, 0, {"cup@0", "pen@2", "book@1"}, 4},
        {0, 100, {"cup@0"}, 2},
    };
    for (const Case& c : cases) {
        win::srand(1);
        const GeneratedLevelObjs result = fill(cup_kind(), cup_book_pen(), c.a, c.b);
        EXPECT_EQ(win::rand(), k_seed_1[c.draws]) << c.b;
        EXPECT_EQ(placed_at(result), c.objs) << c.b;
        EXPECT_EQ(listed(result), std::vector<std::string>{"t_cup"});
        EXPECT_EQ(result.task_list->output_group_size(), 1u);
    }
    EXPECT_EQ(m_log.messages(), "");
}

TEST_F(TitlesFillingTest, NumElementsOrAllOfThemForTheTester) {
    NecessaryObjectsTitles kind;
    kind.num = 3;
    std::vector<Place> places;
    for (const char* name : {"apple", "book", "cup", "pen", "vase"}) {
        kind.task_elements.push_back(by_title(std::string("t_") + name));
        places.push_back(place(static_cast<std::int32_t>(places.size()), name));
    }
    EXPECT_EQ(listed(fill(kind, places, 0, 0)).size(), 3u);
    set_check_level_complete_ability(true);
    EXPECT_EQ(listed(fill(kind, places, 0, 0)).size(), 5u);
    // A negative num draws nothing.
    set_check_level_complete_ability(false);
    kind.num = -4;
    EXPECT_TRUE(listed(fill(kind, places, 0, 0)).empty());
    EXPECT_EQ(m_log.messages(), "");
}

TEST_F(TitlesFillingTest, EmptyPlacesByShareAndEverpresentAlways) {
    NecessaryObjectsTitles kind;
    const std::vector<Place> three = {place(0, ""), place(1, ""), place(2, "")};
    // 3 × 100 × 50 / 10000 = 1.5: one.
    EXPECT_EQ(fill(kind, three, 50, 100).objs.size(), 1u);
    const std::vector<Place> everpresent = {place(0, "", true), place(1, "")};
    const GeneratedLevelObjs kept = fill(kind, everpresent, 0, 0);
    EXPECT_EQ(placed_at(kept).size(), 1u);
    EXPECT_EQ(placed_at(kept)[0].substr(placed_at(kept)[0].find('@')), "@0");
    // Shares out of range are clamped, not converted as they are.
    for (float share : {-50.0f, 1e30f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_LE(fill(kind, three, share, share).objs.size(), 3u) << share;
    EXPECT_EQ(m_log.messages(), "");
}

TEST_F(TitlesFillingTest, TakenPlaces) {
    NecessaryObjectsTitles kind;
    kind.num = 1;
    kind.task_elements = {by_title("t_cup")};
    const std::vector<Place> places = {place(0, "cup"), place(1, "book"), place(2, "pen", true)};
    IndexedFlags taken(3, true);
    const GeneratedLevelObjs result = fill(kind, places, 0, 100, &taken);
    // The book is left out; the pen stays, everpresent; the cup is the element's.
    EXPECT_EQ(placed_at(result), (std::vector<std::string>{"cup@0", "pen@2"}));
    const std::string head = "EXPECT: Конфликт" + k_more + "Объект Place (palce_id = ";
    const std::string middle = ") был взят ранее в другом уровне с этим level_objs.xml" + k_more +
                               "А для этого уровня он ";
    EXPECT_EQ(m_log.messages(), head + "0, obj_data_id = cup" + middle +
                                    "нужен для элемента задания\n" + head + "2, obj_data_id = pen" +
                                    middle + "everpresent\n");

    // Three flags for six places: the rest count as not taken.
    m_log = zorva::testing::LogCapture();
    IndexedFlags short_flags(3, false);
    const GeneratedLevelObjs six = fill(cup_kind(), cup_book_pen(), 0, 100, &short_flags);
    EXPECT_EQ(six.objs.size(), 3u);
    EXPECT_EQ(m_log.messages(), "EXPECT: places_.size() == place_objs_taken.num_elements()\n");
}

TEST_F(TitlesFillingTest, AnEmptyPlaceNoObjectFits) {
    NecessaryObjectsTitles kind;
    const std::vector<Place> places = {place(4, "", true, {"gold"})};
    EXPECT_TRUE(fill(kind, places, 0, 0).objs.empty());
    EXPECT_EQ(m_log.messages(),
              "EXPECT: Нет подходящих объектов для заполнения пустой точки с id = 4\n"
              "EXPECT: !place.obj_name().empty()\n");
}

TEST_F(TitlesFillingTest, AnElementWithoutObjectsEndsTheDrawing) {
    NecessaryObjectsTitles kind;
    kind.num = 3;
    // Offered reversed as fig, pen, cup: 41 % 3 draws the cup, 18467 % 2 the pen, then the fig,
    // which no placed object shows.
    auto fig = by_title("t_fig");
    kind.task_elements = {by_title("t_cup"), by_title("t_pen"), fig};
    win::srand(1);
    const GeneratedLevelObjs result = fill(kind, {place(0, "cup"), place(1, "pen")}, 0, 0);
    EXPECT_EQ(listed(result), (std::vector<std::string>{"t_cup", "t_pen"}));
    const std::string dump = fig->dump();
    EXPECT_EQ(m_log.messages(),
              "EXPECT: Для элемента задания не найдено нужное кол-во расставленных объектов, а "
              "автозаполнение пустых неподдержано\n"
              "EXPECT: Не смог выбрать объекты для task_element, task_element_info: " +
                  dump +
                  "\n"
                  "EXPECT: Т.к. task_element: " +
                  dump + k_more +
                  "не был добавлен, во избежание мертвой точки в появлениии и выполнении (когда "
                  "выполнение элемента задания изменяет объект для следующего задания) "
                  "элементов задания все последующие задания не будут включены\n");
}

TEST_F(TitlesFillingTest, MarkingCheck) {
    NecessaryObjectsTitles kind;
    kind.task_elements = {by_title("t_cup")};
    // On a placed object: no empty place needed.
    EXPECT_TRUE(kind.check_marking(m_manager, {place(0, "cup")}));
    // On a randomable object: one empty place for it.
    kind.task_elements.push_back(by_title("t_apple"));
    EXPECT_FALSE(kind.check_marking(m_manager, {place(0, "cup")}));
    EXPECT_TRUE(kind.check_marking(m_manager, {place(0, "cup"), place(1, "")}));
    // num 3 of two elements: one extra object for a further empty place.
    kind.num = 3;
    EXPECT_FALSE(kind.check_marking(m_manager, {place(0, "cup"), place(1, "")}));
    EXPECT_TRUE(kind.check_marking(m_manager, {place(0, "cup"), place(1, ""), place(2, "")}));
    // num below the element count: no extra.
    kind.num = 1;
    EXPECT_TRUE(kind.check_marking(m_manager, {place(0, "cup"), place(1, "")}));

    // The availability check reports the titles on no place too; this is the check's own line.
    kind.task_elements.push_back(by_title("t_vase"));
    m_log = zorva::testing::LogCapture();
    EXPECT_FALSE(kind.check_marking(m_manager, {place(0, "cup"), place(1, ""), place(2, "")}));
    EXPECT_NE(m_log.messages().find(
                  "EXPECT: В разметке не найдена свободная точка с объектом для "
                  "task_element_obj_by_title с title_key = t_vase" +
                  k_more +
                  "При попытке выставить подходящий объект в пустую точку возникла ошибка:" +
                  k_more + "Нет ObjData: randomable, !item, title_key = t_vase\n"),
              std::string::npos);

    m_log = zorva::testing::LogCapture();
    auto chest = std::make_shared<TaskElementCompoundComplete>();
    chest->presentation_data_id = BasicStrDup("chest");
    kind.task_elements = {chest};
    EXPECT_FALSE(kind.check_marking(m_manager, {place(0, "chest"), place(1, "lid")}));
    EXPECT_NE(m_log.messages().find("EXPECT: В разметке не найдены объекты для "
                                    "task_element_compound_complete с presentation_data_id = "
                                    "chest\n"),
              std::string::npos);
    EXPECT_TRUE(
        kind.check_marking(m_manager, {place(0, "chest"), place(1, "lid"), place(2, "lock")}));
}

// The level marking hands its places and the drawn set's percentages to the kind through the
// game: under one seed the same objects as the manager form.
TEST_F(TitlesFillingTest, TheLevelMarkingFillsThroughTheGame) {
    logic_test::TestGameCreator creator(std::make_shared<ObjsDataManager>(m_manager));
    std::unique_ptr<Game> game = logic_test::make_test_game(creator);
    auto kind = std::make_shared<NecessaryObjectsTitles>(cup_kind());
    game->play_params().necessary_objects = kind;
    game->play_params().random_filling_percentage = 100;
    game->play_params().not_everpresent_objects_percentage = 50;
    LevelMarkingData marking;
    const std::vector<Place> places = cup_book_pen();
    marking.set_places(std::list<Place>(places.begin(), places.end()));
    win::srand(1);
    const GeneratedLevelObjs through_game = marking.generate_objs(*game);
    const int next = win::rand();
    win::srand(1);
    const GeneratedLevelObjs direct = fill(*kind, places, 100, 50);
    EXPECT_EQ(win::rand(), next);
    EXPECT_EQ(placed_at(through_game), placed_at(direct));
    EXPECT_EQ(placed_at(direct), (std::vector<std::string>{"cup@0", "pen@2", "book@3"}));
    EXPECT_EQ(listed(through_game), std::vector<std::string>{"t_cup"});
}

} // namespace
