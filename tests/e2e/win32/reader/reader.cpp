// A screen reader's MSAA queries of the running picker, out of its process:
// AccessibleObjectFromWindow on the main window's client area, every child's
// name, role, value, state and location; the red slider set through
// put_accValue and read back through the HTML text; the copy button pressed
// through accDoDefaultAction (the clipboard read back); hit-testing; focus
// moved through accSelect; and the WinEvents of these changes, received by an
// out-of-context SetWinEventHook; what an action says, as the alert child's
// name on EVENT_SYSTEM_ALERT; the access keys and the keyboard's eyedropper
// typed with SendInput; the menu of notations, a menu popup of menu items.
// One line per check; exit status 1 if any failed.
#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr DWORD kWaitMs = 30000;   // generous, for a loaded machine running Wine
constexpr LONG kAlertChild = 0x10000;   // the program's alert child, named by what it last said
// Counts the failed checks of the whole run; main turns any count above zero into exit status 1.
int failures = 0;

// "ok  " is padded to the width of "FAIL" so the names line up, and the detail is printed only on
// failure, after ": ".
void check(const char* name, bool passed, const std::string& detail = {}) {
    std::printf("%s %s%s%s\n", passed ? "ok  " : "FAIL", name, passed ? "" : ": ", passed ? "" : detail.c_str());
    std::fflush(stdout);
    if (!passed) ++failures;
}

// Takes ownership of the BSTR and frees it, so a caller must not use or free it afterwards; null
// gives "". The first call only measures, the second fills, and the explicit length keeps a
// terminating null out of the result.
std::string utf8Of(BSTR text) {
    if (!text) return {};
    const int length = SysStringLen(text);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), bytes, nullptr, nullptr);
    SysFreeString(text);
    return out;
}

// A VT_I4 VARIANT naming one child by its id, the form every IAccessible call here takes;
// CHILDID_SELF names the object itself.
VARIANT child(LONG id) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

// Carries the found window out of the EnumWindows callback through its LPARAM.
struct Found {
    HWND hwnd = nullptr;
};

// Looks at top-level windows of every process and stops the enumeration by returning FALSE at the
// first visible one whose title starts with the prefix; a title cut to 63 characters still keeps
// the prefix.
BOOL CALLBACK findMain(HWND hwnd, LPARAM result) {
    wchar_t title[64] = {};
    GetWindowTextW(hwnd, title, 64);
    if (IsWindowVisible(hwnd) && std::wstring(title).rfind(L"Morvane Tintara", 0) == 0) {
        reinterpret_cast<Found*>(result)->hwnd = hwnd;
        return FALSE;
    }
    return TRUE;
}

// Every (event, child) pair the hooks delivered. Only readNotationMenu clears it, so received()
// also matches events left by earlier steps.
std::vector<std::pair<DWORD, LONG>> events;

// Out-of-context WinEvents arrive through this thread's message queue, so this runs only while
// pump() dispatches; window-level events (not OBJID_CLIENT) are dropped.
void CALLBACK onEvent(HWINEVENTHOOK, DWORD event, HWND, LONG object, LONG childId, DWORD, DWORD) {
    if (object == OBJID_CLIENT) events.emplace_back(event, childId);
}

void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// Pumps before each test of the condition so pending hook events are recorded first, then sleeps
// 20 ms; gives up after kWaitMs. The unsigned DWORD difference stays right when GetTickCount
// wraps.
template <class Condition>
bool waitFor(Condition condition) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < kWaitMs) {
        pump();
        if (condition()) return true;
        Sleep(20);
    }
    return false;
}

bool received(DWORD event, LONG id) {
    for (const auto& [e, c] : events)
        if (e == event && c == id) return true;
    return false;
}

// Any result but S_OK, S_FALSE included, gives an empty name.
std::string nameOf(IAccessible* window, LONG id) {
    BSTR text = nullptr;
    return window->get_accName(child(id), &text) == S_OK ? utf8Of(text) : std::string();
}

// An alert was raised and its child says text.
bool said(IAccessible* window, const std::string& text) {
    // As events is not cleared between checks, an alert from an earlier action satisfies the first
    // half; the alert child's current name is what tells one action from the next.
    return received(EVENT_SYSTEM_ALERT, kAlertChild) && nameOf(window, kAlertChild) == text;
}

