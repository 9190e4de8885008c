// Pictures of the plan chart for a person to look at: a plan with works, summaries, a milestone,
// links, hatching and date lines in the day, week and four-week views, a selected work with its
// link buttons, and the column dialog. Part of the gallery program (zm_gallery).

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/controls/forms.h"
#include "platform/gfx/check_mark.h"
#include "platform/ui/ui_hooks.h"
#include "zm/controls/gallery/plan_gallery.h"
#include "zm/controls/tests/plan_data.h"
#include "zm/controls/zm_column_dialog.h"

namespace
{
// SavePlanPictures sets this before the first Save, which builds every output path from it.
std::string g_folder;

// The plan's check boxes: a mark of a pen two pixels wide.
constexpr pal::CheckMarkStyle kPlanBoxCheck{{0, 4}, {3, 7}, {8, 0}, 2, pal::CheckMarkStyle::Stroke::Wide};

// Pumps messages until idle first, so that pending repaints reach the window before the snapshot.
// It writes <folder>/<name>.png and prints the path on stdout, or a message on stderr. A failed
// write does not stop the later pictures.
void Save(HWND window, const std::string& name)
{
    pal::PumpUntilIdle();
    const std::string path = g_folder + "/" + name + ".png";
    if (pal::SaveSnapshotPng(window, UnicodeString(path.c_str()).u16()))
        std::printf("%s\n", path.c_str());
    else
        std::fprintf(stderr, "could not write %s\n", path.c_str());
}

// Images: 0 link button, 1 pin, 2 up, 3 down, 4 defaults (and deadline); checks 0..3.
void MakeImages(TImageList& images, TImageList& checks)
{
    // The order gives the image indices listed above. SavePlanPictures assigns indices 0, 1 and 4
    // by number, so reordering this table changes which glyph each slot shows.
    const TColor colors[] = {static_cast<TColor>(0x2080F0), static_cast<TColor>(0x3030D0), clGreen, clGreen,
                             clNavy};
    for (TColor c : colors)
    {
        TBitmap b(16, 16);
        b.Canvas()->Brush()->SetColor(clWhite);
        b.Canvas()->FillRect(TRect(0, 0, 16, 16));
        b.Canvas()->Brush()->SetColor(c);
        b.Canvas()->Pen()->SetColor(c);
        b.Canvas()->Ellipse(3, 3, 13, 13);
        images.Add(&b, nullptr);
    }
    // This gives four boxes: i = 0 is an empty black box, 1 a checked black box, 2 an empty grey
    // box and 3 a checked grey box. The ink turns grey from i >= 2, and only odd i gets the mark.
    for (int i = 0; i < 4; ++i)
    {
        TBitmap b(16, 16);
        b.Canvas()->Brush()->SetColor(clWhite);
        b.Canvas()->FillRect(TRect(0, 0, 16, 16));
        const TColor ink = i >= 2 ? clGray : clBlack;
        b.Canvas()->Pen()->SetColor(ink);
        b.Canvas()->Brush()->SetStyle(bsClear);
        b.Canvas()->Rectangle(2, 2, 14, 14);
        if (i % 2)
        {
            // The style's points shifted by (4, 4) reach at most (12, 11), so the mark stays
            // inside the box drawn from 2 to 14.
            pal::DrawCheckMark(b.Canvas()->Handle(), POINT{4, 4}, kPlanBoxCheck,
                               static_cast<COLORREF>(ColorToRGB(ink)));
        }
        checks.Add(&b, nullptr);
    }
}

void House(PlanData& data)
{
    Smp_Node_Ex* root = data.Add(nullptr, {u"Budowa domu", 0, 44, static_cast<TColor>(0x3090E0), 1});
    Smp_Node_Ex* shell = data.Add(root, {u"Stan surowy", 0, 23, static_cast<TColor>(0x3090E0), 1});
    data.Add(shell, {u"Fundamenty", 2, 9, static_cast<TColor>(0xE0A060)});
    PlanTask walls{u"Ściany", 9, 18, static_cast<TColor>(0x60C060)};
    walls.deadline = 16;
    data.Add(shell, walls);
    PlanTask roof{u"Dach", 18, 23, static_cast<TColor>(0x6060E0)};
    roof.critical = true;
    data.Add(shell, roof);
    // Start and end are both 23, so this work has no length; the same holds for the last one at
    // 44.
    data.Add(root, {u"Odbiór stanu surowego", 23, 23});
    PlanTask services{u"Instalacje elektryczne i wodne", 12, 26, static_cast<TColor>(0xC080C0)};
    services.earliestStart = 15;
    data.Add(root, services);
    data.Add(root, {u"Tynki", 26, 33, static_cast<TColor>(0x80C0E0)});
    PlanTask floors{u"Posadzki", 33, 38, static_cast<TColor>(0x80A0A0)};
    floors.disabled = true;
    data.Add(root, floors);
    data.Add(root, {u"Malowanie", 38, 44, static_cast<TColor>(0x90E0A0)});
    data.Add(root, {u"Przekazanie kluczy", 44, 44});
    // Each spec names two works by the numbers PlanData gives them. The short specs take the
    // defaults, and the longer ones set the end types and the later fields explicitly.
    data.linkSpecs.push_back({2, 3});
    data.linkSpecs.push_back({3, 4, ZM::ltStop, ZM::ltStart, 0x7FFFFFFF, false, true});
    data.linkSpecs.push_back({4, 5});
    data.linkSpecs.push_back({3, 6, ZM::ltStart, ZM::ltStart, 0x7FFFFFFF, false, false, true});
    data.linkSpecs.push_back({6, 7});
    data.linkSpecs.push_back({7, 8, ZM::ltStop, ZM::ltStart, 2});
    data.linkSpecs.push_back({9, 10});
}
} // namespace

