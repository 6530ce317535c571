// Up to n entries of a list picked at random with the C library's generator, for the hints,
// the element actions and the automatic filling of a level's marking. One draw per pick, so a
// seeded generator gives the same picks everywhere.
#pragma once

#include "platform/crt/stdlib.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zorva::game::logic {

// Each pick takes the entry at rand() modulo the entries left and moves the last entry into its
// place; the picks come in the order drawn.
template <typename T>
std::vector<T> random_subset(std::vector<T> list, std::size_t n) {
    std::vector<T> picked;
    picked.reserve(n < list.size() ? n : list.size());
    while (!list.empty() && picked.size() < n) {
        const auto i = static_cast<std::size_t>(win::rand()) % list.size();
        picked.push_back(std::move(list[i]));
        if (i + 1 != list.size())
            list[i] = std::move(list.back());
        list.pop_back();
    }
    return picked;
}

extern template std::vector<std::int32_t> random_subset(std::vector<std::int32_t> list,
                                                        std::size_t n);

} // namespace zorva::game::logic
