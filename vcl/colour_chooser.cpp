// The class library's own colour chooser, for platforms without a standard
// one: basic and custom colour cells, R/G/B sliders with their values, a
// preview, "add to custom colours", OK and Cancel; Return and Escape act
// wherever the focus is. Each grid of cells is one Tab stop whose arrow keys
// move and choose.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "vcl/dialog_controls.hpp"
#include "vcl/dialogs.hpp"
#include "vcl/style.hpp"

namespace vcl {

namespace {

using namespace builtin;

// Captions shown on the form.
constexpr const char* kChooserCaption = "Farbe";
constexpr const char* kBasicCaption = "Grundfarben:";
constexpr const char* kCustomCaption = "Benutzerdefinierte Farben:";
constexpr const char* kAddCaption = "Zu den benutzerdefinierten Farben hinzufügen";
constexpr const char* kCancelCaption = "Abbrechen";
constexpr std::array<const char*, 3> kChannelCaptions = {"Rot:", "Grün:", "Blau:"};
// What a screen reader calls the controls that show no text of their own.
constexpr std::array<const char*, 3> kChannelNames = {"Rot", "Grün", "Blau"};
constexpr std::array<const char*, 3> kValueNames = {"Rotwert", "Grünwert", "Blauwert"};
constexpr const char* kBasicName = "Grundfarbe";
constexpr const char* kCustomName = "Benutzerdefinierte Farbe";
constexpr const char* kPreviewName = "Vorschau";
// Return and Escape act wherever the focus is; the names say so.
constexpr const char* kOkName = "OK (Eingabetaste)";
constexpr const char* kCancelName = "Abbrechen (Escape)";

// Spoken names count from 1: cell index 15 becomes the name followed by " 16".
std::string numbered(const char* name, std::size_t index) {
    std::string text = name;
    text += ' ';
    text += std::to_string(index + 1);
    return text;
}

// 0xRRGGBB, row by row: eight hues from pale through pure to dark, then greys.
constexpr std::array<std::uint32_t, 48> kBasicColoursRgb = {
    0xFF8080, 0xFFC080, 0xFFFF80, 0x80FF80, 0x80FFFF, 0x8080FF, 0xC080FF, 0xFF80FF,
    0xFF0000, 0xFF8000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF, 0x8000FF, 0xFF00FF,
    0xC00000, 0xC06000, 0xC0C000, 0x00C000, 0x00C0C0, 0x0000C0, 0x6000C0, 0xC000C0,
    0x800000, 0x804000, 0x808000, 0x008000, 0x008080, 0x000080, 0x400080, 0x800080,
    0x400000, 0x402000, 0x404000, 0x004000, 0x004040, 0x000040, 0x200040, 0x400040,
    0xFFFFFF, 0xE0E0E0, 0xC0C0C0, 0xA0A0A0, 0x808080, 0x606060, 0x404040, 0x000000,
};

// Both grids are 8 cells wide. Cells repeat every 36 by 18 pixels, leaving 6- and 4-pixel gaps
// that the 2-pixel marker inset fits into.
constexpr int kColumns = 8;
constexpr int kCellWidth = 30;
constexpr int kCellHeight = 14;
constexpr int kCellPitchX = 36;
constexpr int kCellPitchY = 18;
constexpr int kMarkerInset = 2;   // the selection frame lies this far outside its cell
constexpr int kCaptionRow = 16;   // a section caption and the space under it
constexpr int kSectionGap = 6;

// 282 pixels: eight pitches minus the trailing 6-pixel gap.
constexpr int kGridWidth = kColumns * kCellPitchX - (kCellPitchX - kCellWidth);
constexpr int kBasicRows = static_cast<int>(kBasicColoursRgb.size()) / kColumns;
// 16 slots over 8 columns make 2 rows.
constexpr int kCustomRows = 16 / kColumns;   // the 16 custom colours

constexpr int kValueWidth = 32;
constexpr int kPreviewWidth = 70;
constexpr int kSliderRowPitch = 23;
constexpr int kSliderHeight = 17;
constexpr int kValueHeight = 21;

// Rows × 18 minus the trailing 4: 104 for the basic grid and 32 for the custom one.
constexpr int gridHeight(int rows) { return rows * kCellPitchY - (kCellPitchY - kCellHeight); }

// Each section starts where the one above it ends, plus gaps. kMargin and kButtonHeight come from
// the shared dialog constants.
constexpr int kBasicTop = kMargin + kCaptionRow;
constexpr int kCustomCaptionTop = kBasicTop + gridHeight(kBasicRows) + kSectionGap;
constexpr int kCustomTop = kCustomCaptionTop + kCaptionRow;
constexpr int kSlidersTop = kCustomTop + gridHeight(kCustomRows) + 2 * kSectionGap;
// 67 pixels: two 23-pixel pitches plus a last 21-pixel value row.
constexpr int kSlidersHeight = 3 * kSliderRowPitch - (kSliderRowPitch - kValueHeight);
constexpr int kAddTop = kSlidersTop + kSlidersHeight + 2 * kSectionGap;
constexpr int kConfirmTop = kAddTop + kButtonHeight + kSectionGap;
constexpr int kChooserWidth = 2 * kMargin + kGridWidth;
constexpr int kChooserHeight = kConfirmTop + kButtonHeight + kMargin;

constexpr bool isSet(std::uint32_t custom) { return custom != TColorDialog::kUnsetCustom; }
// Unset slots paint white; set slots lose everything above the 24 colour bits.
constexpr TColor customColour(std::uint32_t custom) {
    return isSet(custom) ? static_cast<TColor>(custom & 0x00FFFFFFu) : colour::clWhite;
}

// Cell index 17 lands in row 2, column 1: left is kMargin + 36 and top is top + 36.
Rect cellBounds(int top, int index) {
    return {kMargin + index % kColumns * kCellPitchX, top + index / kColumns * kCellPitchY, kCellWidth, kCellHeight};
}

// Where an arrow key goes in a grid of kColumns: one cell on, the edges stop it.
std::optional<std::size_t> neighbour(std::size_t at, std::size_t count, platform::Key key) {
    // In the 16-cell grid, index 8 has nothing below it (16 < 16 fails), and index 7 has nothing
    // to its right because it is in column 7.
    const std::size_t column = at % kColumns;
    switch (key) {
        case platform::Key::Left: return column > 0 ? std::optional(at - 1) : std::nullopt;
        case platform::Key::Right: return column + 1 < kColumns && at + 1 < count ? std::optional(at + 1) : std::nullopt;
        case platform::Key::Up: return at >= kColumns ? std::optional(at - kColumns) : std::nullopt;
        case platform::Key::Down: return at + kColumns < count ? std::optional(at + kColumns) : std::nullopt;
        default: return std::nullopt;
    }
}

// A colour cell: clicked or pressed by Space it chooses its colour; as part of
// a grid it hands the arrow keys to the grid. Focused, it shows a frame inside.
class TColourCell : public TPanel {
public:
    using TPanel::TPanel;
    std::function<void(platform::Key)> OnArrow;

