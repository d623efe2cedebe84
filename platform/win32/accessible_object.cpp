// MSAA over the class library's tree (see accessible_object.hpp). Roles: a
// slider, a read-only text, push buttons (the stay-on-top toggle reports the
// pressed state), graphics for the images, panes for the colour panels. The
// value of a slider is its position in decimal, set by put_accValue; the
// default action is the first of a control's actions. Requests that change
// something run later, from the event loop (see AccessibleTree). Interface
// ids are __uuidof: mingw's oleacc import library exports IID_IAccessible as
// data of the DLL, whose address without a dllimport declaration is a stub's.
#include "platform/win32/accessible_object.hpp"

#include <algorithm>
#include <cctype>
#include <cwchar>
#include <string>

#include "platform/win32/unicode.hpp"

namespace platform::win32 {

namespace {

// Maps the class library's roles to MSAA role constants. Toggle and image buttons both read as
// push buttons; a toggle's pressed state is carried separately by statesOf. Any value outside the
// listed enumerators falls through to a pane.
LONG roleOf(Role role) {
    switch (role) {
        case Role::Window: return ROLE_SYSTEM_CLIENT;
        case Role::Panel: return ROLE_SYSTEM_PANE;
        case Role::Slider: return ROLE_SYSTEM_SLIDER;
        case Role::ReadOnlyText: return ROLE_SYSTEM_TEXT;
        case Role::PushButton:
        case Role::ToggleButton:
        case Role::ImageButton: return ROLE_SYSTEM_PUSHBUTTON;
        case Role::Image: return ROLE_SYSTEM_GRAPHIC;
        case Role::Dialog: return ROLE_SYSTEM_DIALOG;
        case Role::Label: return ROLE_SYSTEM_STATICTEXT;
        case Role::Menu: return ROLE_SYSTEM_MENUPOPUP;
        case Role::MenuItem: return ROLE_SYSTEM_MENUITEM;
    }
    return ROLE_SYSTEM_PANE;
}

// Translates the library's state bits into MSAA state flags. Invisible and offscreen never appear
// together: a node that is not visible is only INVISIBLE, and a visible node that is not showing
// is OFFSCREEN. For example, kStateVisible|kStateEnabled gives STATE_SYSTEM_OFFSCREEN alone.
LONG statesOf(unsigned states) {
    LONG s = 0;
    if (states & kStateFocusable) s |= STATE_SYSTEM_FOCUSABLE;
    if (states & kStateFocused) s |= STATE_SYSTEM_FOCUSED;
    if (states & kStateReadOnly) s |= STATE_SYSTEM_READONLY;
    if (states & kStatePressed) s |= STATE_SYSTEM_PRESSED;
    if (!(states & kStateVisible)) s |= STATE_SYSTEM_INVISIBLE;
    if ((states & kStateVisible) && !(states & kStateShowing)) s |= STATE_SYSTEM_OFFSCREEN;
    if (!(states & kStateEnabled)) s |= STATE_SYSTEM_UNAVAILABLE;
    return s;
}

// "<Alt>h" as Windows writes it: "Alt+H".
std::string shortcutOf(const std::string& keyBinding) {
    const std::string alt = "<Alt>";
    // Only "<Alt>" followed by exactly one character counts. "<Alt>F4" (size 7, not 6) and
    // "<Ctrl>s" give an empty string, so no shortcut is reported.
    if (!keyBinding.starts_with(alt) || keyBinding.size() != alt.size() + 1) return {};
    std::string shortcut = "Alt+";
    shortcut += static_cast<char>(std::toupper(static_cast<unsigned char>(keyBinding.back())));
    return shortcut;
}

// Hands a UTF-8 string to the client as a BSTR. An empty string yields a null BSTR with S_FALSE,
// which is how description and help report that there is none. A failed allocation yields
// E_OUTOFMEMORY with *out still null.
HRESULT giveString(const std::string& utf8, BSTR* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (utf8.empty()) return S_FALSE;
    const std::wstring wide = toWide(utf8);
    *out = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// Fills a VARIANT as VT_I4. It is used both for child ids and for role and state values.
void setChild(VARIANT* out, LONG id) {
    VariantInit(out);
    out->vt = VT_I4;
    out->lVal = id;
}

}   // namespace

// Finds the window's top-level node by scanning the application node's children for a matching
// window id. The scan is repeated on every call, so a window that has left the tree yields nullopt
// rather than a stale id.
std::optional<NodeId> AccessibleWindow::windowNode(AccessibleTree& tree, WindowId window) {
    for (const NodeId id : tree.children(kApplicationNode))
        if (const auto node = tree.describe(id); node && node->window == window) return id;
    return std::nullopt;
}

// Child ids are 1-based positions among the node's parent's children, so the third sibling is id
// 3. A window role maps to CHILDID_SELF. A node no longer among its parent's children yields
// nullopt, so no event or hit is reported for it.
std::optional<LONG> AccessibleWindow::childIdOf(AccessibleTree& tree, const AccessibleNode& node) {
    if (IsWindowRole(node.role)) return CHILDID_SELF;
    const std::vector<NodeId> siblings = tree.children(node.parent);
    const auto at = std::find(siblings.begin(), siblings.end(), node.id);
    if (at == siblings.end()) return std::nullopt;
    return static_cast<LONG>(at - siblings.begin()) + 1;
}

// Gives the window's direct controls in tree order. The list is empty once the window has left the
// tree, which drops counts and navigation to zero.
std::vector<NodeId> AccessibleWindow::children() const {
    const std::optional<NodeId> self = windowNode(tree_, window_);
    return self ? tree_.children(*self) : std::vector<NodeId>{};
}

// The announcement child reads as a label: only its role differs (get_accRole).
std::optional<AccessibleNode> AccessibleWindow::nodeOf(const VARIANT& child) const {
    // Only VT_I4 ids are accepted. Any other VARIANT type reads as an unknown child, and callers
    // answer E_INVALIDARG.
    if (child.vt != VT_I4) return std::nullopt;
    const std::optional<NodeId> self = windowNode(tree_, window_);
    if (!self) return std::nullopt;
    if (child.lVal == CHILDID_SELF) return tree_.describe(*self);
    // The announcement node exists only after announce has stored text for this window. It reuses
    // the window's node id, so a request made through its id, such as accSelect, addresses the
    // window itself.
    if (child.lVal == kAnnouncementChild) {
        const auto said = announcements_.find(window_);
        if (said == announcements_.end()) return std::nullopt;
        AccessibleNode announcement;
        announcement.id = *self;
        announcement.parent = *self;
        announcement.window = window_;
        announcement.role = Role::Label;
        announcement.name = said->second;
        announcement.states = kStateVisible | kStateShowing | kStateEnabled;
        return announcement;
    }
    const std::vector<NodeId> all = tree_.children(*self);
    // Ids outside 1..n name nothing. With three controls, id 3 maps to all[2] and id 4 is
    // rejected.
    if (child.lVal < 1 || static_cast<std::size_t>(child.lVal) > all.size()) return std::nullopt;
    return tree_.describe(all[static_cast<std::size_t>(child.lVal) - 1]);
}

// ---- IUnknown, IDispatch

HRESULT AccessibleWindow::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    // All three interfaces are answered with the same IAccessible pointer, which serves as
    // IUnknown and IDispatch because IAccessible derives from IDispatch. The AddRef accounts for
    // the pointer handed to the caller.
    if (IsEqualIID(riid, __uuidof(IUnknown)) || IsEqualIID(riid, __uuidof(IDispatch)) ||
        IsEqualIID(riid, __uuidof(IAccessible))) {
        *object = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG AccessibleWindow::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

// The object deletes itself when the count reaches zero; its destructor is private, so this is the
// only way it is freed. The count starts at 1 for the creator, and onGetObject gives that
// reference up right after LresultFromObject.
ULONG AccessibleWindow::Release() {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

HRESULT AccessibleWindow::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}
HRESULT AccessibleWindow::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}
HRESULT AccessibleWindow::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }
HRESULT AccessibleWindow::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
    return E_NOTIMPL;
}

