// The class library's side of screen-reader access: one description per
// control (role, name, value, states, screen bounds, actions) and the tree of
// them that a backend publishes. The tree is built on demand from the live
// controls; once a backend listens, every change of a control (its colour,
// text, position, caption, place, visibility, the focus) marks its form, and
// at the end of the event the marked forms' descriptions are compared with
// the ones last told and only what changed is reported: a timer tick that
// changes nothing reports nothing, and a change nobody sees drawn (a text of
// the collapsed window) is still told.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/accessibility.hpp"
#include "vcl/forms.hpp"

namespace vcl {

// Whether readers see the control at all.
bool IsExposed(const TControl& control);
// Its name with its access keys and, for a colour panel, its colour; without
// the text that completes the name of a copy button: what its tooltip says.
std::string ShortName(const TControl& control);
// Its description now (the control must be exposed).
platform::AccessibleNode Describe(const TControl& control);
// Where it lies on the screen, in screen pixels.
Rect ScreenBounds(const TControl& control);
// The exposed controls of a form, in the order they were made.
std::vector<TControl*> ExposedControls(const TForm& form);
// The control with that access key, showing or not, when it can be pressed.
TControl* AccessKeyTarget(const TForm& form, char key);
// The control whose menu that key opens, when it can be opened.
TControl* MenuKeyTarget(const TForm& form, char key);

class TAccessibleTree : public platform::AccessibleTree {
public:
    // The backend that publishes the tree, told of every change from now on.
    void listen(platform::AccessibleEvents& events);
    // It has gone: nothing is compared or told any more.
    void stopListening();

    std::string applicationName() override;
    std::vector<platform::NodeId> children(platform::NodeId node) override;
    std::optional<platform::AccessibleNode> describe(platform::NodeId node) override;
    std::optional<platform::NodeId> nodeAt(platform::NodeId window, Point screen) override;
    bool setValue(platform::NodeId node, double value) override;
    bool doAction(platform::NodeId node, int index) override;
    bool grabFocus(platform::NodeId node) override;
    std::vector<Rect> characterBounds(platform::NodeId node) override;
    bool setCaret(platform::NodeId node, int offset) override;

    // From the class library.
    void changed(const TControl& control);
    void formActivated(const TForm& form, bool active);
    void formsChanged();   // forgets what it told of controls that are gone
    // Said once the changes of this event are told.
    void announce(const TForm& form, std::string text);
    // The end of an event: what changed, then what was announced.
    void tellChanges();
    // Requests of the reader that are waiting for the event loop.
    void runPending();

private:
    TControl* find(platform::NodeId node) const;
    void tell(const platform::AccessibleNode& was, const platform::AccessibleNode& now);
    // True when the control has just gained the focus.
    bool compare(const TControl& control);
    void compareForm(const TForm& form);

    platform::AccessibleEvents* events_ = nullptr;
    std::map<platform::NodeId, platform::AccessibleNode> told_;
    std::set<platform::NodeId> changedForms_;
    std::vector<std::pair<platform::NodeId, std::string>> announcements_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace vcl
