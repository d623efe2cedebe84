// What a screen reader is told of the built-in dialogs: the colour chooser's
// sliders, value boxes, cells and buttons by name, the cells' colours, and the
// message box's text and its OK button; both are modal dialogs of the main
// window; every control of the chooser is reached by keyboard.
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
                   EXPECT_EQ(tree.at("OK (Eingabetaste)").first, Role::PushButton);
                   EXPECT_EQ(tree.at("Abbrechen (Escape)").first, Role::PushButton);
                   EXPECT_EQ(tree.at("Rot:").first, Role::Label);
                   EXPECT_EQ(tree.at("Zu den benutzerdefinierten Farben hinzufügen").first, Role::PushButton);
               },
               [&] { os.key(Key::Escape); }});
    EXPECT_FALSE(vcl::RunBuiltInColorChooser(main, colour, custom));
}

// The name of the control that has the focus in the open dialog.
std::string focusedName() {
    const vcl::TForm* dialog = vcl::Application->Forms().back();
    return dialog->ActiveControl() ? vcl::Describe(*dialog->ActiveControl()).name : std::string();
}

TEST_F(AccessibleDialogTest, BothAreModalDialogsOfTheMainWindow) {
    auto check = [&] {
        const platform::AccessibleNode d = vcl::Describe(*vcl::Application->Forms().back());
        EXPECT_EQ(d.role, Role::Dialog);
        EXPECT_TRUE(d.states & platform::kStateModal);
        EXPECT_EQ(d.relations, (std::vector<platform::AccessibleRelation>{
                                   {platform::Relation::SubwindowOf, main->AccessibleId()}}));
    };
    std::uint32_t colour = 0;
    Custom custom = allUnset();
    whileOpen({check, [&] { os.key(Key::Escape); }});
    vcl::RunBuiltInColorChooser(main, colour, custom);
    os.setNativeMessageBox(false);
    whileOpen({check, [&] { os.key(Key::Enter); }});
    app.MessageBox("Text", "Titel");
    EXPECT_EQ(vcl::Describe(*main).role, Role::Window);
    EXPECT_FALSE(vcl::Describe(*main).states & platform::kStateModal);
}

// From the red slider on, Tab reaches every kind of control once: each grid
// is one stop, and Tab goes round.
TEST_F(AccessibleDialogTest, TheChoosersTabCycleReachesEveryControl) {
    const std::vector<std::string> cycle = {
        "Grün", "Blau", "Rotwert", "Grünwert", "Blauwert", "Zu den benutzerdefinierten Farben hinzufügen",
        "OK (Eingabetaste)", "Abbrechen (Escape)", "Grundfarbe 1: #FF8080", "Benutzerdefinierte Farbe 1: #FFFFFF", "Rot"};
    std::vector<std::string> seen;
    std::vector<Action> steps = {[&] { seen.push_back(focusedName()); }};
    for (std::size_t i = 0; i < cycle.size(); ++i)
        steps.push_back([&] {
            os.key(Key::Tab);
            seen.push_back(focusedName());
        });
    steps.push_back([&] { os.key(Key::Tab, platform::kShift); });
    steps.push_back([&] { seen.push_back(focusedName()); });
    steps.push_back([&] { os.key(Key::Escape); });
    whileOpen(steps);
    std::uint32_t colour = 0;
    Custom custom = allUnset();
    vcl::RunBuiltInColorChooser(main, colour, custom);
    std::vector<std::string> expected = {"Rot"};
    expected.insert(expected.end(), cycle.begin(), cycle.end());
    expected.push_back("Benutzerdefinierte Farbe 1: #FFFFFF");
    EXPECT_EQ(seen, expected);
}

// The arrow keys walk a grid and choose as they go; its edges stop them, and
// Tab comes back to the cell last reached. Space presses a focused button.
TEST_F(AccessibleDialogTest, TheArrowKeysChooseInAGridAndSpacePressesAButton) {
    auto tabs = [&](int n) { return [&, n] { for (int i = 0; i < n; ++i) os.key(Key::Tab); }; };
    std::vector<std::string> seen;
    auto note = [&] { seen.push_back(focusedName()); };
    whileOpen({tabs(9), note, [&] { os.key(Key::Left); }, note, [&] { os.key(Key::Right); }, note,
               [&] { os.key(Key::Down); }, note, [&] { os.key(Key::Up); }, [&] { os.key(Key::Down); },
               tabs(11), note, [&] { os.key(Key::Enter); }});
    std::uint32_t colour = bgr(0x123456);
    Custom custom = allUnset();
    EXPECT_TRUE(vcl::RunBuiltInColorChooser(main, colour, custom));
    EXPECT_EQ(seen, (std::vector<std::string>{"Grundfarbe 1: #FF8080", "Grundfarbe 1: #FF8080",
                                              "Grundfarbe 2: #FFC080", "Grundfarbe 10: #FF8000",
                                              "Grundfarbe 10: #FF8000"}));
    EXPECT_EQ(colour, bgr(0xFF8000));

    whileOpen({tabs(8), note, [&] { os.key(Key::Space); }});
    EXPECT_FALSE(vcl::RunBuiltInColorChooser(main, colour, custom));
    EXPECT_EQ(seen.back(), "Abbrechen (Escape)");
    EXPECT_FALSE(outlived) << "Space on Abbrechen closed it";
}

TEST_F(AccessibleDialogTest, TheMessageBoxReadsItsTextAndItsButton) {
    os.setNativeMessageBox(false);
    whileOpen({[&] {
                   const auto tree = openDialogTree();
                   EXPECT_EQ(tree.at("Zwischenablage kann nicht geöffnet werden.").first, Role::ReadOnlyText);
                   EXPECT_EQ(tree.at("OK").first, Role::PushButton);
                   EXPECT_EQ(focusedName(), "OK") << "its one Tab stop";
               },
               [&] { os.key(Key::Enter); }});
    app.MessageBox("Zwischenablage kann nicht geöffnet werden.", "Tintara");
}

}  // namespace
}  // namespace dialogs_test
