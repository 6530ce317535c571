/*
 * Turns a text list of places into a level's marking file, and gives the same list as plain pixel
 * points. Both jobs go through read_places, which parses the stream line by line and stops at the
 * first bad line with a message and no result. write_marking puts the parsed places and a next id
 * into a LevelMarkingData and saves it. read_place_points goes over the text twice, because
 * read_places drops the comments that hold the holes.
 */
#include "make_demo_level/marking_places.h"

#include "logic/marking/LevelMarkingData.h"
#include "zorva/io/files/safe_files.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>
#include <vector>

namespace demo_level {

namespace {

using zorva::game::logic::Place;
using zorva::game::logic::Position;

// Succeeds only when the whole word is a number: for "12x" from_chars stops at the x, so last
// differs from end.
template <class T>
bool number_(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    auto [last, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && last == end;
}

// A coordinate of a point to click: a whole pixel.
bool whole_pixel_(float value, int& pixel) {
    // The cast drops the fraction, so 612.5 becomes 612, compares unequal and is refused.
    pixel = static_cast<int>(value);
    return static_cast<float>(pixel) == value;
}

} // namespace

std::optional<std::list<Place>> read_places(std::istream& text, std::ostream& errors) {
    std::list<Place> places;
    std::map<std::int32_t, int> line_of_id;
    // The next free drawing level of each plane; operator[] starts a new plane at 0.
    std::map<std::int32_t, std::int32_t> next_level_of_plane;
    int line_number = 0;
    for (std::string line; std::getline(text, line);) {
        ++line_number;
        // Without a '#', find gives npos and substr keeps the whole line. A line that is only a
        // comment ends up with no words and is skipped, but still counts in line_number.
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;)
            words.push_back(word);
        if (words.empty())
            continue;
        const std::string where = "line " + std::to_string(line_number) + ": ";
        std::int32_t id = 0;
        float x = 0;
        float y = 0;
        std::int32_t plane = 0;
        std::int32_t window = 0;
        int everpresent = 0;
        if (words.size() != 7 || !number_(words[0], id) || !number_(words[2], x) ||
            !number_(words[3], y) || !number_(words[4], plane) || !number_(words[5], window) ||
            !number_(words[6], everpresent) || (everpresent != 0 && everpresent != 1)) {
            errors << where << "expected \"id object x y plane window everpresent(0|1)\"\n";
            return std::nullopt;
        }
        // The highest int32 is refused as well, since write_marking adds one to an id and would
        // overflow.
        if (id < 0 || id == std::numeric_limits<std::int32_t>::max() || plane < 0 || window < 0) {
            errors << where << "the id, the plane and the window are numbers from 0\n";
            return std::nullopt;
        }
        // On a repeated id emplace leaves the first entry in place, so seen->second is the line
        // that took the id.
        auto [seen, fresh] = line_of_id.emplace(id, line_number);
        if (!fresh) {
            errors << where << "the id " << id << " is taken by line " << seen->second << "\n";
            return std::nullopt;
        }
        // Position takes the window before the plane, the reverse of the text's order. Lines on
        // planes 0, 1, 0 get levels 0, 0, 1.
        Place place(id, Position(window, plane, {x, y}, next_level_of_plane[plane]++, true));
        place.m_obj_creation_data.obj_name = zorva::BasicStrDup(words[1]);
        place.set_obj_everpresent(everpresent == 1);
        places.push_back(std::move(place));
    }
    return places;
}

std::optional<PlacePoints> read_place_points(const std::string& path, std::ostream& errors) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        errors << path << ": cannot be read\n";
        return std::nullopt;
    }
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::istringstream lines(text);
    // Collects the message of read_places so that the path can be put in front of it.
    std::ostringstream place_errors;
    const std::optional<std::list<Place>> places = read_places(lines, place_errors);
    if (!places) {
        errors << path << ": " << place_errors.str();
        return std::nullopt;
    }
    PlacePoints read;
    for (const Place& place : *places) {
        PlacePoint point{place.m_obj_creation_data.obj_name.str()};
        const auto& at = place.position_at(0).m_point;
        if (!whole_pixel_(at.x, point.x) || !whole_pixel_(at.y, point.y)) {
            errors << path << ": the place " << place.m_id << " is not at a whole pixel\n";
            return std::nullopt;
        }
        read.places.push_back(std::move(point));
    }
    std::istringstream comments(text);
    int line_number = 0;
    for (std::string line; std::getline(comments, line);) {
        ++line_number;
        const std::size_t hash = line.find('#');
        if (hash == std::string::npos)
            continue;
        // Only the first '#' starts the comment, so a hole may also follow a place on its line,
        // while a second '#' after the hole's numbers makes too many words and fails.
        std::istringstream fields(line.substr(hash + 1));
        std::vector<std::string> words;
        for (std::string word; fields >> word;)
            words.push_back(word);
        if (words.empty() || words[0] != "hole")
            continue;
        PlacePoint hole;
        // The targets are ints, so number_ itself refuses "12.5" and whole_pixel_ isn't needed.
        if (words.size() != 4 || !number_(words[2], hole.x) || !number_(words[3], hole.y)) {
            errors << path << ": line " << line_number << ": expected \"# hole object x y\"\n";
            return std::nullopt;
        }
        hole.obj = words[1];
        read.holes.push_back(std::move(hole));
    }
    return read;
}

int write_marking(const std::string& places_path, const std::string& output_path,
                  std::ostream& errors) {
    std::ifstream text(places_path, std::ios::binary);
    if (!text) {
        errors << places_path << ": cannot be read\n";
        return 1;
    }
    const std::optional<std::list<Place>> places = read_places(text, errors);
    if (!places)
        return 1;
    // Ids 3 and 7 give 8; an empty list leaves 0.
    std::int32_t next_id = 0;
    for (const Place& place : *places)
        next_id = std::max(next_id, place.m_id + 1);
    zorva::game::logic::LevelMarkingData marking;
    marking.set_places(*places);
    marking.set_next_id(next_id);
    if (!zorva::io::save_object_file(output_path.c_str(), [&](zorva::io::OStream& stream) {
            marking.write_user_marking(stream);
        })) {
        errors << output_path << ": cannot be written\n";
        return 1;
    }
    return 0;
}

} // namespace demo_level
