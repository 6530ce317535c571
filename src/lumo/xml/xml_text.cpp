#include "lumo/xml/xml_text.h"

#include "zorva/io/File.h"

#include "platform/fs/replace_file.h"

namespace zorva::lumo::xml {

namespace {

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

std::string declaration(const char* encoding) {
    return std::string("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>" + k_line_end;
}

std::vector<std::string> split_at_slashes(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t begin = 0;
    for (;;) {
        std::size_t slash = path.find('/', begin);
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
    bool whole = file.write(bytes.data(), size) == size;
    bool closed = file.close();
    return whole && closed ? TextFileResult::written : TextFileResult::failed;
}

TextFileResult replace_text_file(const std::string& path, const std::string& bytes) {
    TextFileResult result = TextFileResult::not_created;
    bool replaced = win::replace_file(path, [&](const std::string& temporary) {
        result = write_text_file(temporary, bytes);
        return result == TextFileResult::written;
    });
    if (result == TextFileResult::written && !replaced)
        result = TextFileResult::failed;
    return result;
}

} // namespace zorva::lumo::xml
