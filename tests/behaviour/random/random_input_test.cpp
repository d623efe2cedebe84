// Long random sequences of user input on the real main window: presses, moves
// and releases of all three buttons with random modifiers, mostly on the
// controls, double clicks, keys, the clock, colour-dialog answers (and random
// input inside the built-in dialogs' modal loops), a busy clipboard, refused
// timers, a failing pointer read and a stolen pointer. After every event:
// - every view shows the channels of C1: the texts, the sliders, the swatch as
//   presented, and now and then the whole window against a fresh painting;
// - sampling runs only while a left press that started on CUR_IMG is held,
//   and takes the selected cell's pixel of the screen;
// - the left release of a press on the palette or its pin hides the pin;
// - every failure the platform handed out reached the error box once, with
//   the full-stop rule and the application's title; copies copy what is shown;
// - no dialog is left open, the window takes input, is on top as its toggle
//   says, and it and the system agree on the capture.
//
// The run is fixed by its seed: TINTARA_RANDOM_SEED picks another one and
// TINTARA_RANDOM_EVENTS the number of events. A failure names both and the
// index of the event, so setting the same seed replays it exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless.hpp"
#include "tintara/tintara.hpp"
#include "vcl/application.hpp"
#include "vcl/hints.hpp"

// A sanitizer report ends the process at once; this lets it name the event
// first. Weak, so that a build without sanitizers has no such function.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace tintara::random_test {
namespace {

using platform::Key;
using platform::MouseButton;
using platform::Point;
using platform::Rect;
using platform::WindowId;

constexpr std::uint64_t kDefaultSeed = 20240611;
constexpr std::uint64_t kDefaultEvents = 15000;
// A stale pixel stays until something repaints it, so comparing with a fresh
// painting now and then finds it, at a fraction of the cost.
constexpr std::uint64_t kRepaintCheckEvery = 16;

std::uint64_t fromEnvironment(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 0) : fallback;
}

// What the death callback tells: the run and the event it was in.
struct Position {
    std::uint64_t seed = 0;
    std::uint64_t event = 0;
    std::uint64_t events = 0;
};
Position current;

void tellPosition() {
    const auto seed = static_cast<unsigned long long>(current.seed);
    const auto event = static_cast<unsigned long long>(current.event);
    std::fprintf(stderr, "random input: seed %llu, event %llu of %llu\nreplay: TINTARA_RANDOM_SEED=%llu "
                 "TINTARA_RANDOM_EVENTS=%llu\n", seed, event, static_cast<unsigned long long>(current.events), seed,
                 event + 1);
}

// std::mt19937_64's output is fixed by the standard, unlike the standard
// distributions', so a seed replays the same run with any library.
class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint64_t>(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }   // inclusive
    bool percent(int p) { return below(100) < p; }
    std::uint32_t bits() { return static_cast<std::uint32_t>(engine_()); }
    template <class T>
    const T& of(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
    }

private:
    std::mt19937_64 engine_;
};

const char* nameOf(MouseButton button) {
    switch (button) {
        case MouseButton::Left: return "left";
        case MouseButton::Right: return "right";
        case MouseButton::Middle: return "middle";
    }
    return "?";
}

struct KeyStroke {
    Key key;
    unsigned modifiers;
    char character;
    const char* name;
};

const std::vector<KeyStroke> kKeys = {
    {Key::Tab, 0, 0, "Tab"},
    {Key::Tab, platform::kShift, 0, "Shift+Tab"},
    {Key::Left, 0, 0, "Left"},
    {Key::Right, 0, 0, "Right"},
    {Key::Left, platform::kShift, 0, "Shift+Left"},
    {Key::Right, platform::kShift, 0, "Shift+Right"},
    {Key::Up, 0, 0, "Up"},
    {Key::Down, 0, 0, "Down"},
    {Key::Home, 0, 0, "Home"},
    {Key::End, 0, 0, "End"},
    {Key::PageUp, 0, 0, "PageUp"},
    {Key::PageDown, 0, 0, "PageDown"},
    {Key::Character, platform::kCtrl, 'c', "Ctrl+C"},
    {Key::Character, platform::kCtrl, 'a', "Ctrl+A"},
    {Key::Character, 0, 'x', "x"},
    {Key::Escape, 0, 0, "Escape"},
    {Key::Enter, 0, 0, "Enter"},
    {Key::Space, 0, 0, "Space"},
};

