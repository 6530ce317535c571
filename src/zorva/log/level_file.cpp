/*
 * Turns the text of the level file into settings of the level tables. read_log_level_file loads
 * the whole file into a string and hands it to apply_log_level_file, which pulls tokens one at a
 * time from next_log_level_token. Two things carry over between tokens: the current section, which
 * picks the table, and the kind of the token before, which picks the message kinds a value
 * touches. A value travels as text until log_level_value makes a number of it and apply_value_
 * passes that to the table.
 */
#include "zorva/log/level_file.h"

#include "zorva/errors/raise.h"
#include "zorva/io/files/File.h"
#include "zorva/log/LogChannel.h"
#include "zorva/log/LogLevels.h"
#include "zorva/log/LogStream.h"
#include "zorva/log/open_with_fallback.h"

#include <limits>
#include <sstream>

namespace zorva {

namespace {

using Traits = std::istream::traits_type;

constexpr std::int32_t k_largest = std::numeric_limits<std::int32_t>::max();

// Takes an int because it is fed straight from peek(): the end-of-file value matches no case, so a
// loop over it stops at the end of the input.
bool is_space_(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool is_letter_(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit_(int c) {
    return c >= '0' && c <= '9';
}

void skip_space_(std::istream& in) {
    while (is_space_(in.peek()))
        in.get();
}

std::string rest_of_line_(std::istream& in) {
    std::string line;
    for (int c = in.get(); c != Traits::eof() && c != '\n'; c = in.get())
        line += static_cast<char>(c);
    return line;
}

char escaped_(int c) {
    switch (c) {
    case 'a':
        return 7;
    case 'b':
        return 8;
    case 'f':
        return 12;
    case 'n':
        return 10;
    case 'r':
        return 13;
    case 't':
        return 9;
    case 'v':
        return 11;
    default:
        return static_cast<char>(c);
    }
}

// Reads up to a stop character (not consumed) or the end, with backslash escapes.
std::string section_text_(std::istream& in, int quote) {
    // With quote 0 only "]" or the end stops the name, so blanks before the bracket stay in it.
    // Inside quotes a plain "]" stops it too; "\]" puts one into the name.
    std::string name;
    for (;;) {
        int c = in.peek();
        if (c == Traits::eof() || c == ']' || (quote && c == quote))
            return name;
        in.get();
        if (c == '\\') {
            int next = in.get();
            if (next == Traits::eof())
                return name;
            name += escaped_(next);
        } else {
            name += static_cast<char>(c);
        }
    }
}

std::string section_name_(std::istream& in) {
    skip_space_(in);
    int c = in.peek();
    if (c == '"' || c == '\'') {
        in.get();
        std::string name = section_text_(in, c);
        if (in.peek() == c)
            in.get();
        skip_space_(in);
        in.get(); // normally the closing "]"
        return name;
    }
    std::string name = section_text_(in, 0);
    if (in.peek() == ']')
        in.get();
    return name;
}

// The sign is empty after "=", which lets the text bring its own: "=-5" gives "-5". After "+" or
// "-" a second sign is left alone, so "+-5" gives "+*" and then "-5".
std::string number_(std::istream& in, std::string sign) {
    skip_space_(in);
    if (sign.empty() && (in.peek() == '+' || in.peek() == '-')) {
        sign = static_cast<char>(in.get());
        skip_space_(in);
    }
    int c = in.peek();
    if (c == '*') {
        in.get();
        return sign == "-" ? "-*" : "+*";
    }
    if (is_digit_(c)) {
        std::string digits = sign;
        while (is_digit_(in.peek()))
            digits += static_cast<char>(in.get());
        return digits;
    }
    // A "=" without a number ends up as a bare "*", which log_level_value reads as 0, while a "+"
    // becomes "+*", the largest value.
    return sign + "*"; // the character starts the next token
}

// One bit for each kind word, or 7 = 1 + 2 + 4 when the value does not directly follow one.
std::int32_t mask_for_(std::int32_t previous_kind) {
    switch (previous_kind) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 4;
    default:
        return 7;
    }
}

void apply_value_(LogLevels& table, std::int32_t mask, std::int32_t v) {
    if (v > 0) {
        table.raise(mask, v);
    } else if (v == -k_largest) {
        // Has to come before the general negative case, which would call lower with 2147483647
        // instead. A typed "-2147483647", or anything below it, lands here as well.
        table.lower(mask, 0);
    } else if (v == 0) {
        table.lower(mask, 0);
        table.raise(mask, 0);
    } else {
        table.lower(mask, -v);
    }
}

} // namespace

LogLevelToken next_log_level_token(std::istream& in) {
    skip_space_(in);
    int c = in.get();
    if (c == Traits::eof())
        return {9, {}};
    switch (c) {
    case '#': {
        while (is_letter_(in.peek()))
            in.get();
        skip_space_(in);
        return {8, rest_of_line_(in)};
    }
    case '/':
        if (in.peek() == '/') {
            in.get();
            return {6, rest_of_line_(in)};
        }
        if (in.peek() != Traits::eof())
            in.get();
        return {0, {}};
    case ';':
        return {6, rest_of_line_(in)};
    case '[':
        return {4, section_name_(in)};
    case '*':
        return {7, "+*"};
    case '+':
    case '-': {
        skip_space_(in);
        if (in.peek() == Traits::eof())
            return {0, {}};
        if (in.peek() == '=')
            raise_exception("NOT IMPLEMENTED");
        return {7, number_(in, std::string(1, static_cast<char>(c)))};
    }
    case '=':
        return {7, number_(in, "")};
    case 'e':
    case 'w':
    case 'i':
        // The lower-case first letter alone decides and the rest of the word is dropped, so "w"
        // and "warning" give the same token.
        while (is_letter_(in.peek()))
            in.get();
        return {c == 'e' ? 1 : c == 'w' ? 2 : 3, {}};
    default:
        return {0, std::string(1, static_cast<char>(c))};
    }
}

std::int32_t log_level_value(const std::string& text) {
    if (text.size() == 2 && text[1] == '*')
        return text[0] == '-' ? -k_largest : k_largest;
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Saturates instead of overflowing: "-2147483648" and longer runs stay in range.
    std::int64_t value = 0;
    for (; i < text.size() && is_digit_(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        // Clamping after each digit keeps the next product at most 2147483647 * 10 + 9, which fits
        // 64 bits however long the run is.
        if (value > k_largest)
            value = k_largest;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

void apply_log_level_file(std::istream& in) {
    std::string section;
    std::int32_t previous_kind = 9;
    // Peeking at the end sets only eofbit, which leaves the stream true, so a value that ends the
    // text is still applied before the end token returns.
    while (in) {
        LogLevelToken token = next_log_level_token(in);
        if (token.kind == 9)
            return;
        if (token.kind == 4) {
            section = token.text;
            if (section != "*" && section != "!")
                find_or_create_log_levels(section);
        } else if (token.kind == 7) {
            LogLevels* table = find_or_create_log_levels(section);
            apply_value_(*table, mask_for_(previous_kind), log_level_value(token.text));
            if (section == "*")
                copy_default_log_levels_to_all(default_log_levels());
        }
        // A comment between a kind word and its value changes nothing. A value does count as the
        // token before: in "error = 3 = 5" the 3 goes to errors and the 5 to all kinds.
        if (token.kind != 6)
            previous_kind = token.kind;
    }
}

void read_log_level_file() {
    ThreadLogSuspension quiet;
    File file;
    try {
        if (open_with_fallback(file, log_level_file_name(), k_mode_input)) {
            std::string text;
            char chunk[k_io_buffer_size];
            while (std::uint32_t got = file.read(chunk, sizeof chunk))
                text.append(chunk, got);
            std::istringstream in(text);
            apply_log_level_file(in);
        }
    } catch (...) {
        // A broken file keeps what it set before the fault; logging goes on as it stands.
    }
    file.close();
}

} // namespace zorva
