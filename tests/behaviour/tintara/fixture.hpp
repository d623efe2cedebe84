// The real main window on the headless platform, driven as a user would.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/headless/headless.hpp"
#include "tintara/tintara.hpp"
#include "vcl/application.hpp"

namespace tintara::testing {

class PickerTest : public ::testing::Test {
protected:
    // The window opens on a desktop of that dpi (96: a scale of 1).
    explicit PickerTest(int dpi = 96) : app(os) { open(dpi); }
    // On a desktop of these monitors, the first one primary.
    PickerTest(platform::Rect desktop, std::vector<platform::Rect> monitors)
        : os(desktop, std::move(monitors)), app(os) {
        open(96);
    }

    // Screen position of a point in a control's client area.
    platform::Point at(const vcl::TControl* control, int x, int y) const {
        return control->ClientToScreen({x, y});
    }
    platform::Point centreOf(const vcl::TControl* control) const {
        return at(control, control->Width() / 2, control->Height() / 2);
    }
    // A click, then the pause a user makes, so the next click is no double click.
    void clickOn(const vcl::TControl* control, platform::MouseButton button = platform::MouseButton::Left) {
        os.click(centreOf(control), button);
        os.advance(600);
    }
    // Colour shown at a point of a control, as composited on the screen.
    std::uint32_t pixelAt(const vcl::TControl* control, int x, int y) {
        const platform::Point p = at(control, x, y);
        std::uint32_t rgb = 0;
        os.screenshotOf({p.x, p.y, 1, 1}, &rgb);
        return rgb;
    }
    const platform::HeadlessPlatform::WindowState& mainWindow() const { return *os.window(window->windowId()); }

    void expectShows(const char* red, const char* green, const char* blue, const char* html, const char* hex) {
        EXPECT_EQ(window->R->Text(), red);
        EXPECT_EQ(window->G->Text(), green);
        EXPECT_EQ(window->B->Text(), blue);
        EXPECT_EQ(window->HHEX->Text(), html);
        EXPECT_EQ(window->HEX->Text(), hex);
    }

    platform::HeadlessPlatform os;
    vcl::TApplication app;
    TDLG_TINTARA* window = nullptr;

private:
    void open(int dpi) {
        os.setDpi(dpi);
        window = app.CreateForm<TDLG_TINTARA>();
        app.MainForm()->ShowWindow();
        os.activate(window->windowId());
    }
};

}  // namespace tintara::testing
