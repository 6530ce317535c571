// Error details of damaged class identities in an object stream; their texts head the
// zorva::io::Failure that the stream raises.
#pragma once

#include "zorva/errors/ErrorInfo.h"

#include <cstdint>

namespace zorva::io {

class InvalidFactoryNameLengthError : public ErrorInfo {
public:
    explicit InvalidFactoryNameLengthError(std::uint32_t length) : m_length(length) {}

    // "Invalid factory name length (<length>)."
    std::size_t text(char* out, std::size_t size) const override;

    std::uint32_t length() const { return m_length; }

private:
    std::uint32_t m_length;
};

class InvalidFactoryIdError : public ErrorInfo {
public:
    InvalidFactoryIdError(std::uint32_t id, std::uint32_t count) : m_id(id), m_count(count) {}

    // "Invalid factory id (<id>) while loading object. There are <count> factories loaded at
    // this time."
    std::size_t text(char* out, std::size_t size) const override;

    std::uint32_t id() const { return m_id; }
    std::uint32_t count() const { return m_count; }

private:
    std::uint32_t m_id;
    std::uint32_t m_count; // the class table's size when the id was read
};

} // namespace zorva::io
