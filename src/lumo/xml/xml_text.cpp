/*
 * Gives the XML writers and readers their common text steps: escaping, name checks, path
 * splitting, log lines and the writing of finished bytes. A writer escapes its values, collects
 * the names it refuses in RefusedNames, and hands the complete text to replace_text_file, which
 * has write_text_file fill a temporary file first. keep_broken_copy belongs before that last step,
 * while the damaged file is still in place.
 */
#include "lumo/xml/xml_text.h"

#include "framework/services/xml/xml_names.h"
#include "zorva/io/files/File.h"
#include "zorva/io/files/file_functions.h"
#include "zorva/log/LogChannel.h"

#include "platform/core/codepage.h"
#include "platform/fs/files.h"
#include "platform/fs/replace_file.h"

#include <algorithm>

namespace zorva::lumo::xml {

namespace {

// One pass over the input, so the "&" of an inserted entity is not escaped again: a&b becomes
// a&amp;b. The entities are plain ASCII, which is why one narrow table serves both character types
// by a cast.
template <class Char>
std::basic_string<Char> escape_(const std::basic_string<Char>& text) {
    std::basic_string<Char> out;
    out.reserve(text.size());
    for (Char c : text) {
        const char* entity = nullptr;
        switch (c) {
        case '&':
            entity = "&amp;";
            break;
        case '"':
            entity = "&quot;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        case '\'':
            entity = "&apos;";
            break;
        case '\n':
            entity = "&cr;";
            break;
        case 0x1A:
            // Ctrl-Z ends the text read of a file: it has no place in one.
            continue;
        // continue goes on with the next character of the text and skips the entity loop below,
        // which would otherwise read a null pointer.
        default:
            out += c;
            continue;
        }
        for (; *entity; ++entity)
            out += static_cast<Char>(*entity);
    }
    return out;
}

} // namespace

std::string escape(const std::string& text) {
    return escape_(text);
}

std::wstring escape(const std::wstring& text) {
    return escape_(text);
}

bool is_writable_name(const std::string& name) {
    return Lumo::is_xml_name(win::cp1251_to_wide(name));
}

void RefusedNames::add(const std::string& name) {
    // The count takes in repeats while the list holds up to five different names: refusing one
    // name twice logs a count of 2 and shows it once.
    constexpr std::size_t k_named = 5;
    ++m_count;
    if (m_first.size() < k_named &&
        std::find(m_first.begin(), m_first.end(), name) == m_first.end())
        m_first.push_back(name);
}

void RefusedNames::log(const std::string& path) const {
    if (m_count == 0)
        return;
    LogMessage line = log_error.message("XML: ");
    line << path << ": " << m_count << " name(s) that are not XML names left out of the file:";
    for (const std::string& name : m_first)
        line << " \"" << name << "\"";
    line << std::endl;
}

bool keep_broken_copy(const std::string& path) {
    const std::string copy = path + ".broken";
    // With no file there is nothing to lose, so the caller may go on and write.
    if (!file_exists(path.c_str()))
        return true;
    if (!copy_file_to(path.c_str(), copy.c_str(), 1)) {
        log_error.message(path) << " did not load whole and could not be kept as " << copy
                                << std::endl;
        return false;
    }
    log_error.message(path) << " did not load whole; it is kept as " << copy << " and written anew"
                            << std::endl;
    return true;
}

std::string declaration(const char* encoding) {
    return std::string("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>" + k_line_end;
}

void log_too_deep(const std::string& path) {
    log_error.message("XML: ") << path << ": elements nested more than " << k_max_path_parts
                               << " deep; the rest of the file is not read" << std::endl;
}

std::vector<std::string> split_at_slashes(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t begin = 0;
    for (;;) {
        std::size_t slash = path.find('/', begin);
        // The part is taken before the end is tested, so the text after the last slash is kept and
        // an empty path gives one empty part. Without a further slash the length is larger than
        // what remains, and substr stops at the end.
        parts.push_back(path.substr(begin, slash - begin));
        if (slash == std::string::npos)
            return parts;
        begin = slash + 1;
    }
}

TextFileResult write_text_file(const std::string& path, const std::string& bytes) {
    File file;
    if (!file.open(path.c_str(), k_mode_output | k_mode_truncate | k_mode_binary))
        return TextFileResult::not_created;
    const auto size = static_cast<std::uint32_t>(bytes.size());
    // The file is closed even after a short write, and both results count: a failed close makes
    // the whole write a failure.
    bool whole = file.write(bytes.data(), size) == size;
    bool closed = file.close();
    return whole && closed ? TextFileResult::written : TextFileResult::failed;
}

TextFileResult replace_text_file(const std::string& path, const std::string& bytes) {
    // This value stands if the callback is never run. The callback then records how the write
    // itself went, which the single bool of replace_file could not tell.
    TextFileResult result = TextFileResult::not_created;
    bool replaced = win::replace_file(path, [&](const std::string& temporary) {
        result = write_text_file(temporary, bytes);
        return result == TextFileResult::written;
    });
    // The bytes went out but the target was not replaced, so the old content is still there and
    // "written" would mislead the caller.
    if (result == TextFileResult::written && !replaced)
        result = TextFileResult::failed;
    return result;
}

} // namespace zorva::lumo::xml
