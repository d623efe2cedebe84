// Descriptions of the controls for screen readers, and the tree a backend
// publishes. Roles come from a control's kind unless its builder gave one;
// values are what a sighted user reads off the control: a slider's position,
// an edit's text, a colour panel's colour as #RRGGBB. Requests of a reader
// (set a value, press, focus) are queued and run from the event loop under the
// event guard, because a press may open a modal box, whose nested loop must
// not run inside the backend's answer to the request.
#include "vcl/accessible.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "colour/contrast.hpp"
#include "vcl/application.hpp"
#include "vcl/menus.hpp"
#include "vcl/stdctrls.hpp"

namespace vcl {

namespace {

using platform::AccessibleNode;
using platform::NodeId;
using platform::Role;

// Each action pairs a name the backend reports with the text a reader speaks; actionKindsOf
// combines them with a key binding. kTakeBackKeyWord is the lower-case form used inside a name's
// key text.
constexpr const char* kPressAction = "press";
constexpr const char* kPressSpoken = "Drücken";
constexpr const char* kTakeBackAction = "take back";
constexpr const char* kTakeBackSpoken = "Zurückholen";
constexpr const char* kTakeBackKeyWord = "zurückholen";
constexpr const char* kMenuAction = "menu";

// Kept beside each action so that doAction runs the chosen kind of action rather than matching by
// name.
enum class ActionKind { Press, TakeBack, Menu };

// Forms map by border style: menu style gives Menu, dialog style gives Dialog, and any other style
// gives Window. Edits count as read-only text. Panels, images, shapes, bevels and gauges get no
// role, so IsExposed hides them unless their builder set one.
std::optional<Role> roleOfKind(const TControl& c) {
    if (const auto* form = dynamic_cast<const TForm*>(&c)) {
        if (form->BorderStyle() == TBorderStyle::bsMenu) return Role::Menu;
        return form->BorderStyle() == TBorderStyle::bsDialog ? Role::Dialog : Role::Window;
    }
    if (dynamic_cast<const TMenuItem*>(&c)) return Role::MenuItem;
    if (dynamic_cast<const TScrollBar*>(&c)) return Role::Slider;
    if (dynamic_cast<const TEdit*>(&c)) return Role::ReadOnlyText;
    if (dynamic_cast<const TSpeedButton*>(&c)) return Role::PushButton;
    if (dynamic_cast<const TLabel*>(&c)) return Role::Label;
    return std::nullopt;
}

// The panels readers see show a colour: the swatches, slots, cells and previews.
bool isColourPanel(const TControl& c) { return dynamic_cast<const TPanel*>(&c) && !dynamic_cast<const TForm*>(&c); }

// A role set by the builder wins, then the kind's role. Panel is only the fallback for controls
// that have neither.
Role roleOf(const TControl& c) { return c.Access.Role ? *c.Access.Role : roleOfKind(c).value_or(Role::Panel); }

// Only forms, speed buttons, labels and menu items have a caption here; for all other controls it
// is empty.
std::string captionOf(const TControl& c) {
    if (const auto* form = dynamic_cast<const TForm*>(&c)) return form->Caption();
    if (const auto* button = dynamic_cast<const TSpeedButton*>(&c)) return button->Caption();
    if (const auto* label = dynamic_cast<const TLabel*>(&c)) return label->Caption;
    if (const auto* item = dynamic_cast<const TMenuItem*>(&c)) return item->Caption();
    return {};
}

// Takes a pointer so that a FindComponent result can be passed straight in. A null pointer, or a
// control that is neither an edit nor a label, gives "".
std::string textOf(const TControl* c) {
    if (const auto* edit = dynamic_cast<const TEdit*>(c)) return edit->Text();
    if (const auto* label = dynamic_cast<const TLabel*>(c)) return label->Caption;
    return {};
}

// ColorToRGB runs first so that a system colour value becomes a real RGB triple before it is split
// and written as #RRGGBB.
std::string colourText(TColor colour) { return colour::htmlText(colour::split(ColorToRGB(colour))); }

// ", Kontrast 21:1 (AAA)" against the panel it is compared with.
std::string contrastText(const TControl& c) {
    const TForm* form = c.Form();
    // Gives nothing when the control has no form, names no panel to compare with, or the named
    // panel is not found.
    const TControl* other = form && !c.Access.ContrastWith.empty() ? form->FindComponent(c.Access.ContrastWith) : nullptr;
    if (!other) return {};
    return ", " + colour::contrastText(colour::split(ColorToRGB(c.Color())), colour::split(ColorToRGB(other->Color())));
}

// Turns a stored lower-case key into its upper-case letter, for example 'h' into "H".
std::string upper(char key) { return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(key)))); }

