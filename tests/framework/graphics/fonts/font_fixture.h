// An application that records its fatal-error boxes, in a sandbox, with helpers that write
// descriptors and glyph images for the font tests.
#pragma once

#include "framework/app/app_fixture.h"
#include "framework/graphics/imagefiles/image_test_files.h"
#include "framework/graphics/images/MemoryImage.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumo_test {

class RecordingApp : public Lumo::LumoAppBase {
public:
    void popup_fatal_error(const std::string& text) override { m_errors.push_back(text); }

    std::vector<std::string> m_errors; // every message shown, in order
};

class FontFileTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        m_app = std::make_unique<RecordingApp>();
    }
    void TearDown() override {
        m_app.reset();
        AppTest::TearDown();
    }

    // A PNG of the given size whose pixels come from the function (0xAARRGGBB).
    void write_image(const std::string& name, int width, int height,
                     const std::function<std::uint32_t(int, int)>& pixel) const {
        ASSERT_TRUE(write_png_of(path(name), width, height, pixel));
    }
    void write_white_image(const std::string& name, int width, int height) const {
        write_image(name, width, height, [](int, int) { return 0xFFFFFFFFu; });
    }

    // The messages without the header and without the line and command that follow them.
    std::vector<std::string> messages(const std::string& descriptor) const {
        const std::string header = "Font Descriptor Error in " + path(descriptor) + "\r\n";
        std::vector<std::string> out;
        for (const std::string& text : m_app->m_errors) {
            EXPECT_EQ(text.substr(0, header.size()), header);
            std::string rest = text.substr(header.size());
            out.push_back(rest.substr(0, rest.find(" on Line ")));
        }
        return out;
    }

    std::unique_ptr<RecordingApp> m_app;
};

} // namespace lumo_test