// The failures the test injects into the pointer read; the last ends in a
// full stop, which the error box must not double.
const std::vector<platform::OsError> kPointerErrors = {
    {5, "Zugriff verweigert"},
    {0, ""},
    {6, "Das Handle ist ungültig."},
};

const std::string kClipboardBoxText = "Zwischenablage kann nicht geöffnet werden.";
const std::string kTimerBoxText = "Nicht genügend Timer verfügbar.";

// Failures reported in the error box so far, by kind.
struct Failures {
    int clipboard = 0;
    int timers = 0;
    int pointer = 0;
};

class RandomSession {
public:
    RandomSession(std::uint64_t seed, std::uint64_t events) : random_(seed), app_(os_), events_(events) {
        current = {seed, 0, events};
        window_ = app_.CreateForm<TDLG_TINTARA>();
        window_->ShowWindow();
        os_.activate(window_->windowId());
        os_.setModalDriver([this] { return modalStep(); });
        for (const platform::OsError& e : kPointerErrors)
            pointerBoxTexts_.insert(vcl::ErrorBoxText(vcl::EOSError(e.code, e.text).what()));
        watchClicks();
        targets_ = {window_->CUR_IMG, window_->IMG,   window_->COLSET,       window_->COLPIN,       window_->RSB,
                    window_->GSB,     window_->BSB,   window_->C1,           window_->C2,           window_->Image1,
                    window_->IMG1,    window_->BTN,   window_->SpeedButton1, window_->SpeedButton2, window_->HHEX,
                    window_->HEX,     window_->R,     window_->G,            window_->B,            window_->CG,
                    window_->SA,      window_->Panel8};
        for (const char* slot : {"Panel2", "Panel3", "Panel4", "Panel5", "Panel6", "Panel7"})
            targets_.push_back(window_->FindComponent(slot));
        // The colour sources once more each: their paths are the longest.
        targets_.insert(targets_.end(),
                        {window_->CUR_IMG, window_->CUR_IMG, window_->COLSET, window_->C1, window_->IMG});
    }

    void run() {
        for (std::uint64_t i = 0; i < events_; ++i) {
            current.event = i;
            beginEvent();
            try {
                randomEvent();
            } catch (const std::exception& e) {
                fail(std::string("an exception escaped the event guard: ") + e.what());
            }
            if (!failed_) checkAfterEvent();
            if (failed_) return;
        }
        std::printf("random input reached: %d samplings, %d palette presses, %d colour dialogs, %d built-in dialog "
                    "steps, %d copies, %zu error boxes\n",
                    reached_.samplings, reached_.palettePresses, reached_.colourDialogs, reached_.dialogSteps,
                    reached_.copies, os_.messageBoxes().size());
    }

private:
    // ---- recording and failing

    void note(const std::string& what) {
        log_.push_back(what);
        if (log_.size() > 24) log_.pop_front();
    }

    void fail(const std::string& why) {
        if (failed_) return;
        failed_ = true;
        std::ostringstream out;
        out << "seed " << current.seed << ", event " << current.event << " of " << events_ << ": " << why
            << "\nreplay: TINTARA_RANDOM_SEED=" << current.seed << " TINTARA_RANDOM_EVENTS=" << current.event + 1
            << "\nlast events, oldest first:";
        for (const std::string& e : log_) out << "\n  " << e;
        ADD_FAILURE() << out.str();
    }

    void expect(bool ok, const std::string& why) {
        if (!ok) fail(why);
    }

    std::string describe(Point p) const {
        std::ostringstream out;
        out << "(" << p.x << "," << p.y << ")";
        return out.str();
    }

    // ---- positions

    Point clientToScreen(Point client) {
        const Point origin = os_.clientOrigin(window_->windowId());
        return {origin.x + client.x, origin.y + client.y};
    }

