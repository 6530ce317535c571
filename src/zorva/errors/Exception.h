// The maker's exception types. The message is filled lazily: an exception built without one
// reports its own type name through what().
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace zorva {

class ErrorInfo;

class Exception : public std::exception {
public:
    static constexpr std::size_t k_message_size = 2048;

    Exception() = default;
    // Null or empty leaves the message empty; longer texts keep their first 2047 characters.
    explicit Exception(const char* text);
    explicit Exception(const std::string& text) : Exception(text.c_str()) {}
    explicit Exception(const ErrorInfo& detail);
    ~Exception() override = default;

    const char* what() const noexcept override;
    // Writes the default message into the 2048-byte buffer: the dynamic type's name.
    virtual void format(char* buffer) const;

protected:
    void set_message_(const char* text);

private:
    mutable char m_message[k_message_size] = {}; // empty (first byte 0) until given or formatted
};

namespace io {

class Failure : public Exception {
public:
    // Null or empty becomes "i/o error".
    explicit Failure(const char* text = nullptr);
    explicit Failure(const std::string& text) : Failure(text.c_str()) {}
    explicit Failure(const ErrorInfo& detail) : Exception(detail) {}
};

} // namespace io

class FactoryExc : public Exception {
public:
    FactoryExc(std::string factory_name, std::int32_t code)
        : m_factory_name(std::move(factory_name)), m_code(code) {}
    FactoryExc(const char* factory_name, std::int32_t code)
        : FactoryExc(std::string(factory_name ? factory_name : ""), code) {}

    // "Factory<%s> not found" with the class name.
    void format(char* buffer) const override;

    const std::string& factory_name() const { return m_factory_name; }
    std::int32_t code() const { return m_code; }

private:
    std::string m_factory_name; // the class name no factory was found for
    std::int32_t m_code;        // 0 at every raise in this system
};

} // namespace zorva
