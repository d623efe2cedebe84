// The frame window: borderless, always on top, hidden, maroon, its shape cut
// down to a hollow rectangle two pixels wide.
#pragma once

#include "vcl/forms.hpp"

namespace vrect_dlg {

class TVRECT : public vcl::TForm {
public:
    TVRECT();
    void FormCreate(vcl::TObject* Sender);
};

extern TVRECT* VRECT;

}  // namespace vrect_dlg
