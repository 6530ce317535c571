// The common base of the binary object streams: the buffer they read or write, the class
// registry of their object records, the state bits with the exception mask that turns them into
// zorva::io::Failure, and the flags word of the stream format. zorva::io::IStream reads and
// zorva::io::OStream writes; both derive from this virtually.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ios>
#include <memory>
#include <streambuf>
#include <string>

namespace zorva {
class ErrorInfo;
}

namespace zorva::io {

class Registry;
class StreamBufEx;
class DirectBuf;

namespace stream {
class BoostRegistry;
}

class Stream {
public:
    // State bits.
    static constexpr std::uint32_t k_no_buffer = 1;
    static constexpr std::uint32_t k_end_of_data = 2;
    static constexpr std::uint32_t k_failure = 4;
    static constexpr std::uint32_t k_object_lost = 8;
    // Raises on everything but end of data.
    static constexpr std::uint32_t k_default_exceptions = 13;

    // Flags word bits.
    static constexpr std::uint32_t k_flag_local = 1;     // never taken from a file
    static constexpr std::uint32_t k_flag_framed = 2;    // object records carry their length
    static constexpr std::uint32_t k_flag_no_header = 4; // file streams neither write nor read one
    static constexpr std::uint32_t k_default_flags = 2;

    // The header of file streams: this text without terminator, then the u32 flags word.
    static constexpr char k_header_text[] = "zorva::io::Stream";
    static constexpr std::size_t k_header_text_size = 17;
    static constexpr std::size_t k_header_size = 21;

    virtual ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    std::uint32_t rdstate() const { return m_state; }
    // Good while no bit but the object-lost one is set.
    bool good() const { return (m_state & ~k_object_lost) == 0; }
    bool fail() const { return (m_state & k_failure) != 0; }
    // state |= bits (and the no-buffer bit without buffer); raises a Failure with the detail, or
    // "i/o error" without one, when a set bit is in the exception mask.
    void setstate(std::uint32_t bits, const ErrorInfo* detail = nullptr);
    // state := bits (and the no-buffer bit without buffer); raises as setstate.
    void clear(std::uint32_t bits = 0);

    std::uint32_t exceptions() const { return m_exceptions; }
    // mask := mask, with the no-buffer bit without buffer; raises when the state has a masked bit.
    void exceptions(std::uint32_t mask);

    std::uint32_t flags() const { return m_flags; }
    void flags(std::uint32_t flags) { m_flags = flags; }

    std::streambuf* rdbuf() const { return m_buffer; }
    // The same buffer seen as an extended one; null when the stream was not told it is one.
    StreamBufEx* rdbuf_ex() const { return m_buffer_ex; }
    // Replaces the buffer and its extended side; answers the previous buffer.
    std::streambuf* rdbuf(std::streambuf* buffer, StreamBufEx* extended = nullptr);
    // The buffer as one whose areas the stream copies values into itself; null unless the stream
    // was made over one.
    DirectBuf* direct_buf() const { return m_direct; }

    // The class registry of the object records; null until the first record needs one.
    Registry* registry() const { return m_registry; }
    // The registry, creating a current-form one, owned by the stream, when there is none.
    Registry& ensure_registry();

    // The shared-pointer table; made on first use, gone with the stream or when it reopens.
    stream::BoostRegistry& boost_registry();

    // Empty in every stream of the system; the last fallback name of failure texts.
    const std::string& name() const { return m_name; }

protected:
    Stream(std::streambuf* buffer, StreamBufEx* extended, Registry* registry);

    // Takes a registry; owned ones are deleted with the stream or when replaced.
    void set_registry_(Registry* registry, bool owned);
    void set_name_(std::string name) { m_name = std::move(name); }
    // For the header check, which must not raise on its trial read.
    void set_exceptions_(std::uint32_t mask) { m_exceptions = mask; }
    void set_state_(std::uint32_t state) { m_state = state; }
    // The buffer, which must be the stream's own, taken as a direct one.
    void set_direct_(DirectBuf* buffer) { m_direct = buffer; }
    void drop_boost_registry_();

private:
    // Raises zorva::io::Failure through the throw hook: the detail (or "i/o error") named after
    // the buffer when it carries no name of its own.
    [[noreturn]] void throw_failure_(const ErrorInfo* detail) const;

    std::string m_name;                                // see name()
    std::streambuf* m_buffer;                          // not owned
    StreamBufEx* m_buffer_ex;                          // the buffer's extended side, or null
    DirectBuf* m_direct = nullptr;                     // the buffer as a direct one, or null
    Registry* m_registry;                              // see registry()
    bool m_owns_registry = false;                      // the stream created the registry itself
    std::uint32_t m_state;                             // state bits
    std::uint32_t m_exceptions = k_default_exceptions; // bits that raise as soon as they are set
    std::uint32_t m_flags = k_default_flags;           // flags word of the stream format
    std::unique_ptr<stream::BoostRegistry> m_boost_registry; // see boost_registry()
};

} // namespace zorva::io
