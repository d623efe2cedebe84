// The main window's layout: the top strip (always visible) and the lower area
// that expanding the window uncovers.
#include "tintara/layout.hpp"

namespace tintara {

using colour::clBlack;
using colour::clGreen;
using colour::clMaroon;
using colour::clNavy;
using colour::clWhite;
using enum Kind;
// These three short names stand for the TBevelCut values the table below sets as bevelOuter and
// bevelInner. Panel1 combines none outside with lowered inside, IMG_PAN combines raised outside
// with lowered inside, and SAVE1 has the reverse, lowered outside with raised inside.
constexpr TBevelCut lowered = TBevelCut::bvLowered;
constexpr TBevelCut raised = TBevelCut::bvRaised;
constexpr TBevelCut none = TBevelCut::bvNone;

// The window stays above other windows through fsStayOnTop. Its second number, 127, equals the
// bottom edge of BTN (top 112 plus height 15), the lowest control of the top strip. Bevel1, which
// opens the lower area, starts one pixel further down at 128, and every lower-area control placed
// directly in the window starts at 128 or below.
const WindowSpec kWindow{344, 127, "Morvane Tintara by www.morvane.example", vcl::TFormStyle::fsStayOnTop};

// Each entry names its parent by another entry's name, and each such parent (P1, Panel1, IMG_PAN,
// Panel8, SAVE1) comes before its children in the list. The names are the ones the handlers call,
// such as C1, C2, HHEX, IMG and SA. IMG is 60 by 60, so GETCOLOR's cells are 60 / 6 = 10 pixels,
// the size of SA. SA starts at 6,6 in IMG_PAN, where GETCOLOR also puts it for cell 1 (10 * 0 +
// 6), and cell 3 moves it to 26. ColorBack takes a colour back only on the right button, and the
// six slots Panel2 to Panel7 are the entries that set RightPressAction.
const std::vector<ControlSpec> kLayout = {
    // Top strip.
    {.name = "BTN", .kind = SpeedButton, .parent = nullptr, .left = 0, .top = 112, .width = 23, .height = 15,
     .text = "<<", .font = FontLook{.bold = true},
     .access = {.NameByCaption = {{"<<", "Erweitern"}, {">>", "Verkleinern"}}}},
    {.name = "CG", .kind = Gauge, .parent = nullptr, .left = 3, .top = 32, .width = 34, .height = 34},
    {.name = "CUR_IMG", .kind = Image, .parent = nullptr, .left = 7, .top = 37, .width = 32, .height = 32,
     .transparent = true, .picture = "CUR_IMG",
     .access = {.Role = platform::Role::Image, .Name = "Pipette"}},
    {.name = "Label1", .kind = Label, .parent = nullptr, .left = 32, .top = 91, .width = 8, .height = 13,
     .text = "R", .font = FontLook{"Verdana", true, clMaroon}, .transparent = true},
    {.name = "Label2", .kind = Label, .parent = nullptr, .left = 32, .top = 101, .width = 9, .height = 13,
     .text = "G", .font = FontLook{"Verdana", true, clGreen}, .transparent = true},
    {.name = "Label3", .kind = Label, .parent = nullptr, .left = 32, .top = 111, .width = 8, .height = 13,
     .text = "B", .font = FontLook{"Verdana", true, clNavy}, .transparent = true},
    {.name = "Label5", .kind = Label, .parent = nullptr, .left = 48, .top = 0, .width = 45, .height = 13,
     .text = "Vorschau"},
    {.name = "P1", .kind = Panel, .parent = nullptr, .left = 0, .top = 0, .width = 22, .height = 22,
     .bevelOuter = lowered, .tag = 1},
    {.name = "IMG1", .kind = Image, .parent = "P1", .left = 1, .top = 1, .width = 20, .height = 20,
     .picture = "IMG1",
     .access = {.Role = platform::Role::ToggleButton, .Name = "Immer im Vordergrund", .AccessKey = 'v',
                .PressedWithParent = true}},
    {.name = "Panel1", .kind = Panel, .parent = nullptr, .left = 136, .top = 24, .width = 49, .height = 49,
     .color = 14671839, .bevelOuter = none, .bevelInner = lowered},
    {.name = "Image1", .kind = Image, .parent = "Panel1", .left = 30, .top = 2, .width = 13, .height = 13,
     .picture = "IMAGE1",
     .access = {.Role = platform::Role::ImageButton, .Name = "Farben tauschen"}},
    {.name = "C2", .kind = Panel, .parent = "Panel1", .left = 16, .top = 16, .width = 25, .height = 25,
     .color = clBlack,
     .access = {.Role = platform::Role::Panel, .Name = "Zweite Farbe"}},
    {.name = "C1", .kind = Panel, .parent = "Panel1", .left = 4, .top = 4, .width = 25, .height = 25,
     .color = clWhite,
     .access = {.Role = platform::Role::PushButton, .Name = "Aktuelle Farbe"}},
    {.name = "RSB", .kind = ScrollBar, .parent = nullptr, .left = 48, .top = 93, .width = 160, .height = 10,
     .position = 0,
     .access = {.Name = "Rot"}},
    {.name = "GSB", .kind = ScrollBar, .parent = nullptr, .left = 48, .top = 103, .width = 160, .height = 10,
     .position = 255,
     .access = {.Name = "Grün"}},
    {.name = "BSB", .kind = ScrollBar, .parent = nullptr, .left = 48, .top = 113, .width = 160, .height = 10,
     .position = 0,
     .access = {.Name = "Blau"}},
    {.name = "IMG_PAN", .kind = Panel, .parent = nullptr, .left = 53, .top = 16, .width = 72, .height = 72,
     .color = clWhite, .bevelOuter = raised, .bevelInner = lowered, .bevelWidth = 3},
    {.name = "IMG", .kind = Image, .parent = "IMG_PAN", .left = 6, .top = 6, .width = 60, .height = 60,
     .stretch = true,
     .access = {.Role = platform::Role::Image, .Name = "Lupe"}},
    {.name = "SA", .kind = Shape, .parent = "IMG_PAN", .left = 6, .top = 6, .width = 10, .height = 10,
     .color = colour::clRed},
    {.name = "Panel8", .kind = Panel, .parent = nullptr, .left = 214, .top = 2, .width = 124, .height = 124,
     .bevelOuter = lowered, .bevelWidth = 2},
    {.name = "COLSET", .kind = Image, .parent = "Panel8", .left = 2, .top = 2, .width = 120, .height = 120,
     .access = {.Role = platform::Role::Image, .Name = "Palette"}},
    {.name = "COLPIN", .kind = Image, .parent = "Panel8", .left = 24, .top = 80, .width = 32, .height = 32,
     .visible = false, .picture = "COLPIN"},

    // Lower area.
    {.name = "Bevel1", .kind = Bevel, .parent = nullptr, .left = -8, .top = 128, .width = 353, .height = 17},
    {.name = "RGB", .kind = Label, .parent = nullptr, .left = 8, .top = 144, .width = 23, .height = 13,
     .text = "RGB"},
    {.name = "HTML", .kind = Label, .parent = nullptr, .left = 8, .top = 168, .width = 30, .height = 13,
     .text = "HTML"},
    {.name = "Label4", .kind = Label, .parent = nullptr, .left = 8, .top = 192, .width = 22, .height = 13,
     .text = "HEX"},
    {.name = "SpeedButton1", .kind = SpeedButton, .parent = nullptr, .left = 216, .top = 160, .width = 25,
     .height = 22, .picture = "COPYGLYPH",
     .access = {.Name = "HTML kopieren", .NameCompletedBy = "HHEX", .AccessKey = 'h'}},
    {.name = "SpeedButton2", .kind = SpeedButton, .parent = nullptr, .left = 216, .top = 184, .width = 23,
     .height = 22, .picture = "COPYGLYPH",
     .access = {.Name = "HEX kopieren", .NameCompletedBy = "HEX", .AccessKey = 'x'}},
    {.name = "HHEX", .kind = Edit, .parent = nullptr, .left = 64, .top = 160, .width = 153, .height = 21,
     .color = 15724527, .text = "HHEX",
     .access = {.Name = "HTML"}},
    {.name = "HEX", .kind = Edit, .parent = nullptr, .left = 64, .top = 184, .width = 153, .height = 21,
     .color = 15724527, .text = "HEX",
     .access = {.Name = "HEX"}},
    {.name = "R", .kind = Edit, .parent = nullptr, .left = 64, .top = 136, .width = 49, .height = 21,
     .color = 13158655, .text = "R",
     .access = {.Name = "RGB Rot"}},
    {.name = "G", .kind = Edit, .parent = nullptr, .left = 120, .top = 136, .width = 41, .height = 21,
     .color = 13172680, .text = "G",
     .access = {.Name = "RGB Grün"}},
    {.name = "B", .kind = Edit, .parent = nullptr, .left = 168, .top = 136, .width = 49, .height = 21,
     .color = 16763080, .text = "B",
     .access = {.Name = "RGB Blau"}},
    {.name = "SAVE1", .kind = Panel, .parent = nullptr, .left = 64, .top = 210, .width = 153, .height = 25,
     .bevelOuter = lowered, .bevelInner = raised},
    {.name = "Panel2", .kind = Panel, .parent = "SAVE1", .left = 8, .top = 5, .width = 15, .height = 15,
     .color = clBlack, .bevelOuter = lowered, .bevelWidth = 2,
     .access = {.Role = platform::Role::PushButton, .Name = "Gespeicherte Farbe 1", .RightPressAction = true}},
    {.name = "Panel3", .kind = Panel, .parent = "SAVE1", .left = 32, .top = 5, .width = 15, .height = 15,
     .color = clBlack, .bevelOuter = lowered, .bevelWidth = 2,
     .access = {.Role = platform::Role::PushButton, .Name = "Gespeicherte Farbe 2", .RightPressAction = true}},
    {.name = "Panel4", .kind = Panel, .parent = "SAVE1", .left = 56, .top = 5, .width = 15, .height = 15,
     .color = clBlack, .bevelOuter = lowered, .bevelWidth = 2,
     .access = {.Role = platform::Role::PushButton, .Name = "Gespeicherte Farbe 3", .RightPressAction = true}},
    {.name = "Panel5", .kind = Panel, .parent = "SAVE1", .left = 80, .top = 5, .width = 15, .height = 15,
     .color = clBlack, .bevelOuter = lowered, .bevelWidth = 2,
     .access = {.Role = platform::Role::PushButton, .Name = "Gespeicherte Farbe 4", .RightPressAction = true}},
    {.name = "Panel6", .kind = Panel, .parent = "SAVE1", .left = 104, .top = 5, .width = 15, .height = 15,
     .color = clBlack, .bevelOuter = lowered, .bevelWidth = 2,
     .access = {.Role = platform::Role::PushButton, .Name = "Gespeicherte Farbe 5", .RightPressAction = true}},
    {.name = "Panel7", .kind = Panel, .parent = "SAVE1", .left = 128, .top = 5, .width = 15, .height = 15,
     .color = clBlack, .bevelOuter = lowered, .bevelWidth = 2,
     .access = {.Role = platform::Role::PushButton, .Name = "Gespeicherte Farbe 6", .RightPressAction = true}},
};

}  // namespace tintara
