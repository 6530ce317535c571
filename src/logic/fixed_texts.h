// Texts that several units of the game logic share: the folders of the objects' sounds and the
// skin paths of the logic's own interface parts. Defined with the logic's start-up
// registrations.
#pragma once

namespace zorva::game::logic {

// The click sound of a presentation is this folder followed by its name.
extern const char k_event_click_sound_folder[];
// The take sound of a presentation is this folder followed by its name.
extern const char k_event_take_sound_folder[];
// The sounds of the objects' play_sound actions lie below it.
extern const char k_objects_sound_folder[];
// The object moving of place-objects task elements.
extern const char k_task_element_place_objects_skin_path[];
// The object tooltips.
extern const char k_objs_tooltips_manager_skin_path[];

} // namespace zorva::game::logic
