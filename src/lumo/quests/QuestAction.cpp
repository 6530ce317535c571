/*
 * Reads attributes by type: the int and bool forms of get both fetch through the string form, so
 * presence is decided in one place, and the int form then parses the text with leading_decimal.
 */
#include "lumo/quests/QuestAction.h"

#include <algorithm>
#include <limits>

namespace zorva::lumo::quests {

bool QuestAction::get(const std::string& attribute, std::string& value) const {
    const auto found = attributes.find(attribute);
    if (found == attributes.end())
        return false;
    value = found->second;
    return true;
}

bool QuestAction::get(const std::string& attribute, int& value) const {
    std::string text;
    if (!get(attribute, text))
        return false;
    value = leading_decimal(text);
    return true;
}

bool QuestAction::get(const std::string& attribute, bool& value) const {
    std::string text;
    if (!get(attribute, text))
        return false;
    value = text == "true";
    return true;
}

std::int32_t leading_decimal(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    std::int64_t value = 0;
    // One past the largest 32-bit value is the magnitude of the smallest, so "-2147483648" still
    // comes out exact, while "2147483648" is cut to 2147483647 by the clamp at the end. Capping
    // after each digit keeps the 64-bit product from overflowing, however long the text.
    constexpr std::int64_t k_limit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        value = std::min(value * 10 + (text[at] - '0'), k_limit);
    if (negative)
        value = -value;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

} // namespace zorva::lumo::quests
