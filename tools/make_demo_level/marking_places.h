// The "marking" command of the demo-level tool: a level's marking file from a text list of
// places, so that the demo levels and the tests' levels are marked without the editor. The tool
// and logic_tests link the same code.
#pragma once

#include "logic/objects/placement/Place.h"

#include <iosfwd>
#include <list>
#include <optional>
#include <string>
#include <vector>

namespace demo_level {

// One place a line, "id object x y plane window everpresent" ("1 key 612 455 0 0 1"); "#"
// starts a comment. Each place has one position, placed, whose drawing level is the line's rank
// among the lines of its plane. A malformed line or a repeated id is reported as "line N: …" on
// errors and gives nothing.
std::optional<std::list<zorva::game::logic::Place>> read_places(std::istream& text,
                                                                std::ostream& errors);

// A point to click of a places file, in whole pixels: a place's object and its point, or a point
// in a hole of the object's picture, where a click falls through.
struct PlacePoint {
    std::string obj;
    int x = 0;
    int y = 0;
};
struct PlacePoints {
    std::vector<PlacePoint> places; // in the file's order
    std::vector<PlacePoint> holes;  // the comments "# hole object x y", in the file's order
};
// The places file's points: its places as read_places reads them, and its hole comments. When
// the file cannot be read, a place line or a hole comment is malformed or a point is not a whole
// pixel, says so as "<file>: line N: …" on errors and gives nothing.
std::optional<PlacePoints> read_place_points(const std::string& path, std::ostream& errors);

// Reads the places file and writes the marking (no dynamic objects, next id one above the
// highest id). 0 on success; 1, with nothing written, when the file cannot be read or written.
int write_marking(const std::string& places_path, const std::string& output_path,
                  std::ostream& errors);

} // namespace demo_level
