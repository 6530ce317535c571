// An application test with our DirectDraw layer as "ddraw.dll" and the built-in "dsound.dll",
// and the window classes and display state cleared after each test.
#pragma once

#include "framework/app/app_fixture.h"

#include "platform/core/module.h"
#include "platform/d3d8/d3d8_control.h"
#include "platform/ddraw/ddraw.h"
#include "platform/ddraw/desktop.h"
#include "platform/win32/window.h"

#include <cstdio>

namespace lumo_test {

class DisplayAppTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        win::reset_ddraw();
        win::record_ddraw_calls(true);
        win::reset_d3d8();
        win::register_module("ddraw.dll", win::ddraw_module_symbols());
    }
    void TearDown() override {
        unregister_classes();
        win::restore_modules();
        win::reset_ddraw();
        win::record_ddraw_calls(false);
        win::reset_d3d8();
        AppTest::TearDown();
    }
    // Death tests' children cannot report through the sink: they print their boxes.
    static void print_boxes() {
        win::set_message_box_sink([](const win::MessageBoxRequest& box) {
            std::fprintf(stderr, "[%s] %s\n", box.caption.c_str(), box.text.c_str());
            return win::IDOK;
        });
    }
    static void unregister_classes() {
        win::UnregisterClassW(L"MainWindow", nullptr);
        win::UnregisterClassW(L"InvisWindow", nullptr);
    }
};

} // namespace lumo_test
