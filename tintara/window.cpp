// The main window: built from its layout, wired to its handlers, and its own
// two toggles, collapse/expand and stay-on-top.
#include "tintara/tintara.hpp"

#include <algorithm>
#include <cctype>
#include <variant>

#include "tintara/layout.hpp"
#include "vcl/application.hpp"

namespace tintara {

using namespace vcl;

// Set by the constructor and cleared by the destructor only while it still points at that window.
TDLG_TINTARA* DLG_TINTARA = nullptr;

namespace {

using NotifyHandler = void (TDLG_TINTARA::*)(TObject*);
using MouseHandler = void (TDLG_TINTARA::*)(TObject*, TMouseButton, TShiftState, int, int);
using MoveHandler = void (TDLG_TINTARA::*)(TObject*, TShiftState, int, int);

// Click, AccessPress and Change take a NotifyHandler, MouseDown and MouseUp take a MouseHandler,
// and MouseMove takes a MoveHandler. wireEvents picks the slot by the handler's type first and by
// the event second.
enum class Event { Click, AccessPress, MouseDown, MouseMove, MouseUp, Change };

struct Wiring {
    const char* control;
    Event event;
    std::variant<NotifyHandler, MouseHandler, MoveHandler> handler;
};

// Each row's control name is looked up on the form by wireEvents, so it must match a name in
// kLayout. Panels 2 to 7 each get AddColor on a click and ColorBack on a mouse press.
const Wiring kWiring[] = {
    {"BTN", Event::Click, &TDLG_TINTARA::BTNClick},
    {"CUR_IMG", Event::MouseDown, &TDLG_TINTARA::CUR_IMGMouseDown},
    {"CUR_IMG", Event::MouseUp, &TDLG_TINTARA::CUR_IMGMouseUp},
    {"CUR_IMG", Event::AccessPress, &TDLG_TINTARA::CUR_IMGAccessPress},
    {"IMG1", Event::Click, &TDLG_TINTARA::IMG1Click},
    {"Image1", Event::Click, &TDLG_TINTARA::Image1Click},
    {"C1", Event::Click, &TDLG_TINTARA::COLORSEARCH},
    {"RSB", Event::Change, &TDLG_TINTARA::SB_CHANGE},
    {"GSB", Event::Change, &TDLG_TINTARA::SB_CHANGE},
    {"BSB", Event::Change, &TDLG_TINTARA::SB_CHANGE},
    {"IMG", Event::Click, &TDLG_TINTARA::IMGClick},
    {"COLSET", Event::MouseDown, &TDLG_TINTARA::COLSETMouseDown},
    {"COLSET", Event::MouseMove, &TDLG_TINTARA::COLSETMouseMove},
    {"COLSET", Event::MouseUp, &TDLG_TINTARA::COLSETMouseUp},
    {"COLPIN", Event::MouseMove, &TDLG_TINTARA::COLPINPOS},
    {"COLPIN", Event::MouseDown, &TDLG_TINTARA::COLPINMouseDown},
    {"SpeedButton1", Event::Click, &TDLG_TINTARA::SpeedButton1Click},
    {"SpeedButton2", Event::Click, &TDLG_TINTARA::SpeedButton2Click},
    {"Panel2", Event::Click, &TDLG_TINTARA::AddColor},
    {"Panel2", Event::MouseDown, &TDLG_TINTARA::ColorBack},
    {"Panel3", Event::Click, &TDLG_TINTARA::AddColor},
    {"Panel3", Event::MouseDown, &TDLG_TINTARA::ColorBack},
    {"Panel4", Event::Click, &TDLG_TINTARA::AddColor},
    {"Panel4", Event::MouseDown, &TDLG_TINTARA::ColorBack},
    {"Panel5", Event::Click, &TDLG_TINTARA::AddColor},
    {"Panel5", Event::MouseDown, &TDLG_TINTARA::ColorBack},
    {"Panel6", Event::Click, &TDLG_TINTARA::AddColor},
    {"Panel6", Event::MouseDown, &TDLG_TINTARA::ColorBack},
    {"Panel7", Event::Click, &TDLG_TINTARA::AddColor},
    {"Panel7", Event::MouseDown, &TDLG_TINTARA::ColorBack},
};

// Ctrl and a letter, with Shift where it says so.
struct ShortCut {
    char key;
    bool shift;
    void (TDLG_TINTARA::*handler)();
};

// Ctrl+Z undoes, and both Ctrl+Y and Ctrl+Shift+Z redo. The shift state must match exactly, so
// Ctrl+Shift+V or Ctrl+Alt+Z matches no row.
const ShortCut kShortCuts[] = {
    {'V', false, &TDLG_TINTARA::PasteColor},
    {'Z', false, &TDLG_TINTARA::UndoColor},
    {'Y', false, &TDLG_TINTARA::RedoColor},
    {'Z', true, &TDLG_TINTARA::RedoColor},
};

template <class T>
T* find(const TForm& form, const char* name) {
    // Gives nullptr when no component has that name or when it is not a T.
    return dynamic_cast<T*>(form.FindComponent(name));
}

// Compares byte by byte, ignoring case. Because std::equal is given both ranges, strings of
// different length never match: "<<" against "<" is false.
bool sameText(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

// Reading the layout starts Timer1 before FormCreate runs, as the form's
// resource is read in that order.
TDLG_TINTARA::TDLG_TINTARA() : TForm(TBorderStyle::bsToolWindow, kWindow.clientWidth, kWindow.clientHeight) {
    DLG_TINTARA = this;
    SetCaption(kWindow.caption);
    SetFormStyle(kWindow.style);
    // The order matters: BuildLayout makes the controls, bindControls copies them into the member
    // pointers, and loadPalette and wireEvents then use those controls. FormCreate comes last,
    // after every handler is attached.
    BuildLayout(*this);
    bindControls();
    loadPalette();
    CD = std::make_unique<TColorDialog>();
    Timer1 = std::make_unique<TTimer>();
    // Timer1 calls Timer1Timer every 100 ms.
    Timer1->SetInterval(100);
    Timer1->SetOnTimer([this](TObject* sender) { Timer1Timer(sender); });
    wireEvents();
    OnKeyDown = [this](TObject* sender, vcl::Key& key, TShiftState shift) { FormKeyDown(sender, key, shift); };
    OnShortCut = [this](char key, TShiftState shift, bool& handled) { FormShortCut(key, shift, handled); };
    OnEventDone = [this](TObject* sender) { FormEventDone(sender); };
    OnDeactivate = [this](TObject* sender) { FormDeactivate(sender); };
    // Only the two copy buttons open the notation menu on a right press or its key.
    for (TSpeedButton* copy : {SpeedButton1, SpeedButton2})
        copy->OnContextPopup = [this](TObject* sender, std::optional<Point> at) { CopyButtonContextPopup(sender, at); };
    FormCreate(this);
}

// The menu and the timer are released here, in the body, before the rest of the form is torn down,
// because both hold callbacks that capture this.
TDLG_TINTARA::~TDLG_TINTARA() {
    NotationMenu.reset();
    Timer1.reset();
    if (DLG_TINTARA == this) DLG_TINTARA = nullptr;
}

// Each pointer stays nullptr if the layout has no control of that name and type.
void TDLG_TINTARA::bindControls() {
    BTN = find<TSpeedButton>(*this, "BTN");
    CG = find<TCGauge>(*this, "CG");
    CUR_IMG = find<TImage>(*this, "CUR_IMG");
    P1 = find<TPanel>(*this, "P1");
    IMG1 = find<TImage>(*this, "IMG1");
    Panel1 = find<TPanel>(*this, "Panel1");
    Image1 = find<TImage>(*this, "Image1");
    C1 = find<TPanel>(*this, "C1");
    C2 = find<TPanel>(*this, "C2");
    RSB = find<TScrollBar>(*this, "RSB");
    GSB = find<TScrollBar>(*this, "GSB");
    BSB = find<TScrollBar>(*this, "BSB");
    IMG_PAN = find<TPanel>(*this, "IMG_PAN");
    IMG = find<TImage>(*this, "IMG");
    SA = find<TShape>(*this, "SA");
    Panel8 = find<TPanel>(*this, "Panel8");
    COLSET = find<TImage>(*this, "COLSET");
    COLPIN = find<TImage>(*this, "COLPIN");
    SpeedButton1 = find<TSpeedButton>(*this, "SpeedButton1");
    SpeedButton2 = find<TSpeedButton>(*this, "SpeedButton2");
    HHEX = find<TEdit>(*this, "HHEX");
    HEX = find<TEdit>(*this, "HEX");
    R = find<TEdit>(*this, "R");
    G = find<TEdit>(*this, "G");
    B = find<TEdit>(*this, "B");
    SAVE1 = find<TPanel>(*this, "SAVE1");
}

void TDLG_TINTARA::wireEvents() {
    for (const Wiring& w : kWiring) {
        // Controls are looked up by the row's name. The variant's alternative then decides which
        // event slot the handler goes into.
        TControl* control = FindComponent(w.control);
        std::visit(
            [&](auto handler) {
                using H = decltype(handler);
                if constexpr (std::is_same_v<H, NotifyHandler>) {
                    auto call = [this, handler](TObject* s) { (this->*handler)(s); };
                    // NotifyHandler rows cover three events: Change goes to the scroll bar's
                    // OnChange, AccessPress to OnAccessPress, and anything else to OnClick.
                    if (w.event == Event::Change)
                        static_cast<TScrollBar*>(control)->OnChange = call;
                    else if (w.event == Event::AccessPress)
                        control->OnAccessPress = call;
                    else
                        control->OnClick = call;
                } else if constexpr (std::is_same_v<H, MouseHandler>) {
                    auto call = [this, handler](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
                        (this->*handler)(s, b, sh, x, y);
                    };
                    (w.event == Event::MouseDown ? control->OnMouseDown : control->OnMouseUp) = call;
                } else {
                    control->OnMouseMove = [this, handler](TObject* s, TShiftState sh, int x, int y) {
                        (this->*handler)(s, sh, x, y);
                    };
                }
            },
            w.handler);
    }
}

// Every row is checked against the key and the exact shift state, and a match sets Handled and
// runs its handler. For Ctrl+Shift+Z, the first 'Z' row wants ssCtrl only and is skipped, while
// the second wants ssCtrl|ssShift and runs RedoColor. With no match, Handled is left as it was.
void TDLG_TINTARA::FormShortCut(char Key, TShiftState Shift, bool& Handled) {
    for (const ShortCut& s : kShortCuts) {
        const TShiftState wanted{s.shift ? ssCtrl | ssShift : ssCtrl};
        if (Key != s.key || Shift != wanted) continue;
        Handled = true;
        (this->*s.handler)();
    }
}

// COLORINIT runs before the cells are set to 1.
void TDLG_TINTARA::FormCreate(TObject*) {
    COLORINIT();
    CELL_X = 1;
    CELL_Y = 1;
}

// BTN's caption holds the state. "<<" means collapsed: the window grows by 120 and the caption
// turns to ">>". Any other caption shrinks the window by 120 and sets "<<". For example, an outer
// height of 300 becomes 420 and then 300 again.
void TDLG_TINTARA::BTNClick(TObject*) {
    if (sameText(BTN->Caption(), "<<")) {
        BTN->SetCaption(">>");
        SetOuterHeight(OuterHeight() + 120);
        Announce("Erweitert: Texte, Kopierknöpfe und gespeicherte Farben");
    } else {
        BTN->SetCaption("<<");
        SetOuterHeight(OuterHeight() - 120);
        Announce("Verkleinert");
    }
}

// The pressed look (lowered bevel) means on top.
void TDLG_TINTARA::IMG1Click(TObject*) {
    // P1->Tag holds the on-top state (0 is off, anything else is on), and P1's outer bevel shows
    // it.
    if (P1->Tag != 0) {
        P1->Tag = 0;
        P1->SetBevelOuter(TBevelCut::bvRaised);
        SetFormStyle(TFormStyle::fsNormal);
        Announce("Immer im Vordergrund: aus");
    } else {
        P1->Tag = 1;
        P1->SetBevelOuter(TBevelCut::bvLowered);
        SetFormStyle(TFormStyle::fsStayOnTop);
        Announce("Immer im Vordergrund: ein");
    }
}

}  // namespace tintara
