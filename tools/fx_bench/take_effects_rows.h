// The take effects' rows of the effects benchmark.
#pragma once

void take_effects_rows();
