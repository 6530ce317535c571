/*
 * Converts points, sizes and colours to text and back. Writing joins the numbers with "; ", and
 * reading goes through split_numbers, which gathers integers until one cannot be read. The readers
 * then check the count before they assign, so a text that is too short leaves the caller's value
 * alone.
 */
#include "lumo/properties/property_text.h"

#include <cctype>
#include <charconv>

namespace zorva::lumo {

namespace {

bool is_blank_(char c) {
    // The cast matters: isspace is undefined for a negative char, which a byte above 127 can be.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

void skip_blanks_(const std::string& text, std::size_t& at) {
    while (at < text.size() && is_blank_(text[at]))
        ++at;
}

// As a stream reads an int: blanks, an optional sign, digits; a value out of range fails.
bool read_int_(const std::string& text, std::size_t& at, int& value) {
    skip_blanks_(text, at);
    std::size_t start = at;
    // from_chars takes a minus but no plus, so the plus is stepped over by hand. A minus right
    // after it is refused, or "+-5" would read as -5.
    if (start < text.size() && text[start] == '+') {
        ++start;
        if (start < text.size() && text[start] == '-')
            return false;
    }
    const char* first = text.data() + start;
    auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    // A number too large for int, such as 3000000000, fails here and ends the list with what came
    // before it.
    if (error != std::errc{})
        return false;
    at = static_cast<std::size_t>(end - text.data());
    return true;
}

// The member pointers let one body serve both x and y and width and height.
template <class Out>
bool read_pair_(const std::string& text, Out& out, int Out::*first, int Out::*second) {
    std::vector<int> numbers = split_numbers(text);
    if (numbers.size() < 2)
        return false;
    out.*first = numbers[0];
    out.*second = numbers[1];
    return true;
}

} // namespace

std::vector<int> split_numbers(const std::string& text) {
    std::vector<int> numbers;
    std::size_t at = 0;
    int value = 0;
    // For "10; 20" the first read stops at the semicolon, the step below passes it, and the next
    // read skips the blank and takes 20. A trailing separator, as in "10;", adds nothing.
    while (read_int_(text, at, value)) {
        numbers.push_back(value);
        skip_blanks_(text, at);
        if (at >= text.size())
            break;
        ++at; // the separator, whatever it is
    }
    return numbers;
}

std::string to_property_text(const math::Point2<int>& point) {
    return std::to_string(point.x) + "; " + std::to_string(point.y);
}

std::string to_property_text(const math::Dimensions2<int>& size) {
    return std::to_string(size.width) + "; " + std::to_string(size.height);
}

// The order must stay that of the reader below, which takes the numbers by place.
std::string to_property_text(const Lumo::Color& color) {
    return std::to_string(color.m_red) + "; " + std::to_string(color.m_green) + "; " +
           std::to_string(color.m_blue) + "; " + std::to_string(color.m_alpha);
}

bool from_property_text(const std::string& text, math::Point2<int>& point) {
    return read_pair_(text, point, &math::Point2<int>::x, &math::Point2<int>::y);
}

bool from_property_text(const std::string& text, math::Dimensions2<int>& size) {
    return read_pair_(text, size, &math::Dimensions2<int>::width, &math::Dimensions2<int>::height);
}

bool from_property_text(const std::string& text, Lumo::Color& color) {
    std::vector<int> numbers = split_numbers(text);
    if (numbers.size() < 3)
        return false;
    color = Lumo::Color(numbers[0], numbers[1], numbers[2], numbers.size() > 3 ? numbers[3] : 255);
    return true;
}

} // namespace zorva::lumo
