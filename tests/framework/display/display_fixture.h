// A display on the headless desktop: an application with a 1024 x 768 game area in a sandbox,
// one window whose client area lies at (100, 50), the DirectDraw layer reset (its call log
// recording) around each test, and the Direct3D layer with the renderer's process-wide values.
#pragma once

#include "framework/app/LumoAppBase.h"
#include "framework/display/direct3d/D3DInterface.h"
#include "framework/display/direct3d/D3DVertex.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/display/directdraw/DDInterface.h"
#include "platform/core/module.h"
#include "platform/d3d8/d3d8_control.h"
#include "platform/ddraw/desktop.h"
#include "platform/registry/registry.h"
#include "platform/testing/Sandbox.h"
#include "platform/win32/window_geometry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

// The vertices of a logged draw, read in the layout the draw used.
template <class Vertex = Lumo::D3DTLVertex>
std::vector<Vertex> vertices_of(const win::D3DDraw& draw) {
    std::vector<Vertex> out(draw.vertices.size() / sizeof(Vertex));
    std::memcpy(out.data(), draw.vertices.data(), out.size() * sizeof(Vertex));
    return out;
}

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        win::reset_ddraw();
        win::record_ddraw_calls(true);
        win::reset_d3d8();
        Lumo::g_renderer_values = Lumo::RendererValues{};
        Lumo::D3DInterface::m_error_text.clear();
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
        EXPECT_EQ(win::d3d_live_objects(), 0);
        win::reset_d3d8();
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