// ---- IAccessible

HRESULT AccessibleWindow::get_accParent(IDispatch** parent) {
    // The parent is the system's standard object for the whole window (OBJID_WINDOW), not another
    // AccessibleWindow.
    if (!parent) return E_POINTER;
    return AccessibleObjectFromWindow(hwnd_, static_cast<DWORD>(OBJID_WINDOW), __uuidof(IDispatch),
                                      reinterpret_cast<void**>(parent));
}

// Only controls are counted, so the announcement child is never part of the count and is reached
// only by its id.
HRESULT AccessibleWindow::get_accChildCount(LONG* count) {
    if (!count) return E_POINTER;
    *count = static_cast<LONG>(children().size());
    return S_OK;
}

// Controls are simple children: they have no object of their own.
HRESULT AccessibleWindow::get_accChild(VARIANT child, IDispatch** dispatch) {
    // S_FALSE with a null dispatch tells the client that the id names a simple child, to be
    // queried through this object. Ids that name nothing give E_INVALIDARG.
    if (!dispatch) return E_POINTER;
    *dispatch = nullptr;
    return nodeOf(child) ? S_FALSE : E_INVALIDARG;
}

HRESULT AccessibleWindow::get_accName(VARIANT child, BSTR* name) {
    const auto node = nodeOf(child);
    if (!node) return E_INVALIDARG;
    return giveString(node->name, name);
}

