// What a screen reader is told of the main window: every control's role,
// name, value and states; the lower area not showing while collapsed; the
// reader's requests (set a value, press, focus) acting as a user's input does;
// and one event per change, none while nothing changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "fixture.hpp"
#include "vcl/accessible.hpp"

namespace tintara::testing {
namespace {

using platform::AccessibleNode;
using platform::NodeId;
using platform::Role;
using enum platform::AccessibleState;

// Every event, as text, for comparing against what a change should tell.
class Recorder : public platform::AccessibleEvents {
public:
    // Each entry is an event kind and the node's id, joined by a space, for example "value 17";
    // tests compare whole strings or clear the list between steps.
    std::vector<std::string> events;
    void focused(NodeId node) override { add("focus", node); }
    void valueChanged(NodeId node) override { add("value", node); }
    void textChanged(NodeId node, const std::string&, const std::string&) override { add("text", node); }
    void selectionChanged(NodeId node, const platform::TextSelection&) override { add("selection", node); }
    void nameChanged(NodeId node) override { add("name", node); }
    void stateChanged(NodeId node, platform::AccessibleState state, bool set) override {
        // Each state change is recorded as "+state" when set or "-state" when cleared, followed by
        // the state's number, so a test can look for a single state with the same formatting.
        add((set ? "+state " : "-state ") + std::to_string(state), node);
    }
    void windowActivated(NodeId node, bool active) override { add(active ? "activate" : "deactivate", node); }
    void announce(NodeId node, const std::string& text) override { add("announce " + text, node); }
    // Builds the string add() would have built for this control's AccessibleId and looks for it
    // anywhere in the list, so it shows that an event happened, not how often or in what order.
    bool has(const std::string& what, const vcl::TControl* c) const {
        return std::find(events.begin(), events.end(), what + " " + std::to_string(c->AccessibleId())) != events.end();
    }

private:
    void add(const std::string& what, NodeId node) { events.push_back(what + " " + std::to_string(node)); }
};

// Reuses the picker fixture's window and simulated platform, and records every event the reader's
// side is sent.
class AccessibilityTest : public PickerTest {
protected:
    // The recorder is attached before accessibility starts, and the tree is read only after the
    // start, so the tree exists by the time it is read.
    AccessibilityTest() {
        os.setAccessibilityListener(&events);
        app.StartAccessibility();
        tree = os.accessibleTree();
    }
    // Describes the named control again on every call, so reading it after a change returns its
    // current node.
    AccessibleNode node(const char* name) const { return vcl::Describe(*window->FindComponent(name)); }
    // The reader's requests run from the event loop, as they do in the program.
    void runRequests() { app.Accessibility()->runPending(); app.FlushAll(); }
    // BTN switches the lower area on and off: the window starts collapsed, one call expands it and
    // a second call collapses it again.
    void expand() { clickOn(window->BTN); }

