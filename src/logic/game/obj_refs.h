// The stream forms of lists of shared objects: a 32-bit count, then one shared-pointer reference
// per entry (an object is written in full at its first reference only). Reading stops at the
// first failed entry and keeps what it read before it, so a damaged count claims no more than the
// data holds. No writer puts a null in such a list: an entry that reads as null (an empty
// reference, or an object of a class the program does not know, which the stream skips) fails
// the stream, as an object of another class already does, so a damaged list never passes for a
// whole one.
#pragma once

#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/Stream.h"
#include "zorva/io/streams/ref_streams.h"
#include "zorva/io/streams/string_vector.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace zorva::game::logic {

namespace obj_refs_detail {
// Room reserved ahead of a read; more comes only with entries actually read.
inline constexpr std::int32_t k_reserve_limit = 64;
} // namespace obj_refs_detail

// One entry of a list of stream objects, which must be there. True when the stream is still good;
// a null entry sets the stream's failure (raising when its mask says so).
template <class T>
bool read_list_entry(zorva::io::IStream& stream, std::shared_ptr<T>& entry) {
    stream >> entry;
    if (stream.good() && !entry)
        stream.setstate(zorva::io::Stream::k_failure);
    return stream.good();
}

template <class T>
bool write_shared_list(zorva::io::OStream& stream, const std::vector<std::shared_ptr<T>>& list) {
    stream << static_cast<std::int32_t>(list.size());
    for (const std::shared_ptr<T>& entry : list)
        stream << entry;
    return stream.good();
}

// Replaces the list; a -2 marker before the count is skipped.
template <class T>
bool read_shared_list(zorva::io::IStream& stream, std::vector<std::shared_ptr<T>>& list) {
    list.clear();
    std::int32_t count = 0;
    if (!zorva::io::read_vector_count(stream, count))
        return false;
    list.reserve(static_cast<std::size_t>(std::min(count, obj_refs_detail::k_reserve_limit)));
    for (std::int32_t i = 0; i < count; ++i) {
        std::shared_ptr<T> entry;
        if (!read_list_entry(stream, entry))
            return false;
        list.push_back(std::move(entry));
    }
    return true;
}

template <class A, class B>
bool write_shared_pair_list(
    zorva::io::OStream& stream,
    const std::vector<std::pair<std::shared_ptr<A>, std::shared_ptr<B>>>& list) {
    stream << static_cast<std::int32_t>(list.size());
    for (const auto& [first, second] : list)
        stream << first << second;
    return stream.good();
}

template <class A, class B>
bool read_shared_pair_list(zorva::io::IStream& stream,
                           std::vector<std::pair<std::shared_ptr<A>, std::shared_ptr<B>>>& list) {
    list.clear();
    std::int32_t count = 0;
    if (!zorva::io::read_vector_count(stream, count))
        return false;
    list.reserve(static_cast<std::size_t>(std::min(count, obj_refs_detail::k_reserve_limit)));
    for (std::int32_t i = 0; i < count; ++i) {
        std::shared_ptr<A> first;
        std::shared_ptr<B> second;
        if (!read_list_entry(stream, first) || !read_list_entry(stream, second))
            return false;
        list.emplace_back(std::move(first), std::move(second));
    }
    return true;
}

} // namespace zorva::game::logic
