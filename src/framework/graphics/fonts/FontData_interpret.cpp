// The commands of the font descriptor language.
#include "framework/app/LumoAppBase.h"
#include "framework/graphics/desc/DataElement.h"
#include "framework/graphics/fonts/FontData.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/services/files/paths.h"
#include "framework/services/text/numbers.h"
#include "framework/services/text/strings.h"
#include "platform/core/ascii.h"

#include <algorithm>
#include <cstdio>

namespace Lumo {

namespace {

// Each command needs a value here, a row in k_commands and a case in handle_command().
enum class Cmd {
    define,
    create_horz_span_rect_list,
    set_default_point_size,
    set_char_map,
    create_layer,
    create_layer_from,
    layer_require_tags,
    layer_exclude_tags,
    layer_point_range,
    layer_set_point_size,
    layer_set_default_height,
    layer_set_image,
    layer_set_draw_mode,
    layer_set_color_mult,
    layer_set_color_add,
    layer_set_ascent,
    layer_set_ascent_padding,
    layer_set_line_spacing_offset,
    layer_set_offset,
    layer_set_char_widths,
    layer_set_spacing,
    layer_set_image_map,
    layer_set_char_offsets,
    layer_set_kerning_pairs,
    layer_set_base_order,
    layer_set_char_orders,
};

// A row of the command table. handle_command() checks m_count before any parameter is read, which
// is what lets the cases index their parameters without further tests.
struct CommandInfo {
    const wchar_t* m_name;
    Cmd m_command;
    std::size_t m_count; // values including the command name
    // Where true, the layer is looked up before the switch, and the command's case uses the
    // pointer without a null test; a wrong flag here would hand it a null layer.
    bool m_takes_layer;  // the first parameter is a layer
};

// Counts include the name: CreateLayer has 2, itself and one parameter. Names are matched without
// regard to ASCII case.
const CommandInfo k_commands[] = {
    {L"Define", Cmd::define, 3, false},
    {L"CreateHorzSpanRectList", Cmd::create_horz_span_rect_list, 4, false},
    {L"SetDefaultPointSize", Cmd::set_default_point_size, 2, false},
    {L"SetCharMap", Cmd::set_char_map, 3, false},
    {L"CreateLayer", Cmd::create_layer, 2, false},
    {L"CreateLayerFrom", Cmd::create_layer_from, 3, false},
    {L"LayerRequireTags", Cmd::layer_require_tags, 3, true},
    {L"LayerExcludeTags", Cmd::layer_exclude_tags, 3, true},
    {L"LayerPointRange", Cmd::layer_point_range, 4, true},
    {L"LayerSetPointSize", Cmd::layer_set_point_size, 3, true},
    {L"LayerSetDefaultHeight", Cmd::layer_set_default_height, 3, true},
    {L"LayerSetImage", Cmd::layer_set_image, 3, true},
    {L"LayerSetDrawMode", Cmd::layer_set_draw_mode, 3, true},
    {L"LayerSetColorMult", Cmd::layer_set_color_mult, 3, true},
    {L"LayerSetColorAdd", Cmd::layer_set_color_add, 3, true},
    {L"LayerSetAscent", Cmd::layer_set_ascent, 3, true},
    {L"LayerSetAscentPadding", Cmd::layer_set_ascent_padding, 3, true},
    {L"LayerSetLineSpacingOffset", Cmd::layer_set_line_spacing_offset, 3, true},
    {L"LayerSetOffset", Cmd::layer_set_offset, 3, true},
    {L"LayerSetCharWidths", Cmd::layer_set_char_widths, 4, true},
    {L"LayerSetSpacing", Cmd::layer_set_spacing, 3, true},
    {L"LayerSetImageMap", Cmd::layer_set_image_map, 4, true},
    {L"LayerSetCharOffsets", Cmd::layer_set_char_offsets, 4, true},
    {L"LayerSetKerningPairs", Cmd::layer_set_kerning_pairs, 4, true},
    {L"LayerSetBaseOrder", Cmd::layer_set_base_order, 3, true},
    {L"LayerSetCharOrders", Cmd::layer_set_char_orders, 4, true},
};

// Walks both strings together and then asks that both ended at once, so that a name which is only
// the beginning of another, as CreateLayer is of CreateLayerFrom, does not match.
bool same_ascii_nocase_(const std::wstring& a, const wchar_t* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (win::ascii_upper(a[i]) != win::ascii_upper(b[i]))
            return false;
    }
    return i == a.size() && !b[i];
}

// Null for a list, else the element's own text and not a copy: the pointer lasts only as long as
// the element.
const std::wstring* single_(const DataElement* value) {
    return value->m_is_list ? nullptr : &static_cast<const SingleDataElementW*>(value)->m_value;
}

// Upper-cases the name because m_defines and m_font_layer_map are keyed that way. The text is
// taken as written, with no define looked up.
bool read_name_(const DataElement* value, std::wstring& out) {
    const std::wstring* text = single_(value);
    if (!text)
        return false;
    out = wstring_to_upper(*text);
    return true;
}

bool read_int_(const DataElement* value, std::int32_t& out) {
    const std::wstring* text = single_(value);
    return text && string_to_int(*text, out);
}

// Colour components are the decimals times 255, truncated toward zero and not limited.
Color to_color_(const std::vector<double>& values) {
    // Reads four values without checking, so the caller tests the count first. 0.5 gives 127.5 and
    // is stored as 127.
    return Color(static_cast<int>(values[0] * 255), static_cast<int>(values[1] * 255),
                 static_cast<int>(values[2] * 255), static_cast<int>(values[3] * 255));
}

std::wstring format_int_(std::int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return string_to_wstring(text);
}

} // namespace

