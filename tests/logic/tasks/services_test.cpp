// The application layer's services the task elements call, under the names they call them by.
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/xml/XmlNodeReader.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace {

namespace xml = zorva::lumo::xml;

TEST(TaskElementServices, ExistUnderTheirNames) {
    static_assert(std::is_same_v<decltype(&zorva::lumo::skin_common), zorva::lumo::Skin& (*)()>);
    static_assert(std::is_same_v<decltype(&zorva::lumo::Skin::float_value_or_default),
                                 float (zorva::lumo::Skin::*)(const std::string&,
                                                              const std::string&, float)>);
    static_assert(std::is_same_v<decltype(&xml::find_attribute),
                                 const std::wstring* (*)(const xml::Node&, const std::string&)>);
    static_assert(
        std::is_same_v<decltype(&xml::attribute), bool (*)(const xml::Node&, const std::string&)>);
    static_assert(std::is_same_v<decltype(&xml::add_child),
                                 xml::NodePtr (*)(xml::Node&, const std::string&)>);
    xml::Node node;
    node.name = "task_element";
    xml::set_attribute(node, "wide", L"w");
    xml::set_attribute_narrow(node, "narrow", "n");
    EXPECT_TRUE(xml::attribute(node, "wide"));
    EXPECT_TRUE(xml::attribute(node, "narrow"));
    EXPECT_FALSE(xml::attribute(node, "missing"));
    EXPECT_EQ(xml::add_child(node, "child")->name, "child");
    EXPECT_EQ(node.children.size(), 1u);
}

} // namespace
