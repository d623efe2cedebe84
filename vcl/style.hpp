// The look of the controls in one place: every bevel, edge, groove and focus
// mark a control draws is asked of here, so that the colour pairs of a
// raised, lowered or pressed edge are chosen once and a control only says
// which it shows. Everything paints through the caller's canvas, in its units.
#pragma once

#include "vcl/graphics.hpp"

namespace vcl::style {

enum class Edge {
    Raised,        // one unit: highlight top left, shadow bottom right
    Lowered,       // one unit: shadow top left, highlight bottom right
    RaisedButton,  // two units: 3D light over dark shadow, then highlight over shadow
    SunkenField,   // two units: shadow over highlight, then dark shadow over 3D light
};

// The edge along the inside of r, the one-unit kinds `times` over, nested;
// r shrinks to what lies inside it. What lies inside is to be painted first:
// at a fractional scale an edge need not end on the unit grid.
void edge(TCanvas& canvas, Rect& r, Edge kind, int times = 1);
// A panel's bevel: raised or lowered edges `width` units deep, or none.
void bevel(TCanvas& canvas, Rect& r, TBevelCut cut, int width);
// A push button's face and edge: raised at rest, a flat shadow frame while held.
void buttonFace(TCanvas& canvas, Rect r, bool pressed);
// The trough a scroll bar's thumb runs in.
void trough(TCanvas& canvas, Rect r);
// An etched line along the top of a control `width` units long: a groove of
// shadow over highlight.
void etchedLine(TCanvas& canvas, int width);
// A tooltip's face and frame.
void tip(TCanvas& canvas, Rect r);

// The marks of the focus: a frame of window text inside a button; the same
// with a ring of window colour inside it around a colour cell, whose own
// colour could hide a frame of one colour; dots along a scroll bar's thumb.
void focusFrame(TCanvas& canvas, Rect r);
void cellFocusFrame(TCanvas& canvas, Rect r);
void thumbFocus(TCanvas& canvas, Rect thumb);

}  // namespace vcl::style
