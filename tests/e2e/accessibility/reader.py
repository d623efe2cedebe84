"""A screen reader's queries of the picker, through pyatspi as Orca makes
them: listening before the program starts, it hears the window become active
and the control that has the focus; then the tree with every control's role,
name, value, states and bounds; the red slider set through Value and its
effect read back through the texts and a copy button pressed through Action
(the clipboard read with xclip); focus followed while Tab moves it; and the
value and name events of a colour change by a slider and by the eyedropper
(only sliders, which have a Value, send value events).

Usage: reader.py PROGRAM   (started here, and ended at the end)
Prints one line per check, as the shell checks do; exits 1 if any failed."""

import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

WAIT = 30  # seconds: generous, for a loaded machine running sanitizer builds
START_WAIT = 60  # seconds, for the program's first window
failed = 0
events = []
start_events = []


def check(name, passed, detail=""):
    global failed
    print(("ok   " if passed else "FAIL ") + name + ("" if passed else ": " + detail), flush=True)
    failed += 0 if passed else 1


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(condition, seconds=WAIT):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        pump()
        try:
            if condition():
                return True
        except Exception:
            pass
        time.sleep(0.05)  # the polling interval
    return False


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def states(node):
    return {pyatspi.stateToString(s) for s in node.getState().getStates()}


def by_name(window, name, exact=True):
    """The control of that name, or else the first whose name starts with it (labels aside)."""
    for child in window:
        if child.getRoleName() == "label":
            continue
        if child.name == name or (not exact and child.name.startswith(name)):
            return child
    raise KeyError(name)


def text_of(node):
    return node.queryText().getText(0, -1)


def run(*command):
    return subprocess.run(command, capture_output=True, text=True, timeout=WAIT).stdout.strip()


def on_event(event):
    events.append((event.type, event.source.name if event.source else "", event.any_data))


def on_start_event(event):
    start_events.append((event.type, event.source.name if event.source else "", event.detail1))


def window_of(pid):
    found = run("xdotool", "search", "--onlyvisible", "--pid", str(pid)).split()
    return found[0] if found else None


def check_start_heard():
    """The bridge starts after the window is up, often after it was made
    active: what a reader listening from the start heard is told again."""
    check("the reader hears the window become active",
          wait_for(lambda: any(t == "window:activate" and n.startswith("Morvane Tintara")
                               for t, n, _ in start_events)), str(start_events))
    check("and which control has the focus",
          wait_for(lambda: any(t == "object:state-changed:focused" and d == 1 for t, _, d in start_events)),
          str(start_events))


