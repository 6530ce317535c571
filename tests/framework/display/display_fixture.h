// A display on the headless desktop: an application with a 1024 x 768 game area in a sandbox,
// one window whose client area lies at (100, 50), and the DirectDraw layer reset (its call log
// recording) around each test.
#pragma once

#include "framework/app/LumoAppBase.h"
#include "framework/display/DDImage.h"
#include "framework/display/DDInterface.h"
#include "platform/core/module.h"
#include "platform/ddraw/desktop.h"
#include "platform/registry/registry.h"
#include "platform/testing/Sandbox.h"
#include "platform/win32/window_geometry.h"

#include <gtest/gtest.h>

#include <memory>

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        win::reset_ddraw();
        win::record_ddraw_calls(true);
        // Another test may have replaced the built-in library's table.
        win::register_module("ddraw.dll", win::ddraw_module_symbols());
        m_sandbox = std::make_unique<win::testing::Sandbox>();
        win::set_registry_file("");
        win::clear_registry();
        m_window = win::create_plain_window(100, 50, 1024, 768);
        m_host = std::make_unique<Lumo::LumoAppBase>();
        m_host->m_width = 1024;
        m_host->m_height = 768;
        m_host->m_want_3d = false;
    }
    void TearDown() override {
        if (m_host)
            m_host->m_display = nullptr;
        m_display.reset();
        m_host.reset();
        win::destroy_plain_window(m_window);
        win::clear_registry();
        m_sandbox.reset();
        win::restore_modules();
        win::reset_ddraw();
        win::record_ddraw_calls(false);
    }

    Lumo::DDInterface& display() {
        if (!m_display) {
            m_host->m_display = nullptr;
            m_display = std::make_unique<Lumo::DDInterface>(m_host.get());
            m_host->m_display = m_display.get();
        }
        return *m_display;
    }
    std::int32_t init(bool windowed = true) { return display().init(m_window, windowed); }

    std::unique_ptr<win::testing::Sandbox> m_sandbox;
    win::HWND m_window = nullptr;
    std::unique_ptr<Lumo::LumoAppBase> m_host;
    std::unique_ptr<Lumo::DDInterface> m_display;
};
