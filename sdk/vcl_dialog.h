#pragma once
// A plugin's dialog: a top-level window owned by its parent form or the viewer's main window,
// placed relative to the viewer's 3D view, with its caption translated too.

#include "sdk/vcl_window.h"

namespace vcl
{

class Dialog : public Window
{
public:
    enum Position
    {
        Center = 0,    // centred on the 3D view
        TopCenter = 1, // centred horizontally, 20 pixels below the view's top edge
        TopLeft = 2,   // 20 pixels in from the view's top-left corner
    };

    // Owned by the parent form's window, else by the viewer's main window.
    Dialog(PluginBase* plugin, TForm* parent);
    // An empty form without an owner window.
    Dialog(PluginBase* plugin, int dummy);

    // Asks the viewer for the 3D view's rectangle; a value other than the three moves nothing.
    void setPosition(Position position);
    // The caption looked up as a key (also when empty), then the controls.
    void localize() override;

protected:
    void CreateParams(TCreateParams& params) override;
};

} // namespace vcl