def main(pid, xwindow):
    check_start_heard()
    app = None
    wait_for(lambda: application(pid) is not None)
    app = application(pid)
    check("the program registers with the accessibility bus", app is not None)
    if app is None:
        return
    check("the application has one window", app.childCount == 1, str(app.childCount))
    window = app[0]
    check("the window is a frame named by its caption",
          window.getRoleName() == "frame" and window.name.startswith("Morvane Tintara"), window.name)
    wx, wy, ww, wh = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    geometry = run("xwininfo", "-id", xwindow)
    absolute = [int(line.split()[-1]) for line in geometry.splitlines()
                if "Absolute upper-left" in line]
    check("the window's bounds are the client area on the screen", absolute == [wx, wy] and (ww, wh) == (344, 127),
          f"{(wx, wy, ww, wh)} against {absolute}")

    expected = {
        "Erweitern (Alt+E)": ("push button", None),
        "Pipette (Alt+P)": ("image", None),
        "Immer im Vordergrund (Alt+V)": ("toggle button", None),
        "Farben tauschen (Alt+T)": ("push button", None),
        "Aktuelle Farbe (Alt+F): #FFFFFF, Kontrast 21:1 (AAA)": ("push button", None),
        "Zweite Farbe: #000000, Kontrast 21:1 (AAA)": ("panel", None),
        "Rot": ("slider", 255.0),
        "Grün": ("slider", 255.0),
        "Blau": ("slider", 255.0),
        "Lupe": ("image", None),
        "Palette": ("image", None),
        "HTML kopieren (Alt+H, Notationen Alt+N): #FFFFFF": ("push button", None),
        "HEX kopieren (Alt+X, Notationen Alt+N): FFFFFF": ("push button", None),
        "HTML": ("entry", "#FFFFFF"),
        "HEX": ("entry", "FFFFFF"),
        "RGB Rot": ("entry", "255"),
        "RGB Grün": ("entry", "255"),
        "RGB Blau": ("entry", "255"),
    }
    expected.update({f"Gespeicherte Farbe {i} (Alt+{i}, zurückholen Umschalt+Alt+{i}): #000000": ("push button", None)
                     for i in range(1, 7)})
    expected = {(name, role): value for name, (role, value) in expected.items()}
    expected.update({(label, "label"): None for label in ("R", "G", "B", "Vorschau", "RGB", "HTML", "HEX")})
    seen = {}
    for child in window:
        role = child.getRoleName()
        value = None
        if role == "slider":
            value = child.queryValue().currentValue
        elif role == "entry":
            value = text_of(child)
        x, y, w, h = child.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        inside = wx <= x and wy <= y and x + w <= wx + ww and y + h <= wy + 247
        seen[(child.name, role)] = value
        check(f"{child.name}: lies within the window", inside and w > 0 and h > 0, str((x, y, w, h)))
    check("every control is listed with its role and value", seen == expected,
          str(set(seen.items()) ^ set(expected.items())))

    red = by_name(window, "Rot")
    value = red.queryValue()
    check("the red slider's range is 0..255 by 1",
          (value.minimumValue, value.maximumValue, value.minimumIncrement) == (0, 255, 1))
    check("sliders are focusable, the edits read-only",
          "focusable" in states(red) and "read only" in states(by_name(window, "HTML")))
    check("the collapsed window's edits are not showing", "showing" not in states(by_name(window, "HTML")))
    check("the stay-on-top toggle is pressed", "pressed" in states(by_name(window, "Immer", exact=False)))

    pyatspi.Registry.registerEventListener(on_event, "object:property-change:accessible-value",
                                           "object:property-change:accessible-name", "focus:",
                                           "object:state-changed:focused", "object:state-changed:showing")
    pump()

    value.currentValue = 128
    html = by_name(window, "HTML")
    check("setting the red slider changes the HTML text", wait_for(lambda: text_of(html) == "#80FFFF"), text_of(html))
    check("and the RGB text", text_of(by_name(window, "RGB Rot")) == "128")
    check("the slider reports its value change",
          wait_for(lambda: any(t.endswith("accessible-value") and n == "Rot" for t, n, _ in events)))
    check("the swatch, which has no Value, sends no value event",
          not any(t.endswith("accessible-value") and n.startswith("Aktuelle Farbe") for t, n, _ in events))
    check("the copy button's new name is announced",
          wait_for(lambda: any(t.endswith("accessible-name") and d == "HTML kopieren (Alt+H, Notationen Alt+N): #80FFFF"
                               for t, _, d in events)))

    copy = by_name(window, "HTML kopieren", exact=False)
    action = copy.queryAction()
    check("the copy button's action has its access key", action.getKeyBinding(0) == "<Alt>h", action.getKeyBinding(0))
    check("and is said as pressing", (action.getName(0), action.getLocalizedName(0)) == ("press", "Drücken"))
    action.doAction(0)
    check("pressing it through Action copies the colour",
          wait_for(lambda: run("xclip", "-o", "-selection", "clipboard") == "#80FFFF"))

    by_name(window, "Erweitern (Alt+E)").queryAction().doAction(0)
    check("expanding shows the edits", wait_for(lambda: "showing" in states(html)))
    check("and announces it", wait_for(lambda: any(t.endswith("showing") and n == "HTML" for t, n, _ in events)))
    check_text(html)

    focused = []
    for _ in range(3):
        before = len(events)
        run("xdotool", "key", "--window", xwindow, "Tab")
        arrived = wait_for(lambda: any(t.startswith("focus") for t, _, _ in events[before:]))
        name = next((n for t, n, _ in events[before:] if t.startswith("focus")), "")
        focused.append(name)
        check(f"Tab moves the focus, which is announced ({name})", arrived)
    check("the focus moves through different controls", len(set(focused)) == 3, str(focused))

    pipette = by_name(window, "Pipette (Alt+P)")
    px, py, pw, ph = pipette.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    palette = by_name(window, "Palette")
    qx, qy, qw, qh = palette.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    del events[:]
    run("xdotool", "mousemove", str(px + pw // 2), str(py + ph // 2), "mousedown", "1")
    try:
        run("xdotool", "mousemove", str(qx + 10), str(qy + qh // 2))
        check("the eyedropper's colour change is announced in the copy button's new name",
              wait_for(lambda: any(t.endswith("accessible-name") and n.startswith("HTML kopieren") for t, n, _ in events)))
    finally:
        run("xdotool", "mouseup", "1")


def check_text(html):
    """The Text interface as Orca reads a text: by runs, lines and words, and
    by where its characters are drawn (flat review)."""
    text = html.queryText()
    value = text.getText(0, -1)
    count = text.characterCount
    x, y, w, h = html.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    rx, ry, rw, rh = text.getRangeExtents(0, count, pyatspi.DESKTOP_COORDS)
    check("the HTML text's characters are drawn inside it",
          rw > 0 and rh > 0 and x <= rx and rx + rw <= x + w and y <= ry and ry + rh <= y + h,
          str(((rx, ry, rw, rh), (x, y, w, h))))
    cx, cy, cw, ch = text.getCharacterExtents(3, pyatspi.DESKTOP_COORDS)
    check("a character's box lies in the range, and the offset at its middle is its own",
          rx <= cx and cx + cw <= rx + rw and cw > 0
          and text.getOffsetAtPoint(cx + cw // 2, cy + ch // 2, pyatspi.DESKTOP_COORDS) == 3)
    wx, wy = html.queryComponent().getPosition(pyatspi.WINDOW_COORDS)
    check("and in window coordinates too",
          text.getCharacterExtents(3, pyatspi.WINDOW_COORDS)[:2] == (cx - (x - wx), cy - (y - wy)))
    attributes, start, end = text.getAttributeRun(2, False)
    check("the text is one run", (start, end) == (0, count), str((start, end)))
    line = text.getTextAtOffset(2, pyatspi.TEXT_BOUNDARY_LINE_START)
    check("and one line", (line[0], line[1], line[2]) == (value, 0, count), str(line))
    char = text.getTextAtOffset(2, pyatspi.TEXT_BOUNDARY_CHAR)
    check("a character at an offset is that one", (char[0], char[1], char[2]) == (value[2], 2, 3), str(char))
    check("nothing is selected before the text has the focus", text.getNSelections() == 0)


def start(program):
    pyatspi.Registry.registerEventListener(on_start_event, "window:activate", "object:state-changed:focused")
    pump()
    process = subprocess.Popen([program])
    try:
        wait_for(lambda: window_of(process.pid) is not None, START_WAIT)
        xwindow = window_of(process.pid)
        check("the program's window comes up", xwindow is not None)
        if xwindow is not None:
            main(process.pid, xwindow)
    finally:
        process.terminate()
        process.wait(timeout=WAIT)


if __name__ == "__main__":
    start(sys.argv[1])
    sys.exit(1 if failed else 0)
