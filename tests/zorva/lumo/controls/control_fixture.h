// The controls' world: the skin tests' sandbox, property managers, application and resource
// manager, the application's widget manager for the controls' widgets, and a stand-in for a
// screen's root control.
#pragma once

#include "framework/widgets/widget_fixture.h"
#include "zorva/lumo/gui/skin_fixture.h"

#include "framework/widgets/WidgetManager.h"
#include "zorva/lumo/controls/Control.h"
#include "zorva/screens/Screen.h"
#include "zorva/screens/ScreenSystem.h"

#include <string>

namespace lumo_test {

// The root control of a screen, as the screen control will be.
class ScreenControlDouble : public zorva::lumo::Control {
public:
    explicit ScreenControlDouble(zorva::screens::Screen* screen) : m_screen(screen) {}

    zorva::screens::Screen* m_screen;
};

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

// Screens that do nothing of their own.
class PlainScreen : public zorva::screens::Screen {
public:
    using zorva::screens::Screen::Screen;
};

} // namespace lumo_test