// "Alt+H", for a slot "Alt+1, zurückholen Umschalt+Alt+1", for a control with
// a menu "Alt+H, Notationen Alt+N".
std::string accessKeyText(const TAccessibility& a) {
    // ShortName calls this only when AccessKey is set. MenuName is used as given, followed by the
    // menu key.
    const std::string key = upper(a.AccessKey);
    std::string text = "Alt+" + key;
    if (a.RightPressAction) text += std::string(", ") + kTakeBackKeyWord + " Umschalt+Alt+" + key;
    if (a.MenuKey) text += ", " + a.MenuName + " Alt+" + upper(a.MenuKey);
    return text;
}

// If NameCompletedBy names a control that is not found, textOf gives "", and the name ends in ":
// ".
std::string nameOf(const TControl& c) {
    std::string name = ShortName(c);
    if (const std::string& completion = c.Access.NameCompletedBy; !completion.empty())
        if (const TForm* form = c.Form()) name += ": " + textOf(form->FindComponent(completion));
    return name;
}

// A label's text is its name.
std::string valueOf(const TControl& c) {
    // A slider's value is its position in decimal (128 gives "128"). A colour panel's value is its
    // #RRGGBB, and an edit's is its text.
    if (roleOf(c) == Role::Label) return {};
    if (const auto* bar = dynamic_cast<const TScrollBar*>(&c)) return std::to_string(bar->Position());
    if (isColourPanel(c)) return colourText(c.Color());
    return textOf(&c);
}

// Walks up Parent() to the top; one hidden ancestor makes the whole chain hidden.
bool chainVisible(const TControl& c) {
    for (const TControl* p = &c; p; p = p->Parent())
        if (!p->Visible()) return false;
    return true;
}

bool chainEnabled(const TControl& c) {
    for (const TControl* p = &c; p; p = p->Parent())
        if (!p->Enabled()) return false;
    return true;
}

// Only controls whose builder asked for it follow the parent; the parent must be a TPanel whose
// outer bevel is lowered.
bool looksPressed(const TControl& c) {
    const auto* panel = dynamic_cast<const TPanel*>(c.Parent());
    return c.Access.PressedWithParent && panel && panel->BevelOuter == TBevelCut::bvLowered;
}

// An explicit OnAccessPress always makes a control pressable. An OnClick counts only for roles
// other than image, window-like, slider, read-only text and label, so a click handler on an image
// or edit is not offered to readers.
bool pressable(const TControl& c) {
    if (c.OnAccessPress) return true;
    const Role role = roleOf(c);
    return role != Role::Image && !platform::IsWindowRole(role) && role != Role::Slider &&
           role != Role::ReadOnlyText && role != Role::Label && static_cast<bool>(c.OnClick);
}

