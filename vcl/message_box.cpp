// The class library's own message box, for platforms without a standard one:
// caption, stop icon, the text wrapped beside it, OK. Return, Escape and Space
// close it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "vcl/application.hpp"
#include "vcl/dialog_controls.hpp"
#include "vcl/dialogs.hpp"
#include "vcl/text_wrap.hpp"

namespace vcl {

namespace {

using namespace builtin;

constexpr int kIconSize = 32;
constexpr int kBoxMargin = 12;
constexpr int kMinimumBoxWidth = 160;
constexpr std::uint32_t kStopRgb = 0xFF0000;
constexpr std::uint32_t kStopRimRgb = 0x800000;
constexpr std::uint32_t kStopCrossRgb = 0xFFFFFF;

// The stop icon: a red disc with a dark rim and a white diagonal cross.
class TStopIcon : public TControl {
public:
    explicit TStopIcon(TWinControl* parent) : TControl(parent) {}

    void Paint(TCanvas& canvas) override {
        for (int y = 0; y < kIconSize; ++y)
            for (int x = 0; x < kIconSize; ++x)
                if (const std::optional<std::uint32_t> rgb = pixelAt(x, y)) canvas.Pixel(x, y, colour::fromPixel(*rgb));
    }

private:
    // In doubled coordinates from the centre, so every pixel centre is a whole number.
    static std::optional<std::uint32_t> pixelAt(int x, int y) {
        constexpr int kOuter = kIconSize - 1;   // disc radius 15.5 px
        constexpr int kRim = kOuter - 3;
        constexpr int kCrossReach = 17;         // cross arms end 8.5 px from the centre
        constexpr int kCrossHalfWidth = 4;
        const int u = 2 * x - kOuter;
        const int v = 2 * y - kOuter;
        const int distance = u * u + v * v;
        if (distance > kOuter * kOuter) return std::nullopt;
        const bool onCross = std::abs(u) <= kCrossReach && std::abs(v) <= kCrossReach &&
                             (std::abs(u - v) <= kCrossHalfWidth || std::abs(u + v) <= kCrossHalfWidth);
        if (onCross) return kStopCrossRgb;
        return distance > kRim * kRim ? kStopRimRgb : kStopRgb;
    }
};

// Icon top left, the text to its right (centred beside it when shorter), OK
// centred below. The text wraps so that the box takes at most about half of
// its monitor's width.
struct MessageLayout {
    std::vector<std::string> lines;
    int lineHeight = 0;
    int textLeft = kBoxMargin + kIconSize + kBoxMargin;
    int textTop = kBoxMargin;
    int buttonTop = 0;
    int width = 0;
    int height = 0;
};

MessageLayout layOutMessage(const Scale& scale, const std::string& text, int monitorWidth) {
    const TFont font;
    MessageLayout layout;
    const int maxTextWidth = std::max(kButtonWidth, monitorWidth / 2 - layout.textLeft - kBoxMargin);
    layout.lines = WrapText(text, maxTextWidth, [&](const std::string& part) { return textWidth(scale, font, part); });
    layout.lineHeight = lineHeight(scale, font);
    int widest = 0;
    for (const std::string& line : layout.lines) widest = std::max(widest, textWidth(scale, font, line));
    const int textHeight = static_cast<int>(layout.lines.size()) * layout.lineHeight;
    layout.textTop = kBoxMargin + std::max(0, (kIconSize - textHeight) / 2);
    layout.buttonTop = kBoxMargin + std::max(kIconSize, textHeight) + kBoxMargin;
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
            TLabel* line = makeLabel(*this, layout.lines[i], {layout.textLeft, layout.textTop + static_cast<int>(i) * layout.lineHeight});
            line->Access.Role = platform::Role::ReadOnlyText;
        }
        makeButton(*this, kOkCaption, {(layout.width - kButtonWidth) / 2, layout.buttonTop, kButtonWidth, kButtonHeight},
                   [this] { ModalResult = TModalResult::mrOk; });
    }

protected:
    bool KeyPreview(const platform::KeyEvent& event) override {
        const bool closes = event.key == platform::Key::Enter || event.key == platform::Key::Escape ||
                            event.key == platform::Key::Space;
        if (closes) ModalResult = TModalResult::mrOk;
        return closes;
    }
};

}  // namespace

void RunBuiltInMessageBox(TForm* owner, const std::string& text, const std::string& caption) {
    const Rect monitor = owner ? OS().monitorOf(owner->windowId()) : OS().virtualDesktop();
    const Scale scale = TForm::ScaleOfNewForm();
    TMessageBoxForm box(layOutMessage(scale, text, scale.toUnits(monitor.width)), caption);
    box.PlaceBy([&] { return dialogPosition(owner, box); });
    box.ShowModal();
}

}  // namespace vcl
