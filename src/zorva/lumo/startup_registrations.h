// What the application layer's units declare at start-up, for the units still to come. Nothing
// here is compiled into a library yet; each entry moves into its unit when the unit is written.
//
// Log channels (name, kind flags, level 0), one static zorva::LogChannel per unit:
//   "LumoWrapper.MessageEntry" 4  declared; nothing writes to it
//
// Configuration values, each a static zorva::lumo::ConfigValueReadOnly<T> that adds itself to
// the list of configuration values when constructed and frees its key at exit:
//   "app/@dt"                             float  0.032  fixed step in seconds; the tick uses 32 ms
//   "app/@dt_fixed"                       bool   true   fixed-step mode of the tick
//   "app/@use_visual_property_holders"    bool   false  work with the visual property holders
//   "app/@mouse_hover_time"               int    -1     mouse tracking hover time; -1 is the
//                                                       system's default
//   "app/@save_window_pos"                bool   false  keep the window position in the registry
//
// The two property-manager ids are defined once in zorva/properties/property_manager_ids.h.
#pragma once
