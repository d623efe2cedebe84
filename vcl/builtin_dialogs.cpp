// The class library's own modal forms, for platforms without standard ones:
// the colour chooser (basic and custom colour cells, R/G/B sliders, a preview)
// and the message box (stop icon, text, OK). Both run through TForm::ShowModal.
// Every control is reached by keyboard: the buttons are Tab stops, pressed by
// Space, and each grid of cells is one stop whose arrow keys move and choose.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vcl/application.hpp"
#include "vcl/dialogs.hpp"
#include "vcl/forms.hpp"
#include "vcl/stdctrls.hpp"

namespace vcl {

namespace {

// ---- shared by both forms

constexpr int kMargin = 8;
// Button metrics in the form's layout units, used by the chooser's three buttons and by the
// message box's single OK button.
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;

constexpr const char* kOkCaption = "OK";

// Centred on the owner's monitor, or on the whole desktop without an owner.
Point dialogPosition(const TForm* owner, const TForm& dialog) {
    // Without an owner, the dialog's outer size in device pixels is centred in the virtual
    // desktop. For example, a desktop at left 0 and 1920 wide, with a dialog 400 wide, gives a
    // left edge of (1920 − 400) / 2 = 760.
    const platform::Size outer = dialog.OuterDeviceSize();
    // With an owner, the owner's DialogPosition chooses the spot from the same outer size.
    if (owner) return owner->DialogPosition(outer);
    const Rect desk = OS().virtualDesktop();
    return {desk.left + (desk.width - outer.width) / 2, desk.top + (desk.height - outer.height) / 2};
}

int textWidth(const Scale& scale, const TFont& font, const std::string& text) {
    return MeasureText(scale, font, text).width;
}
// The line height is the height MeasureText reports for an empty string in that font and scale.
// The chooser uses it to centre its channel captions, and the message box uses it to step down its
// lines.
int lineHeight(const Scale& scale, const TFont& font) { return MeasureText(scale, font, "").height; }

// Sized to its text, again whenever the scale changes.
TLabel* makeLabel(TForm& form, const std::string& caption, Point at) {
    auto* label = form.Make<TLabel>(&form);
    label->Caption = caption;
    label->Transparent = true;
    // The label is placed with zero size, and AdjustBounds then grows it to fit the caption, so
    // callers give only the top-left corner.
    label->SetBounds(at.x, at.y, 0, 0);
    label->AdjustBounds();
    return label;
}

TSpeedButton* makeButton(TForm& form, const std::string& caption, Rect bounds, std::function<void()> onClick) {
    auto* button = form.Make<TSpeedButton>(&form);
    button->Flat = false;
    button->TabStop = true;
    button->SetCaption(caption);
    button->SetBounds(bounds.left, bounds.top, bounds.width, bounds.height);
    // The handler drops the sender argument and calls the captured function, so callers pass plain
    // lambdas.
    button->OnClick = [onClick = std::move(onClick)](TObject*) { onClick(); };
    return button;
}

// ---- the colour chooser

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

// Turns a zero-based index into a one-based spoken name: index 0 gives the name followed by " 1".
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

// Cells are 30 by 14 and repeat every 36 pixels across and 18 down. This leaves gaps of 6 and 4
// pixels between cells for the selection marker.
constexpr int kColumns = 8;
constexpr int kCellWidth = 30;
constexpr int kCellHeight = 14;
constexpr int kCellPitchX = 36;
constexpr int kCellPitchY = 18;
constexpr int kMarkerInset = 2;   // the selection frame lies this far outside its cell
constexpr int kCaptionRow = 16;   // a section caption and the space under it
constexpr int kSectionGap = 6;

// The grid width is eight pitches minus the trailing gap: 8 × 36 − 6 = 282. The add button has
// this width, and with two margins the form does too.
constexpr int kGridWidth = kColumns * kCellPitchX - (kCellPitchX - kCellWidth);
// 48 basic colours over 8 columns give 6 rows; the 16 custom slots give 2.
constexpr int kBasicRows = static_cast<int>(kBasicColoursRgb.size()) / kColumns;
constexpr int kCustomRows = 16 / kColumns;   // the 16 custom colours

constexpr int kValueWidth = 32;
constexpr int kPreviewWidth = 70;
constexpr int kSliderRowPitch = 23;
constexpr int kSliderHeight = 17;
constexpr int kValueHeight = 21;

// Same rule as the width: gridHeight(6) = 6 × 18 − 4 = 104 and gridHeight(2) = 36 − 4 = 32.
constexpr int gridHeight(int rows) { return rows * kCellPitchY - (kCellPitchY - kCellHeight); }

// The sections stack downwards. With kMargin 8 this puts the basic cells at 24, the custom caption
// at 134, the custom cells at 150, the sliders at 194, the add button at 273 and OK/Cancel at 302,
// for a form 298 by 333.
constexpr int kBasicTop = kMargin + kCaptionRow;
constexpr int kCustomCaptionTop = kBasicTop + gridHeight(kBasicRows) + kSectionGap;
constexpr int kCustomTop = kCustomCaptionTop + kCaptionRow;
constexpr int kSlidersTop = kCustomTop + gridHeight(kCustomRows) + 2 * kSectionGap;
// The three slider rows are 23 apart and the last is only as tall as a value box: 3 × 23 − 2 = 67,
// which is also the preview's height.
constexpr int kSlidersHeight = 3 * kSliderRowPitch - (kSliderRowPitch - kValueHeight);
constexpr int kAddTop = kSlidersTop + kSlidersHeight + 2 * kSectionGap;
constexpr int kConfirmTop = kAddTop + kButtonHeight + kSectionGap;
constexpr int kChooserWidth = 2 * kMargin + kGridWidth;
constexpr int kChooserHeight = kConfirmTop + kButtonHeight + kMargin;

// A slot counts as set unless it holds TColorDialog::kUnsetCustom. customColour keeps the low 24
// bits of a set slot and shows an unset slot as white.
constexpr bool isSet(std::uint32_t custom) { return custom != TColorDialog::kUnsetCustom; }
constexpr TColor customColour(std::uint32_t custom) {
    return isSet(custom) ? static_cast<TColor>(custom & 0x00FFFFFFu) : colour::clWhite;
}

// Cells are numbered row by row. Index 9 is column 1, row 1, so its cell sits at left 8 + 36 = 44
// and at top + 18, with size 30 by 14.
Rect cellBounds(int top, int index) {
    return {kMargin + index % kColumns * kCellPitchX, top + index / kColumns * kCellPitchY, kCellWidth, kCellHeight};
}

// Where an arrow key goes in a grid of kColumns: one cell on, the edges stop it.
std::optional<std::size_t> neighbour(std::size_t at, std::size_t count, platform::Key key) {
    // Left stops at column 0; Right stops at column 7 or the last cell. Up and Down stop at the
    // first and last rows, so index 40 of 48 has no cell below it, because 48 < 48 fails. Keys
    // other than the arrows give no move.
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
    // TCellGrid::wire sets this. A cell outside a grid leaves it empty and ignores arrow keys.
    std::function<void(platform::Key)> OnArrow;

    // Space acts as a click, so the keyboard chooses a colour the same way the mouse does. Every
    // other key goes to OnArrow, where neighbour ignores anything that is not an arrow.
    void KeyDown(platform::Key key, TShiftState, char) override {
        if (key == platform::Key::Space) Click();
        else if (OnArrow) OnArrow(key);
    }
    void Paint(TCanvas& canvas) override {
        TPanel::Paint(canvas);
        if (!Focused()) return;
        // The focus mark is two nested one-pixel frames, 2 and 3 pixels in from the edge, drawn
        // first in window-text colour and then in window colour.
        canvas.FrameRect({2, 2, Width() - 4, Height() - 4}, colour::clWindowText);
        canvas.FrameRect({3, 3, Width() - 6, Height() - 6}, syscolor::clWindow);
    }
};

// One Tab stop for all its cells: the one the arrow keys last went to.
template <std::size_t N>
class TCellGrid {
public:
    // The form fills this before calling wire. The lambdas in wire capture this, so the grid must
    // stay in place afterwards, as a form member does.
    std::array<TColourCell*, N> cells{};

