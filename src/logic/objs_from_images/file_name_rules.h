// The names the editor reads from picture files when it makes objects of them: which picture is
// another one's shadow and which state of which object a picture shows. Every rule works on the
// lower-cased file stem; letters fold through the code page 1251 table, so Cyrillic names pair
// as Latin ones do.
#pragma once

#include <string>

// In the game library's namespace although the builder lies in library logic: it makes the
// object-data records, which the game library below cannot include.
namespace zorva::game::lib::objs_from_images {

// What a picture's file name says.
struct StateFileName {
    std::string name;             // the object name
    std::string stem;             // the whole lower-cased stem
    std::string first_state_stem; // the stem of the object's state-0 picture
    unsigned state_index = 0;
};

// Code page 1251 lower case, letter by letter; every other byte stays.
std::string lower_cp1251(std::string text);
// The lower-cased stem of the picture this one is the shadow of ("apple" for "Apple_shadow");
// empty when the stem is no shadow's.
std::string shadow_base_name(const std::string& file_path);
// From the last "_state_" of the lower-cased stem: the object name before it and the state from
// the digits after it.
StateFileName parse_state_file_name(const std::string& file_path);

} // namespace zorva::game::lib::objs_from_images