    // Space clicks. Anything else goes to the grid, which ignores keys that neighbour does not
    // move on.
    void KeyDown(platform::Key key, TShiftState, char) override {
        if (key == platform::Key::Space) Click();
        else if (OnArrow) OnArrow(key);
    }
    void Paint(TCanvas& canvas) override {
        TPanel::Paint(canvas);
        if (!Focused()) return;
        // The focus frame is inset 2 pixels inside the cell and drawn by the shared style after
        // the panel has painted itself.
        style::cellFocusFrame(canvas, {2, 2, Width() - 4, Height() - 4});
    }
};

// One Tab stop for all its cells: the one the arrow keys last went to.
template <std::size_t N>
class TCellGrid {
public:
    std::array<TColourCell*, N> cells{};

    void wire() {
        // Each lambda holds its cell's index, so a key on cell i moves from i.
        for (std::size_t i = 0; i < N; ++i) cells[i]->OnArrow = [this, i](platform::Key key) { move(i, key); };
        makeStop(0);
    }

private:
    // An arrow that would leave the grid does nothing. Otherwise the single Tab stop and the focus
    // move together, and the reached cell is clicked, which selects its colour.
    void move(std::size_t from, platform::Key key) {
        const std::optional<std::size_t> to = neighbour(from, N, key);
        if (!to) return;
        makeStop(*to);
        cells[*to]->Form()->SetActiveControl(cells[*to]);
        cells[*to]->Click();
    }
    void makeStop(std::size_t index) {
        for (std::size_t i = 0; i < N; ++i) cells[i]->TabStop = i == index;
    }
};

class TColourChooser : public TForm {
public:
    // select must run after all the builders because it touches the sliders, value boxes, preview
    // and marker. Focus then lands on the first slider rather than on a grid.
    TColourChooser(TColor initial, const std::array<std::uint32_t, 16>& custom)
        : TForm(TBorderStyle::bsDialog, kChooserWidth, kChooserHeight), custom_(custom) {
        SetCaption(kChooserCaption);
        const auto firstUnset = std::find_if_not(custom_.begin(), custom_.end(), isSet);
        // For example, with slots 0 to 4 set and slot 5 unset, the first add writes slot 5. With
        // all sixteen slots set, it writes slot 0.
        nextCustom_ = firstUnset == custom_.end() ? 0 : static_cast<std::size_t>(firstUnset - custom_.begin());
        buildCells();
        buildSliders();
        buildButtons();
        select(initial);
        SetActiveControl(sliders_[0]);
    }

