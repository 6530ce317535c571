/*
 * Converts between numbers and text with the standard from_chars and to_chars, which ignore the
 * locale. parse_number takes one sign off itself, reads the rest as a float or an unsigned
 * magnitude, insists that the whole text was used, and then applies the sign within the target's
 * range. number_text goes the other way through a buffer on the stack. The templates are defined
 * here and not in the header, so a new number type needs its own instantiation at the end.
 */
#include "zorva/text/number_text.h"

#include <charconv>
#include <limits>
#include <type_traits>

namespace zorva {

template <class T>
std::optional<T> parse_number(std::string_view text) {
    bool negative = false;
    // from_chars accepts no leading "+", so either sign is removed before it sees the text.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A second sign, or a sign alone, is not a number.
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return std::nullopt;
    const char* last = text.data() + text.size();
    if constexpr (std::is_floating_point_v<T>) {
        T value{};
        auto [end, error] = std::from_chars(text.data(), last, value);
        if (error != std::errc() || end != last)
            return std::nullopt;
        return negative ? -value : value;
    } else {
        using Wide = std::make_unsigned_t<T>;
        // An unsigned magnitude has room for the smallest int: "-2147483648" reads as 2147483648,
        // one more than a 32-bit int holds.
        Wide magnitude{};
        auto [end, error] = std::from_chars(text.data(), last, magnitude);
        if (error != std::errc() || end != last)
            return std::nullopt;
        if constexpr (std::is_unsigned_v<T>) {
            // Subtracting from zero wraps: with 32 bits, "-1" gives 4294967295.
            return negative ? static_cast<T>(Wide{} - magnitude) : magnitude;
        } else {
            const Wide limit =
                static_cast<Wide>(std::numeric_limits<T>::max()) + (negative ? 1 : 0);
            if (magnitude > limit)
                return std::nullopt;
            return negative ? static_cast<T>(Wide{} - magnitude) : static_cast<T>(magnitude);
        }
    }
}

template <class T>
std::string number_text(T value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "1" : "0";
    } else {
        char buffer[64];
        std::to_chars_result result;
        if constexpr (std::is_floating_point_v<T>)
            result =
                std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 9);
        else
            result = std::to_chars(buffer, buffer + sizeof buffer, value);
        // to_chars writes no terminator, so the end pointer it returns sets the length.
        return std::string(buffer, result.ptr);
    }
}

template std::optional<int> parse_number(std::string_view);
template std::optional<unsigned int> parse_number(std::string_view);
template std::optional<float> parse_number(std::string_view);
template std::string number_text(bool);
template std::string number_text(int);
template std::string number_text(unsigned int);
template std::string number_text(float);

} // namespace zorva
