// Turns the layout table into live controls, as reading a form's layout does.
#include "tintara/layout.hpp"

namespace tintara {

namespace {

using namespace vcl;

// A spec without a font gets a default TFont; with one, only face, boldness and colour are copied
// onto it, and every other font property keeps its default.
TFont fontOf(const ControlSpec& spec) {
    TFont font;
    if (spec.font) {
        font.Name = spec.font->face;
        font.Bold = spec.font->bold;
        font.Color = spec.font->color;
    }
    return font;
}

// Makes the control of the spec's kind under parent and sets only what belongs to that kind. Name,
// bounds, colour, visibility, tag, accessibility and hint are set afterwards by BuildLayout, the
// same way for every kind.
TControl* create(TForm& form, TWinControl* parent, const ControlSpec& spec) {
    switch (spec.kind) {
        case Kind::Panel: {
            auto* panel = form.Make<TPanel>(parent);
            panel->BevelOuter = spec.bevelOuter;
            panel->BevelInner = spec.bevelInner;
            panel->BevelWidth = spec.bevelWidth;
            return panel;
        }
        case Kind::Image: {
            auto* image = form.Make<TImage>(parent);
            image->Stretch = spec.stretch;
            image->Transparent = spec.transparent;
            // Without a picture name the image stays empty, so its picture must come from code
            // instead.
            if (spec.picture) {
                TBitmap picture;
                picture.LoadFromResourceName(spec.picture);
                image->SetPicture(picture);
            }
            return image;
        }
        case Kind::Label: {
            auto* label = form.Make<TLabel>(parent);
            label->Caption = spec.text;
            label->Font = fontOf(spec);
            label->Transparent = spec.transparent;
            return label;
        }
        case Kind::SpeedButton: {
            auto* button = form.Make<TSpeedButton>(parent);
            // A button without text keeps whatever caption it was made with.
            if (spec.text) button->SetCaption(spec.text);
            button->Font = fontOf(spec);
            if (spec.picture) button->Glyph.LoadFromResourceName(spec.picture);
            return button;
        }
        case Kind::ScrollBar: {
            auto* bar = form.Make<TScrollBar>(parent);
            bar->SetPosition(spec.position);
            return bar;
        }
        case Kind::Edit: {
            auto* edit = form.Make<TEdit>(parent);
            edit->SetText(spec.text);
            return edit;
        }
        // Bevels and gauges take nothing from the spec beyond what BuildLayout sets for every
        // control.
        case Kind::Bevel: return form.Make<TBevel>(parent);
        case Kind::Shape: {
            auto* shape = form.Make<TShape>(parent);
            // A shape uses spec.color as its pen colour. This is why BuildLayout leaves shapes out
            // when it sets the control colour.
            if (spec.color) shape->PenColor = *spec.color;
            return shape;
        }
        case Kind::Gauge: return form.Make<TCGauge>(parent);
    }
    return nullptr;
}

}  // namespace

void BuildLayout(vcl::TForm& form) {
    // Parents are found by name with FindComponent, so each parent's entry must come before its
    // children in kLayout. A null parent means the form itself. Entries with the same parent are
    // made in table order, which is back to front.
    for (const ControlSpec& spec : kLayout) {
        auto* parent = spec.parent ? dynamic_cast<TWinControl*>(form.FindComponent(spec.parent)) : &form;
        TControl* control = create(form, parent, spec);
        control->Name = spec.name;
        control->SetBounds(spec.left, spec.top, spec.width, spec.height);
        // Shapes are skipped here because create already spent their colour on the pen.
        if (spec.color && spec.kind != Kind::Shape) control->SetColor(*spec.color);
        control->SetVisible(spec.visible);
        control->Tag = spec.tag;
        control->Access = spec.access;
        control->ShowHint = spec.hint;
        // AdjustBounds runs after SetBounds, so a label's own sizing overrides the width and
        // height from the table.
        if (auto* label = dynamic_cast<TLabel*>(control)) label->AdjustBounds();
    }
}

}  // namespace tintara
