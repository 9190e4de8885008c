#pragma once
// TFormCheckboxes: a hidden form holding four sets of check-box glyphs that match the viewer's
// themes, one of which it installs as the check-box images of the grids it serves.

#include <memory>
#include <vector>

#include "platform/controls/forms.h"
#include "platform/dx/cx_image_list.h"

class ZM_standard_grid;

namespace SkinType
{
enum Enum : int
{
    blue = 0,
    silver = 1,
    white = 2,
    black = 3
};
} // namespace SkinType

class TFormCheckboxes : public TForm
{
public:
    // Glyphs of each set: 0 unchecked, 1 checked, 2 unchecked hot, 3 checked hot, 4 grayed.
    static constexpr int GlyphSize = 16;

    TFormCheckboxes();

    // Serves the grid from now on (until either goes) and installs the stored type's list in it.
    void addGrid(ZM_standard_grid* grid);
    // Stores the type; for the four sets installs that list in the served grids' check-box images
    // as {list, checked 1, unchecked 0, grayed 4}. Other values only are stored.
    void setSkinType(SkinType::Enum type);
    // Installs the list of the stored type again.
    void setupGridCheckboxImages();
    // The list of the stored type; null for another value.
    TcxImageList* getImageList();
    SkinType::Enum skinType() const { return m_skinType; }

    TcxImageList* imagesBlue;
    TcxImageList* imagesSilver;
    TcxImageList* imagesWhite;
    TcxImageList* imagesBlack;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    void installInto(ZM_standard_grid* grid);

    SkinType::Enum m_skinType = SkinType::blue;
    std::vector<ZM_standard_grid*> m_grids;
};
