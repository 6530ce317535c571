// A sandbox per test (the program, data, configuration and current folders), an empty registry
// in memory, scripted and recorded message boxes and shell requests, and an application that
// notes the hooks it is given.
#pragma once

#include "framework/app/LumoAppBase.h"
#include "framework/services/files/folders.h"
#include "platform/registry/registry.h"
#include "platform/testing/Sandbox.h"
#include "platform/testing/ScriptedAnswers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace lumo_test {

class TestApp : public Lumo::LumoAppBase {
public:
    void button_press(int id) override { m_events.push_back("press " + std::to_string(id)); }
    void button_release(int id) override { m_events.push_back("release " + std::to_string(id)); }
    using Lumo::LumoAppBase::button_press;

    std::vector<std::string> m_events; // the hooks called, in order
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_sandbox = std::make_unique<win::testing::Sandbox>();
        m_folder = m_sandbox->app_data_folder() + "/";
        Lumo::set_app_data_folder(m_folder);
        win::set_registry_file("");
        win::clear_registry();
        m_box_script = std::make_unique<win::testing::MessageBoxScript>();
        m_shell_script = std::make_unique<win::testing::ShellScript>();
    }
    void TearDown() override {
        m_shell_script.reset();
        m_box_script.reset();
        win::set_registry_observer(nullptr);
        win::clear_registry();
        Lumo::set_app_data_folder("");
        m_sandbox.reset();
    }

    std::string path(const std::string& name) const { return m_folder + name; }
    void write_file(const std::string& name, const std::string& bytes) const {
        std::ofstream out(path(name), std::ios::binary);
        out << bytes;
    }
    std::string read_file(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }

    std::unique_ptr<win::testing::Sandbox> m_sandbox;
    std::string m_folder; // the sandbox's application-data folder, ending with '/'
    // The boxes shown so far, in order.
    std::vector<win::MessageBoxRequest> boxes() const { return m_box_script->requests(); }

    std::unique_ptr<win::testing::MessageBoxScript> m_box_script;
    std::unique_ptr<win::testing::ShellScript> m_shell_script;
};

// The bytes of a buffer in hex, "0A FF ...".
inline std::string hex_of(const Lumo::Buffer& buffer) {
    std::string out;
    static const char k_hex[] = "0123456789ABCDEF";
    for (int i = 0; i < buffer.get_data_len(); ++i) {
        if (i)
            out += ' ';
        out += k_hex[buffer.get_data()[i] >> 4];
        out += k_hex[buffer.get_data()[i] & 15];
    }
    return out;
}

} // namespace lumo_test