    void wire() {
        for (std::size_t i = 0; i < N; ++i) cells[i]->OnArrow = [this, i](platform::Key key) { move(i, key); };
        // At first only cell 0 is a Tab stop.
        makeStop(0);
    }

private:
    void move(std::size_t from, platform::Key key) {
        const std::optional<std::size_t> to = neighbour(from, N, key);
        if (!to) return;
        // The target becomes the only Tab stop before it takes focus, so a later Tab leaves the
        // grid from there. Click then chooses its colour, so the arrow keys both move and select.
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
    // The build order matters. select touches the sliders, value boxes, preview and marker, so it
    // must run after all three build steps. Focus then starts on the red slider rather than on a
    // grid.
    TColourChooser(TColor initial, const std::array<std::uint32_t, 16>& custom)
        : TForm(TBorderStyle::bsDialog, kChooserWidth, kChooserHeight), custom_(custom) {
        SetCaption(kChooserCaption);
        const auto firstUnset = std::find_if_not(custom_.begin(), custom_.end(), isSet);
        // The first add goes to the first unset slot. When all 16 slots are set, adding starts by
        // overwriting slot 0.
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
    // Enter and Escape are consumed before the focused control sees them, closing the form with OK
    // or Cancel from anywhere. Other keys pass on.
    bool KeyPreview(const platform::KeyEvent& event) override {
        switch (event.key) {
            case platform::Key::Enter: ModalResult = TModalResult::mrOk; return true;
            case platform::Key::Escape: ModalResult = TModalResult::mrCancel; return true;
            default: return false;
        }
    }

private:
    // A cell is a lowered panel filled with its colour, announced as a push button with a numbered
    // name.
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
        // The marker is created hidden; markCellOf shows it and moves it.
        marker_ = Make<TShape>(this);
        marker_->Hide();
        makeLabel(*this, kBasicCaption, {kMargin, kMargin});
        for (std::size_t i = 0; i < kBasicColoursRgb.size(); ++i) {
            const TColor basic = colour::fromPixel(kBasicColoursRgb[i]);
            // Each basic cell's handler captures its own colour, so a click sets the sliders to
            // that colour.
            basic_.cells[i] = makeCell(cellBounds(kBasicTop, static_cast<int>(i)), basic, numbered(kBasicName, i),
                                       [this, basic] { select(basic); });
        }
        basic_.wire();
        makeLabel(*this, kCustomCaption, {kMargin, kCustomCaptionTop});
        for (std::size_t i = 0; i < custom_.size(); ++i) {
            customGrid_.cells[i] = makeCell(cellBounds(kCustomTop, static_cast<int>(i)), customColour(custom_[i]),
                                            numbered(kCustomName, i), [this, i] {
                // An unset custom cell shows white, but choosing it does nothing. The slot is read
                // at click time, so colours added later are picked up.
                if (isSet(custom_[i])) select(customColour(custom_[i]));
            });
        }
        customGrid_.wire();
    }

    // Sliders first, so the Tab key runs through them before the value boxes.
    void buildSliders() {
        int widestCaption = 0;
        // Every slider starts after the widest of the three captions, measured in this form's
        // scale, so the sliders line up in one column.
        for (const char* caption : kChannelCaptions) widestCaption = std::max(widestCaption, textWidth(scale(), TFont{}, caption));
        const int sliderLeft = kMargin + widestCaption + kSectionGap;
        // The value boxes sit left of the preview at 298 − 8 − 70 − 6 − 32 = 182. The sliders fill
        // the space from sliderLeft to 6 pixels before that.
        const int valueLeft = kChooserWidth - kMargin - kPreviewWidth - kSectionGap - kValueWidth;
        const int sliderWidth = valueLeft - kSectionGap - sliderLeft;
        // (21 − 17) / 2 = 2 centres each 17-pixel slider in its 21-pixel row.
        const int sliderOffset = (kValueHeight - kSliderHeight) / 2;
        for (std::size_t i = 0; i < sliders_.size(); ++i) {
            const int rowTop = kSlidersTop + static_cast<int>(i) * kSliderRowPitch;
            TLabel* caption =
                makeLabel(*this, kChannelCaptions[i], {kMargin, rowTop + (kValueHeight - lineHeight(scale(), TFont{})) / 2});
            // The caption points at its slider through the slider's Name, which is set to the same
            // channel name just below.
            caption->Access.LabelFor = {kChannelNames[i]};
            sliders_[i] = Make<TScrollBar>(this);
            sliders_[i]->Name = kChannelNames[i];
            sliders_[i]->Access.Name = kChannelNames[i];
            sliders_[i]->SetBounds(sliderLeft, rowTop + sliderOffset, sliderWidth, kSliderHeight);
            // Any slider move recomposes the colour and refreshes every display.
            sliders_[i]->OnChange = [this](TObject*) { takeSliders(); };
        }
        for (std::size_t i = 0; i < values_.size(); ++i) {
            values_[i] = Make<TEdit>(this);
            values_[i]->Access.Name = kValueNames[i];
            // takeSliders fills these boxes with the decimal value of each channel.
            values_[i]->SetBounds(valueLeft, kSlidersTop + static_cast<int>(i) * kSliderRowPitch, kValueWidth, kValueHeight);
        }
        preview_ = Make<TPanel>(this);
        preview_->BevelOuter = TBevelCut::bvLowered;
        preview_->Access = {.Role = platform::Role::Panel, .Name = kPreviewName};
        // The preview spans all three slider rows, 67 pixels high.
        preview_->SetBounds(kChooserWidth - kMargin - kPreviewWidth, kSlidersTop, kPreviewWidth, kSlidersHeight);
    }

    void buildButtons() {
        makeButton(*this, kAddCaption, {kMargin, kAddTop, kGridWidth, kButtonHeight}, [this] { addToCustom(); });
        const int cancelLeft = kChooserWidth - kMargin - kButtonWidth;
        // Cancel is flush with the right margin at 298 − 8 − 75 = 215, and OK sits 6 pixels to its
        // left at 134.
        const int okLeft = cancelLeft - kButtonGap - kButtonWidth;
        makeButton(*this, kOkCaption, {okLeft, kConfirmTop, kButtonWidth, kButtonHeight},
                   [this] { ModalResult = TModalResult::mrOk; })->Access.Name = kOkName;
        makeButton(*this, kCancelCaption, {cancelLeft, kConfirmTop, kButtonWidth, kButtonHeight},
                   [this] { ModalResult = TModalResult::mrCancel; })->Access.Name = kCancelName;
    }

    // Splits the colour into channels and moves the sliders. takeSliders runs once all three
    // positions are in place, so chosen_ comes back through the sliders rather than straight from
    // the argument.
    void select(TColor chosen) {
        const colour::Channels c = colour::split(chosen);
        sliders_[0]->SetPosition(c.red);
        sliders_[1]->SetPosition(c.green);
        sliders_[2]->SetPosition(c.blue);
        takeSliders();
    }

    // The sliders hold the choice; everything else shows it.
    void takeSliders() {
        // chosen_ is recomposed from the slider positions, and the value boxes show the channels
        // split back out of chosen_.
        chosen_ = colour::compose(sliders_[0]->Position(), sliders_[1]->Position(), sliders_[2]->Position());
        const colour::Channels c = colour::split(chosen_);
        values_[0]->SetText(colour::decimalText(c.red));
        values_[1]->SetText(colour::decimalText(c.green));
        values_[2]->SetText(colour::decimalText(c.blue));
        preview_->SetColor(chosen_);
        markCellOf(chosen_);
    }

    // Writes the current colour into the next slot and repaints its cell, cycling through the 16
    // slots so that slot 0 follows slot 15. The marker is then recomputed, so a colour that is not
    // a basic one now frames its new custom cell.
    void addToCustom() {
        custom_[nextCustom_] = static_cast<std::uint32_t>(chosen_);
        customGrid_.cells[nextCustom_]->SetColor(chosen_);
        nextCustom_ = (nextCustom_ + 1) % custom_.size();
        markCellOf(chosen_);
    }

    // Frames the first basic cell, else the first set custom cell, of that colour.
    void markCellOf(TColor chosen) {
        // Basic cells win: a colour present both as a basic and as a custom colour frames the
        // basic cell. Unset custom slots never match, even when white is chosen.
        const TPanel* cell = nullptr;
        for (std::size_t i = 0; i < basic_.cells.size() && !cell; ++i)
            if (basic_.cells[i]->Color() == chosen) cell = basic_.cells[i];
        for (std::size_t i = 0; i < customGrid_.cells.size() && !cell; ++i)
            if (isSet(custom_[i]) && customColour(custom_[i]) == chosen) cell = customGrid_.cells[i];
        marker_->SetVisible(cell != nullptr);
        if (!cell) return;
        // The marker grows by kMarkerInset on each side. A cell at 44,42 measuring 30×14 gets a
        // marker at 42,40 measuring 34×18, lying in the gaps between cells.
        const Rect r = cell->BoundsRect();
        marker_->SetBounds(r.left - kMarkerInset, r.top - kMarkerInset, r.width + 2 * kMarkerInset,
                           r.height + 2 * kMarkerInset);
    }

    // The colour the sliders last composed, which Chosen returns.
    TColor chosen_ = colour::clBlack;
    // The form's own copy of the caller's custom colours, edited by addToCustom.
    std::array<std::uint32_t, 16> custom_;
    // The slot the next add writes to; it always stays below 16.
    std::size_t nextCustom_ = 0;
    TCellGrid<kBasicColoursRgb.size()> basic_;
    TCellGrid<16> customGrid_;
    std::array<TScrollBar*, 3> sliders_{};
    std::array<TEdit*, 3> values_{};
    TPanel* preview_ = nullptr;
    TShape* marker_ = nullptr;
};

// ---- the message box

constexpr int kIconSize = 32;
// The box has 12-pixel margins and a 32-pixel icon, and is never narrower than 160.
constexpr int kBoxMargin = 12;
constexpr int kMinimumBoxWidth = 160;
constexpr std::uint32_t kStopRgb = 0xFF0000;
constexpr std::uint32_t kStopRimRgb = 0x800000;
constexpr std::uint32_t kStopCrossRgb = 0xFFFFFF;

// The stop icon: a red disc with a dark rim and a white diagonal cross.
class TStopIcon : public TControl {
public:
    explicit TStopIcon(TWinControl* parent) : TControl(parent) {}