    Recorder events;
    platform::AccessibleTree* tree = nullptr;
};

struct Row {
    const char* control;
    Role role;
    const char* name;
    const char* value;
    unsigned states;   // of focusable, read-only, pressed
};

// Only these three states are compared with the table; other bits such as showing or horizontal
// are checked separately.
constexpr unsigned kChecked = kStateFocusable | kStateReadOnly | kStatePressed;

// Expands first so the lower controls are showing, then sets the current colour to #FF00FF and
// syncs every view with COLORINIT before reading.
TEST_F(AccessibilityTest, EveryControlHasItsRoleNameValueAndStates) {
    expand();
    const Row rows[] = {
        {"BTN", Role::PushButton, "Verkleinern (Alt+E)", "", 0},
        {"CUR_IMG", Role::Image, "Pipette (Alt+P)", "", 0},
        {"IMG1", Role::ToggleButton, "Immer im Vordergrund (Alt+V)", "", kStatePressed},
        {"Image1", Role::ImageButton, "Farben tauschen (Alt+T)", "", 0},
        {"C2", Role::Panel, "Zweite Farbe: #000000, Kontrast 6,69:1 (AA)", "#000000", 0},
        {"C1", Role::PushButton, "Aktuelle Farbe (Alt+F): #FF00FF, Kontrast 6,69:1 (AA)", "#FF00FF", 0},
        {"RSB", Role::Slider, "Rot", "255", kStateFocusable},
        {"GSB", Role::Slider, "Grün", "0", kStateFocusable},
        {"BSB", Role::Slider, "Blau", "255", kStateFocusable},
        {"IMG", Role::Image, "Lupe", "", 0},
        {"COLSET", Role::Image, "Palette", "", 0},
        {"SpeedButton1", Role::PushButton, "HTML kopieren (Alt+H, Notationen Alt+N): #FF00FF", "", 0},
        {"SpeedButton2", Role::PushButton, "HEX kopieren (Alt+X, Notationen Alt+N): FF00FF", "", 0},
        {"HHEX", Role::ReadOnlyText, "HTML", "#FF00FF", kStateFocusable | kStateReadOnly},
        {"HEX", Role::ReadOnlyText, "HEX", "FF00FF", kStateFocusable | kStateReadOnly},
        {"R", Role::ReadOnlyText, "RGB Rot", "255", kStateFocusable | kStateReadOnly},
        {"G", Role::ReadOnlyText, "RGB Grün", "0", kStateFocusable | kStateReadOnly},
        {"B", Role::ReadOnlyText, "RGB Blau", "255", kStateFocusable | kStateReadOnly},
        {"Panel2", Role::PushButton, "Gespeicherte Farbe 1 (Alt+1, zurückholen Umschalt+Alt+1): #000000", "#000000", 0},
        {"Panel7", Role::PushButton, "Gespeicherte Farbe 6 (Alt+6, zurückholen Umschalt+Alt+6): #000000", "#000000", 0},
        {"Label1", Role::Label, "R", "", 0},
        {"Label2", Role::Label, "G", "", 0},
        {"Label3", Role::Label, "B", "", 0},
        {"Label5", Role::Label, "Vorschau", "", 0},
        {"RGB", Role::Label, "RGB", "", 0},
        {"HTML", Role::Label, "HTML", "", 0},
        {"Label4", Role::Label, "HEX", "", 0},
    };
    window->C1->SetColor(colour::compose(255, 0, 255));
    window->COLORINIT();
    std::vector<std::string> seen;
    for (const Row& row : rows) {
        // Each control is traced by name, so a failing row reports which control it was.
        SCOPED_TRACE(row.control);
        const AccessibleNode n = node(row.control);
        EXPECT_EQ(n.role, row.role);
        EXPECT_EQ(n.name, row.name);
        EXPECT_EQ(n.value, row.value);
        EXPECT_EQ(n.states & kChecked, row.states);
        EXPECT_TRUE(n.states & kStateShowing);
        EXPECT_EQ(n.parent, window->AccessibleId());
        const platform::Rect inside = vcl::ScreenBounds(*window);
        // A node lies inside the window only if intersecting it with the window's screen rectangle
        // leaves it unchanged.
        EXPECT_EQ(n.screen.intersection(inside), n.screen) << "within the window";
        seen.push_back(row.control);
    }
    // Nothing else is exposed: bevels, the gauge and the pin only decorate.
    for (const NodeId id : tree->children(window->AccessibleId())) {
        const auto n = tree->describe(id);
        ASSERT_TRUE(n);
        // Finds a row by comparing ids, because a child from the tree carries no control name.
        const auto named = std::find_if(rows, std::end(rows), [&](const Row& r) { return node(r.control).id == id; });
        EXPECT_TRUE(named != std::end(rows) || n->name.starts_with("Gespeicherte Farbe")) << n->name;
    }
    const AccessibleNode red = node("RSB");
    ASSERT_TRUE(red.range);
    // Comparing as tuples checks minimum, maximum and step together: the red slider runs from 0 to
    // 255 in steps of 1.
    EXPECT_EQ(std::tie(red.range->minimum, red.range->maximum, red.range->step), std::make_tuple(0.0, 255.0, 1.0));
    EXPECT_TRUE(red.states & kStateHorizontal);
}

// Flat review reads a label beside what it names: each points at the other.
TEST_F(AccessibilityTest, LabelsAndWhatTheyNamePointAtEachOther) {
    using platform::Relation;
    using Relations = std::vector<platform::AccessibleRelation>;
    // Looks up the control by name and returns its AccessibleId.
    auto id = [&](const char* name) { return window->FindComponent(name)->AccessibleId(); };
    const struct {
        const char* label;
        std::vector<const char*> named;
    } cases[] = {{"Label1", {"RSB"}}, {"Label2", {"GSB"}},   {"Label3", {"BSB"}},   {"Label5", {"IMG"}},
                 {"RGB", {"R", "G", "B"}}, {"HTML", {"HHEX"}}, {"Label4", {"HEX"}}};
    // Each label must list exactly its named controls as LabelFor, in order, and each named
    // control must have only one LabelledBy that points back. RGB names three texts.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Relations labelFor;
        for (const char* named : c.named) {
            labelFor.push_back({Relation::LabelFor, id(named)});
            EXPECT_EQ(node(named).relations, (Relations{{Relation::LabelledBy, id(c.label)}})) << named;
        }
        EXPECT_EQ(node(c.label).relations, labelFor);
    }
    // The current swatch has no label, so it carries no relations at all.
    EXPECT_TRUE(node("C1").relations.empty());
    EXPECT_TRUE(vcl::Describe(*window).relations.empty()) << "the main window belongs to no other";
}

TEST_F(AccessibilityTest, TheWindowIsTheApplicationsOnlyChildAndIsActive) {
    // The window must be the application node's only child, and it must be active with no event
    // sent first.
    const auto ids = tree->children(platform::kApplicationNode);
    ASSERT_EQ(ids.size(), 1u);
    const auto w = tree->describe(ids[0]);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->role, Role::Window);
    EXPECT_EQ(w->name, window->Caption());
    EXPECT_TRUE(w->states & kStateActive);
    EXPECT_EQ(w->screen, vcl::ScreenBounds(*window));
}

