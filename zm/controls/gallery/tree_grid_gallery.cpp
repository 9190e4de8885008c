// Pictures of the tree grid: a building's structure with expanded and collapsed branches, the
// current row, and the grey dotted connector lines. Part of the gallery program.

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/controls/forms.h"
#include "platform/testkit/ui_test.h"
#include "zm/base/smp_tree.h"
#include "zm/controls/gallery/tree_grid_gallery.h"
#include "zm/controls/zm_tree_grid.h"

namespace
{

// A tree node that carries the three values shown in the grid. OnCellData casts each row's node
// back to this type.
struct Part : Smp_Node
{
    Part(const char16_t* n, const char16_t* k, int c) : name(n), kind(k), count(c) {}
    UnicodeString name;
    UnicodeString kind;
    int count;
};

// OnCellData fills the entries at positions 1 to 3 by colId. It leaves the first entry, which has
// no caption, untouched.
GRID_COLUMN g_treeColumns[] = {
    {"sel", nullptr, nullptr, 0, false},
    {"name", u"Element", u"WWWWWWWWWWWWWWWWWW", 0, false},
    {"kind", u"Typ", u"IfcBuildingStorey", 0, false},
    {"count", u"Obiekty", u"00000", 0, false},
};

INIT_GRID g_treeInit{4, 2, -1, 1, 1, "TreeGallery", false};

// Captures the screen rather than the window, taking a 6-pixel margin around the control. For the
// 464 x 274 grid the capture is 476 x 286. The form must therefore be on screen and uncovered when
// this runs.
void Save(TControl* control, const std::filesystem::path& folder, const std::string& name)
{
    pal::PumpUntilIdle();
    TPoint o = control->ClientToScreen(TPoint(0, 0));
    TRect r(o.x - 6, o.y - 6, o.x + control->Width() + 6, o.y + control->Height() + 6);
    const std::filesystem::path file = folder / (name + ".png");
    if (testkit::SaveScreenPng(r, UnicodeString(file.u16string())))
        std::printf("%s\n", file.string().c_str());
    else
        std::fprintf(stderr, "could not write %s\n", file.string().c_str());
}

} // namespace

void SaveTreeGridPictures(const std::filesystem::path& folder)
{
    Smp_Tree tree;
    // Each Part is allocated with new and handed to the tree, whose lifetime ends when this
    // function returns.
    Smp_Node* building = tree.add_root(new Part(u"Budynek A", u"IfcBuilding", 412));
    Smp_Node* ground = building->add_last_child(new Part(u"Parter", u"IfcBuildingStorey", 180));
    ground->add_last_child(new Part(u"Hol wejściowy", u"IfcSpace", 24));
    Smp_Node* office = ground->add_last_child(new Part(u"Biuro 0.12", u"IfcSpace", 31));
    office->add_last_child(new Part(u"Okno O1", u"IfcWindow", 1));
    office->add_last_child(new Part(u"Drzwi D3", u"IfcDoor", 1));
    ground->add_last_child(new Part(u"Klatka schodowa", u"IfcSpace", 12));
    Smp_Node* first = building->add_last_child(new Part(u"Piętro 1", u"IfcBuildingStorey", 164));
    first->add_last_child(new Part(u"Sala konferencyjna", u"IfcSpace", 40));
    building->add_last_child(new Part(u"Dach", u"IfcBuildingStorey", 68))
        ->add_last_child(new Part(u"Świetlik", u"IfcWindow", 2));
    tree.add_root(new Part(u"Budynek B", u"IfcBuilding", 233))
        ->add_last_child(new Part(u"Parter", u"IfcBuildingStorey", 233));
    tree.add_root(new Part(u"Teren", u"IfcSite", 17));
    // Only these three nodes are expanded. Piętro 1, Dach and the nodes under the other roots stay
    // collapsed.
    for (Smp_Node* n : {building, ground, office})
        n->set_expanded(true);

    TForm* form = TForm::CreateNew(Application);
    form->SetPosition(poDesigned);
    form->SetBounds(200, 200, 100, 100);
    // The client area is 480 x 290. The grid placed at (8, 8) with size 464 x 274 leaves 8 pixels
    // on every side: 8 + 464 + 8 = 480 and 8 + 274 + 8 = 290.
    form->SetClientSize(TPoint(480, 290));
    form->SetCaption(u"Struktura");
    form->Show();
    auto* grid = testkit::AddControl<ZM_tree_grid>(form, 8, 8, 464, 274);
    grid->init_grid(&g_treeInit, g_treeColumns);
    grid->OnCellData = [](TObject*, GridCellData& cell)
    {
        // The cell value holds the node's address as an integer. It goes back to a pointer through
        // Smp_Node before the downcast, and a zero value leaves the cell empty.
        auto* p = static_cast<Part*>(reinterpret_cast<Smp_Node*>(static_cast<intptr_t>(cell.value)));
        if (!p) return;
        switch (cell.colId)
        {
        case 1:
            cell.text = p->name;
            break;
        case 2:
            cell.text = p->kind;
            break;
        case 3:
            cell.text = IntToStr(p->count);
            // The count is right-aligned, so the numbers line up in their column.
            cell.AddTextFlag(DT_RIGHT);
            break;
        default:
            break;
        }
    };
    // Only the first root is added to the grid's roots, after the columns are set and OnCellData
    // is assigned.
    grid->roots.push_back(tree.get_first_root());
    grid->ForceRedraw(true);
    grid->SetFocus();
    grid->SetRow(4);
    grid->SetCol(1);
    Save(grid, folder, "tree_grid");

    // The second picture changes both the connector style and the current row, so it differs from
    // the first in two ways.
    grid->setTreeLines(tlGray);
    grid->SetRow(7);
    Save(grid, folder, "tree_grid_gray_lines");

    form->Hide();
    // The form is deleted here, while the tree and its nodes are still alive. The tree is
    // destroyed only on return.
    delete form;
}
