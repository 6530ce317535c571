#include "lumo/gui/skin_fixture.h"

#include "lib/gui_services/visible_pixel_alpha.h"

#include <gtest/gtest.h>

namespace {

class VisiblePixelAlphaTest : public lumo_test::SkinTest {};

// Read once: a later skin with another value does not change what the first call found.
TEST_F(VisiblePixelAlphaTest, TheCommonSkinsValueIsReadOnceAndKept) {
    put("common_skin.xml", "<menu><game visible_pixel_alpha=\"0.25\"/></menu>");
    common_skin();
    EXPECT_EQ(zorva::game::gui::visible_pixel_alpha(), 0.25f);
    zorva::lumo::destroy_skin_common();

    put("common_skin.xml", "<menu><game visible_pixel_alpha=\"7\"/></menu>");
    common_skin();
    EXPECT_EQ(zorva::game::gui::visible_pixel_alpha(), 0.25f);
}

} // namespace