// The window starts collapsed, so each lower control reports not showing while the sliders do
// show, and BTN is still named for expanding.
TEST_F(AccessibilityTest, CollapsingHidesTheLowerAreaFromReaders) {
    const char* lower[] = {"HHEX", "HEX", "R", "G", "B", "SpeedButton1", "SpeedButton2", "Panel2"};
    auto showing = [&](const char* name) { return (node(name).states & kStateShowing) != 0; };
    for (const char* name : lower) EXPECT_FALSE(showing(name)) << name;
    EXPECT_TRUE(showing("RSB"));
    EXPECT_EQ(node("BTN").name, "Erweitern (Alt+E)");
    expand();
    for (const char* name : lower) EXPECT_TRUE(showing(name)) << name;
    // Expanding must send a showing-set event for the lower texts and a rename of BTN, whose name
    // changes to Verkleinern.
    EXPECT_TRUE(events.has("+state " + std::to_string(kStateShowing), window->HHEX));
    EXPECT_TRUE(events.has("name", window->BTN));
    expand();
    for (const char* name : lower) EXPECT_FALSE(showing(name)) << name;
    EXPECT_TRUE(events.has("-state " + std::to_string(kStateShowing), window->HHEX));
}

TEST_F(AccessibilityTest, SettingTheRedSliderChangesTheColourAndTellsEveryView) {
    // setValue only accepts the request; the slider moves once runRequests drains the queue.
    EXPECT_TRUE(tree->setValue(window->RSB->AccessibleId(), 128));
    runRequests();
    EXPECT_EQ(window->RSB->Position(), 128);
    // From white, red 128 gives 0x80 in the first byte of the text, so the views show #80FFFF and
    // 80FFFF.
    expectShows("128", "255", "255", "#80FFFF", "80FFFF");
    for (const vcl::TControl* c : {static_cast<vcl::TControl*>(window->RSB), static_cast<vcl::TControl*>(window->C1)})
        EXPECT_TRUE(events.has("value", c));
    EXPECT_TRUE(events.has("text", window->R));
    EXPECT_TRUE(events.has("text", window->HHEX));
    // Read-only texts report their change as a text event only.
    EXPECT_FALSE(events.has("value", window->HHEX)) << "a text has no value of its own";
    EXPECT_TRUE(events.has("name", window->SpeedButton1));
    EXPECT_TRUE(events.has("name", window->SpeedButton2));
    // The second swatch's name includes its contrast with the current colour, so a change to the
    // current colour renames it even though its own colour stays the same.
    EXPECT_TRUE(events.has("name", window->C2)) << "the second swatch's contrast with the current colour";
    EXPECT_EQ(node("C2").name, "Zweite Farbe: #000000, Kontrast 17,66:1 (AAA)");
    EXPECT_FALSE(events.has("value", window->GSB));
}