// Showing needs a visible chain, a showing form, and a control that is either the form itself or
// overlaps the form's client rectangle. A control wholly outside the client area therefore stays
// Visible without being Showing.
unsigned statesOf(const TControl& c) {
    const TForm* form = c.Form();
    const bool isForm = form == &c;
    const Point o = c.originInForm();
    const bool inWindow = form && Rect{o.x, o.y, c.Width(), c.Height()}.overlaps(form->ClientRect());
    unsigned s = 0;
    if (chainEnabled(c)) s |= platform::kStateEnabled;
    if (chainVisible(c)) s |= platform::kStateVisible;
    if ((s & platform::kStateVisible) && form && form->Showing() && (isForm || inWindow)) s |= platform::kStateShowing;
    const bool activeForm = form && Application->ActiveForm() == form;
    if (isForm && activeForm) s |= platform::kStateActive;
    if (isForm && form->Modal()) s |= platform::kStateModal;
    // Every scroll bar is reported as horizontal.
    if (dynamic_cast<const TScrollBar*>(&c)) s |= platform::kStateHorizontal;
    // Only windowed controls that are not the form and have TabStop are focusable. Focused also
    // needs the form to be active and the control to be its ActiveControl.
    if (const auto* w = dynamic_cast<const TWinControl*>(&c); w && !isForm && w->TabStop) {
        s |= platform::kStateFocusable;
        if (activeForm && form->ActiveControl() == w) s |= platform::kStateFocused;
    }
    if (const auto* edit = dynamic_cast<const TEdit*>(&c); (edit && edit->ReadOnly) || roleOf(c) == Role::ReadOnlyText)
        s |= platform::kStateReadOnly;
    if (looksPressed(c)) s |= platform::kStatePressed;
    // Menu items are not windowed controls, so their focus comes from the highlight instead.
    if (const auto* item = dynamic_cast<const TMenuItem*>(&c)) {
        s |= platform::kStateFocusable;
        if (item->Highlighted()) s |= platform::kStateFocused;
    }
    return s;
}

// Readers count characters; the edit counts bytes of its UTF-8 text.
int charactersBefore(const std::string& text, int byteOffset) {
    // Counts the bytes among the first byteOffset that are not UTF-8 continuation bytes
    // (10xxxxxx). For "ä1" (bytes C3 A4 31), offset 2 gives 1 and offset 3 gives 2. An offset past
    // the end stops at the text's end.
    int count = 0;
    for (int i = 0; i < byteOffset && i < static_cast<int>(text.size()); ++i)
        if ((static_cast<unsigned char>(text[static_cast<std::size_t>(i)]) & 0xC0) != 0x80) ++count;
    return count;
}

// The inverse: the byte index where the given character starts, or the text's size when characters
// is at least the character count. For "ä1", 1 gives 2 and 2 gives 3.
int byteOffsetOf(const std::string& text, int characters) {
    int seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == characters) return static_cast<int>(i);
    return static_cast<int>(text.size());
}

// Caret, selection start and selection end, each counted in characters, in that order.
platform::TextSelection selectionOf(const TEdit& edit) {
    const std::string text = edit.Text();
    return {charactersBefore(text, edit.CaretPos()), charactersBefore(text, edit.SelStart()),
            charactersBefore(text, edit.SelStart() + edit.SelLength())};
}

// A key of 0 gives an empty binding; otherwise the modifiers are followed by the key as stored,
// such as "<Alt>h".
std::string keyBindingOf(char key, const char* modifiers) {
    std::string binding;
    if (key) {
        binding = modifiers;
        binding += key;
    }
    return binding;
}

// The order is press, take back, menu. doAction indexes into this same list, so the indices match
// what actionsOf reported. Take back can appear without press. The menu action needs both a
// MenuKey and an OnContextPopup.
std::vector<std::pair<ActionKind, platform::AccessibleAction>> actionKindsOf(const TControl& c) {
    std::vector<std::pair<ActionKind, platform::AccessibleAction>> actions;
    const TAccessibility& a = c.Access;
    if (pressable(c)) actions.push_back({ActionKind::Press, {kPressAction, kPressSpoken, keyBindingOf(a.AccessKey, "<Alt>")}});
    if (a.RightPressAction)
        actions.push_back(
            {ActionKind::TakeBack, {kTakeBackAction, kTakeBackSpoken, keyBindingOf(a.AccessKey, "<Shift><Alt>")}});
    if (a.MenuKey && c.OnContextPopup)
        actions.push_back({ActionKind::Menu, {kMenuAction, a.MenuName, keyBindingOf(a.MenuKey, "<Alt>")}});
    return actions;
}

