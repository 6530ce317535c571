// The texture cache's image source for the a3d tests: files named in a set load as fresh
// images, every other path is missing; the paths asked for are kept.
#pragma once

#include "framework/display/directdraw/DDImage.h"
#include "lumo/a3d/outside_services.h"
#include "lumo/a3d/textures/TextureCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace a3d_test {

class TextureImages : public ::testing::Test {
protected:
    void SetUp() override {
        zorva::lumo::a3d::TextureCache::clear_for_testing();
        m_previous = zorva::lumo::a3d::set_shared_image_source(
            [this](zorva::lumo::Skin*, const std::string& path) -> std::shared_ptr<Lumo::DDImage> {
                asked.push_back(path);
                if (!present.count(path))
                    return nullptr;
                return std::make_shared<Lumo::DDImage>(nullptr);
            });
    }
    void TearDown() override {
        zorva::lumo::a3d::set_shared_image_source(m_previous);
        zorva::lumo::a3d::TextureCache::clear_for_testing();
    }

    std::set<std::string> present = {"data/a/quad", "quad", "data/b/quad", "a.b", "a", "b"};
    std::vector<std::string> asked; // paths loaded, in order

private:
    zorva::lumo::a3d::SharedImageSource m_previous;
};

} // namespace a3d_test
