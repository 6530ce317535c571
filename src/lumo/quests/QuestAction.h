// One element of the quests description kept as data: an action a sub-quest or an answer runs,
// or a condition a quest or an answer tests. The name says what it does; the attributes are its
// arguments, narrow text.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace zorva::lumo::quests {

class QuestAction {
public:
    using Attributes = std::map<std::string, std::string>;

    // Each false, leaving the value untouched, when the attribute is absent.
    bool get(const std::string& attribute, std::string& value) const;
    // The leading decimal of the text; 0 without digits.
    bool get(const std::string& attribute, int& value) const;
    // True only for the text "true".
    bool get(const std::string& attribute, bool& value) const;

    bool operator==(const QuestAction&) const = default;

    std::string name;
    Attributes attributes; // by name
};

// The leading decimal integer: white space skipped, an optional sign, the digits up to the first
// other character; 0 without digits, the nearest 32-bit limit beyond the range.
std::int32_t leading_decimal(const std::string& text);

} // namespace zorva::lumo::quests
