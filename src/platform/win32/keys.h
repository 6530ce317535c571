// The virtual-key codes the system compares; values as Windows documents them.
#pragma once

namespace win {

constexpr int VK_TAB = 0x09;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;

} // namespace win