    // Mostly the window's controls, edges included, since that is where the
    // handlers are; else anywhere on the window, its frame, or the desktop.
    Point randomPoint() {
        const int kind = random_.below(100);
        if (kind < 70) {
            const vcl::TControl* c = random_.of(targets_);
            const int x = random_.percent(80) ? random_.below(c->Width()) : random_.between(-2, c->Width() + 1);
            const int y = random_.percent(80) ? random_.below(c->Height()) : random_.between(-2, c->Height() + 1);
            return c->ClientToScreen({x, y});
        }
        const Rect desk = os_.virtualDesktop();
        if (kind < 88) {
            const platform::Insets in = os_.frameInsets(window_->windowId());
            return clientToScreen({random_.between(-in.left - 2, window_->Width() + in.right + 1),
                                   random_.between(-in.top - 2, window_->Height() + in.bottom + 1)});
        }
        if (kind < 93) {
            return {random_.percent(50) ? desk.left : desk.right() - 1,
                    random_.percent(50) ? desk.top : desk.bottom() - 1};
        }
        return {desk.left + random_.below(desk.width), desk.top + random_.below(desk.height)};
    }

    unsigned randomModifiers() {
        if (random_.percent(75)) return 0;
        return static_cast<unsigned>(random_.between(1, 7));   // shift, ctrl, alt in any mix
    }

    MouseButton randomButton() {
        const int b = random_.below(100);
        return b < 60 ? MouseButton::Left : b < 85 ? MouseButton::Right : MouseButton::Middle;
    }

    // ---- the user's hands, with what the test knows of each press

    bool& held(MouseButton button) { return held_[static_cast<std::size_t>(button)]; }

    // The control a press would reach now: the one under the pointer, unless
    // the window holds the capture or takes no input.
    vcl::TControl* pressTarget() {
        if (window_->CaptureControl() || !window_->Enabled()) return nullptr;
        const Point origin = os_.clientOrigin(window_->windowId());
        const Point client{os_.pointer().x - origin.x, os_.pointer().y - origin.y};
        if (!window_->ClientRect().contains(client)) return nullptr;
        return window_->ControlAt(client);
    }

    void move(Point p, unsigned modifiers) {
        note("move to " + describe(p) + mods(modifiers));
        os_.moveMouse(p, modifiers);
    }

    void press(MouseButton button, unsigned modifiers) {
        note(std::string("press ") + nameOf(button) + mods(modifiers) + " at " + describe(os_.pointer()));
        if (held(button)) return;
        vcl::TControl* target = pressTarget();
        const WindowId to = os_.press(button, modifiers);
        held(button) = true;
        if (to != window_->windowId() || !target) return;
        const bool onPalette = target == window_->COLSET || target == window_->COLPIN;
        if (button == MouseButton::Left) {
            eyedropperPress_ = target == window_->CUR_IMG;
            palettePress_ = onPalette;
            reached_.samplings += eyedropperPress_ && !window_->CUR_IMG->Visible();
            reached_.palettePresses += palettePress_;
        } else if (onPalette) {
            // Without a capture another button may show the pin on its own.
            palettePress_ = false;
        }
    }

    void release(MouseButton button, unsigned modifiers) {
        note(std::string("release ") + nameOf(button) + mods(modifiers) + " at " + describe(os_.pointer()));
        const bool endsPalettePress = button == MouseButton::Left && held(button) && palettePress_;
        os_.release(button, modifiers);
        held(button) = false;
        if (button != MouseButton::Left) return;
        eyedropperPress_ = false;
        palettePress_ = false;
        if (endsPalettePress) expect(!window_->COLPIN->Visible(), "the pin is still shown after the left release");
    }

    void click(Point p, MouseButton button, unsigned modifiers) {
        move(p, modifiers);
        press(button, modifiers);
        release(button, modifiers);
    }

    void key(const KeyStroke& k) {
        note(std::string("key ") + k.name);
        auto* edit = dynamic_cast<vcl::TEdit*>(window_->ActiveControl());
        const bool copies = k.key == Key::Character && k.character == 'c' && (k.modifiers & platform::kCtrl) &&
                            edit && edit->SelLength() > 0 && os_.activeWindow() == window_->windowId() &&
                            window_->Enabled();
        if (copies) expectCopy(edit->SelText());
        os_.key(k.key, k.modifiers, k.character);
    }

    static std::string mods(unsigned modifiers) {
        std::string out;
        if (modifiers & platform::kShift) out += " +shift";
        if (modifiers & platform::kCtrl) out += " +ctrl";
        if (modifiers & platform::kAlt) out += " +alt";
        return out;
    }

    // ---- the events

