// The application layer's tests: AppTest's sandbox, registry and captured message boxes, with
// the process-wide paths forgotten before and after each test, and files named relative to the
// sandbox's current folder, where the program's relative paths land.
#pragma once

#include "framework/app/app_fixture.h"

#include "lumo/app/app_paths.h"

#include <string>
#include <vector>

namespace lumo_test {

class LumoTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        zorva::lumo::testing::reset_paths();
    }
    void TearDown() override {
        zorva::lumo::testing::reset_paths();
        AppTest::TearDown();
    }

    std::string native(const std::string& relative) const {
        return m_sandbox->current_folder() + "/" + relative;
    }
    void put(const std::string& relative, const std::string& bytes) const {
        m_sandbox->write_file(native(relative), bytes);
    }
    std::string get(const std::string& relative) const {
        return m_sandbox->read_file(native(relative));
    }
    bool has(const std::string& relative) const { return m_sandbox->exists(native(relative)); }
};

// Inputs no parser of outside files may crash on.
inline std::vector<std::string> broken_xml_inputs() {
    std::string deep;
    for (int i = 0; i < 1000; ++i)
        deep += "<a x=\"1\">";
    return {
        "",
        "<",
        "<root><app a=\"1\"",           // cut inside a tag
        "<root><app a=\"1\"/></other>", // an end that matches nothing
        "<root></root></root>",         // an end too many
        "<root><app a=\"unterminated/></root>",
        std::string("<root>\0\x01\xff\xfe<a/>", 13), // binary bytes
        "\xEF\xBB\xBF<root><a b=\"\xC3\"/></root>",  // a cut UTF-8 sequence
        std::string("\xFF\xFE<\0r\0", 5),            // a cut UTF-16 file
        deep,
    };
}

} // namespace lumo_test
