// The screen eyedropper: a left press on CUR_IMG samples the 6x6 block around
// the pointer ten times a second into the magnifier IMG until the release;
// clicking the magnifier chooses which of its cells is taken; while sampling,
// the arrow keys move the pointer a screen pixel at a time. Its access key
// starts the same sampling without a button held, until Return takes the
// colour or Escape puts back the one from before, as leaving the window does.
#include "tintara/tintara.hpp"

#include <optional>

#include "vcl/application.hpp"
#include "vcl/system.hpp"

namespace tintara {

using namespace vcl;

namespace {

// Where an arrow key moves the pointer; nowhere for any other key.
std::optional<Point> arrowStep(vcl::Key key) {
    switch (key) {
        case vcl::Key::Left: return Point{-1, 0};
        case vcl::Key::Right: return Point{1, 0};
        case vcl::Key::Up: return Point{0, -1};
        case vcl::Key::Down: return Point{0, 1};
        default: return std::nullopt;
    }
}

}  // namespace

// Only the left button starts sampling: it alone captures the mouse, so only
// its release is sure to end sampling again. Where the screen cannot be read
// as a whole, the first press says so rather than sampling black in silence.
void TDLG_TINTARA::CUR_IMGMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
    if (Button != TMouseButton::mbLeft) return;
    CheckScreenReadable();
    const HCURSOR cursor = LoadCursor("TINTARA");
    if (!cursor) return;
    SetCursor(cursor);
    CUR_IMG->Hide();
}

void TDLG_TINTARA::CUR_IMGMouseUp(TObject*, TMouseButton, TShiftState, int, int) { CUR_IMG->Show(); }

void TDLG_TINTARA::CUR_IMGAccessPress(TObject*) {
    CheckScreenReadable();
    const HCURSOR cursor = LoadCursor("TINTARA");
    if (!cursor) return;
    SetCursor(cursor);
    ColorBeforeSampling = C1->Color();
    KeySampling = true;
    Application->SetShowHint(false);   // the pointer is the eyedropper's, as while a button holds it
    CUR_IMG->Hide();
    Announce("Pipette: Pfeiltasten bewegen, Eingabe übernimmt, Escape bricht ab");
}

void TDLG_TINTARA::EndKeySampling(bool take) {
    KeySampling = false;
    Application->SetShowHint(true);
    if (!take) {
        C1->SetColor(ColorBeforeSampling);
        COLORINIT();
    }
    CUR_IMG->Show();
    RestoreArrowCursor();
    Mouse->RestoreCursorPos();
    Announce((take ? "Pipette übernommen: " : "Pipette abgebrochen: ") + HHEX->Text());
}

// Sampling by keyboard ends as Escape ends it when the user is taken away
// (another window activated, a box opened over this one): the pointer may
// already be on its way elsewhere, so the colour from before is put back.
void TDLG_TINTARA::FormDeactivate(TObject*) {
    if (KeySampling) EndKeySampling(false);
}

void TDLG_TINTARA::Timer1Timer(TObject*) {
    if (CUR_IMG->Visible()) return;
    const Point pointer = Mouse->CursorPos();
    TBitmap block;
    block.SetWidth(6);
    block.SetHeight(6);
    const HDC screen = GetDC(nullptr);
    BitBlt(block.Canvas(), 0, 0, 6, 6, screen, pointer.x - 1, pointer.y - 1, SRCCOPY);
    ReleaseDC(nullptr, screen);
    IMG->SetPicture(block);
    GETCOLOR();
    COLORINIT();
}

void TDLG_TINTARA::GETCOLOR() {
    C1->SetColor(IMG->Bitmap().Pixel(CELL_X - 1, CELL_Y - 1));
    SA->SetLeft(IMG->Width() / 6 * (CELL_X - 1) + 6);
    SA->SetTop(IMG->Height() / 6 * (CELL_Y - 1) + 6);
}

// The cell is the ceiling of the position over the cell size, so the first
// pixel column of a block still selects the block to its left.
void TDLG_TINTARA::IMGClick(TObject*) {
    const Point p = IMG->ScreenToClient(Mouse->CursorPos());
    const int cw = IMG->Width() / 6;
    const int ch = IMG->Height() / 6;
    CELL_X = (cw + p.x - 1) / cw;
    CELL_Y = (ch + p.y - 1) / ch;
    if (CELL_X == 0) CELL_X = 1;
    if (CELL_Y == 0) CELL_Y = 1;
    GETCOLOR();
    COLORINIT();
}

// While sampling, the arrow keys move the pointer by one screen pixel (ten
// with Shift), so the tip can be put on the very pixel wanted; the magnifier
// follows at once, and sampling by keyboard says the colour now under the tip.
// Otherwise the keys go on to the focused control.
void TDLG_TINTARA::FormKeyDown(TObject*, vcl::Key& Key, TShiftState Shift) {
    if (CUR_IMG->Visible()) return;
    if (KeySampling && (Key == vcl::Key::Enter || Key == vcl::Key::Escape)) {
        EndKeySampling(Key == vcl::Key::Enter);
        Key = vcl::Key::Other;
        return;
    }
    const std::optional<Point> step = arrowStep(Key);
    if (!step) return;
    const int distance = Shift.Contains(ssShift) ? 10 : 1;
    const Point pointer = Mouse->CursorPos();
    Mouse->SetCursorPos({pointer.x + step->x * distance, pointer.y + step->y * distance});
    Key = vcl::Key::Other;
    Timer1Timer(this);
    if (KeySampling) Announce(HHEX->Text());
}

}  // namespace tintara
