// The generated sounds' file form: 16-bit PCM mono WAV, the whole file as bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumo_tools {

std::string wav_bytes(const std::vector<std::int16_t>& samples, int rate);

} // namespace lumo_tools