TEST_F(AccessibilityTest, OutOfRangeAndForeignRequestsAreRefusedOrClamped) {
    // Refused: a value for a read-only text, an id that matches no node, an action on a slider,
    // action indices 2 and -1 on a button with two actions, and a NaN value.
    EXPECT_FALSE(tree->setValue(window->HHEX->AccessibleId(), 1));
    EXPECT_FALSE(tree->setValue(987654, 1));
    EXPECT_FALSE(tree->doAction(window->RSB->AccessibleId(), 0));
    EXPECT_FALSE(tree->doAction(window->SpeedButton1->AccessibleId(), 2));
    EXPECT_FALSE(tree->doAction(window->SpeedButton1->AccessibleId(), -1));
    EXPECT_FALSE(tree->setValue(window->RSB->AccessibleId(), std::numeric_limits<double>::quiet_NaN()));
    // An out-of-range number is accepted and clamped: 9000 leaves green at the maximum of 255.
    EXPECT_TRUE(tree->setValue(window->GSB->AccessibleId(), 9000));
    runRequests();
    EXPECT_EQ(window->GSB->Position(), 255);
}

TEST_F(AccessibilityTest, PressingTheCopyButtonsAndTheToggleActsAsAClick) {
    // Action 0 of the copy button copies the current colour, which is white at the start.
    EXPECT_TRUE(tree->doAction(window->SpeedButton1->AccessibleId(), 0));
    runRequests();
    EXPECT_EQ(os.clipboardText(), "#FFFFFF");
    // The stay-on-top toggle starts pressed, so pressing it through the reader clears both the
    // pressed state and the window's topmost flag.
    EXPECT_TRUE(node("IMG1").states & kStatePressed);
    EXPECT_TRUE(tree->doAction(window->IMG1->AccessibleId(), 0));
    runRequests();
    EXPECT_FALSE(node("IMG1").states & kStatePressed);
    EXPECT_FALSE(mainWindow().topmost);
    EXPECT_TRUE(events.has("-state " + std::to_string(kStatePressed), window->IMG1));
}

TEST_F(AccessibilityTest, ASlotStoresOnPressAndGivesItsColourBackOnItsSecondAction) {
    // Panel3 offers two actions: 0 stores the current colour and 1 takes it back.
    const NodeId slot = window->FindComponent("Panel3")->AccessibleId();
    ASSERT_EQ(node("Panel3").actions.size(), 2u);
    EXPECT_TRUE(tree->doAction(slot, 0));
    runRequests();
    EXPECT_EQ(node("Panel3").value, "#FFFFFF");
    // Blue 0 turns white into #FFFF00, so taking the slot back has something to undo.
    EXPECT_TRUE(tree->setValue(window->BSB->AccessibleId(), 0));
    runRequests();
    EXPECT_EQ(node("C1").value, "#FFFF00");
    EXPECT_TRUE(tree->doAction(slot, 1));
    runRequests();
    EXPECT_EQ(node("C1").value, "#FFFFFF");
    expectShows("255", "255", "255", "#FFFFFF", "FFFFFF");
}

TEST_F(AccessibilityTest, FocusFollowsTheTabKeyAndAReaderCanMoveIt) {
    os.key(platform::Key::Tab);
    // Whichever control Tab reaches first must have been announced as focused and must report the
    // focused state.
    const vcl::TWinControl* first = window->ActiveControl();
    ASSERT_TRUE(first);
    EXPECT_TRUE(events.has("focus", first));
    EXPECT_TRUE(node(first->Name.c_str()).states & kStateFocused);
    EXPECT_TRUE(tree->grabFocus(window->BSB->AccessibleId()));
    // C1 is not focusable, since its table row has no focusable state, so a focus request for it
    // is refused while one for BSB is accepted.
    EXPECT_FALSE(tree->grabFocus(window->C1->AccessibleId()));
    runRequests();
    EXPECT_EQ(window->ActiveControl(), window->BSB);
    EXPECT_TRUE(events.has("focus", window->BSB));
    // Moving focus away through the reader clears the focused state on the control that lost it.
    EXPECT_TRUE(events.has("-state " + std::to_string(kStateFocused), first));
}

