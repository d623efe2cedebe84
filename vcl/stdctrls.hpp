// The control kinds of the picker's layout.
#pragma once

#include <string>
#include <vector>

#include "vcl/controls.hpp"
#include "vcl/timer.hpp"

namespace vcl {

class TPanel : public TWinControl {
public:
    explicit TPanel(TWinControl* parent);
    TBevelCut BevelOuter = TBevelCut::bvRaised;
    TBevelCut BevelInner = TBevelCut::bvNone;
    int BevelWidth = 1;
    void SetBevelOuter(TBevelCut cut);
    bool Opaque() const override { return true; }
    void Paint(TCanvas& canvas) override;
};

class TImage : public TControl {
public:
    explicit TImage(TWinControl* parent);
    bool Stretch = false;
    bool Transparent = false;
    // The picture; replacing it frees the previous one.
    const TBitmap& Picture() const { return picture_; }
    void SetPicture(const TBitmap& bitmap);
    // Reading an image that holds no picture first gives it a white one of its size.
    TBitmap& Bitmap();
    // A stretched picture without a mask fills all of the image.
    bool Opaque() const override { return Stretch && !picture_.Empty() && !picture_.hasMask(); }
    void Paint(TCanvas& canvas) override;

private:
    TBitmap picture_;
};

class TLabel : public TControl {
public:
    explicit TLabel(TWinControl* parent);
    std::string Caption;
    TFont Font;
    bool Transparent = false;
    // Sizes the label to its text, as the fonts here need not match the ones
    // the layout was drawn with, nor text at another scale its width in units.
    void AdjustBounds();
    void ScaleChanged() override { AdjustBounds(); }
    void Paint(TCanvas& canvas) override;
};

// Windowed, so that a dialog's buttons can be Tab stops (TabStop, pressed by
// Space); the window's flat tool buttons are none.
class TSpeedButton : public TWinControl {
public:
    explicit TSpeedButton(TWinControl* parent);
    bool Flat = true;
    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    TFont Font;
    TBitmap Glyph;
    void Paint(TCanvas& canvas) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    bool ClicksOnDoublePress() const override { return true; }
    void CaptureCancelled() override;
    void KeyDown(platform::Key key, TShiftState shift, char character) override;
    bool Hot() const { return hot_; }
    bool Down() const { return down_; }

private:
    std::string caption_;
    bool hot_ = false;
    bool down_ = false;    // left button held on it
    bool inside_ = false;  // pointer inside while held
};

class TBevel : public TControl {
public:
    explicit TBevel(TWinControl* parent);
    void Paint(TCanvas& canvas) override;   // one etched line along the top edge
};

class TShape : public TControl {
public:
    explicit TShape(TWinControl* parent);
    TColor PenColor = colour::clBlack;
    void Paint(TCanvas& canvas) override;   // rectangle outline, no fill
};

// The sample gauge used as a framed box: a one-pixel black frame, the
// background inside, no bar at progress 0 and no text.
class TCGauge : public TControl {
public:
    explicit TCGauge(TWinControl* parent);
    TColor ForeColor = colour::clBlack;
    void Paint(TCanvas& canvas) override;
};

class TScrollBar : public TWinControl {
public:
    explicit TScrollBar(TWinControl* parent);
    ~TScrollBar() override;
    int Min = 0;
    int Max = 255;
    int SmallChange = 1;
    int LargeChange = 1;
    int Position() const { return position_; }
    // Clamps into Min..Max; stores and fires OnChange synchronously only when the value changes.
    void SetPosition(int position);
    TNotifyEvent OnChange;

    bool Opaque() const override { return true; }
    void Paint(TCanvas& canvas) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void CaptureCancelled() override;
    void KeyDown(platform::Key key, TShiftState shift, char character) override;

    Rect ThumbRect() const;
    Rect DecrementButton() const;
    Rect IncrementButton() const;

private:
    enum class Part { None, Decrement, Increment, PageLeft, PageRight, Thumb };
    Part partAt(int x) const;
    int positionForThumbAt(int thumbLeft) const;
    void step(Part part);
    void startRepeat();
    void stopRepeat();

    int position_ = 0;
    Part pressed_ = Part::None;
    int dragOffset_ = 0;
    int lastX_ = 0;
    std::unique_ptr<TTimer> repeat_;
};

class TEdit : public TWinControl {
public:
    explicit TEdit(TWinControl* parent);
    bool ReadOnly = true;
    TFont Font;
    std::string Text() const { return text_; }
    void SetText(const std::string& text);
    int SelStart() const { return selStart_; }
    int SelLength() const { return selLength_; }
    std::string SelText() const;
    void SelectAll();
    int CaretPos() const { return caret_; }
    void SetCaretPos(int offset) { select(offset, offset); }
    // Where each character is drawn, in the edit's client coordinates.
    std::vector<Rect> CharacterRects() const;

    bool Opaque() const override { return true; }
    void Paint(TCanvas& canvas) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void KeyDown(platform::Key key, TShiftState shift, char character) override;
    void FocusChanged(bool focused) override;

private:
    int offsetAt(int x) const;
    void select(int anchor, int caret);

    std::string text_;
    int anchor_ = 0;
    int caret_ = 0;
    int selStart_ = 0;
    int selLength_ = 0;
};

}  // namespace vcl
