// The availability check: elements of one wave compete for objects; waves follow the
// conditions; conditions that can never hold are reported.
#include "logic/marking/filling/filling_fixture.h"

#include "logic/marking/filling/check_task_elements_availability_conditions.h"

#include <gtest/gtest.h>

namespace {

using namespace filling_test;

// The complete message with its final newline. It is compared with the whole log, so it must
// appear exactly once and alone.
const std::string k_dependencies =
    "EXPECT: Ошибка в зависимостях появления элементов задания" + k_more +
    "Возможно есть невыполнимое условие (отсутствует элемент с некоторым id, на который "
    "ссылается другой элемент) или циклическая зависимость\n";

using AvailabilityCheckTest = FillingTest;

// Both elements want a cup and only place 7 has one; the empty place 8 does not help, as it is not
// filled for them.
TEST_F(AvailabilityCheckTest, ElementsOfOneWaveCompeteForAnObject) {
    const std::vector<Place> places = {place(7, "cup"), place(8, "")};
    auto first = by_title("t_cup", "first");
    auto second = by_title("t_cup", "second");
    check_task_elements_availability_conditions(m_manager, places, {first, second});
    // The wave offers the list reversed: the second claims the cup, the first reports it.
    EXPECT_EQ(m_log.messages(),
              "EXPECT: Проверка элементов задания" + k_more + "Элемент задания (" + first->dump() +
                  ") конфликтует с другими элементами задания по поводу объектов" + k_more +
                  "Для одного из вариантов выбора объектов:" + k_more +
                  "\tточка (place_id = 7 place_obj_data_id = cup) уже выбрана для элемента "
                  "задания (" +
                  second->dump() + ")" + k_more + "\n");

    // Waiting for the other, it comes in the next wave.
    m_log = zorva::testing::LogCapture();
    // The second element now becomes available only after the first, so they are no longer in one
    // wave and the single cup serves each in turn. Only the condition changed; places and elements
    // are the same.
    wait_for(*second, "first");
    check_task_elements_availability_conditions(m_manager, places, {first, second});
    EXPECT_EQ(m_log.messages(), "");
}

// Two ways to be stuck: waiting for an id that no element has, and waiting in a circle. The
// objects wanted are all on the places, so a shortage cannot be the cause of the message.
TEST_F(AvailabilityCheckTest, ConditionsThatNeverHoldAreReported) {
    const std::vector<Place> places = {place(1, "cup"), place(2, "pen")};
    auto lost = by_title("t_cup", "lost");
    wait_for(*lost, "nobody");
    check_task_elements_availability_conditions(m_manager, places, {lost});
    EXPECT_EQ(m_log.messages(), k_dependencies);

    m_log = zorva::testing::LogCapture();
    auto a = by_title("t_cup", "a");
    auto b = by_title("t_pen", "b");
    // Each waits for the other, so neither can enter the first wave and no wave ever starts.
    wait_for(*a, "b");
    wait_for(*b, "a");
    check_task_elements_availability_conditions(m_manager, places, {a, b});
    EXPECT_EQ(m_log.messages(), k_dependencies);

    m_log = zorva::testing::LogCapture();
    // With no elements nothing is left waiting, so an empty list is not reported as a dependency
    // error.
    check_task_elements_availability_conditions(m_manager, places, {});
    EXPECT_EQ(m_log.messages(), "");
}

// The element has no condition and no rival; the only place holds a cup, which does not suit it.
TEST_F(AvailabilityCheckTest, AnElementWithoutObjectsIsReported) {
    auto missing = by_title("t_fig", "missing");
    check_task_elements_availability_conditions(m_manager, {place(1, "cup")}, {missing});
    // Two messages are expected in this order: the failed search for objects, then the check's own
    // report naming the element. The name comes from dump(), so the test does not depend on how an
    // element is printed.
    EXPECT_EQ(m_log.messages(), "EXPECT: Для элемента задания не найдено нужное кол-во "
                                "расставленных объектов, а автозаполнение пустых неподдержано\n"
                                "EXPECT: Проверка элементов задания" +
                                    k_more + "Не найдены свободные объекты для task_element: " +
                                    missing->dump() + k_more +
                                    "после того как были выбраны объекты для всех возможных "
                                    "предшествующих элементов задания\n");
}

} // namespace