// Told from the change, not from painting: the texts of the collapsed window
// are drawn nowhere and still change with the colour; the focus is told once
// the control it left has said so.
TEST_F(AccessibilityTest, ChangesAreToldWhereNothingIsDrawnAndFocusComesLast) {
    // The list is cleared so that the comparison that follows sees only the events caused by this
    // Tab.
    events.events.clear();
    os.key(platform::Key::Tab);
    // Focus starts on the red slider, so one Tab reaches green.
    ASSERT_EQ(window->ActiveControl(), window->GSB);
    // The order is fixed: RSB loses focused, then GSB gains it, and only then is focus announced.
    const std::vector<std::string> tab = {"-state " + std::to_string(kStateFocused) + " " + std::to_string(window->RSB->AccessibleId()),
                                          "+state " + std::to_string(kStateFocused) + " " + std::to_string(window->GSB->AccessibleId()),
                                          "focus " + std::to_string(window->GSB->AccessibleId())};
    EXPECT_EQ(events.events, tab);
    events.events.clear();
    // Home takes green to 0, so white becomes #FF00FF while the window is still collapsed and HHEX
    // is not showing.
    os.key(platform::Key::Home);
    EXPECT_EQ(window->HHEX->Text(), "#FF00FF");
    EXPECT_TRUE(events.has("text", window->HHEX)) << "outside the collapsed window";
    EXPECT_TRUE(events.has("text", window->G));
    EXPECT_TRUE(events.has("value", window->GSB));
    // Exactly one text event for G is allowed, however many steps the update takes inside.
    EXPECT_EQ(std::count(events.events.begin(), events.events.end(), "text " + std::to_string(window->G->AccessibleId())), 1)
        << "one event a change, with the text it ends at";
}

TEST_F(AccessibilityTest, TheEyedropperTellsColourChangesOnlyWhenTheColourChanges) {
    // Every desktop pixel is set to one value, so the colour under the pointer cannot change after
    // the first sample.
    std::fill(os.desktop().pixels.begin(), os.desktop().pixels.end(), 0x123456u);
    os.moveMouse(centreOf(window->CUR_IMG));
    os.press(platform::MouseButton::Left);
    os.moveMouse({900, 900});
    // Holding the press and letting 100 ms pass makes the eyedropper sample once; the colour and
    // the copy button's name change.
    os.advance(100);
    EXPECT_TRUE(events.has("value", window->C1));
    EXPECT_TRUE(events.has("name", window->SpeedButton1));
    events.events.clear();
    // Another 500 ms over the same colour must add no events. The failure message calls front()
    // only when the check fails, which is when the list has an entry.
    os.advance(500);
    EXPECT_TRUE(events.events.empty()) << events.events.front();
    os.release(platform::MouseButton::Left);
}