    TColor Chosen() const { return chosen_; }
    const std::array<std::uint32_t, 16>& Custom() const { return custom_; }

protected:
    // Returning true keeps Enter and Escape from the focused control; any other key is left alone.
    bool KeyPreview(const platform::KeyEvent& event) override {
        switch (event.key) {
            case platform::Key::Enter: ModalResult = TModalResult::mrOk; return true;
            case platform::Key::Escape: ModalResult = TModalResult::mrCancel; return true;
            default: return false;
        }
    }

private:
    // A cell is a lowered panel filled with its colour and spoken as a numbered push button.
    TColourCell* makeCell(Rect bounds, TColor cellColour, std::string spokenName, std::function<void()> onClick) {
        auto* cell = Make<TColourCell>(this);
        cell->Access = {.Role = platform::Role::PushButton, .Name = std::move(spokenName)};
        cell->BevelOuter = TBevelCut::bvLowered;
        cell->SetBounds(bounds.left, bounds.top, bounds.width, bounds.height);
        cell->SetColor(cellColour);
        cell->OnClick = [onClick = std::move(onClick)](TObject*) { onClick(); };
        return cell;
    }

    // The marker frames the selected cell from just outside it, in the gap between cells.
    void buildCells() {
        // The marker exists before any cell but stays hidden until a chosen colour matches a cell.
        marker_ = Make<TShape>(this);
        marker_->Hide();
        makeLabel(*this, kBasicCaption, {kMargin, kMargin});
        for (std::size_t i = 0; i < kBasicColoursRgb.size(); ++i) {
            const TColor basic = colour::fromPixel(kBasicColoursRgb[i]);
            basic_.cells[i] = makeCell(cellBounds(kBasicTop, static_cast<int>(i)), basic, numbered(kBasicName, i),
                                       [this, basic] { select(basic); });
        }
        basic_.wire();
        makeLabel(*this, kCustomCaption, {kMargin, kCustomCaptionTop});
        for (std::size_t i = 0; i < custom_.size(); ++i) {
            customGrid_.cells[i] = makeCell(cellBounds(kCustomTop, static_cast<int>(i)), customColour(custom_[i]),
                                            numbered(kCustomName, i), [this, i] {
                // The slot is read when the cell is clicked, not when it is built, so a colour
                // added during the dialog can be chosen.
                if (isSet(custom_[i])) select(customColour(custom_[i]));
            });
        }
        customGrid_.wire();
    }

    // Sliders first, so the Tab key runs through them before the value boxes.
    void buildSliders() {
        int widestCaption = 0;
        // The widest of the three captions, in this form's scale, sets where all three sliders
        // start.
        for (const char* caption : kChannelCaptions) widestCaption = std::max(widestCaption, textWidth(scale(), TFont{}, caption));
        const int sliderLeft = kMargin + widestCaption + kSectionGap;
        const int valueLeft = kChooserWidth - kMargin - kPreviewWidth - kSectionGap - kValueWidth;
        const int sliderWidth = valueLeft - kSectionGap - sliderLeft;
        // Centres a 17-pixel slider in a 21-pixel row: the offset is 2.
        const int sliderOffset = (kValueHeight - kSliderHeight) / 2;
        for (std::size_t i = 0; i < sliders_.size(); ++i) {
            const int rowTop = kSlidersTop + static_cast<int>(i) * kSliderRowPitch;
            TLabel* caption =
                makeLabel(*this, kChannelCaptions[i], {kMargin, rowTop + (kValueHeight - lineHeight(scale(), TFont{})) / 2});
            caption->Access.LabelFor = {kChannelNames[i]};
            sliders_[i] = Make<TScrollBar>(this);
            // The caption's LabelFor refers to this Name, tying each caption to its slider for a
            // screen reader.
            sliders_[i]->Name = kChannelNames[i];
            sliders_[i]->Access.Name = kChannelNames[i];
            sliders_[i]->SetBounds(sliderLeft, rowTop + sliderOffset, sliderWidth, kSliderHeight);
            sliders_[i]->OnChange = [this](TObject*) { takeSliders(); };
        }
        for (std::size_t i = 0; i < values_.size(); ++i) {
            values_[i] = Make<TEdit>(this);
            values_[i]->Access.Name = kValueNames[i];
            values_[i]->SetBounds(valueLeft, kSlidersTop + static_cast<int>(i) * kSliderRowPitch, kValueWidth, kValueHeight);
        }
        preview_ = Make<TPanel>(this);
        preview_->BevelOuter = TBevelCut::bvLowered;
        preview_->Access = {.Role = platform::Role::Panel, .Name = kPreviewName};
        // The preview sits right of the value boxes and is as tall as the slider rows.
        preview_->SetBounds(kChooserWidth - kMargin - kPreviewWidth, kSlidersTop, kPreviewWidth, kSlidersHeight);
    }

