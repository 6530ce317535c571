// The controls' world: the skin tests' sandbox, property managers, application and resource
// manager, and the application's widget manager for the controls' widgets.
#pragma once

#include "framework/widgets/widget_fixture.h"
#include "lumo/gui/skin_fixture.h"

#include "framework/widgets/WidgetManager.h"
#include "lumo/controls/Control.h"

#include <string>

namespace lumo_test {

class ControlTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        m_widgets = m_app->m_widget_manager;
    }
    void TearDown() override {
        m_widgets->remove_all_widgets(false, true);
        SkinTest::TearDown();
    }

    // The language skin over these two files.
    zorva::lumo::Skin& skin_with(const std::string& skin_xml,
                                 const std::string& texts_xml = "<menu/>") {
        put("skin_en.xml", skin_xml);
        put("en.xml", texts_xml);
        return language_skin();
    }

    Lumo::WidgetManager* m_widgets = nullptr; // the application's
};

} // namespace lumo_test
