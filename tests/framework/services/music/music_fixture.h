// What the music tests share: boxes printed where a death test looks for them, and the music
// fixture files.
#pragma once

#include "platform/win32/message_box.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace lumo_test {

// Prints each box to stderr as "[caption] text type T owner P".
inline void print_boxes() {
    win::set_message_box_sink([](const win::MessageBoxRequest& box) {
        std::fprintf(stderr, "[%s] %s type %u owner %p\n", box.caption.c_str(), box.text.c_str(),
                     box.type, static_cast<void*>(box.owner));
        return win::IDOK;
    });
}

inline std::vector<std::uint8_t> music_fixture(const std::string& name) {
    std::ifstream in(std::string(LUMO_FIXTURES_DIR) + "/music/" + name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>());
}

} // namespace lumo_test