void SavePlanPictures(const std::filesystem::path& folder)
{
    g_folder = folder.string();
    // The plan and the dialog are given the addresses of these lists. The lists must therefore
    // outlive both, which are freed before this function returns.
    TImageList images(16, 16), checks(16, 16);
    MakeImages(images, checks);

    PlanData data;
    House(data);
    TForm* form = TForm::CreateNew(nullptr);
    form->SetPosition(poDesigned);
    form->SetBounds(0, 0, 1100, 420);
    form->SetCaption(u"Plan");
    auto* plan = new ZM::TPlan(form);
    static_cast<TControl*>(plan)->SetParent(form);
    plan->SetAlign(alClient);
    PlanData::AddColumns(plan);
    data.Bind(plan);
    plan->setImages(&images);
    plan->setCheckImages(&checks);
    plan->setImageIndex(0, 0);
    plan->setImageIndex(1, 1);
    plan->setImageIndex(4, 4);
    plan->setStartDate(TDateTime(2025, 3, 3));
    plan->setWithoutDate(false);
    plan->SetDateLabels(TDateTime(2025, 3, 12), TDateTime(2025, 4, 2));
    plan->showBillingPeriod = true;
    plan->getDays().setEnd(120);
    // The form is shown before the root is set, so the window exists when the first Save takes its
    // snapshot.
    form->Show();
    plan->setRoot(data.Root());
    Save(form->Handle(), "plan_days");

    // This needs row 3 to carry at least one work, because works.front() is taken without a check.
    plan->SelectCell(plan->getRows()[3], nullptr);
    plan->SelectWork(&plan->getRows()[3]->works.front());
    Save(form->Handle(), "plan_selected_work");

    // Each setting carries into every later picture. The four-week view widens the days to 40 and
    // extends the end to 400, so the last view sets the day view and width 19 back itself.
    plan->getDays().setViewType(ZM::vtWeeks, false);
    Save(form->Handle(), "plan_weeks");
    plan->getDays().setViewType(ZM::vtFourWeeks, false);
    plan->getDays().setWidth(40);
    plan->getDays().setEnd(400);
    Save(form->Handle(), "plan_four_weeks");
    plan->getDays().setViewType(ZM::vtDays, false);
    plan->getDays().setWidth(19);
    plan->setWithoutDate(true);
    plan->setStartDate(0.0);
    Save(form->Handle(), "plan_without_date");

    auto* dialog = new ZM::TColumnDialog();
    dialog->setImages(&images);
    dialog->setCheckImages(&checks);
    // The column is hidden before LoadColumns, so the dialog is filled from a column list that
    // includes a hidden column.
    plan->Columns()->getItem(2)->setVisible(false);
    dialog->LoadColumns(plan->Columns());
    dialog->List()->Items()->Item(1)->SetSelected(true);
    dialog->Show();
    Save(dialog->Handle(), "plan_column_dialog");
    dialog->Free();
    form->Free();
    // Lets the messages left by freeing the dialog and the form be handled while the image lists
    // they pointed at still exist.
    pal::PumpUntilIdle();
}
