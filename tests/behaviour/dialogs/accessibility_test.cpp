// What a screen reader is told of the built-in dialogs: the colour chooser's
// sliders, value boxes, cells and buttons by name, the cells' colours, and the
// message box's text and its OK button.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "fixture.hpp"
#include "vcl/accessible.hpp"

namespace dialogs_test {
namespace {

using platform::Role;

// name -> (role, value) of every exposed control of the open dialog.
std::map<std::string, std::pair<Role, std::string>> openDialogTree() {
    std::map<std::string, std::pair<Role, std::string>> tree;
    const vcl::TForm* dialog = vcl::Application->Forms().back();
    for (const vcl::TControl* c : vcl::ExposedControls(*dialog)) {
        const platform::AccessibleNode n = vcl::Describe(*c);
        tree[n.name.empty() ? n.value : n.name] = {n.role, n.value};
    }
    return tree;
}

using AccessibleDialogTest = DialogTest;

TEST_F(AccessibleDialogTest, TheChooserNamesItsControlsAndTellsTheirValues) {
    std::uint32_t colour = bgr(0x785634);
    Custom custom = allUnset();
    whileOpen({[&] {
                   const auto tree = openDialogTree();
                   using V = std::pair<Role, std::string>;
                   EXPECT_EQ(tree.at("Rot"), (V{Role::Slider, "120"}));
                   EXPECT_EQ(tree.at("Blau"), (V{Role::Slider, "52"}));
                   EXPECT_EQ(tree.at("Grünwert"), (V{Role::ReadOnlyText, "86"}));
                   EXPECT_EQ(tree.at("Vorschau: #785634"), (V{Role::Panel, "#785634"}));
                   EXPECT_EQ(tree.at("Grundfarbe 1: #FF8080"), (V{Role::PushButton, "#FF8080"}));
                   EXPECT_EQ(tree.at("Grundfarbe 48: #000000"), (V{Role::PushButton, "#000000"}));
                   EXPECT_EQ(tree.at("Benutzerdefinierte Farbe 16: #FFFFFF"), (V{Role::PushButton, "#FFFFFF"}));
                   EXPECT_EQ(tree.at("OK").first, Role::PushButton);
                   EXPECT_EQ(tree.at("Abbrechen").first, Role::PushButton);
                   EXPECT_EQ(tree.at("Zu den benutzerdefinierten Farben hinzufügen").first, Role::PushButton);
               },
               [&] { os.key(Key::Escape); }});
    EXPECT_FALSE(vcl::RunBuiltInColorChooser(main, colour, custom));
}

TEST_F(AccessibleDialogTest, TheMessageBoxReadsItsTextAndItsButton) {
    os.setNativeMessageBox(false);
    whileOpen({[&] {
                   const auto tree = openDialogTree();
                   EXPECT_EQ(tree.at("Zwischenablage kann nicht geöffnet werden.").first, Role::ReadOnlyText);
                   EXPECT_EQ(tree.at("OK").first, Role::PushButton);
               },
               [&] { os.key(Key::Enter); }});
    app.MessageBox("Zwischenablage kann nicht geöffnet werden.", "Tintara");
}

}  // namespace
}  // namespace dialogs_test
