// The text and list part of the desktop demo: labels in Japanese (one with an outline, one whose
// number changes every tenth of a second), a gauge bar and a radial timer that fill over and
// over, and a list of twenty rows that scrolls under the finger and reports the row tapped.
//
// Everything sits on the demo's plate and in its dimmed panel (see DemoScene.h), clear of the
// points the demo's picture tests look at.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace demo {

inline constexpr const char* kDemoFont = "ttf_fonts/MisakiGothic_Outline.ttf";
inline constexpr const char* kDemoTitle = "魔王が　世界を　征服するまで　あと５日";
// The title's centre, on the plate.
inline constexpr engine::Vec2 kTitleCentre(160, 445);
// The gauge bar (lower-left corner and size) and the radial timer's centre, in the panel.
inline constexpr engine::Rect kGaugeRect(35, 296, 120, 12);
inline constexpr engine::Vec2 kRadialCentre(70, 235);
// The list's view (lower-left corner and size) and its rows' height.
inline constexpr engine::Rect kListRect(170, 210, 120, 110);
inline constexpr float kListRowHeight = 22;
inline constexpr unsigned kListRows = 20;

// Adds the widgets to the demo layer.
void addDemoWidgets(engine::Node* layer);

} // namespace demo