    // Mostly the pointer and the keys; now and then the clock, the dialogs'
    // answers and the failures the platform can hand out.
    void randomEvent() {
        struct Weighted {
            int weight;   // of 100
            void (RandomSession::*act)();
        };
        static constexpr Weighted kEvents[] = {
            {28, &RandomSession::randomMove},        {13, &RandomSession::randomPress},
            {13, &RandomSession::randomRelease},     {8, &RandomSession::randomClick},
            {3, &RandomSession::doubleClick},        {10, &RandomSession::randomKey},
            {11, &RandomSession::advance},           {3, &RandomSession::queueColourAnswer},
            {2, &RandomSession::toggleClipboard},    {2, &RandomSession::togglePointerFailure},
            {1, &RandomSession::toggleTimerRefusal}, {1, &RandomSession::toggleNativeBox},
            {1, &RandomSession::stealPointer},       {2, &RandomSession::paintDesktop},
            {1, &RandomSession::toggleCursorLoad},   {1, &RandomSession::focusWindow},
        };
        int roll = random_.below(100);
        for (const Weighted& e : kEvents) {
            if (roll < e.weight) return (this->*e.act)();
            roll -= e.weight;
        }
    }

    void randomMove() { move(randomPoint(), randomModifiers()); }
    void randomPress() { press(randomButton(), randomModifiers()); }
    void randomRelease() { release(randomButton(), randomModifiers()); }
    void randomClick() { click(randomPoint(), randomButton(), randomModifiers()); }
    void randomKey() { key(random_.of(kKeys)); }

    void focusWindow() {
        note("focus the window");
        os_.focusWindow(window_->windowId());
    }

    void doubleClick() {
        const Point p = randomPoint();
        const MouseButton button = randomButton();
        note("double click");
        click(p, button, 0);
        click(p, button, 0);
    }

    void advance() {
        const int kind = random_.below(100);
        const std::uint32_t ms = static_cast<std::uint32_t>(kind < 60   ? random_.between(1, 99)
                                                            : kind < 95 ? random_.between(100, 700)
                                                                        : random_.between(1000, 3000));
        note("advance " + std::to_string(ms) + " ms");
        const bool sampling = !window_->CUR_IMG->Visible();
        const bool idle = !sampling && held_ == std::array<bool, 3>{};
        const colour::TColor before = window_->C1->Color();
        const int failedReads = os_.failedCursorReads();
        os_.advance(ms);
        if (idle) expect(window_->C1->Color() == before, "time alone changed the colour");
        if (!sampling || ms < 100) return;
        if (pointerError_) {
            expect(os_.failedCursorReads() > failedReads, "sampling did not read the pointer");
            expect(window_->CUR_IMG->Visible(), "sampling goes on after a failed pointer read");
        } else if (!window_->CUR_IMG->Visible()) {
            expectSampledUnderPointer();
        }
    }

    // The last tick took the selected cell's pixel of the block around the
    // pointer, where that is the desktop itself and not one of the program's
    // windows; cell (2, 2) lies under the pointer.
    void expectSampledUnderPointer() {
        const Point p{os_.pointer().x + window_->CELL_X - 2, os_.pointer().y + window_->CELL_Y - 2};
        const Rect desk = os_.virtualDesktop();
        if (!desk.contains(p)) return;
        for (const WindowId id : os_.windows())
            if (os_.window(id)->visible && os_.outerRect(id).contains(p)) return;
        const std::uint32_t rgb = os_.desktop().at(p.x - desk.left, p.y - desk.top);
        expect(window_->C1->Color() == colour::fromPixel(rgb), "sampling did not take the selected cell's pixel");
    }

    void queueColourAnswer() {
        std::optional<std::uint32_t> chosen;
        if (random_.percent(70)) chosen = random_.bits();
        note(chosen ? "queue colour dialog OK " + std::to_string(*chosen) : "queue colour dialog Cancel");
        os_.queueColorAnswer(chosen);
        queuedAnswers_.push_back(chosen);
    }

    void toggleClipboard() {
        clipboardBusy_ = !clipboardBusy_;
        note(clipboardBusy_ ? "clipboard busy" : "clipboard free");
        os_.setClipboardBusy(clipboardBusy_);
    }

