/*
 * Builds a WAV file in memory, the header first and then the samples, with each number passed
 * through put_le_ so that the bytes are little-endian on any host.
 */
#include "common/wav_file.h"

namespace lumo_tools {

namespace {

void put_le_(std::string& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

} // namespace

std::string wav_bytes(const std::vector<std::int16_t>& samples, int rate) {
    const auto data_size = static_cast<std::uint32_t>(samples.size() * 2);
    const auto sample_rate = static_cast<std::uint32_t>(rate);
    std::string bytes = "RIFF";
    // The RIFF size leaves out its own eight leading bytes: 100 samples give 236 in a file of 244.
    put_le_(bytes, 36 + data_size, 4);
    bytes += "WAVEfmt ";
    put_le_(bytes, 16, 4);
    put_le_(bytes, 1, 2); // PCM
    put_le_(bytes, 1, 2); // mono
    put_le_(bytes, sample_rate, 4);
    // Bytes per second, at two bytes a sample.
    put_le_(bytes, sample_rate * 2, 4);
    put_le_(bytes, 2, 2);
    put_le_(bytes, 16, 2);
    bytes += "data";
    put_le_(bytes, data_size, 4);
    for (std::int16_t sample : samples)
        put_le_(bytes, static_cast<std::uint16_t>(sample), 2);
    return bytes;
}

} // namespace lumo_tools