// Finds the command in the table, checks the parameter count and runs the matching case inside a
// lambda. Cases report misuse by setting a flag and returning true, and the flags become a message
// at the end; a case that has already shown its own message returns false, which skips that step.
// Nothing is rolled back, so entries applied before a bad one was met stay in force.
bool FontData::handle_command(ListDataElement& command) {
    const std::wstring& name = *single_(command.m_values.front());
    const CommandInfo* info = nullptr;
    for (const CommandInfo& candidate : k_commands) {
        if (same_ascii_nocase_(name, candidate.m_name)) {
            info = &candidate;
            break;
        }
    }
    if (!info)
        return error(L"Unknown Command");

    bool count_error = command.m_values.size() != info->m_count;
    bool type_error = false;
    bool size_error = false;
    auto arg = [&](std::size_t i) { return command.m_values[i]; };

    // Each case reads its parameters in order and stops at the first one that does not fit;
    // false when the command already failed with a message of its own.
    const bool handled = [&] {
        if (count_error)
            return true;
        FontLayer* layer = nullptr;
        if (info->m_takes_layer && !data_to_layer(arg(1), layer)) {
            type_error = true;
            return true;
        }
        std::int32_t number = 0;
        std::int32_t second = 0;
        std::wstring text;
        std::vector<std::wstring> texts;
        std::vector<std::int32_t> numbers;
        std::vector<double> decimals;
        ListDataElement list;

        // The per-entry loops of the list commands over equal-length lists.
        auto each_char = [&](std::size_t count, auto&& apply) {
            if (texts.size() != count) {
                size_error = true;
                return;
            }
            for (std::size_t i = 0; i < count; ++i) {
                // An entry that is not exactly one character does not reach apply. A bad entry
                // sets the flag but does not stop the loop, so the good ones after it still take
                // effect.
                if (texts[i].size() != 1 || !apply(texts[i][0], i))
                    type_error = true;
            }
        };

        switch (info->m_command) {
        case Cmd::define: {
            const std::wstring* written = single_(arg(1));
            if (!written || is_literal(*written)) {
                type_error = true;
                return true;
            }
            const std::wstring key = wstring_to_upper(*written);
            auto old = m_defines.find(key);
            if (old != m_defines.end()) {
                // The map owns its values, so the old one is deleted before its entry goes.
                delete old->second;
                m_defines.erase(old);
            }
            if (arg(2)->m_is_list) {
                auto* resolved = new ListDataElement;
                if (!dereference(*static_cast<ListDataElement*>(arg(2)), *resolved)) {
                    // The new list is not in the map yet, so nothing else would delete it.
                    delete resolved;
                    // The resolution has shown its own message; the command fails with it.
                    return false;
                }
                m_defines[key] = resolved;
            } else if (DataElement* value = find_define(*single_(arg(2)))) {
                // A word that names another define takes a copy of its value, and any other word
                // is stored as itself. Copies are needed because each entry is deleted on its own;
                // a shared value would be deleted twice.
                m_defines[key] = value->duplicate();
            } else {
                m_defines[key] = arg(2)->duplicate();
            }
            return true;
        }
        // Builds a row of rectangles from a start rectangle and a list of widths. From (10, 0, 0,
        // 20) and widths 5 and 8 come (10, 0, 5, 20) and (15, 0, 8, 20); the third number of the
        // start rectangle is required but plays no part.
        case Cmd::create_horz_span_rect_list: {
            std::wstring key;
            std::vector<std::int32_t> rect;
            if (!read_name_(arg(1), key) || !get_int_list(arg(2), rect) || rect.size() != 4 ||
                !get_int_list(arg(3), numbers)) {
                type_error = true;
                return true;
            }
            auto* rects = new ListDataElement;
            std::int32_t x = rect[0];
            for (std::int32_t width : numbers) {
                auto* one = new ListDataElement;
                for (std::int32_t v : {x, rect[1], width, rect[3]})
                    one->m_values.push_back(new SingleDataElementW(format_int_(v)));
                rects->m_values.push_back(one);
                x += width;
            }
            auto old = m_defines.find(key);
            if (old != m_defines.end())
                delete old->second;
            m_defines[key] = rects;
            return true;
        }
        case Cmd::set_default_point_size:
            if (!read_int_(arg(1), number)) {
                type_error = true;
                return true;
            }
            m_default_point_size = number;
            return true;
        case Cmd::set_char_map: {
            std::vector<std::wstring> to;
            if (!get_text_list(arg(1), texts) || !get_text_list(arg(2), to)) {
                type_error = true;
                return true;
            }
            // The first list gives the characters to replace and the second their replacements,
            // entry by entry: a beside A makes code 97 read as 65.
            each_char(to.size(), [&](wchar_t from, std::size_t i) {
                if (to[i].size() != 1)
                    return false;
                m_char_map[static_cast<std::uint32_t>(from) & 0xFF] =
                    static_cast<std::uint8_t>(static_cast<std::uint32_t>(to[i][0]) & 0xFF);
                return true;
            });
            return true;
        }
        case Cmd::create_layer:
        case Cmd::create_layer_from: {
            std::wstring key;
            if (!read_name_(arg(1), key)) {
                type_error = true;
                return true;
            }
            FontLayer* source = nullptr;
            if (info->m_command == Cmd::create_layer_from && !data_to_layer(arg(2), source)) {
                type_error = true;
                return true;
            }
            // A std::list does not move its elements, so the pointer kept in the map stays good as
            // more layers are added. The list order is also the order in which
            // ImageFont::prepare() goes through the layers. A copied layer has its own character
            // pages, so later commands change only one of the two.
            FontLayer& added = source ? m_font_layer_list.emplace_back(*source)
                                      : m_font_layer_list.emplace_back(this);
            if (m_font_layer_map.count(key))
                error(L"Layer Already Exists");
            else
                m_font_layer_map[key] = &added;
            return true;
        }
        case Cmd::layer_require_tags:
        case Cmd::layer_exclude_tags:
            if (!get_text_list(arg(2), texts)) {
                type_error = true;
                return true;
            }
            // Upper-cased because ImageFont keeps its own tags that way and compares them exactly.
            // The tags join those from earlier commands and do not replace them.
            for (const std::wstring& tag : texts)
                (info->m_command == Cmd::layer_require_tags ? layer->m_required_tags
                                                            : layer->m_excluded_tags)
                    .push_back(wstring_to_upper(tag));
            return true;
        case Cmd::layer_point_range:
            if (!read_int_(arg(2), number) || !read_int_(arg(3), second)) {
                type_error = true;
                return true;
            }
            // Both ends are included: with 10 and 20, sizes 10 and 20 still use the layer. A
            // maximum of -1 lifts the upper limit.
            layer->m_min_point_size = number;
            layer->m_max_point_size = second;
            return true;
        case Cmd::layer_set_point_size:
        case Cmd::layer_set_default_height:
        case Cmd::layer_set_ascent:
        case Cmd::layer_set_ascent_padding:
        case Cmd::layer_set_line_spacing_offset:
        case Cmd::layer_set_spacing:
        case Cmd::layer_set_base_order:
        case Cmd::layer_set_draw_mode: {
            if (!read_int_(arg(2), number)) {
                type_error = true;
                return true;
            }
            switch (info->m_command) {
            case Cmd::layer_set_point_size:
                layer->m_point_size = number;
                break;
            case Cmd::layer_set_default_height:
                layer->m_default_height = number;
                break;
            case Cmd::layer_set_ascent:
                layer->m_ascent = number;
                break;
            case Cmd::layer_set_ascent_padding:
                layer->m_ascent_padding = number;
                break;
            case Cmd::layer_set_line_spacing_offset:
                layer->m_line_spacing_offset = number;
                break;
            case Cmd::layer_set_spacing:
                layer->m_spacing = number;
                break;
            case Cmd::layer_set_base_order:
                layer->m_base_order = number;
                break;
            // Only the draw mode is left for this branch. The value -1, the context's own mode,
            // cannot be written; a new layer has it until this command sets another.
            default:
                if (number != 0 && number != 1)
                    type_error = true;
                else
                    layer->m_draw_mode = number;
                break;
            }
            return true;
        }
        case Cmd::layer_set_image:
            if (!get_text(arg(2), text)) {
                type_error = true;
                return true;
            }
            // set_image_() has shown its message, so false keeps a second one from being made.
            if (!set_image_(*layer, text))
                return false;
            return true;
        case Cmd::layer_set_color_mult:
        case Cmd::layer_set_color_add:
            if (!get_double_list(arg(2), decimals) || decimals.size() != 4) {
                type_error = true;
                return true;
            }
            (info->m_command == Cmd::layer_set_color_mult ? layer->m_color_mult
                                                          : layer->m_color_add) =
                to_color_(decimals);
            return true;
        case Cmd::layer_set_offset:
            if (!get_int_list(arg(2), numbers) || numbers.size() != 2) {
                type_error = true;
                return true;
            }
            layer->m_offset_x = numbers[0];
            layer->m_offset_y = numbers[1];
            return true;
        case Cmd::layer_set_char_widths:
        case Cmd::layer_set_char_orders:
            if (!get_text_list(arg(2), texts) || !get_int_list(arg(3), numbers)) {
                type_error = true;
                return true;
            }
            // char_data() makes the page if needed, and the other characters on a new page start
            // with width and order 0.
            each_char(numbers.size(), [&](wchar_t ch, std::size_t i) {
                CharData& data = layer->char_data(ch);
                (info->m_command == Cmd::layer_set_char_widths ? data.m_width : data.m_order) =
                    numbers[i];
                return true;
            });
            return true;
        case Cmd::layer_set_image_map:
            if (!get_text_list(arg(2), texts) || !get_list(arg(3), list)) {
                type_error = true;
                return true;
            }
            if (!set_image_map_(*layer, texts, list, type_error, size_error))
                return false;
            return true;
        case Cmd::layer_set_char_offsets:
            if (!get_text_list(arg(2), texts) || !get_list(arg(3), list)) {
                type_error = true;
                return true;
            }
            each_char(list.m_values.size(), [&](wchar_t ch, std::size_t i) {
                std::vector<std::int32_t> offset;
                // Each entry is itself a list of two numbers, x and y. It is checked in full
                // before char_data() is called, so a bad entry leaves the character as it was.
                if (!get_int_list(list.m_values[i], offset) || offset.size() != 2)
                    return false;
                CharData& data = layer->char_data(ch);
                data.m_offset_x = offset[0];
                data.m_offset_y = offset[1];
                return true;
            });
            return true;
        case Cmd::layer_set_kerning_pairs:
            if (!get_text_list(arg(2), texts) || !get_int_list(arg(3), numbers)) {
                type_error = true;
                return true;
            }
            if (texts.size() != numbers.size()) {
                size_error = true;
                return true;
            }
            for (std::size_t i = 0; i < texts.size(); ++i) {
                if (texts[i].size() != 2) {
                    type_error = true;
                    continue;
                }
                const auto first = static_cast<std::uint32_t>(texts[i][0]) & 0xFFFF;
                if (!layer->m_char_data[first / 256]) {
                    // Pairs must follow a command that made the first character's page.
                    type_error = false;
                    return true;
                }
                // The offset is kept with the first character under the code of the second: AV
                // with -2 adds an entry for V to A. It is stored in 8 bits, so only -128 to 127
                // come through unchanged.
                layer->char_data(texts[i][0])
                    .m_kerning_offsets[static_cast<std::uint16_t>(texts[i][1])] =
                    static_cast<std::int8_t>(numbers[i] & 0xFF);
            }
            return true;
        }
        return true;
    }();
    if (!handled)
        return false;
    // Only one flag is reported: a wrong count comes first, as no case ran, and a wrong type hides
    // a size mismatch.
    if (count_error)
        return error(L"Invalid Number of Parameters");
    if (type_error)
        return error(L"Invalid Paramater Type");
    if (size_error)
        return error(L"List Size Mismatch");
    return true;
}