// A virtual-key press or release, with no scan code.
INPUT keyInput(WORD key, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

// The keys pressed in order and let go in reverse, as a user types a chord.
void typeChord(std::vector<WORD> keys) {
    // All presses and releases go in one SendInput call so other input cannot fall between them;
    // {VK_MENU, 'N'} becomes Alt down, N down, N up, Alt up.
    std::vector<INPUT> inputs;
    for (const WORD key : keys) inputs.push_back(keyInput(key, false));
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) inputs.push_back(keyInput(*it, true));
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// The clipboard's CF_TEXT, or "" when it cannot be opened or holds no text.
std::string clipboardText() {
    if (!OpenClipboard(nullptr)) return {};
    std::string text;
    if (HANDLE data = GetClipboardData(CF_TEXT))
        if (const char* p = static_cast<const char*>(GlobalLock(data))) {
            text = p;
            GlobalUnlock(data);
        }
    CloseClipboard();
    return text;
}

// A snapshot of one child, taken once in readTree; later changes are read through nameOf and
// valueOf instead.
struct Control {
    LONG id;
    std::string name;
    LONG role;
    std::string value;
    LONG state;
    RECT place;
};

// Child ids are taken as 1 through the child count; a field whose query fails keeps "" or 0.
// accLocation's width and height become right and bottom: x 10, w 30 gives left 10, right 40.
std::vector<Control> readTree(IAccessible* window) {
    std::vector<Control> controls;
    LONG count = 0;
    window->get_accChildCount(&count);
    for (LONG id = 1; id <= count; ++id) {
        Control c{id, {}, 0, {}, 0, {}};
        BSTR text = nullptr;
        if (window->get_accName(child(id), &text) == S_OK) c.name = utf8Of(text);
        text = nullptr;
        if (window->get_accValue(child(id), &text) == S_OK) c.value = utf8Of(text);
        VARIANT v;
        VariantInit(&v);
        if (window->get_accRole(child(id), &v) == S_OK) c.role = v.lVal;
        if (window->get_accState(child(id), &v) == S_OK) c.state = v.lVal;
        LONG x = 0, y = 0, w = 0, h = 0;
        window->accLocation(&x, &y, &w, &h, child(id));
        c.place = {x, y, x + w, y + h};
        controls.push_back(c);
    }
    return controls;
}

// Labels aside: the label "HTML" names the text "HTML".
const Control* named(const std::vector<Control>& controls, const std::string& prefix) {
    // A control matches on its whole name or on the prefix followed by " (", and static-text
    // labels are passed over: "HTML" finds the text, not its label, and "Rot" does not match "RGB
    // Rot". The first match in child order wins.
    for (const Control& c : controls) {
        const bool matches = c.name == prefix || c.name.rfind(prefix + " (", 0) == 0;
        if (matches && c.role != ROLE_SYSTEM_STATICTEXT) return &c;
    }
    return nullptr;
}

// The menu of notations, opened by Alt+N: a menu popup of menu items, the
// first one focused, that Down and Return choose from.
void readNotationMenu(IAccessible* window) {
    // Cleared so that the focus event on child 1 must come from the menu, not from the main
    // window's child 1 earlier.
    events.clear();
    typeChord({VK_MENU, 'N'});
    HWND popup = nullptr;
    check("Alt+N opens the menu of notations",
          waitFor([&] { return (popup = FindWindowW(nullptr, L"Notationen")) != nullptr && IsWindowVisible(popup); }));
    IAccessible* menu = nullptr;
    if (!popup || FAILED(AccessibleObjectFromWindow(popup, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                                    reinterpret_cast<void**>(&menu))))
        return check("its window answers with an IAccessible", false);
    VARIANT role;
    VariantInit(&role);
    menu->get_accRole(child(CHILDID_SELF), &role);
    check("it is a menu popup", role.vt == VT_I4 && role.lVal == ROLE_SYSTEM_MENUPOPUP);
    // Names are joined with a trailing '|' so order and content compare as one string, which is
    // also the failure detail.
    std::string items;
    bool allItems = true;
    for (const Control& c : readTree(menu)) {
        items += c.name + "|";
        allItems = allItems && c.role == ROLE_SYSTEM_MENUITEM;
    }
    check("of menu items named by their notations", allItems && items == "#RRGGBB|RRGGBB|rgb(R, G, B)|hsl(H, S%, L%)|R, G, B|",
          items);
    check("the first one focused", waitFor([&] { return received(EVENT_OBJECT_FOCUS, 1); }));
    typeChord({VK_DOWN});
    typeChord({VK_RETURN});
    // Red was set to 128 earlier (0x80) with green and blue left at 255, so the second notation
    // reads 80FFFF; this needs readWindow's slider step to have run first.
    check("Down and Return copy in the second notation", waitFor([] { return clipboardText() == "80FFFF"; }),
          clipboardText());
    check("and say so", waitFor([&] { return said(window, "In die Zwischenablage kopiert: 80FFFF"); }),
          nameOf(window, kAlertChild));
    menu->Release();
}

std::string valueOf(IAccessible* window, LONG id) {
    BSTR text = nullptr;
    return window->get_accValue(child(id), &text) == S_OK ? utf8Of(text) : std::string();
}

void readWindow(HWND hwnd) {
    IAccessible* window = nullptr;
    const HRESULT hr = AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                                  reinterpret_cast<void**>(&window));
    // "0x" and eight hex digits plus the null fit in 16 characters.
    char code[16];   // the HRESULT, for a failure
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
    check("the client area answers with an IAccessible", SUCCEEDED(hr) && window, code);
    if (!window) return;

    const std::vector<Control> controls = readTree(window);
    // Keyed by name and role, so the "HTML" label and the "HTML" text are separate entries. seen
    // is a map too, so this checks the set of controls and their values, not their order or any
    // duplicates.
    const std::map<std::pair<std::string, LONG>, std::string> expected = {
        {{"Erweitern (Alt+E)", ROLE_SYSTEM_PUSHBUTTON}, ""},
        {{"Pipette (Alt+P)", ROLE_SYSTEM_GRAPHIC}, ""},
        {{"Immer im Vordergrund (Alt+V)", ROLE_SYSTEM_PUSHBUTTON}, ""},
        {{"Farben tauschen (Alt+T)", ROLE_SYSTEM_PUSHBUTTON}, ""},
        {{"Aktuelle Farbe (Alt+F): #FFFFFF, Kontrast 21:1 (AAA)", ROLE_SYSTEM_PUSHBUTTON}, "#FFFFFF"},
        {{"Zweite Farbe: #000000, Kontrast 21:1 (AAA)", ROLE_SYSTEM_PANE}, "#000000"},
        {{"Rot", ROLE_SYSTEM_SLIDER}, "255"},
        {{"Grün", ROLE_SYSTEM_SLIDER}, "255"},
        {{"Blau", ROLE_SYSTEM_SLIDER}, "255"},
        {{"Lupe", ROLE_SYSTEM_GRAPHIC}, ""},
        {{"Palette", ROLE_SYSTEM_GRAPHIC}, ""},
        {{"HTML kopieren (Alt+H, Notationen Alt+N): #FFFFFF", ROLE_SYSTEM_PUSHBUTTON}, ""},
        {{"HEX kopieren (Alt+X, Notationen Alt+N): FFFFFF", ROLE_SYSTEM_PUSHBUTTON}, ""},
        {{"HTML", ROLE_SYSTEM_TEXT}, "#FFFFFF"},
        {{"HEX", ROLE_SYSTEM_TEXT}, "FFFFFF"},
        {{"RGB Rot", ROLE_SYSTEM_TEXT}, "255"},
        {{"RGB Grün", ROLE_SYSTEM_TEXT}, "255"},
        {{"RGB Blau", ROLE_SYSTEM_TEXT}, "255"},
        {{"Gespeicherte Farbe 1 (Alt+1, zurückholen Umschalt+Alt+1): #000000", ROLE_SYSTEM_PUSHBUTTON}, "#000000"},
        {{"Gespeicherte Farbe 2 (Alt+2, zurückholen Umschalt+Alt+2): #000000", ROLE_SYSTEM_PUSHBUTTON}, "#000000"},
        {{"Gespeicherte Farbe 3 (Alt+3, zurückholen Umschalt+Alt+3): #000000", ROLE_SYSTEM_PUSHBUTTON}, "#000000"},
        {{"Gespeicherte Farbe 4 (Alt+4, zurückholen Umschalt+Alt+4): #000000", ROLE_SYSTEM_PUSHBUTTON}, "#000000"},
        {{"Gespeicherte Farbe 5 (Alt+5, zurückholen Umschalt+Alt+5): #000000", ROLE_SYSTEM_PUSHBUTTON}, "#000000"},
        {{"Gespeicherte Farbe 6 (Alt+6, zurückholen Umschalt+Alt+6): #000000", ROLE_SYSTEM_PUSHBUTTON}, "#000000"},
        {{"R", ROLE_SYSTEM_STATICTEXT}, ""},
        {{"G", ROLE_SYSTEM_STATICTEXT}, ""},
        {{"B", ROLE_SYSTEM_STATICTEXT}, ""},
        {{"Vorschau", ROLE_SYSTEM_STATICTEXT}, ""},
        {{"RGB", ROLE_SYSTEM_STATICTEXT}, ""},
        {{"HTML", ROLE_SYSTEM_STATICTEXT}, ""},
        {{"HEX", ROLE_SYSTEM_STATICTEXT}, ""},
    };
    std::map<std::pair<std::string, LONG>, std::string> seen;
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    // The expanded client area, 344 by 247 from the client origin; a control lies inside only when
    // its intersection with it equals its own rectangle, so an empty rectangle also counts as
    // outside.
    const RECT expanded{origin.x, origin.y, origin.x + 344, origin.y + 247};
    bool inside = true;
    std::string outside;
    for (const Control& c : controls) {
        seen[{c.name, c.role}] = c.value;
        RECT both{};
        if (!IntersectRect(&both, &c.place, &expanded) || !EqualRect(&both, &c.place)) {
            inside = false;
            outside += c.name + " ";
        }
    }
    check("every control is named, with its role and value", seen == expected);
    check("every control lies within the window", inside, outside);

    // These point into controls, which is never modified, so they stay valid to the end.
    const Control* red = named(controls, "Rot");
    const Control* green = named(controls, "Grün");
    const Control* blue = named(controls, "Blau");
    const Control* html = named(controls, "HTML");
    const Control* copy = named(controls, "HTML kopieren");
    const Control* toggle = named(controls, "Immer im Vordergrund");
    // Without all six the rest has nothing to act on; no hooks are set yet at this point.
    if (!red || !green || !blue || !html || !copy || !toggle) return;
    check("sliders are focusable", red->state & STATE_SYSTEM_FOCUSABLE);
    check("the edits are read-only and, collapsed, off screen",
          (html->state & STATE_SYSTEM_READONLY) && (html->state & STATE_SYSTEM_OFFSCREEN));
    check("the stay-on-top toggle is pressed", toggle->state & STATE_SYSTEM_PRESSED);
    BSTR shortcut = nullptr;
    window->get_accKeyboardShortcut(child(copy->id), &shortcut);
    const std::string keys = utf8Of(shortcut);
    check("the copy button tells its access key", keys == "Alt+H", keys);

    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    // The range from EVENT_OBJECT_FOCUS to EVENT_OBJECT_VALUECHANGE holds the focus, state, name
    // and value changes awaited below; EVENT_SYSTEM_ALERT lies outside it and needs its own hook.
    // Thread 0 means every thread of the picker's process.
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_VALUECHANGE, nullptr, onEvent, process,
                                               0, WINEVENT_OUTOFCONTEXT);
    check("a WinEvent hook is set", hook != nullptr);
    const HWINEVENTHOOK alerts =
        SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_SYSTEM_ALERT, nullptr, onEvent, process, 0, WINEVENT_OUTOFCONTEXT);
    check("and one for alerts", alerts != nullptr);

    // 128 is 0x80; green and blue stay 255, so the HTML text should read #80FFFF.
    BSTR wanted = SysAllocString(L"128");
    check("the red slider takes a value", window->put_accValue(child(red->id), wanted) == S_OK);
    SysFreeString(wanted);
    check("which the HTML text shows", waitFor([&] { return valueOf(window, html->id) == "#80FFFF"; }),
          valueOf(window, html->id));
    check("the slider's value change is raised", waitFor([&] { return received(EVENT_OBJECT_VALUECHANGE, red->id); }));
    check("the copy button's name change is raised",
          waitFor([&] { return received(EVENT_OBJECT_NAMECHANGE, copy->id); }));
    // Not waited for: it is read just after the name-change wait, by which time the value change
    // is expected to have arrived too.
    check("and the HTML text's change", received(EVENT_OBJECT_VALUECHANGE, html->id));

    check("the copy button is pressed by its default action", window->accDoDefaultAction(child(copy->id)) == S_OK);
    check("which copies the colour", waitFor([] { return clipboardText() == "#80FFFF"; }), clipboardText());
    check("and says so", waitFor([&] { return said(window, "In die Zwischenablage kopiert: #80FFFF"); }),
          nameOf(window, kAlertChild));
    VARIANT alertRole;
    VariantInit(&alertRole);
    window->get_accRole(child(kAlertChild), &alertRole);
    check("as an alert", alertRole.vt == VT_I4 && alertRole.lVal == ROLE_SYSTEM_ALERT);

    // The middle of the green slider, by integer division, in the screen coordinates accLocation
    // gave.
    const LONG gx = (green->place.left + green->place.right) / 2, gy = (green->place.top + green->place.bottom) / 2;
    VARIANT hit;
    VariantInit(&hit);
    window->accHitTest(gx, gy, &hit);
    check("hit-testing finds the green slider", hit.vt == VT_I4 && hit.lVal == green->id);

    check("the focus moves to the blue slider", window->accSelect(SELFLAG_TAKEFOCUS, child(blue->id)) == S_OK);
    check("and is raised", waitFor([&] { return received(EVENT_OBJECT_FOCUS, blue->id); }));
    VARIANT focus;
    VariantInit(&focus);
    window->get_accFocus(&focus);
    check("and read back", focus.vt == VT_I4 && focus.lVal == blue->id);

    check("pressing the toggle switches stay-on-top off", window->accDoDefaultAction(child(toggle->id)) == S_OK);
    check("and its state change is raised", waitFor([&] { return received(EVENT_OBJECT_STATECHANGE, toggle->id); }));
    VARIANT state;
    VariantInit(&state);
    window->get_accState(child(toggle->id), &state);
    // Read as lVal without looking at vt, the same as readTree does.
    check("it is no longer pressed", !(state.lVal & STATE_SYSTEM_PRESSED));
    check("and says so", waitFor([&] { return said(window, "Immer im Vordergrund: aus"); }), nameOf(window, kAlertChild));

    const Control* expand = named(controls, "Erweitern");
    const Control* slot = named(controls, "Gespeicherte Farbe 1");
    if (expand && slot) {
        // Keys typed by SendInput go to the foreground window, so the picker is brought forward
        // first.
        SetForegroundWindow(hwnd);
        typeChord({VK_MENU, 'E'});
        check("Alt+E expands the window, as its name said",
              waitFor([&] { return nameOf(window, expand->id) == "Verkleinern (Alt+E)"; }), nameOf(window, expand->id));
        check("and the name change is raised", waitFor([&] { return received(EVENT_OBJECT_NAMECHANGE, expand->id); }));
        typeChord({VK_MENU, '1'});
        check("Alt+1 stores the colour in the first slot and says so",
              waitFor([&] { return said(window, "Gespeicherte Farbe 1 gespeichert: #80FFFF"); }),
              nameOf(window, kAlertChild));
        check("whose name now carries it",
              nameOf(window, slot->id) == "Gespeicherte Farbe 1 (Alt+1, zurückholen Umschalt+Alt+1): #80FFFF",
              nameOf(window, slot->id));
        typeChord({VK_MENU, 'P'});
        check("Alt+P starts the eyedropper by keyboard",
              waitFor([&] { return nameOf(window, kAlertChild).rfind("Pipette:", 0) == 0; }), nameOf(window, kAlertChild));
        // Right moves the eyedropper off its start; Escape must then restore #80FFFF, not keep
        // what it last showed.
        typeChord({VK_RIGHT});
        typeChord({VK_ESCAPE});
        check("Escape ends it with the colour from before",
              waitFor([&] { return said(window, "Pipette abgebrochen: #80FFFF"); }), nameOf(window, kAlertChild));
        check("which the HTML text shows again", waitFor([&] { return valueOf(window, html->id) == "#80FFFF"; }),
              valueOf(window, html->id));
        // Last, because it clears events and expects the 80FFFF colour set above.
        readNotationMenu(window);
    }

    // Only the hooks that were set are removed.
    if (alerts) UnhookWinEvent(alerts);
    if (hook) UnhookWinEvent(hook);
    window->Release();
}

}   // namespace

int main() {
    // An apartment-threaded COM thread, which AccessibleObjectFromWindow needs; the message
    // pumping in waitFor serves it as well.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Found found;
    // Retried up to kWaitMs so the picker may start after the reader; the result of waitFor is
    // read from found instead.
    waitFor([&] {
        EnumWindows(findMain, reinterpret_cast<LPARAM>(&found));
        return found.hwnd != nullptr;
    });
    check("the main window is found", found.hwnd != nullptr);
    if (found.hwnd) readWindow(found.hwnd);
    CoUninitialize();
    return failures ? 1 : 0;
}