    // Paints pixel by pixel over the 32×32 area. Pixels outside the disc get no paint and keep
    // whatever lies below.
    void Paint(TCanvas& canvas) override {
        for (int y = 0; y < kIconSize; ++y)
            for (int x = 0; x < kIconSize; ++x)
                if (const std::optional<std::uint32_t> rgb = pixelAt(x, y)) canvas.Pixel(x, y, colour::fromPixel(*rgb));
    }

private:
    // In doubled coordinates from the centre, so every pixel centre is a whole number.
    static std::optional<std::uint32_t> pixelAt(int x, int y) {
        // Doubling makes u = 2x − 31 run over the odd values −31 to 31, so pixels 15 and 16 sit at
        // −1 and +1 around the centre.
        constexpr int kOuter = kIconSize - 1;   // disc radius 15.5 px
        constexpr int kRim = kOuter - 3;
        constexpr int kCrossReach = 17;         // cross arms end 8.5 px from the centre
        constexpr int kCrossHalfWidth = 4;
        const int u = 2 * x - kOuter;
        const int v = 2 * y - kOuter;
        // distance is squared, so the tests use squared radii: above 961 a pixel is outside, above
        // 784 it is rim. For x = y = 6, u = v = −19 and distance is 722, which is inside the rim
        // and off the cross, so the pixel is red.
        const int distance = u * u + v * v;
        if (distance > kOuter * kOuter) return std::nullopt;
        // The cross is two diagonal bands, |u − v| ≤ 4 and |u + v| ≤ 4, cut to the square |u|, |v|
        // ≤ 17. At x = y = 7 both u and v are −17, so that pixel is white.
        const bool onCross = std::abs(u) <= kCrossReach && std::abs(v) <= kCrossReach &&
                             (std::abs(u - v) <= kCrossHalfWidth || std::abs(u + v) <= kCrossHalfWidth);
        if (onCross) return kStopCrossRgb;
        return distance > kRim * kRim ? kStopRimRgb : kStopRgb;
    }
};

// Always returns at least one part. Adjacent separators give empty parts, and a text ending in the
// separator ends with an empty part; an empty text gives one empty part.
std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end = text.find(separator); end != std::string::npos; end = text.find(separator, start)) {
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// The longest start of word, in whole UTF-8 characters, no wider than maxWidth;
// at least one character, so that wrapping always moves on.
std::size_t fittingPrefix(const Scale& scale, const TFont& font, const std::string& word, int maxWidth) {
    std::size_t fits = 0;
    for (std::size_t end = 1; end <= word.size(); ++end) {
        // A position ends a character when it is the end of the word or the byte there is not a
        // UTF-8 continuation byte (10xxxxxx). For "ä" followed by "b", position 1 is skipped and
        // position 2 is the first candidate.
        const bool characterEnds = end == word.size() || (static_cast<unsigned char>(word[end]) & 0xC0) != 0x80;
        if (!characterEnds) continue;
        // The first whole character is taken without measuring, so a non-empty word never yields
        // 0.
        if (fits != 0 && textWidth(scale, font, word.substr(0, end)) > maxWidth) break;
        fits = end;
    }
    return fits;
}

// Each line of the text, wrapped at spaces to at most maxWidth pixels; a word
// wider than that on its own is broken between its characters.
std::vector<std::string> wrapText(const Scale& scale, const TFont& font, const std::string& text, int maxWidth) {
    std::vector<std::string> lines;
    for (const std::string& paragraph : splitAt(text, '\n')) {
        std::string line;
        bool lineStarted = false;
        for (std::string word : splitAt(paragraph, ' ')) {
            // A word joins the current line only if the line plus a space and the word still fits.
            // The first word of a paragraph always starts a line.
            if (lineStarted && textWidth(scale, font, line + ' ' + word) <= maxWidth) {
                line += ' ' + word;
                continue;
            }
            // Say maxWidth is 100, the words are 40 pixels each and a space is 8. The first two
            // words make an 88-pixel line; adding the third would make 136, so the line is pushed
            // and the third word starts the next one.
            if (lineStarted) lines.push_back(line);
            // A word too wide on its own is cut into fitting pieces, each pushed as its own line.
            // Its remaining tail starts the new line, so later words can join it.
            while (textWidth(scale, font, word) > maxWidth) {
                const std::size_t fits = fittingPrefix(scale, font, word, maxWidth);
                lines.push_back(word.substr(0, fits));
                word.erase(0, fits);
            }
            line = word;
            lineStarted = true;
        }
        // Each paragraph's last line is pushed here, so an empty paragraph, from two newlines in a
        // row, becomes an empty line.
        lines.push_back(line);
    }
    return lines;
}

// Icon top left, the text to its right (centred beside it when shorter), OK
// centred below. The text wraps so that the box takes at most about half of
// its monitor's width.
struct MessageLayout {
    std::vector<std::string> lines;
    int lineHeight = 0;
    // 12 + 32 + 12 = 56: margin, icon, margin, so the text starts right of the icon.
    int textLeft = kBoxMargin + kIconSize + kBoxMargin;
    int textTop = kBoxMargin;
    int buttonTop = 0;
    int width = 0;
    int height = 0;
};

MessageLayout layOutMessage(const Scale& scale, const std::string& text, int monitorWidth) {
    const TFont font;
    MessageLayout layout;
    // The limit is half the monitor width minus the text's left offset and right margin, but never
    // less than a button's width. A width of 1920 gives 960 − 56 − 12 = 892; a tiny monitor still
    // gets 75.
    const int maxTextWidth = std::max(kButtonWidth, monitorWidth / 2 - layout.textLeft - kBoxMargin);
    layout.lines = wrapText(scale, font, text, maxTextWidth);
    layout.lineHeight = lineHeight(scale, font);
    int widest = 0;
    for (const std::string& line : layout.lines) widest = std::max(widest, textWidth(scale, font, line));
    const int textHeight = static_cast<int>(layout.lines.size()) * layout.lineHeight;
    // Text shorter than the icon is centred beside it: one 15-pixel line starts at 12 + (32 − 15)
    // / 2 = 20. Taller text starts at the margin.
    layout.textTop = kBoxMargin + std::max(0, (kIconSize - textHeight) / 2);
    // OK sits a margin below whichever is taller, the icon or the text. One line gives 12 + 32 +
    // 12 = 56, and a box height of 56 + 23 + 12 = 91.
    layout.buttonTop = kBoxMargin + std::max(kIconSize, textHeight) + kBoxMargin;
    // The width is the largest of the text extent, the 160 minimum, and a button with margins
    // (99). A short message therefore gets a box 160 wide, with OK at (160 − 75) / 2 = 42.
    layout.width = std::max({layout.textLeft + widest + kBoxMargin, kMinimumBoxWidth, kButtonWidth + 2 * kBoxMargin});
    layout.height = layout.buttonTop + kButtonHeight + kBoxMargin;
    return layout;
}

class TMessageBoxForm : public TForm {
public:
    TMessageBoxForm(const MessageLayout& layout, const std::string& caption)
        : TForm(TBorderStyle::bsDialog, layout.width, layout.height) {
        SetCaption(caption);
        Make<TStopIcon>(this)->SetBounds(kBoxMargin, kBoxMargin, kIconSize, kIconSize);
        for (std::size_t i = 0; i < layout.lines.size(); ++i) {
            // One label per wrapped line, stepped down by the measured line height.
            TLabel* line = makeLabel(*this, layout.lines[i], {layout.textLeft, layout.textTop + static_cast<int>(i) * layout.lineHeight});
            line->Access.Role = platform::Role::ReadOnlyText;
        }
        makeButton(*this, kOkCaption, {(layout.width - kButtonWidth) / 2, layout.buttonTop, kButtonWidth, kButtonHeight},
                   [this] { ModalResult = TModalResult::mrOk; });
    }

protected:
    // Enter, Escape and Space all close the box with OK. They are consumed, so the focused control
    // does not also see them.
    bool KeyPreview(const platform::KeyEvent& event) override {
        const bool closes = event.key == platform::Key::Enter || event.key == platform::Key::Escape ||
                            event.key == platform::Key::Space;
        if (closes) ModalResult = TModalResult::mrOk;
        return closes;
    }
};

}  // namespace

// The caller's colour and custom colours change only on OK. After Cancel or Escape, any colours
// added inside the dialog are dropped as well.
bool RunBuiltInColorChooser(TForm* owner, std::uint32_t& colour, std::array<std::uint32_t, 16>& custom) {
    TColourChooser chooser(static_cast<TColor>(colour), custom);
    // Placement is handed over as a callback over the built chooser, so dialogPosition can read
    // its outer size.
    chooser.PlaceBy([&] { return dialogPosition(owner, chooser); });
    if (chooser.ShowModal() != TModalResult::mrOk) return false;
    colour = static_cast<std::uint32_t>(chooser.Chosen());
    custom = chooser.Custom();
    return true;
}

void RunBuiltInMessageBox(TForm* owner, const std::string& text, const std::string& caption) {
    // Text wraps against the owner's monitor, or against the whole desktop when there is no owner.
    const Rect monitor = owner ? OS().monitorOf(owner->windowId()) : OS().virtualDesktop();
    // The scale a new form will get converts the monitor's width into the units the layout works
    // in.
    const Scale scale = TForm::ScaleOfNewForm();
    TMessageBoxForm box(layOutMessage(scale, text, scale.toUnits(monitor.width)), caption);
    box.PlaceBy([&] { return dialogPosition(owner, box); });
    // The modal result is ignored, since every way out of the box is OK.
    box.ShowModal();
}

}  // namespace vcl