std::vector<platform::AccessibleAction> actionsOf(const TControl& c) {
    std::vector<platform::AccessibleAction> actions;
    for (auto& [kind, action] : actionKindsOf(c)) actions.push_back(std::move(action));
    return actions;
}

// A dialog belongs to the main window; labels and what they name point at each other.
std::vector<platform::AccessibleRelation> relationsOf(const TControl& c) {
    using platform::Relation;
    std::vector<platform::AccessibleRelation> relations;
    const TForm* form = c.Form();
    if (!form) return relations;
    const TForm* main = Application->MainForm();
    // A form's only relation is SubwindowOf the main form, and only when the form is a dialog
    // other than the main form itself.
    if (form == &c) {
        if (roleOf(c) == Role::Dialog && main && main != form)
            relations.push_back({Relation::SubwindowOf, main->AccessibleId()});
        return relations;
    }
    // Names in LabelFor that match no control are skipped.
    for (const std::string& name : c.Access.LabelFor)
        if (const TControl* target = form->FindComponent(name))
            relations.push_back({Relation::LabelFor, target->AccessibleId()});
    // LabelledBy is found by scanning every component of the form for a LabelFor entry with this
    // control's name, so an unnamed control cannot be labelled.
    if (c.Name.empty()) return relations;
    for (const TControl* other : form->Components())
        if (std::find(other->Access.LabelFor.begin(), other->Access.LabelFor.end(), c.Name) != other->Access.LabelFor.end())
            relations.push_back({Relation::LabelledBy, other->AccessibleId()});
    return relations;
}

}   // namespace

// Starts from Access.Name. A NameByCaption entry matching the current caption replaces it, and the
// last match wins. An empty name falls back to the caption, except for read-only text, whose text
// is its value. The access key text and, for a colour panel, the colour and contrast are then
// appended, for example "… (Alt+H)".
std::string ShortName(const TControl& c) {
    const TAccessibility& a = c.Access;
    std::string name = a.Name;
    const std::string caption = captionOf(c);
    for (const auto& [shown, spoken] : a.NameByCaption)
        if (shown == caption) name = spoken;
    if (name.empty() && roleOf(c) != Role::ReadOnlyText) name = caption;
    if (a.AccessKey) name += " (" + accessKeyText(a) + ')';
    if (isColourPanel(c)) name += ": " + colourText(c.Color()) + contrastText(c);
    return name;
}

// Exposed means the control has a role from its builder or from its kind; the Panel fallback in
// roleOf does not count.
bool IsExposed(const TControl& control) { return control.Access.Role || roleOfKind(control); }

