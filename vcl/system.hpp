// The operating-system services the picker calls by name, over the platform:
// cursors by resource name, the screen device context with its block copy, and
// polygon window regions.
#pragma once

#include <vector>

#include "vcl/graphics.hpp"

namespace vcl {

class TForm;

using HCURSOR = platform::CursorId;
HCURSOR LoadCursor(const char* resourceName);   // 0 when it cannot be loaded
void SetCursor(HCURSOR cursor);
// A cursor set by a handler stays while the mouse is captured; the next
// uncaptured movement brings back the arrow.
void RestoreArrowCursor();

// The whole-screen device context: a block copy reads the desktop.
struct HDC {
    bool screen = false;
};
HDC GetDC(std::nullptr_t);
// Sampling starts: raises, once per run, the reason the screen cannot be read
// as a whole, if any.
void CheckScreenReadable();
void ReleaseDC(std::nullptr_t, HDC dc);
constexpr unsigned SRCCOPY = 0x00CC0020;
// Raises EAbort while there is no picture of the screen to copy from.
void BitBlt(TCanvas& dest, int x, int y, int w, int h, HDC src, int srcX, int srcY, unsigned rop);

struct HRGN {
    std::vector<Point> polygon;
};
enum PolyFillMode { ALTERNATE = 1 };
HRGN CreatePolygonRgn(const Point* points, int count, PolyFillMode mode);
void SetWindowRgn(TForm* form, HRGN region, bool redraw);

}  // namespace vcl