    void togglePointerFailure() {
        if (pointerError_)
            pointerError_.reset();
        else
            pointerError_ = random_.of(kPointerErrors);
        note(pointerError_ ? "pointer read fails with " + std::to_string(pointerError_->code) : "pointer read works");
        os_.failCursorPos(pointerError_);
    }

    void toggleTimerRefusal() {
        refuseTimers_ = !refuseTimers_;
        note(refuseTimers_ ? "timers refused" : "timers granted");
        os_.refuseTimers(refuseTimers_);
    }

    void toggleCursorLoad() {
        cursorMissing_ = !cursorMissing_;
        note(cursorMissing_ ? "the eyedropper cursor cannot be loaded" : "the eyedropper cursor loads");
        os_.failCursorLoad(cursorMissing_);
    }

    void toggleNativeBox() {
        nativeBox_ = !nativeBox_;
        note(nativeBox_ ? "native message box" : "built-in message box");
        os_.setNativeMessageBox(nativeBox_);
    }

    void stealPointer() {
        note("another program takes the pointer");
        os_.stealCapture();
    }

    // A patch of the desktop changes, as other programs redraw.
    void paintDesktop() {
        platform::Surface& desk = os_.desktop();
        const int w = random_.between(1, 200);
        const int h = random_.between(1, 200);
        const int left = random_.below(desk.width);
        const int top = random_.below(desk.height);
        const std::uint32_t base = random_.bits() & 0x00FFFFFFu;
        note("paint the desktop at " + describe({left, top}));
        for (int y = top; y < std::min(desk.height, top + h); ++y)
            for (int x = left; x < std::min(desk.width, left + w); ++x)
                desk.at(x, y) = (base + static_cast<std::uint32_t>(x * 7 + y * 131)) & 0x00FFFFFFu;
    }

    // ---- modal loops: the colour chooser and the built-in message box