    void buildButtons() {
        // The add button runs the full grid width below the sliders.
        makeButton(*this, kAddCaption, {kMargin, kAddTop, kGridWidth, kButtonHeight}, [this] { addToCustom(); });
        const int cancelLeft = kChooserWidth - kMargin - kButtonWidth;
        // OK and Cancel share the bottom row at the right edge, Cancel outermost, 6 pixels apart.
        const int okLeft = cancelLeft - kButtonGap - kButtonWidth;
        makeButton(*this, kOkCaption, {okLeft, kConfirmTop, kButtonWidth, kButtonHeight},
                   [this] { ModalResult = TModalResult::mrOk; })->Access.Name = kOkName;
        makeButton(*this, kCancelCaption, {cancelLeft, kConfirmTop, kButtonWidth, kButtonHeight},
                   [this] { ModalResult = TModalResult::mrCancel; })->Access.Name = kCancelName;
    }

    // Values leave only through the sliders: select moves them and then runs takeSliders once all
    // three are in place.
    void select(TColor chosen) {
        const colour::Channels c = colour::split(chosen);
        sliders_[0]->SetPosition(c.red);
        sliders_[1]->SetPosition(c.green);
        sliders_[2]->SetPosition(c.blue);
        takeSliders();
    }

    // The sliders hold the choice; everything else shows it.
    void takeSliders() {
        // A colour set by hand on the sliders still frames a matching cell, because markCellOf
        // compares colours, not clicks.
        chosen_ = colour::compose(sliders_[0]->Position(), sliders_[1]->Position(), sliders_[2]->Position());
        const colour::Channels c = colour::split(chosen_);
        values_[0]->SetText(colour::decimalText(c.red));
        values_[1]->SetText(colour::decimalText(c.green));
        values_[2]->SetText(colour::decimalText(c.blue));
        preview_->SetColor(chosen_);
        markCellOf(chosen_);
    }

    // Slot indices wrap modulo 16, so the seventeenth add in a row reuses the slot of the first.
    void addToCustom() {
        custom_[nextCustom_] = static_cast<std::uint32_t>(chosen_);
        customGrid_.cells[nextCustom_]->SetColor(chosen_);
        nextCustom_ = (nextCustom_ + 1) % custom_.size();
        markCellOf(chosen_);
    }

    // Frames the first basic cell, else the first set custom cell, of that colour.
    void markCellOf(TColor chosen) {
        // The search order gives the basic grid priority; among custom slots, the lowest index
        // wins.
        const TPanel* cell = nullptr;
        for (std::size_t i = 0; i < basic_.cells.size() && !cell; ++i)
            if (basic_.cells[i]->Color() == chosen) cell = basic_.cells[i];
        for (std::size_t i = 0; i < customGrid_.cells.size() && !cell; ++i)
            if (isSet(custom_[i]) && customColour(custom_[i]) == chosen) cell = customGrid_.cells[i];
        // No match hides the marker, for example for a slider colour found in neither grid.
        marker_->SetVisible(cell != nullptr);
        if (!cell) return;
        const Rect r = cell->BoundsRect();
        marker_->SetBounds(r.left - kMarkerInset, r.top - kMarkerInset, r.width + 2 * kMarkerInset,
                           r.height + 2 * kMarkerInset);
    }

    TColor chosen_ = colour::clBlack;
    // The caller gets this back through Custom, only after OK.
    std::array<std::uint32_t, 16> custom_;
    // Always below 16, both from the constructor and after each add.
    std::size_t nextCustom_ = 0;
    TCellGrid<kBasicColoursRgb.size()> basic_;
    TCellGrid<16> customGrid_;
    std::array<TScrollBar*, 3> sliders_{};
    std::array<TEdit*, 3> values_{};
    TPanel* preview_ = nullptr;
    TShape* marker_ = nullptr;
};

}  // namespace

// On OK, writes the chosen colour and all 16 custom slots back and returns true. Otherwise it
// returns false and leaves both arguments as they were.
bool RunBuiltInColorChooser(TForm* owner, std::uint32_t& colour, std::array<std::uint32_t, 16>& custom) {
    TColourChooser chooser(static_cast<TColor>(colour), custom);
    // Placement is delegated to dialogPosition with the owner and the built chooser.
    chooser.PlaceBy([&] { return dialogPosition(owner, chooser); });
    if (chooser.ShowModal() != TModalResult::mrOk) return false;
    colour = static_cast<std::uint32_t>(chooser.Chosen());
    custom = chooser.Custom();
    return true;
}

}  // namespace vcl
