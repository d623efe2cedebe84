// The picker's main window: its controls (from the layout), the two fields of
// its own, and the handlers the layout wires to their events.
#pragma once

#include <memory>
#include <optional>

#include "colour/history.hpp"
#include "colour/notation.hpp"
#include "vcl/dialogs.hpp"
#include "vcl/forms.hpp"
#include "vcl/menus.hpp"
#include "vcl/stdctrls.hpp"
#include "vcl/timer.hpp"

namespace tintara {

struct ColorStep;
using vcl::TMouseButton;
using vcl::TObject;
using vcl::TShiftState;

class TDLG_TINTARA : public vcl::TForm {
public:
    TDLG_TINTARA();
    ~TDLG_TINTARA() override;

    // Controls of the layout.
    vcl::TSpeedButton* BTN = nullptr;
    vcl::TCGauge* CG = nullptr;
    vcl::TImage* CUR_IMG = nullptr;
    vcl::TPanel* P1 = nullptr;
    vcl::TImage* IMG1 = nullptr;
    vcl::TPanel* Panel1 = nullptr;
    vcl::TImage* Image1 = nullptr;
    vcl::TPanel* C1 = nullptr;
    vcl::TPanel* C2 = nullptr;
    vcl::TScrollBar* RSB = nullptr;
    vcl::TScrollBar* GSB = nullptr;
    vcl::TScrollBar* BSB = nullptr;
    vcl::TPanel* IMG_PAN = nullptr;
    vcl::TImage* IMG = nullptr;
    vcl::TShape* SA = nullptr;
    vcl::TPanel* Panel8 = nullptr;
    vcl::TImage* COLSET = nullptr;
    vcl::TImage* COLPIN = nullptr;
    vcl::TSpeedButton* SpeedButton1 = nullptr;
    vcl::TSpeedButton* SpeedButton2 = nullptr;
    vcl::TEdit* HHEX = nullptr;
    vcl::TEdit* HEX = nullptr;
    vcl::TEdit* R = nullptr;
    vcl::TEdit* G = nullptr;
    vcl::TEdit* B = nullptr;
    vcl::TPanel* SAVE1 = nullptr;
    std::unique_ptr<vcl::TTimer> Timer1;
    std::unique_ptr<vcl::TColorDialog> CD;
    // The copy buttons' menu of notations, made when it is first asked for.
    std::unique_ptr<vcl::TPopupMenu> NotationMenu;

    int CELL_X = 0;
    int CELL_Y = 0;
    // Sampling started by keyboard, and the colour Escape puts back.
    bool KeySampling = false;
    vcl::TColor ColorBeforeSampling = colour::clBlack;
    // The colours C1 took, for undo and redo.
    colour::History ColorHistory{colour::clWhite};

    // Colour state and its views.
    void COLORINIT();
    void SB_CHANGE(TObject* Sender);
    void Image1Click(TObject* Sender);
    void COLORSEARCH(TObject* Sender);
    void AddColor(TObject* Sender);
    void ColorBack(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SpeedButton1Click(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);
    void FormShortCut(char Key, TShiftState Shift, bool& Handled);
    void PasteColor();

    // Copying in other notations.
    void CopyButtonContextPopup(TObject* Sender, std::optional<vcl::Point> MousePos);
    void CopyNotation(const colour::Notation& Notation);

    // Undo and redo of the current colour.
    void FormEventDone(TObject* Sender);
    bool ColorSettled() const;
    void UndoColor();
    void RedoColor();

    // Window behaviour.
    void FormCreate(TObject* Sender);
    void BTNClick(TObject* Sender);
    void IMG1Click(TObject* Sender);

    // Eyedropper and magnifier.
    void CUR_IMGMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void CUR_IMGMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void CUR_IMGAccessPress(TObject* Sender);
    void EndKeySampling(bool take);
    void FormDeactivate(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    void IMGClick(TObject* Sender);
    void GETCOLOR();
    void FormKeyDown(TObject* Sender, vcl::Key& Key, TShiftState Shift);

    // Palette picker.
    void COLSETMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void COLSETMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void COLSETMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void COLPINPOS(TObject* Sender, TShiftState Shift, int X, int Y);
    void COLPINMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FromColorSET(int X, int Y);

private:
    void StepColor(const ColorStep& step);
    void bindControls();
    void wireEvents();
    void loadPalette();
};

// The one main window of the program, set while it exists.
extern TDLG_TINTARA* DLG_TINTARA;

}  // namespace tintara
