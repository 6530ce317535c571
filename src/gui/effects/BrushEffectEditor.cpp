/*
 * Lets a developer draw a brush stroke on a black canvas, replay it, and save or load it. Mouse
 * and key handlers only switch the brush engine between recording, playing and idle;
 * on_calculate() then feeds it one fixed step at a time, and drawing shows the painted copy with
 * the brush on top. The canvas size and the brush come from the properties file when the screen is
 * built, and the canvas is made after them because it needs the size.
 */
#include "gui/effects/BrushEffectEditor.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/controls/InputControl.h"
#include "gui/effects/BrushEffect.h"
#include "gui/screens/ScreenSystem.h"
#include "lib/brush/BrushMask.h"
#include "lib/converters/vector_strings.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>

namespace zorva::game::gui {

namespace {

constexpr const char* k_brush_editor_skin_path = "menu/BrushEffectEditor";
constexpr const char* k_brush_editor_properties = "data/properties.xml";
constexpr int k_brush_editor_mesh_step = 10;
// Windows virtual-key codes.
constexpr int k_brush_key_play = 0x50, k_brush_key_record = 0x52, k_brush_key_stop = 0x53,
              k_brush_key_save = 0x71, k_brush_key_load = 0x72;

// The canvas's size; (0, 0) without the file.
math::Dimensions2<int> brush_editor_canvas_size(const lumo::XmlAttributesReader& properties) {
    // Without the file the canvas is empty; a negative side is raised to 0 too, so the picture is
    // never created with one.
    if (!properties.loaded())
        return {0, 0};
    const lib::Vector2I size =
        lib::vector2i_from_string(properties.value_or_empty("BrushEffectEditor/@dimensions"), true);
    return {std::max(0, size.x), std::max(0, size.y)};
}

} // namespace

BrushEffectEditor::BrushEffectEditor(ScreenSystem& system)
    : BasicScreen(system, k_brush_editor_skin_path),
      m_step(static_cast<float>(system.step_ms()) / 1000.0f),
      m_input(std::make_unique<InputControl>()), m_brush(std::make_unique<BrushEffect>()) {
    m_last_mouse = mouse_();
    control().add_control(m_input.get());
    m_input->set_select_press_handler([this] { start_record_(); });
    // Letting go ends whatever runs, a replay included, as stop() does not look at the state.
    m_input->set_select_release_handler([this] { m_brush->stop(); });
    m_input->set_handler([this](int key_code) { on_key_(key_code); });

    lumo::XmlAttributesReader properties;
    properties.load(k_brush_editor_properties);
    m_size = brush_editor_canvas_size(properties);
    control().set_dimensions(m_size);
    try {
        m_params.load_from_xml_file(k_brush_editor_properties, "BrushEffectEditor/BrushParams");
    } catch (const std::exception& error) {
        // A brush that is no number is a developer's slip: drawn with no brush, and said.
        log_error.message("BrushEffectEditor: the brush of ")
            << k_brush_editor_properties << ": " << error.what() << std::endl;
    }
    m_mask = lib::create_brush_mask(m_params);

    m_canvas = std::make_shared<Lumo::MemoryImage>();
    m_canvas->Create(m_size.width, m_size.height);
    // Opaque black gives each pixel a cap of 255, so the brush can reveal it fully. The effect
    // paints on its own copy, so this canvas stays black.
    m_canvas->fill_rect({0, 0, m_size.width, m_size.height}, Lumo::Color(0, 0, 0, 255), 0);
    m_brush->set_picture(m_canvas, BrushEffect::k_simple, k_brush_editor_mesh_step);
}

BrushEffectEditor::~BrushEffectEditor() = default;

// Gives the mouse in canvas coordinates, which the stroke's points use: the mouse at (300, 200)
// with the canvas at (50, 40) gives (250, 160).
math::Point2<int> BrushEffectEditor::mouse_() const {
    const ScreenSystem* screens = screen_system();
    const math::Point2<int> mouse = screens ? screens->mouse_position() : math::Point2<int>();
    const math::Point2<int> origin = control().screen_position();
    return {mouse.x - origin.x, mouse.y - origin.y};
}

void BrushEffectEditor::start_record_() {
    const math::Point2<int> mouse = mouse_();
    m_brush->start_record({static_cast<float>(mouse.x), static_cast<float>(mouse.y)}, m_params,
                          BrushEffect::k_reveal);
}

void BrushEffectEditor::on_key_(int key_code) {
    if (key_code == k_brush_key_play) {
        // The stroke's own length as the duration replays it at the speed it was drawn. With no
        // stroke the length is 0, and the replay is finished at once.
        m_brush->start(BrushEffect::k_reveal, m_brush->record_length());
    } else if (key_code == k_brush_key_record) {
        start_record_();
    } else if (key_code == k_brush_key_stop) {
        m_brush->stop();
    } else if (key_code == k_brush_key_save) {
        if (!m_brush->save(k_brush_effect_editor_file))
            log_error.message("BrushEffectEditor: could not save the stroke to ")
                << k_brush_effect_editor_file << std::endl;
    } else if (key_code == k_brush_key_load) {
        // The result needs no check here, since load_strokes() logs a failure itself.
        m_brush->load_strokes(k_brush_effect_editor_file);
    }
}

// Time moves by the system's step, not by a measured one, so recording and replay advance equally
// per call.
void BrushEffectEditor::on_calculate() {
    BasicScreen::on_calculate();
    const math::Point2<int> mouse = mouse_();
    if (m_brush->state() == BrushEffect::k_recording)
        m_brush->record_step(m_step, {static_cast<float>(mouse.x), static_cast<float>(mouse.y)});
    else if (m_brush->state() == BrushEffect::k_playing)
        m_brush->update(m_step);
    m_last_mouse = mouse;
}

void BrushEffectEditor::on_screen_control_draw(Lumo::Graphics& g) {
    BasicScreen::on_screen_control_draw(g);
    const Lumo::Color kept = g.get_color();
    g.set_color(Lumo::Color(255, 255, 255));
    // White lies below the painted copy, so unrevealed parts show white and revealed ones black.
    g.fill_rect(0, 0, m_size.width, m_size.height);
    if (const std::shared_ptr<Lumo::MemoryImage>& painted = m_brush->image())
        g.draw_image(painted.get(), 0, 0);
    // The brush is shown at the mouse, but during a replay it follows the stroke.
    math::Point2<int> at = m_last_mouse;
    if (m_brush->state() == BrushEffect::k_playing) {
        const math::Point2<float> point = m_brush->current_point();
        at = {static_cast<int>(point.x), static_cast<int>(point.y)};
    }
    if (m_mask)
        for (const lib::BrushMask::Entry& entry : m_mask->entries) {
            // Each mask entry is one pixel, offset from the brush's position, with its strength as
            // alpha.
            g.set_color(Lumo::Color(255, 255, 255, entry.strength));
            g.draw_rect(at.x + entry.x, at.y + entry.y, 1, 1);
        }
    // Puts back the colour found on entry, so that later drawing is not tinted by the brush.
    g.set_color(kept);
}

} // namespace zorva::game::gui