// What an action did that the screen alone shows is said, in the window it
// happened in, after the changes it made.
TEST_F(AccessibilityTest, ExpandingCopyingStayOnTopAndTheSlotsSayWhatHappened) {
    using platform::Key;
    using platform::kAlt;
    using platform::kShift;
    // The window's id with a leading space, the suffix every announcement carries here.
    const std::string window_ = " " + std::to_string(window->AccessibleId());
    const struct {
        Key key;
        char letter;
        unsigned more;
        std::string said;
    } cases[] = {
        {Key::Character, 'e', 0, "announce Erweitert: Texte, Kopierknöpfe und gespeicherte Farben"},
        {Key::Character, 'e', 0, "announce Verkleinert"},
        {Key::Character, 'h', 0, "announce In die Zwischenablage kopiert: #FFFFFF"},
        {Key::Character, 'x', 0, "announce In die Zwischenablage kopiert: FFFFFF"},
        {Key::Character, 'v', 0, "announce Immer im Vordergrund: aus"},
        {Key::Character, 'v', 0, "announce Immer im Vordergrund: ein"},
        {Key::Home, 0, 0, ""},
        {Key::Character, '2', 0, "announce Gespeicherte Farbe 2 gespeichert: #00FFFF"},
        {Key::End, 0, 0, ""},
        {Key::Character, '2', kShift, "announce Gespeicherte Farbe 2 zurückgeholt: #00FFFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        events.events.clear();
        // A letter is pressed with Alt plus any extra modifier; Home and End are pressed with no
        // modifier and must announce nothing.
        os.key(c.key, c.letter ? kAlt | c.more : 0, c.letter);
        if (c.said.empty()) {
            EXPECT_TRUE(std::none_of(events.events.begin(), events.events.end(),
                                     [](const std::string& e) { return e.starts_with("announce"); }));
            continue;
        }
        ASSERT_FALSE(events.events.empty());
        // The announcement must be the last event of the keystroke, after the changes it reports.
        EXPECT_EQ(events.events.back(), c.said + window_);
    }
    // The list still holds the last case's events, so this checks that taking slot 2 back sent a
    // value event for C1.
    EXPECT_TRUE(events.has("value", window->C1)) << "the colour taken back changed before it was said";
}

TEST_F(AccessibilityTest, UndoAndRedoSayTheColourTheyWentToOrThatThereIsNone) {
    const std::string inWindow = " " + std::to_string(window->AccessibleId());
    // Clears the list, presses Ctrl plus more with the key, and returns the last event, or an
    // empty string when nothing was sent.
    const auto said = [&](char key, unsigned more) {
        events.events.clear();
        os.key(platform::Key::Character, platform::kCtrl | more, key);
        return events.events.empty() ? std::string() : events.events.back();
    };
    EXPECT_EQ(said('z', 0), "announce Nichts rückgängig zu machen" + inWindow);
    os.putClipboardText("#2E8B57");
    os.key(platform::Key::Character, platform::kCtrl, 'v');
    // After pasting #2E8B57, one undo goes back to the starting white.
    EXPECT_EQ(said('z', 0), "announce Rückgängig: #FFFFFF" + inWindow);
    EXPECT_TRUE(events.has("value", window->C1));
    EXPECT_EQ(said('y', 0), "announce Wiederholt: #2E8B57" + inWindow);
    // Ctrl+Shift+Z acts as redo here; the one step was already redone, so it reports nothing to
    // redo.
    EXPECT_EQ(said('z', platform::kShift), "announce Nichts zu wiederholen" + inWindow);
}

TEST_F(AccessibilityTest, APasteIsToldAsAnyChangeOfColourAndTextWithoutOneIsSaid) {
    os.putClipboardText("#2E8B57");
    os.key(platform::Key::Character, platform::kCtrl, 'v');
    EXPECT_TRUE(events.has("value", window->C1));
    EXPECT_TRUE(events.has("text", window->HHEX));
    events.events.clear();
    os.putClipboardText("Hallo");
    // Text that is not a colour changes nothing, so the only event is the announcement.
    os.key(platform::Key::Character, platform::kCtrl, 'v');
    EXPECT_EQ(events.events, (std::vector<std::string>{"announce Keine Farbe in der Zwischenablage " +
                                                       std::to_string(window->AccessibleId())}));
}

// Sampling by keyboard tells how to use it, the colour under the tip at each
// step of the arrows, and how it ended.
TEST_F(AccessibilityTest, TheKeyboardsEyedropperSaysEachColourItComesTo) {
    using platform::Key;
    // Only row 20 gets a pattern: pixel x holds (x & 0xFF) * 0x010000 + 0x42.
    for (int x = 0; x < os.desktop().width; ++x) os.desktop().at(x, 20) = 0x010000u * (x & 0xFF) + 0x42u;
    os.moveMouse({21, 21});
    os.key(Key::Character, platform::kAlt, 'p');
    os.key(Key::Right);
    os.key(Key::Escape);
    std::vector<std::string> said;
    for (const std::string& e : events.events)
        if (e.starts_with("announce ")) said.push_back(e.substr(9, e.rfind(' ') - 9));
    // The expected #150042 matches the row-20 pixel at x = 21, since 21 * 0x010000 + 0x42 =
    // 0x150042. Escape keeps the colour from before sampling, white.
    EXPECT_EQ(said, (std::vector<std::string>{"Pipette: Pfeiltasten bewegen, Eingabe übernimmt, Escape bricht ab",
                                              "#150042", "Pipette abgebrochen: #FFFFFF"}));
}

// The reader's side has gone (its bus went away): nothing more is told, and
// the window works on.
TEST_F(AccessibilityTest, NothingIsToldOnceTheReadersSideHasGone) {
    // The reader's side ends first, and then the list is cleared so that anything sent afterwards
    // would show.
    os.endAccessibility();
    events.events.clear();
    // Swapping turns the current colour black, so the node reports #000000 even though no event is
    // sent.
    clickOn(window->Image1);
    os.key(platform::Key::Tab);
    EXPECT_EQ(node("C1").value, "#000000");
    EXPECT_TRUE(window->ActiveControl());
    EXPECT_TRUE(events.events.empty()) << events.events.front();
}

TEST_F(AccessibilityTest, BoundsAreDevicePixelsAtAnyScale) {
    // At 192 dpi each logical pixel is two device pixels, so the node's size is twice the
    // control's Width and Height.
    os.setDpi(192);
    const platform::Rect slider = node("GSB").screen;
    EXPECT_EQ(std::tie(slider.width, slider.height), std::make_tuple(2 * window->GSB->Width(), 2 * window->GSB->Height()));
    const platform::Point corner = window->GSB->ClientToScreen({0, 0});
    EXPECT_EQ(std::tie(slider.left, slider.top), std::tie(corner.x, corner.y));
    // A point one pixel inside the right edge, in device coordinates, still hits the slider.
    EXPECT_EQ(tree->nodeAt(window->AccessibleId(), {slider.left + slider.width - 1, slider.top + 1}),
              window->GSB->AccessibleId());
}

TEST_F(AccessibilityTest, AReaderFindsTheControlAtAPoint) {
    EXPECT_EQ(tree->nodeAt(window->AccessibleId(), centreOf(window->GSB)), window->GSB->AccessibleId());
    EXPECT_EQ(tree->nodeAt(window->AccessibleId(), centreOf(window->IMG1)), window->IMG1->AccessibleId());
    EXPECT_EQ(tree->nodeAt(window->AccessibleId(), centreOf(window->FindComponent("Label5"))),
              window->FindComponent("Label5")->AccessibleId());
    // A point in the window where no control lies returns the window itself; a point outside
    // returns no node.
    EXPECT_EQ(tree->nodeAt(window->AccessibleId(), at(window, 30, 10)), window->AccessibleId());
    EXPECT_FALSE(tree->nodeAt(window->AccessibleId(), {-50, -50}));
}

// The copy buttons' menu is a menu of menu items, the highlighted one
// focused, opened by the buttons' second action and chosen by the item's.
TEST_F(AccessibilityTest, TheNotationMenuIsAMenuWhoseHighlightedItemHasTheFocus) {
    const std::vector<platform::AccessibleAction> copyActions = node("SpeedButton1").actions;
    ASSERT_EQ(copyActions.size(), 2u);
    // The second action opens the notation menu and names its key as Alt+N.
    EXPECT_EQ(copyActions[1], (platform::AccessibleAction{"menu", "Notationen", "<Alt>n"}));
    ASSERT_TRUE(tree->doAction(window->SpeedButton2->AccessibleId(), 1));
    // The list is cleared after the request is queued but before it runs, so only the events from
    // opening the menu remain.
    events.events.clear();
    runRequests();
    const vcl::TPopupMenu* menu = window->NotationMenu.get();
    ASSERT_TRUE(menu && menu->IsOpen());
    const std::vector<NodeId> top = tree->children(platform::kApplicationNode);
    // The open menu shows up as a top-level child of the application, next to the window.
    ASSERT_NE(std::find(top.begin(), top.end(), menu->AccessibleId()), top.end());
    const AccessibleNode menuNode = *tree->describe(menu->AccessibleId());
    EXPECT_EQ(menuNode.role, Role::Menu);
    EXPECT_EQ(menuNode.name, "Notationen");
    std::vector<std::string> items;
    for (const NodeId id : tree->children(menu->AccessibleId())) {
        const AccessibleNode item = *tree->describe(id);
        EXPECT_EQ(item.role, Role::MenuItem);
        EXPECT_TRUE(item.states & kStateShowing);
        items.push_back(item.name);
    }
    EXPECT_EQ(items, (std::vector<std::string>{"#RRGGBB", "RRGGBB", "rgb(R, G, B)", "hsl(H, S%, L%)", "R, G, B"}));
    const vcl::TControl* first = menu->Components()[0];
    const vcl::TControl* second = menu->Components()[1];
    EXPECT_TRUE(events.has("focus", first));
    // A focus event alone is not enough: the highlighted item must also gain the focused state.
    EXPECT_TRUE(events.has("+state " + std::to_string(kStateFocused), first)) << "readers follow the state";
    events.events.clear();
    os.key(platform::Key::Down);
    EXPECT_TRUE(events.has("focus", second));
    EXPECT_TRUE(events.has("-state " + std::to_string(kStateFocused), first));
    // Action 0 of the third item picks the rgb() notation of white, closes the menu, and announces
    // the copy in the main window.
    ASSERT_TRUE(tree->doAction(menu->Components()[2]->AccessibleId(), 0));
    runRequests();
    EXPECT_EQ(os.clipboardText(), "rgb(255, 255, 255)");
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_EQ(events.events.back(), "announce In die Zwischenablage kopiert: rgb(255, 255, 255) " +
                                        std::to_string(window->AccessibleId()));
}

}  // namespace
}  // namespace tintara::testing
