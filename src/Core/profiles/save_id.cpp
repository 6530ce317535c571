/*
 * Turns a GUID into folder-name text and checks stored names, using shifts and plain comparisons
 * so that neither byte order nor locale changes the result.
 */
#include "Core/profiles/save_id.h"

#include "platform/core/com.h"

#include <array>
#include <cstdint>

namespace zorva::game::core {

std::string save_id_of_guid(const win::GUID& guid) {
    // The bytes in memory order on the original platform, whatever this host's order is.
    std::array<std::uint8_t, 16> bytes{};
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(guid.Data1 >> (8 * i));
    for (int i = 0; i < 2; ++i) {
        bytes[4 + i] = static_cast<std::uint8_t>(guid.Data2 >> (8 * i));
        bytes[6 + i] = static_cast<std::uint8_t>(guid.Data3 >> (8 * i));
    }
    for (int i = 0; i < 8; ++i)
        bytes[8 + i] = guid.Data4[i];

    static constexpr char k_digits[] = "1234567890ABCDEF";
    std::string id;
    id.reserve(32);
    for (int word = 0; word < 4; ++word) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | bytes[4 * word + i];
        // A word of 0x0000001A gives 'A' for its lowest nibble, '2' for the next and '1' for the
        // six zeros: "A2111111".
        for (int digit = 0; digit < 8; ++digit)
            id += k_digits[(value >> (4 * digit)) & 15];
    }
    return id;
}

bool is_valid_save_id(const std::string& id) {
    // The length is bounded before the characters are looked at; the 32 characters made above fit.
    if (id.empty() || id.size() > 64)
        return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

} // namespace zorva::game::core
