// The built-in dialogs on the headless platform: a main form to own them, a
// driver that acts on the open dialog once per step of its modal loop, and
// ways to find what the dialog shows by looking at its pixels.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "colour/colour.hpp"
#include "platform/headless/headless.hpp"
#include "vcl/application.hpp"
#include "vcl/dialogs.hpp"

namespace dialogs_test {

using Custom = std::array<std::uint32_t, 16>;
using Action = std::function<void()>;

// One of several ways to do the same thing, for tables of cases.
struct Way {
    const char* name;
    Action act;
};
using platform::Key;
using platform::Point;
using platform::Rect;

// Pixels 0x00RRGGBB of the classic scheme the headless platform starts with.
constexpr std::uint32_t kFace = 0xC0C0C0;
constexpr std::uint32_t kWindow = 0xFFFFFF;
constexpr std::uint32_t kText = 0x000000;

inline Custom allUnset() {
    Custom custom{};
    custom.fill(vcl::TColorDialog::kUnsetCustom);
    return custom;
}

// 0xRRGGBB as the dialogs' 0x00BBGGRR.
constexpr std::uint32_t bgr(std::uint32_t rgb) { return static_cast<std::uint32_t>(colour::fromPixel(rgb)); }

class DialogTest : public ::testing::Test {
protected:
    explicit DialogTest(Rect desktop = platform::HeadlessPlatform::kDefaultDesktop, std::vector<Rect> monitors = {},
                        Point mainAt = {100, 100})
        : os(desktop, std::move(monitors)), app(os) {
        main = app.CreateForm<vcl::TForm>(vcl::TBorderStyle::bsToolWindow, 344, 127);
        main->MoveTo(mainAt);
        main->ShowWindow();
        os.activate(main->windowId());
    }

    // Runs one action per step of the next modal loop. A loop that outlives
    // its actions is ended (which cancels it) and noted in outlived.
    void whileOpen(std::vector<Action> actions) {
        actions_ = std::move(actions);
        next_ = 0;
        outlived = false;
        os.setModalDriver([this] {
            if (next_ == actions_.size()) {
                outlived = true;
                return false;
            }
            actions_[next_++]();
            return true;
        });
    }

    // The open dialog: the newest visible dialog window, 0 when none.
    platform::WindowId dialog() const {
        const std::vector<platform::WindowId> ids = os.windows();
        for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
            const auto* state = os.window(*it);
            if (state->visible && state->spec.kind == platform::WindowKind::Dialog) return *it;
        }
        return 0;
    }
    const platform::HeadlessPlatform::WindowState& shown() const { return *os.window(dialog()); }
    const platform::Surface& pixels() const { return shown().presented; }

    Point onScreen(Point client) {
        const Point origin = os.clientOrigin(dialog());
        return {origin.x + client.x, origin.y + client.y};
    }

    // The first pixel of that colour in the dialog, row by row.
    std::optional<Point> findColour(std::uint32_t rgb) const {
        const platform::Surface& s = pixels();
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                if (s.at(x, y) == rgb) return Point{x, y};
        return std::nullopt;
    }

    // The top-left corner of the first place showing text in the default font,
    // black on that background, exactly as the platform renders it.
    std::optional<Point> findText(const std::string& text, std::uint32_t background = kFace) {
        const platform::FontSpec font = vcl::TFont{}.spec();
        const platform::TextMetrics size = os.measureText(font, text);
        platform::Surface glyphs;
        glyphs.resize(size.width, size.height);
        std::fill(glyphs.pixels.begin(), glyphs.pixels.end(), background);
        os.drawText(glyphs, {0, 0, size.width, size.height}, {0, 0}, font, text, kText);
        const platform::Surface& s = pixels();
        for (int y = 0; y + size.height <= s.height; ++y)
            for (int x = 0; x + size.width <= s.width; ++x)
                if (showsAt(s, glyphs, x, y)) return Point{x, y};
        return std::nullopt;
    }

    // A click just inside the top-left corner of the first cell of that colour.
    void clickColour(std::uint32_t rgb) {
        const std::optional<Point> at = findColour(rgb);
        ASSERT_TRUE(at) << std::hex << rgb;
        os.click(onScreen({at->x + 2, at->y + 2}));
    }
    void clickText(const std::string& text) {
        const std::optional<Point> at = findText(text);
        ASSERT_TRUE(at) << text;
        const platform::TextMetrics size = os.measureText(vcl::TFont{}.spec(), text);
        os.click(onScreen({at->x + size.width / 2, at->y + size.height / 2}));
    }

    platform::HeadlessPlatform os;
    vcl::TApplication app;
    vcl::TForm* main = nullptr;
    bool outlived = false;

private:
    static bool showsAt(const platform::Surface& s, const platform::Surface& glyphs, int left, int top) {
        for (int y = 0; y < glyphs.height; ++y)
            for (int x = 0; x < glyphs.width; ++x)
                if (s.at(left + x, top + y) != glyphs.at(x, y)) return false;
        return true;
    }

    std::vector<Action> actions_;
    std::size_t next_ = 0;
};

}  // namespace dialogs_test