HRESULT AccessibleWindow::get_accValue(VARIANT child, BSTR* value) {
    const auto node = nodeOf(child);
    if (!node) return E_INVALIDARG;
    return giveString(node->value, value);
}

HRESULT AccessibleWindow::get_accDescription(VARIANT child, BSTR* description) {
    if (!nodeOf(child)) return E_INVALIDARG;
    return giveString({}, description);
}

HRESULT AccessibleWindow::get_accRole(VARIANT child, VARIANT* role) {
    if (!role) return E_POINTER;
    const auto node = nodeOf(child);
    if (!node) return E_INVALIDARG;
    // The announcement child carries a Label node but reports ROLE_SYSTEM_ALERT, the role matching
    // the EVENT_SYSTEM_ALERT raised for it.
    setChild(role, child.lVal == kAnnouncementChild ? ROLE_SYSTEM_ALERT : roleOf(node->role));
    return S_OK;
}

HRESULT AccessibleWindow::get_accState(VARIANT child, VARIANT* state) {
    if (!state) return E_POINTER;
    const auto node = nodeOf(child);
    if (!node) return E_INVALIDARG;
    setChild(state, statesOf(node->states));
    return S_OK;
}

HRESULT AccessibleWindow::get_accHelp(VARIANT child, BSTR* help) {
    if (!nodeOf(child)) return E_INVALIDARG;
    return giveString({}, help);
}

// There are no help topics: the outputs are cleared and S_FALSE is returned without checking that
// the child exists.
HRESULT AccessibleWindow::get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) {
    if (file) *file = nullptr;
    if (topic) *topic = 0;
    return S_FALSE;
}

HRESULT AccessibleWindow::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
    const auto node = nodeOf(child);
    if (!node) return E_INVALIDARG;
    // The shortcut comes only from the first action's key binding, the same action that
    // get_accDefaultAction names.
    return giveString(node->actions.empty() ? std::string() : shortcutOf(node->actions.front().keyBinding), shortcut);
}

// Searches the direct controls for the focused flag and reports the first match's 1-based id. If
// no direct control has it, S_FALSE is returned and the VARIANT is left VT_EMPTY.
HRESULT AccessibleWindow::get_accFocus(VARIANT* child) {
    if (!child) return E_POINTER;
    VariantInit(child);
    const std::vector<NodeId> all = children();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (const auto node = tree_.describe(all[i]); node && (node->states & kStateFocused)) {
            setChild(child, static_cast<LONG>(i) + 1);
            return S_OK;
        }
    return S_FALSE;
}

// Nothing is selectable: the VARIANT is left VT_EMPTY and S_FALSE is returned.
HRESULT AccessibleWindow::get_accSelection(VARIANT* children) {
    if (children) VariantInit(children);
    return S_FALSE;
}

HRESULT AccessibleWindow::get_accDefaultAction(VARIANT child, BSTR* action) {
    const auto node = nodeOf(child);
    if (!node) return E_INVALIDARG;
    return giveString(node->actions.empty() ? std::string() : node->actions.front().spokenName, action);
}

HRESULT AccessibleWindow::accSelect(LONG flags, VARIANT child) {
    const auto node = nodeOf(child);
    if (!node) return E_INVALIDARG;
    // Only SELFLAG_TAKEFOCUS is honoured; flags without it give DISP_E_MEMBERNOTFOUND. The result
    // of grabFocus decides between S_OK and S_FALSE.
    if (!(flags & SELFLAG_TAKEFOCUS)) return DISP_E_MEMBERNOTFOUND;
    return tree_.grabFocus(node->id) ? S_OK : S_FALSE;
}

