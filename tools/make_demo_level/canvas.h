// Pictures drawn from shape functions: a shader says, for a point of the picture, which colour is
// there or that the point lies outside. Each pixel is the mean of n × n samples, so edges come out
// anti-aliased and the alpha of a pixel is the share of its samples inside.
#pragma once

#include "common/plates.h"

#include <functional>
#include <memory>
#include <optional>

namespace demo_level {

using tool_plates::Rgb;

// The colour at a point, none outside the drawing.
using Paint = std::optional<Rgb>;
using Shader = std::function<Paint(double x, double y)>;

// Samples per pixel along each axis; pixel (i, j) covers [i, i + 1) × [j, j + 1).
std::unique_ptr<ImageLib::Image> render(int width, int height, int samples, const Shader& shader);

bool in_circle(double x, double y, double cx, double cy, double r);
bool in_ellipse(double x, double y, double cx, double cy, double rx, double ry);
bool in_rect(double x, double y, double left, double top, double right, double bottom);
bool in_rounded_rect(double x, double y, double left, double top, double right, double bottom,
                     double radius);
// Within half the width of the segment from (x0, y0) to (x1, y1).
bool near_segment(double x, double y, double x0, double y0, double x1, double y1, double width);
// The colour darkened (factor below 1) or lightened toward white (above 1).
Rgb shade(const Rgb& colour, double factor);

} // namespace demo_level
