/*
 * Pins how a flag attribute is read from an XML node and which child a lookup by name returns.
 * Wherever the attribute is present, the fallback is the opposite of the expected value, so a
 * reader that just returned the fallback would fail.
 */
#include "lib/converters/node_children.h"
#include "lib/gui_services/node_flags.h"

#include <gtest/gtest.h>

namespace {

namespace xml = zorva::lumo::xml;

TEST(NodeFlagsTest, WordsOrTheLeadingNumber) {
    struct Case {
        const char* text; // null: no attribute
        bool fallback;
        bool value;
    };
    // Only the lowercase word counts: "TRUE" and "yes" have no leading number and read as false,
    // while " 7x" reads 7.
    const Case cases[] = {
        {nullptr, true, true},  {nullptr, false, false}, {"true", false, true},
        {"false", true, false}, {"1", false, true},      {"yes", true, false},
        {" 7x", false, true},   {"0", true, false},      {"TRUE", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(none)");
        xml::Node node;
        if (c.text)
            xml::set_attribute_narrow(node, "flag", c.text);
        EXPECT_EQ(zorva::game::gui::bool_attribute_or(node, "flag", c.fallback), c.value);
    }
}

TEST(NodeChildrenTest, TheFirstOfTheName) {
    xml::Node node;
    xml::add_child(node, "other");
    xml::NodePtr first = xml::add_child(node, "message");
    xml::add_child(node, "message");
    EXPECT_EQ(zorva::game::lib::first_child_named(node, "message"), first);
    EXPECT_EQ(zorva::game::lib::first_child_named(node, "missing"), nullptr);
}

} // namespace
