// The built-in dialogs at their owner's scale: the same layout in units,
// twice the device pixels at a scale of 2, and clicks that still land.
#include "fixture.hpp"

namespace dialogs_test {
namespace {

using ScaledDialogTest = DialogTest;

constexpr std::uint32_t kBasicRed = 0xFF0000;

// The size the box or the chooser opens with, and how many of its pixels are red.
struct Opened {
    platform::Size client;
    long red = 0;
};

TEST_F(ScaledDialogTest, TheBuiltInDialogsOpenAtTheMainWindowsScale) {
    const auto measure = [&](Opened& opened) {
        return [&] {
            opened.client = shown().clientSize;
            const platform::Surface& s = pixels();
            opened.red = std::count(s.pixels.begin(), s.pixels.end(), kBasicRed);
            EXPECT_EQ(shown().spec.owner, main->windowId());
        };
    };
    Opened box1, box2, chooser1, chooser2;
    whileOpen({measure(box1), [&] { os.key(Key::Enter); }});
    vcl::RunBuiltInMessageBox(main, "Kurz.", "Titel");
    whileOpen({measure(chooser1), [&] { os.key(Key::Escape); }});
    std::uint32_t colour = 0;
    Custom custom = allUnset();
    vcl::RunBuiltInColorChooser(main, colour, custom);

    os.setDpi(192);
    EXPECT_EQ(os.window(main->windowId())->clientSize, (platform::Size{688, 254}));
    whileOpen({measure(box2), [&] { os.key(Key::Enter); }});
    vcl::RunBuiltInMessageBox(main, "Kurz.", "Titel");
    whileOpen({measure(chooser2), [&] { clickColour(kBasicRed); }, [&] { os.key(Key::Enter); }});
    EXPECT_TRUE(vcl::RunBuiltInColorChooser(main, colour, custom));
    EXPECT_EQ(colour, bgr(kBasicRed));

    for (const auto& [one, two] : {std::pair{box1, box2}, std::pair{chooser1, chooser2}}) {
        EXPECT_EQ(two.client, (platform::Size{2 * one.client.width, 2 * one.client.height}));
        EXPECT_EQ(two.red, 4 * one.red);
    }
}

}  // namespace
}  // namespace dialogs_test
