#pragma once
// TcxColorComboBox: a drop-down list of colours, each item a swatch with its name; ColorValue is
// the chosen colour (items carry their colour; a value not in the list is added as a custom item
// named after the suite's "Custom..." text with its hexadecimal value).

#include "platform/controls/combo_box.h"

class TcxColorComboBox : public TCustomComboBox
{
public:
    explicit TcxColorComboBox(TComponent* owner);

    TColor ColorValue() const;
    void SetColorValue(TColor value);
    // Adds a colour with its name; answers its index.
    int AddColor(TColor color, const UnicodeString& name);
    TColor Colors(int index) const;

protected:
    void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override;
};