HRESULT AccessibleWindow::accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) {
    if (!left || !top || !width || !height) return E_POINTER;
    const auto node = nodeOf(child);
    if (!node) return E_INVALIDARG;
    *left = node->screen.left;
    *top = node->screen.top;
    *width = node->screen.width;
    *height = node->screen.height;
    return S_OK;
}

// Navigation is flat over the window's direct controls. From the window, FIRSTCHILD gives 1 and
// LASTCHILD gives n. From a child, NEXT and PREVIOUS step by one. Every other pairing yields 0,
// and spatial directions give DISP_E_MEMBERNOTFOUND.
HRESULT AccessibleWindow::accNavigate(LONG direction, VARIANT start, VARIANT* end) {
    if (!end) return E_POINTER;
    VariantInit(end);
    const auto node = nodeOf(start);
    if (!node) return E_INVALIDARG;
    const LONG count = static_cast<LONG>(children().size());
    const LONG from = start.lVal;
    LONG to = 0;
    switch (direction) {
        case NAVDIR_FIRSTCHILD: to = from == CHILDID_SELF ? 1 : 0; break;
        case NAVDIR_LASTCHILD: to = from == CHILDID_SELF ? count : 0; break;
        case NAVDIR_NEXT: to = from == CHILDID_SELF ? 0 : from + 1; break;
        case NAVDIR_PREVIOUS: to = from == CHILDID_SELF ? 0 : from - 1; break;
        default: return DISP_E_MEMBERNOTFOUND;
    }
    // Zero marks "nowhere", and anything past n is out of range. With three controls, NEXT from 3
    // gives 4 and returns S_FALSE. NEXT from the announcement child also lands past n.
    if (to < 1 || to > count) return S_FALSE;
    setChild(end, to);
    return S_OK;
}

HRESULT AccessibleWindow::accHitTest(LONG x, LONG y, VARIANT* child) {
    if (!child) return E_POINTER;
    VariantInit(child);
    const std::optional<NodeId> self = windowNode(tree_, window_);
    if (!self) return E_INVALIDARG;
    // The hit node is turned back into an id with childIdOf. A hit on the window reports
    // CHILDID_SELF, and a hit on a control reports its position among its parent's children. A
    // miss, or a node no longer placed in the tree, gives S_FALSE.
    const std::optional<NodeId> at = tree_.nodeAt(*self, {static_cast<int>(x), static_cast<int>(y)});
    if (!at) return S_FALSE;
    const auto node = tree_.describe(*at);
    const std::optional<LONG> id = node ? childIdOf(tree_, *node) : std::nullopt;
    if (!id) return S_FALSE;
    setChild(child, *id);
    return S_OK;
}

HRESULT AccessibleWindow::accDoDefaultAction(VARIANT child) {
    const auto node = nodeOf(child);
    if (!node) return E_INVALIDARG;
    if (node->actions.empty()) return DISP_E_MEMBERNOTFOUND;
    // Runs action 0, the same action get_accDefaultAction names. Nodes without actions give
    // DISP_E_MEMBERNOTFOUND before the tree is asked.
    return tree_.doAction(node->id, 0) ? S_OK : DISP_E_MEMBERNOTFOUND;
}

HRESULT AccessibleWindow::put_accName(VARIANT, BSTR) { return DISP_E_MEMBERNOTFOUND; }

// Only a slider takes a value: a whole number, as it shows.
HRESULT AccessibleWindow::put_accValue(VARIANT child, BSTR value) {
    const auto node = nodeOf(child);
    if (!node) return E_INVALIDARG;
    // A node without a range is no slider and refuses any value.
    if (!node->range || !value) return DISP_E_MEMBERNOTFOUND;
    wchar_t* end = nullptr;
    const double wanted = std::wcstod(value, &end);
    // The whole string must parse. "42" passes; "42px" stops end at 'p', and an empty string
    // leaves end at value, so both give E_INVALIDARG. A number the slider refuses makes setValue
    // fail, which also gives E_INVALIDARG.
    if (end == value || *end != L'\0') return E_INVALIDARG;
    return tree_.setValue(node->id, wanted) ? S_OK : E_INVALIDARG;
}

}   // namespace platform::win32