// Gives the layer its image, asking this font's own map first and the app second. On failure the
// layer keeps the image it had.
bool FontData::set_image_(FontLayer& layer, const std::wstring& file_name) {
    const std::string path =
        resolve_path(wstring_to_string(file_name), get_file_dir(m_source_file, false));
    auto known = m_image_map.find(path);
    if (known != m_image_map.end()) {
        layer.m_image = known->second;
        return true;
    }
    bool created = false;
    SharedImageHandle handle;
    if (m_app)
        handle = m_app->get_shared_image(path, "", &created);
    // Covers both a file that could not be loaded and data without an app, for which the handle
    // was left empty.
    if (!handle.get())
        return error(L"Failed to Load Image");
    // The app may hand out an image that already existed; only a newly created one is palettized
    // here, so the work is not repeated.
    if (created)
        handle.get()->palettize();
    layer.m_image = handle;
    m_image_map[path] = handle;
    return true;
}

// Gives each character its rectangle in the layer's image and then works out the layer's default
// height. The image must be set first, since the rectangles are checked against its size.
bool FontData::set_image_map_(FontLayer& layer, const std::vector<std::wstring>& chars,
                              const ListDataElement& rects, bool& type_error, bool& size_error) {
    if (chars.size() != rects.m_values.size()) {
        size_error = true;
        return true;
    }
    MemoryImage* image = layer.m_image.get();
    if (!image)
        return error(L"Layer image not set");
    for (std::size_t i = 0; i < chars.size(); ++i) {
        std::vector<std::int32_t> rect;
        // A malformed entry is flagged and passed over, so the others are still set; a rectangle
        // out of bounds ends the command at once, before the height is updated.
        if (chars[i].size() != 1 || !get_int_list(rects.m_values[i], rect) || rect.size() != 4) {
            type_error = true;
            continue;
        }
        // Summed in 64 bits, so a large x and width cannot wrap to a small number and pass. In an
        // image 100 wide, x 90 with width 10 reaches 100 and is accepted, while width 11 is not.
        if (rect[0] < 0 || rect[1] < 0 || std::int64_t{rect[0]} + rect[2] > image->get_width() ||
            std::int64_t{rect[1]} + rect[3] > image->get_height())
            return error(L"Image rectangle out of bounds");
        layer.char_data(chars[i][0]).m_image_rect = Rect(rect[0], rect[1], rect[2], rect[3]);
    }
    std::int32_t height = 0;
    // Takes in all pages, not just the characters named in this command. A glyph 12 high with a
    // vertical offset of 3 needs 15. Offsets set after this command do not count, and a default
    // height set earlier is overwritten.
    for (const CharData* page : layer.m_char_data) {
        if (!page)
            continue;
        for (int i = 0; i < 256; ++i)
            height = std::max(height, page[i].m_image_rect.m_height + page[i].m_offset_y);
    }
    layer.m_default_height = height;
    return true;
}

} // namespace Lumo
