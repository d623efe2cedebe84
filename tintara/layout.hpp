// The main window's layout as data: every control with its kind, parent,
// place, size and look at start, listed back to front within each parent.
#pragma once

#include <optional>
#include <vector>

#include "vcl/forms.hpp"
#include "vcl/stdctrls.hpp"

namespace tintara {

using vcl::TBevelCut;
using vcl::TColor;

enum class Kind { Panel, Image, Label, SpeedButton, ScrollBar, Edit, Bevel, Shape, Gauge };

struct FontLook {
    const char* face = "MS Sans Serif";
    bool bold = false;
    TColor color = colour::clWindowText;
};

struct ControlSpec {
    const char* name;
    Kind kind;
    const char* parent;   // nullptr: the window itself
    int left, top, width, height;
    std::optional<TColor> color = {};
    const char* text = nullptr;      // caption or edit text
    std::optional<FontLook> font = {};
    TBevelCut bevelOuter = TBevelCut::bvRaised;
    TBevelCut bevelInner = TBevelCut::bvNone;
    int bevelWidth = 1;
    bool transparent = false;
    bool stretch = false;
    bool visible = true;
    int tag = 0;
    int position = 0;
    const char* picture = nullptr;   // embedded resource name
    vcl::TAccessibility access = {};  // what a screen reader is told beyond the kind
    bool hint = false;   // a tooltip tells what nothing written on the control says
};

struct WindowSpec {
    int clientWidth;
    int clientHeight;
    const char* caption;
    vcl::TFormStyle style;
};

extern const WindowSpec kWindow;
extern const std::vector<ControlSpec> kLayout;

// Creates the controls of kLayout on form, parents before children.
void BuildLayout(vcl::TForm& form);

}  // namespace tintara
