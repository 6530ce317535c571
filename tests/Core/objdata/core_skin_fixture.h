// The object-data tests that read the common skin: a skin of their own in the sandbox, with
// the visible-pixel alpha the outlines compare with and a few values to read.
#pragma once

#include "lumo/gui/skin_fixture.h"
#include "zorva/log_capture.h"

#include <string>

namespace core_test {

class CoreSkinTest : public lumo_test::SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        put("common_skin.xml", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
                               "<menu><game visible_pixel_alpha=\"128\">"
                               "<contour color=\"10;20;30\" width=\"4\" alpha_0=\"200\""
                               " smooth=\"false\"/>"
                               "<no_width color=\"1;2;3\"/>"
                               "<interface p0=\"3;4\" p1=\"2.5;-1\" bad=\"7\"/>"
                               "</game></menu>");
        common_skin();
    }
    bool logged(const std::string& line) const {
        return m_log.text().find(line) != std::string::npos;
    }

    zorva::testing::LogCapture m_log; // what the test logged
};

} // namespace core_test