// Both corners through the form's scale: a reader measures device pixels.
Rect ScreenBounds(const TControl& control) {
    // Width and height come from the converted corners rather than Width() and Height(), so they
    // are in the reader's pixels.
    const Point topLeft = control.ClientToScreen({0, 0});
    const Point bottomRight = control.ClientToScreen({control.Width(), control.Height()});
    return {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
}

AccessibleNode Describe(const TControl& c) {
    AccessibleNode node;
    node.id = c.AccessibleId();
    const TForm* form = c.Form();
    // A control's parent node is its form. A form, or a control without one, hangs off the
    // application node.
    node.parent = form && form != &c ? form->AccessibleId() : platform::kApplicationNode;
    node.window = form ? form->windowId() : 0;
    node.role = roleOf(c);
    node.name = nameOf(c);
    node.value = valueOf(c);
    // Minimum, maximum, step and current position, in that order.
    if (const auto* bar = dynamic_cast<const TScrollBar*>(&c))
        node.range =
            platform::ValueRange{double(bar->Min), double(bar->Max), double(bar->SmallChange), double(bar->Position())};
    node.states = statesOf(c);
    node.screen = ScreenBounds(c);
    node.actions = actionsOf(c);
    if (const auto* edit = dynamic_cast<const TEdit*>(&c)) node.selection = selectionOf(*edit);
    node.relations = relationsOf(c);
    return node;
}

// Kept in Components() order, which nodeAt relies on when areas tie and the Target functions rely
// on when picking the first match.
std::vector<TControl*> ExposedControls(const TForm& form) {
    std::vector<TControl*> exposed;
    for (TControl* c : form.Components())
        if (IsExposed(*c)) exposed.push_back(c);
    return exposed;
}

// The first control in component order with that menu key, a visible and enabled chain, and an
// OnContextPopup.
TControl* MenuKeyTarget(const TForm& form, char key) {
    for (TControl* c : form.Components())
        if (c->Access.MenuKey == key && chainVisible(*c) && chainEnabled(*c) && c->OnContextPopup) return c;
    return nullptr;
}

// Same as above, but the control must have OnClick or OnAccessPress.
TControl* AccessKeyTarget(const TForm& form, char key) {
    for (TControl* c : form.Components())
        if (c->Access.AccessKey == key && chainVisible(*c) && chainEnabled(*c) && (c->OnClick || c->OnAccessPress))
            return c;
    return nullptr;
}

// ---- the tree

std::string TAccessibleTree::applicationName() { return Application->Title(); }

// Searches every form. A node that belongs to an unexposed control gives nullptr, so reader
// requests cannot reach it; a form is always found by its own id.
TControl* TAccessibleTree::find(NodeId node) const {
    for (TForm* form : Application->Forms()) {
        if (form->AccessibleId() == node) return form;
        for (TControl* c : form->Components())
            if (c->AccessibleId() == node) return IsExposed(*c) ? c : nullptr;
    }
    return nullptr;
}

// The application's children are its showing forms. A form's children are all its exposed
// controls, in one flat list with no nesting through panels.
std::vector<NodeId> TAccessibleTree::children(NodeId node) {
    std::vector<NodeId> ids;
    if (node == platform::kApplicationNode) {
        for (TForm* form : Application->Forms())
            if (form->Showing()) ids.push_back(form->AccessibleId());
        return ids;
    }
    if (const auto* form = dynamic_cast<const TForm*>(find(node)))
        for (TControl* c : ExposedControls(*form)) ids.push_back(c->AccessibleId());
    return ids;
}

std::optional<AccessibleNode> TAccessibleTree::describe(NodeId node) {
    const TControl* c = find(node);
    if (!c) return std::nullopt;
    return Describe(*c);
}

// The smallest showing control under the point: controls of one form do not
// overlap except where one lies on another, and then the inner one is smaller.
std::optional<NodeId> TAccessibleTree::nodeAt(NodeId window, Point screen) {
    // A point outside the form gives nothing. Inside it, with no showing exposed control under the
    // point, the form itself is the answer. On equal areas, the strict < keeps the earlier
    // control.
    const auto* form = dynamic_cast<const TForm*>(find(window));
    if (!form || !ScreenBounds(*form).contains(screen)) return std::nullopt;
    NodeId best = form->AccessibleId();
    long bestArea = -1;
    for (TControl* c : ExposedControls(*form)) {
        const Rect r = ScreenBounds(*c);
        const long area = long(r.width) * r.height;
        if ((statesOf(*c) & platform::kStateShowing) && r.contains(screen) && (bestArea < 0 || area < bestArea)) {
            best = c->AccessibleId();
            bestArea = area;
        }
    }
    return best;
}

// Checked now, but set later. The value is clamped and rounded half away from zero: 300.4 on
// 0..255 gives 255, and 12.5 gives 13. The queued request looks the node up again, so a control
// that is gone by then is skipped.
bool TAccessibleTree::setValue(NodeId node, double value) {
    const auto* bar = dynamic_cast<const TScrollBar*>(find(node));
    if (!bar || !std::isfinite(value) || !chainEnabled(*bar)) return false;
    const int position = static_cast<int>(std::lround(std::clamp(value, double(bar->Min), double(bar->Max))));
    pending_.push_back([this, node, position] {
        if (auto* b = dynamic_cast<TScrollBar*>(find(node))) b->SetPosition(position);
    });
    return true;
}

// The kind is captured instead of the index, so the queued request runs the action that was chosen
// even if the control's list of actions changes before it runs.
bool TAccessibleTree::doAction(NodeId node, int index) {
    const TControl* c = find(node);
    if (!c || !chainEnabled(*c)) return false;
    const auto actions = actionKindsOf(*c);
    if (index < 0 || static_cast<std::size_t>(index) >= actions.size()) return false;
    const ActionKind kind = actions[static_cast<std::size_t>(index)].first;
    pending_.push_back([this, node, kind] {
        TControl* target = find(node);
        if (!target) return;
        switch (kind) {
            case ActionKind::Press: target->AccessPress(); break;
            case ActionKind::TakeBack: target->RightPress(); break;
            case ActionKind::Menu:
                if (target->OnContextPopup) target->OnContextPopup(target, std::nullopt);
                break;
        }
    });
    return true;
}

// CanFocus is checked on the request and again when it runs. Setting the active control comes
// before activating its window.
bool TAccessibleTree::grabFocus(NodeId node) {
    const auto* w = dynamic_cast<const TWinControl*>(find(node));
    if (!w || !w->CanFocus()) return false;
    pending_.push_back([this, node] {
        auto* target = dynamic_cast<TWinControl*>(find(node));
        if (!target || !target->CanFocus()) return;
        target->Form()->SetActiveControl(target);
        OS().activate(target->Form()->windowId());
    });
    return true;
}

// Each character rectangle is converted corner by corner, as in ScreenBounds. A node that is not
// an edit gives an empty list.
std::vector<Rect> TAccessibleTree::characterBounds(NodeId node) {
    std::vector<Rect> bounds;
    if (const auto* edit = dynamic_cast<const TEdit*>(find(node)))
        for (const Rect& r : edit->CharacterRects()) {
            const Point topLeft = edit->ClientToScreen({r.left, r.top});
            const Point bottomRight = edit->ClientToScreen({r.right(), r.bottom()});
            bounds.push_back({topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y});
        }
    return bounds;
}

// The offset is in characters, from 0 up to the character count inclusive. It is turned into bytes
// against the text as it is when the request runs.
bool TAccessibleTree::setCaret(NodeId node, int offset) {
    const auto* edit = dynamic_cast<const TEdit*>(find(node));
    if (!edit || offset < 0 || offset > charactersBefore(edit->Text(), static_cast<int>(edit->Text().size()))) return false;
    pending_.push_back([this, node, offset] {
        if (auto* e = dynamic_cast<TEdit*>(find(node))) e->SetCaretPos(byteOffsetOf(e->Text(), offset));
    });
    return true;
}

// The queue is swapped out before running. Requests added while one runs, such as from inside a
// modal box, go to the next pass of the loop, and the loop ends only when a pass leaves nothing
// queued.
void TAccessibleTree::runPending() {
    while (!pending_.empty()) {
        std::vector<std::function<void()>> now = std::exchange(pending_, {});
        for (auto& request : now) Application->Guard(request);
    }
}

// Text roles get textChanged with the old and new text, while the other roles get valueChanged
// when value or range differ. Every state bit that flipped is then reported with its new setting.
// The loop stops once bit passes the highest flipped bit, or when it shifts out to 0.
void TAccessibleTree::tell(const AccessibleNode& was, const AccessibleNode& now) {
    if (was.name != now.name) events_->nameChanged(now.id);
    if (now.role == Role::ReadOnlyText) {
        if (was.value != now.value) events_->textChanged(now.id, was.value, now.value);
        // A text that takes the focus selects its text: the focus says so.
        const bool focusedNow = !(was.states & platform::kStateFocused) && (now.states & platform::kStateFocused);
        if (was.selection != now.selection && !focusedNow) events_->selectionChanged(now.id, was.selection);
    } else if (was.value != now.value || was.range != now.range) {
        events_->valueChanged(now.id);
    }
    const unsigned flipped = was.states ^ now.states;
    for (unsigned bit = 1; bit != 0 && bit <= flipped; bit <<= 1)
        if (flipped & bit)
            events_->stateChanged(now.id, static_cast<platform::AccessibleState>(bit), (now.states & bit) != 0);
}

// What the reader knows from now on is the tree as it is.
void TAccessibleTree::listen(platform::AccessibleEvents& events) {
    // The snapshot is taken before events_ is set, so nothing is ever told about the tree as it
    // was at this point.
    for (const TForm* form : Application->Forms()) {
        told_[form->AccessibleId()] = Describe(*form);
        for (const TControl* c : ExposedControls(*form)) told_[c->AccessibleId()] = Describe(*c);
    }
    events_ = &events;
}

// Everything remembered is dropped, so the next listen starts from a fresh snapshot.
void TAccessibleTree::stopListening() {
    events_ = nullptr;
    told_.clear();
    changedForms_.clear();
    announcements_.clear();
}

// A control first seen (a new dialog's, a menu's) is remembered without
// telling, but for the focus it comes with: readers follow the focus by its
// state.
bool TAccessibleTree::compare(const TControl& c) {
    // Returns true only when the control has just become focused. compareForm uses this to send
    // the focus event last.
    AccessibleNode now = Describe(c);
    const auto it = told_.find(now.id);
    const bool focusGained = (now.states & platform::kStateFocused) &&
                             (it == told_.end() || !(it->second.states & platform::kStateFocused));
    if (it != told_.end())
        tell(it->second, now);
    else if (focusGained)
        events_->stateChanged(now.id, platform::kStateFocused, true);
    told_[now.id] = std::move(now);
    return focusGained;
}

// The focus event comes last, after the control that lost the focus has said so.
void TAccessibleTree::compareForm(const TForm& form) {
    // The form is compared before its controls, and the focus event comes after every control has
    // been compared.
    compare(form);
    std::optional<NodeId> focused;
    for (const TControl* c : ExposedControls(form))
        if (compare(*c)) focused = c->AccessibleId();
    if (focused) events_->focused(*focused);
}

// Only the form is noted. Because the set holds each form once, many changes in one event lead to
// one comparison in tellChanges.
void TAccessibleTree::changed(const TControl& control) {
    if (!events_) return;
    if (const TForm* form = control.Form()) changedForms_.insert(form->AccessibleId());
}

// Told at once: the window's own focus follows as a change of its controls.
void TAccessibleTree::formActivated(const TForm& form, bool active) {
    if (!events_) return;
    events_->windowActivated(form.AccessibleId(), active);
    changed(form);
}

// Held back, and told after the changes in tellChanges, so a reader hears the new state before the
// announcement.
void TAccessibleTree::announce(const TForm& form, std::string text) {
    if (events_) announcements_.emplace_back(form.AccessibleId(), std::move(text));
}

// Both queues are swapped out before telling, so changes made while telling wait for the next
// call. Forms that are no longer found are skipped.
void TAccessibleTree::tellChanges() {
    if (!events_) return;
    for (const NodeId id : std::exchange(changedForms_, {}))
        if (const auto* form = dynamic_cast<const TForm*>(find(id))) compareForm(*form);
    for (const auto& [form, text] : std::exchange(announcements_, {})) events_->announce(form, text);
}

// Drops remembered nodes that find no longer resolves, so an id that comes back is treated as
// first seen by compare.
void TAccessibleTree::formsChanged() {
    std::erase_if(told_, [this](const auto& entry) { return find(entry.first) == nullptr; });
}

}   // namespace vcl
