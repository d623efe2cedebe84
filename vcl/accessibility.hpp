// How a control presents itself to a screen reader, beyond what its kind says:
// set by whoever builds the control (the main window from its layout data, the
// built-in dialogs in code). A control with neither a role of its own nor one
// from its kind (sliders, edits, buttons, labels, forms) is not shown to
// readers. A colour panel's name ends in its colour ("Zweite Farbe: #000000"),
// and in its contrast with the panel it is compared with, if any.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/accessibility.hpp"

namespace vcl {

// What a control is to a screen reader.
using platform::Role;

struct TAccessibility {
    std::optional<vcl::Role> Role = {};   // unset: the kind's own, if any
    std::string Name = {};                // unset: the caption
    // The control whose text completes the name ("HTML kopieren: #FF8000").
    std::string NameCompletedBy = {};
    // Names that follow the caption, where the caption is a symbol ("<<").
    std::vector<std::pair<std::string, std::string>> NameByCaption = {};
    // With Alt, this lower-case letter presses the control; the name says so.
    char AccessKey = 0;
    // Pressed while the panel it lies on looks pressed (a lowered outer bevel).
    bool PressedWithParent = false;
    // A right press takes the control's colour back, a second action of its own.
    bool RightPressAction = false;
    // With Alt, this lower-case letter opens the control's menu (its
    // OnContextPopup), whose name the control's name gives with the key.
    char MenuKey = 0;
    std::string MenuName = {};
    // A colour panel: the panel of its form, by name, whose contrast with it
    // the name tells ("Kontrast 4,5:1 (AA)").
    std::string ContrastWith = {};
    // A label: the controls of its form, by name, that it names.
    std::vector<std::string> LabelFor = {};
};

}  // namespace vcl
