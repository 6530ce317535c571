// The application layer's services the task elements call, under the names they call them by,
// with the answers the elements rely on.
#include "logic/tasks/tasks_fixture.h"

#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/xml/XmlNodeReader.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace {

namespace xml = zorva::lumo::xml;

using TaskElementServices = tasks_test::TasksTest;

TEST_F(TaskElementServices, ExistUnderTheirNamesAndAnswerAsTheElementsRelyOn) {
    // The static asserts pin the exact signatures, so a changed parameter or result stops the
    // build here, before any answer is compared.
    static_assert(std::is_same_v<decltype(&zorva::lumo::skin_common), zorva::lumo::Skin& (*)()>);
    static_assert(std::is_same_v<decltype(&zorva::lumo::Skin::float_value_or_default),
                                 float (zorva::lumo::Skin::*)(const std::string&,
                                                              const std::string&, float)>);
    // The value comes back by pointer, so an attribute that is missing (null) can be told from one
    // that is empty.
    static_assert(std::is_same_v<decltype(&xml::find_attribute),
                                 const std::wstring* (*)(const xml::Node&, const std::string&)>);
    static_assert(
        std::is_same_v<decltype(&xml::attribute), bool (*)(const xml::Node&, const std::string&)>);
    static_assert(std::is_same_v<decltype(&xml::add_child),
                                 xml::NodePtr (*)(xml::Node&, const std::string&)>);
    // The conditions' delay comes from the common skin, the caller's default where it says none.
    EXPECT_FLOAT_EQ(zorva::lumo::skin_common().float_value_or_default(
                        "menu/game", "task_elements_conditions_delay_time_default", 9.0f),
                    1.5f);
    // The default of 9 differs from the 1.5 that the fixture's common skin sets, so each result
    // shows whether the skin or the caller supplied it.
    EXPECT_FLOAT_EQ(
        zorva::lumo::skin_common().float_value_or_default("menu/game", "missing", 9.0f), 9.0f);

    xml::Node node;
    node.name = "task_element";
    xml::set_attribute(node, "wide", L"w");
    // An attribute set from narrow text is found by name just like one set from wide text.
    xml::set_attribute_narrow(node, "narrow", "n");
    EXPECT_TRUE(xml::attribute(node, "wide"));
    EXPECT_TRUE(xml::attribute(node, "narrow"));
    EXPECT_FALSE(xml::attribute(node, "missing"));
    const std::wstring* wide = xml::find_attribute(node, "wide");
    // Stops the test before the pointer is followed.
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(*wide, L"w");
    EXPECT_EQ(xml::find_attribute(node, "missing"), nullptr);
    // The new child comes back already named and is linked into its parent, as the count of 1 then
    // shows.
    EXPECT_EQ(xml::add_child(node, "child")->name, "child");
    EXPECT_EQ(node.children.size(), 1u);
}

} // namespace
