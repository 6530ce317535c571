#include "framework/app/standins.h"

#include "platform/core/codepage.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <unistd.h>

namespace Lumo::standin {

void Buffer::clear() {
    m_data.clear();
    m_size_bits = 0;
    m_read_pos = 0;
    m_write_pos = 0;
}

void Buffer::set_data(const std::uint8_t* bytes, int count) {
    m_data.assign(bytes, bytes + (count > 0 ? count : 0));
    m_size_bits = (count > 0 ? count : 0) * 8;
}

void Buffer::write_byte(std::uint32_t value) {
    int used = m_write_pos % 8;
    if (used == 0) {
        m_data.push_back(static_cast<std::uint8_t>(value));
    } else {
        m_data.back() |= static_cast<std::uint8_t>((value & 0xFF) << used);
        m_data.push_back(static_cast<std::uint8_t>((value & 0xFF) >> (8 - used)));
    }
    m_write_pos += 8;
    if (m_write_pos > m_size_bits)
        m_size_bits = m_write_pos;
}

void Buffer::write_bits(std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
        if (m_write_pos % 8 == 0)
            m_data.push_back(0);
        if ((value >> i) & 1)
            m_data[m_write_pos / 8] |= static_cast<std::uint8_t>(1u << (m_write_pos % 8));
        ++m_write_pos;
    }
    if (m_write_pos > m_size_bits)
        m_size_bits = m_write_pos;
}

void Buffer::write_short(std::uint16_t value) {
    write_byte(value & 0xFF);
    write_byte(value >> 8);
}

void Buffer::write_long(std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        write_byte((value >> (8 * i)) & 0xFF);
}

void Buffer::write_string(const std::string& text) {
    write_short(static_cast<std::uint16_t>(text.size()));
    for (char c : text)
        write_byte(static_cast<std::uint8_t>(c));
}

void Buffer::write_bytes(const std::uint8_t* bytes, int count) {
    for (int i = 0; i < count; ++i)
        write_byte(bytes[i]);
}

std::uint8_t Buffer::read_byte() {
    if (static_cast<std::size_t>((m_read_pos + 7) / 8) >= m_data.size())
        return 0;
    int index = m_read_pos / 8;
    int used = m_read_pos % 8;
    std::uint8_t result = m_data[index];
    if (used != 0)
        result =
            static_cast<std::uint8_t>((m_data[index] >> used) | (m_data[index + 1] << (8 - used)));
    m_read_pos += 8;
    return result;
}

std::int32_t Buffer::read_bits(int count, bool sign_extend) {
    std::uint32_t result = 0;
    int read = 0;
    bool last = false;
    for (; read < count; ++read) {
        if (static_cast<std::size_t>(m_read_pos / 8) >= m_data.size())
            break;
        last = (m_data[m_read_pos / 8] >> (m_read_pos % 8)) & 1;
        if (last)
            result |= 1u << read;
        ++m_read_pos;
    }
    if (sign_extend && last)
        for (int i = count; i < 32; ++i)
            result |= 1u << i;
    return static_cast<std::int32_t>(result);
}

std::uint16_t Buffer::read_short() {
    std::uint16_t low = read_byte();
    return static_cast<std::uint16_t>(low | (read_byte() << 8));
}

std::uint32_t Buffer::read_long() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(read_byte()) << (8 * i);
    return value;
}

std::string Buffer::read_string() {
    int length = static_cast<std::int16_t>(read_short());
    std::string text;
    for (int i = 0; i < length; ++i)
        text += static_cast<char>(read_byte());
    return text;
}

void Buffer::read_bytes(std::uint8_t* out, int count) {
    for (int i = 0; i < count; ++i)
        out[i] = read_byte();
}

namespace {
std::string g_app_data_folder;
} // namespace

std::string get_app_data_folder() {
    return g_app_data_folder;
}

void set_app_data_folder(const std::string& folder) {
    g_app_data_folder = folder;
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        g_app_data_folder += '\\';
}

void seed_random(std::uint32_t) {}

std::string wstring_to_string(const std::wstring& text) {
    return win::wide_to_cp1251(text);
}

std::wstring string_to_wstring(const std::string& text) {
    return win::cp1251_to_wide(text);
}

bool string_to_int(const std::string& text, int* value) {
    if (text.empty())
        return false;
    char* end = nullptr;
    long number = std::strtol(text.c_str(), &end, 10);
    if (*end != 0 || number < INT32_MIN || number > INT32_MAX)
        return false;
    *value = static_cast<int>(number);
    return true;
}

namespace {
std::string disk_path_(const char* path) {
    std::string out = path ? path : "";
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}
} // namespace

PakFile* pak_fopen(const char* path, const char* mode) {
    return std::fopen(disk_path_(path).c_str(), mode);
}
std::size_t pak_fread(void* out, std::size_t size, std::size_t count, PakFile* file) {
    return std::fread(out, size, count, file);
}
int pak_fseek(PakFile* file, long offset, int origin) {
    return std::fseek(file, offset, origin);
}
long pak_ftell(PakFile* file) {
    return std::ftell(file);
}
int pak_fclose(PakFile* file) {
    return std::fclose(file);
}

std::uint32_t tick_count() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

std::uint64_t current_thread_id() {
    return static_cast<std::uint64_t>(::gettid());
}

std::string module_file_name() {
    std::error_code ignored;
    return std::filesystem::read_symlink("/proc/self/exe", ignored).string();
}

std::vector<std::string> list_files(const std::string& folder, const std::string& prefix,
                                    const std::string& suffix) {
    auto fold = [](std::string text) {
        for (char& c : text)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        return text;
    };
    std::vector<std::string> names;
    std::error_code error;
    std::string dir = folder.empty() ? std::string(".") : disk_path_(folder.c_str());
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        std::string name = entry.path().filename().string();
        std::string upper = fold(name);
        if (upper.size() >= prefix.size() + suffix.size() &&
            upper.compare(0, prefix.size(), fold(prefix)) == 0 &&
            upper.compare(upper.size() - suffix.size(), suffix.size(), fold(suffix)) == 0)
            names.push_back(name);
    }
    return names;
}

bool delete_file(const std::string& path) {
    std::error_code error;
    return std::filesystem::remove(disk_path_(path.c_str()), error);
}

void fatal_exit(int code) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace Lumo::standin