    // The newest visible dialog window, 0 when none is open.
    WindowId openDialog() const {
        const std::vector<WindowId> ids = os_.windows();
        for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
            const auto* state = os_.window(*it);
            if (state->visible && state->spec.kind == platform::WindowKind::Dialog) return *it;
        }
        return 0;
    }

    // One step of whatever modal loop is open: random input on the dialog,
    // then Escape, then the loop is ended if it still runs.
    bool modalStep() {
        ++modalSteps_;
        if (modalSteps_ > modalBudget_) {
            if (modalSteps_ > modalBudget_ + 1) return false;
            key({Key::Escape, 0, 0, "Escape"});
            return true;
        }
        const WindowId dialog = openDialog();
        reached_.dialogSteps += dialog != 0;
        const int kind = random_.below(100);
        if (dialog && kind < 40) {
            const Point origin = os_.clientOrigin(dialog);
            const platform::Size size = os_.window(dialog)->clientSize;
            click({origin.x + random_.below(size.width), origin.y + random_.below(size.height)}, randomButton(),
                  randomModifiers());
        } else if (kind < 55) {
            move(randomPoint(), 0);
        } else if (kind < 60) {
            press(randomButton(), 0);
        } else if (kind < 65) {
            release(randomButton(), 0);
        } else if (kind < 82) {
            key(random_.of(kKeys));
        } else if (kind < 97) {
            const std::uint32_t ms = static_cast<std::uint32_t>(random_.between(1, 300));
            note("advance " + std::to_string(ms) + " ms");
            os_.advance(ms);
        } else if (dialog) {
            note("close the dialog");
            os_.closeWindow(dialog);
        }
        expect(window_->CaptureControl() == nullptr, "the window holds the capture while a modal loop runs");
        if (!failed_) checkViews();
        return true;
    }

    // ---- clicks whose outcome the test knows

    void watchClicks() {
        auto copyButton = [this](vcl::TControl* button, vcl::TEdit* edit) {
            auto wired = button->OnClick;
            button->OnClick = [this, wired, edit](vcl::TObject* sender) {
                expectCopy(edit->Text());
                wired(sender);
            };
        };
        copyButton(window_->SpeedButton1, window_->HHEX);
        copyButton(window_->SpeedButton2, window_->HEX);

        auto wired = window_->C1->OnClick;
        window_->C1->OnClick = [this, wired](vcl::TObject* sender) {
            const colour::TColor before = window_->C1->Color();
            std::optional<std::optional<std::uint32_t>> answer;
            if (!queuedAnswers_.empty()) {
                answer = queuedAnswers_.front();
                queuedAnswers_.pop_front();
            }
            ++reached_.colourDialogs;
            wired(sender);
            if (!answer) return;
            // The dialog hands back a plain RGB value, whatever the system left in the top byte.
            const colour::TColor want = *answer ? colour::fromPixel(**answer) : before;
            expect(window_->C1->Color() == want, "the colour dialog's answer was not taken as given");
        };
    }

    void expectCopy(const std::string& text) {
        ++reached_.copies;
        copyText_ = text;
        copyBusy_ = clipboardBusy_;
        copyRefusalsBefore_ = os_.refusedClipboardWrites();
    }

    void checkCopy() {
        if (!copyText_) return;
        if (copyBusy_) {
            expect(os_.refusedClipboardWrites() > copyRefusalsBefore_, "a copy did not try the clipboard");
        } else {
            expect(os_.clipboardText() == *copyText_, "the clipboard holds \"" + os_.clipboardText() + "\", not \"" +
                                                          *copyText_ + "\"");
        }
        copyText_.reset();
    }

    // ---- the checks

    void beginEvent() {
        modalSteps_ = 0;
        modalBudget_ = random_.below(40);
    }

    // Every view shows the channels of the current colour C1.
    void checkViews() {
        const colour::TColor c1 = window_->C1->Color();
        const colour::Channels c = colour::split(vcl::ColorToRGB(c1));
        const bool texts = window_->R->Text() == colour::decimalText(c.red) &&
                           window_->G->Text() == colour::decimalText(c.green) &&
                           window_->B->Text() == colour::decimalText(c.blue) &&
                           window_->HHEX->Text() == colour::htmlText(c) && window_->HEX->Text() == colour::hexText(c);
        expect(texts, "the texts " + window_->R->Text() + " " + window_->G->Text() + " " + window_->B->Text() + " " +
                          window_->HHEX->Text() + " " + window_->HEX->Text() + " do not show C1 " +
                          colour::htmlText(c));
        expect(window_->RSB->Position() == c.red && window_->GSB->Position() == c.green &&
                   window_->BSB->Position() == c.blue,
               "the sliders do not stand at the channels of C1");
        // The swatch as the window last presented it, inside its bevel.
        const Point swatch = window_->C1->originInForm();
        const std::uint32_t shown = os_.window(window_->windowId())->presented.at(swatch.x + 6, swatch.y + 6);
        expect(shown == vcl::toRgb(c1), "the swatch shows another colour than C1");
        expect(window_->CUR_IMG->Visible() || eyedropperPress_,
               "sampling without a left press that started on the eyedropper");
        expect(window_->CELL_X >= 1 && window_->CELL_X <= 6 && window_->CELL_Y >= 1 && window_->CELL_Y <= 6,
               "the selected magnifier cell lies outside 1..6");
        const Point marker{10 * (window_->CELL_X - 1) + 6, 10 * (window_->CELL_Y - 1) + 6};
        expect(window_->SA->Left() == marker.x && window_->SA->Top() == marker.y,
               "the marker does not lie over the selected cell");
        // While the window holds no capture, a flat button is hot only under the pointer.
        for (const vcl::TSpeedButton* button : {window_->BTN, window_->SpeedButton1, window_->SpeedButton2}) {
            expect(window_->CaptureControl() || !button->Hot() || pointerOver(button),
                   "a flat button shows hot with the pointer elsewhere");
            expect(!button->Down() || window_->CaptureControl() == button,
                   "a flat button is held down without the left press on it");
        }
    }

    // The pointer lies over the part of the control the window shows.
    bool pointerOver(const vcl::TControl* control) {
        const Point origin = os_.clientOrigin(window_->windowId());
        const Point client{os_.pointer().x - origin.x, os_.pointer().y - origin.y};
        const Point local = control->ScreenToClient(os_.pointer());
        return window_->ClientRect().contains(client) && control->ClientRect().contains(local);
    }

    // What the window last presented is what painting it afresh gives: no
    // stale pixels are left where something changed.
    void checkPresented() {
        platform::Surface fresh;
        fresh.resize(window_->surface().width, window_->surface().height);
        vcl::TCanvas canvas(fresh, window_->scale(), {0, 0}, {0, 0, fresh.width, fresh.height});
        window_->PaintTree(canvas);
        const platform::Surface& presented = os_.window(window_->windowId())->presented;
        for (int y = 0; y < fresh.height; ++y)
            for (int x = 0; x < fresh.width; ++x)
                if (presented.at(x, y) != fresh.at(x, y))
                    return fail("the window shows a stale pixel at " + describe({x, y}));
    }

    // Every failure the platform handed out reached the error box exactly
    // once, with the box's full-stop rule and the application's title, and no
    // box appeared without one.
    void checkBoxes() {
        const auto& shown = os_.messageBoxes();
        for (; boxesSeen_ < shown.size(); ++boxesSeen_) {
            const auto& box = shown[boxesSeen_];
            expect(box.caption == app_.Title(), "an error box is captioned \"" + box.caption + "\"");
            if (box.text == kClipboardBoxText)
                ++reported_.clipboard;
            else if (box.text == kTimerBoxText)
                ++reported_.timers;
            else if (pointerBoxTexts_.count(box.text) == 1)
                ++reported_.pointer;
            else
                fail("an error box says \"" + box.text + "\"");
        }
        expect(reported_.clipboard == os_.refusedClipboardWrites(), "a busy clipboard was not reported once");
        // A tooltip's timer that the system refuses leaves only the tooltip out.
        const int tipTimers = os_.refusedTimers(vcl::THints::kHintPauseMs) + os_.refusedTimers(vcl::THints::kNoteShowsMs);
        expect(reported_.timers == os_.refusedTimers() - tipTimers, "a refused timer was not reported once");
        expect(reported_.pointer == os_.failedCursorReads(), "a failed pointer read was not reported once");
    }

    // Between events no modal loop is open, the window takes input again, it
    // is on top as its toggle says, and the capture is held on both sides or
    // on neither.
    void checkAfterEvent() {
        checkViews();
        if (current.event % kRepaintCheckEvery == 0) checkPresented();
        checkCopy();
        checkBoxes();
        const auto& state = *os_.window(window_->windowId());
        expect(openDialog() == 0, "a dialog is still open between events");
        expect(window_->Enabled() && state.enabled, "the window is left disabled");
        expect(state.topmost == (window_->P1->Tag != 0), "the window's stacking does not follow its toggle");
        expect((window_->CaptureControl() != nullptr) == (os_.captureWindow() == window_->windowId()),
               "the window and the system disagree on the capture");
    }

    Random random_;
    platform::HeadlessPlatform os_;
    vcl::TApplication app_;
    TDLG_TINTARA* window_ = nullptr;
    std::uint64_t events_;
    std::vector<vcl::TControl*> targets_;
    std::deque<std::string> log_;
    bool failed_ = false;

    std::array<bool, 3> held_{};
    bool eyedropperPress_ = false;   // the held left press started on CUR_IMG
    bool palettePress_ = false;      // the held left press started on COLSET or the pin

    bool clipboardBusy_ = false;
    bool refuseTimers_ = false;
    bool nativeBox_ = true;
    bool cursorMissing_ = false;
    std::optional<platform::OsError> pointerError_;
    std::deque<std::optional<std::uint32_t>> queuedAnswers_;
    std::set<std::string> pointerBoxTexts_;
    std::size_t boxesSeen_ = 0;
    Failures reported_;

    std::optional<std::string> copyText_;   // a copy was attempted with this text
    bool copyBusy_ = false;
    int copyRefusalsBefore_ = 0;

    int modalSteps_ = 0;
    int modalBudget_ = 0;

    // How often the run reached the paths that matter, told at its end.
    struct Reached {
        int samplings = 0;
        int palettePresses = 0;
        int colourDialogs = 0;
        int dialogSteps = 0;
        int copies = 0;
    } reached_;
};

TEST(RandomInput, TheWindowStaysConsistentUnderLongRandomInput) {
    const std::uint64_t seed = fromEnvironment("TINTARA_RANDOM_SEED", kDefaultSeed);
    const std::uint64_t events = fromEnvironment("TINTARA_RANDOM_EVENTS", kDefaultEvents);
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(tellPosition);
    RandomSession session(seed, events);
    session.run();
}

}  // namespace
}  // namespace tintara::random_test
