/*
 * Puts a TPlan filling a shown form, with PlanData's three columns and handlers bound and a start
 * date set, and gives tests coordinates, input helpers and pixel snapshots. A test fills data, for
 * example with BuildHouse, then calls Show, which sets the day range and the root and pumps input
 * so the chart is laid out before any click or snapshot. The k constants give the layout the tests
 * expect, and X and Y turn a day and a row index into client coordinates.
 */
#pragma once
// A plan chart on a shown form with the small plan of PlanData, driven through the UI test kit.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/controls/forms.h"
#include "platform/testkit/ui_test.h"
#include "platform/ui/ui_hooks.h"
#include "zm/base/zm_localization.h"
#include "zm/controls/tests/plan_data.h"

class PlanGui : public testkit::UiTest
{
protected:
    static constexpr int kGrid = 260; // 150 + 70 + 40
    static constexpr int kLead = 20;
    static constexpr int kDay = 19;
    static constexpr int kHeader = 50;
    static constexpr int kRow = 24;

    bool RealFonts() const override { return true; }
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        form = NewForm(880, 380);
        plan = new ZM::TPlan(form);
        static_cast<TControl*>(plan)->SetParent(form);
        plan->SetAlign(alClient);
        PlanData::AddColumns(plan);
        data.Bind(plan);
        plan->setStartDate(TDateTime(2025, 1, 6)); // a Monday
        plan->setWithoutDate(false);
    }
    void TearDown() override
    {
        // Clears any localization handler a test installed before the base class tears down.
        SetLocalizationEvent(nullptr);
        testkit::UiTest::TearDown();
    }
    // The house plan: a summary over five tasks, a milestone, two links.
    void BuildHouse()
    {
        // Fields fill in order name, begin, end, color, kind; this root is index 0, and later
        // tasks get indices 1 to 5 in the order added.
        Smp_Node_Ex* root = data.Add(nullptr, {u"Budowa", 0, 30, static_cast<TColor>(0x3090E0), 1});
        data.Add(root, {u"Fundamenty", 2, 9, static_cast<TColor>(0xE0A060)});
        PlanTask walls{u"Ściany", 9, 16, static_cast<TColor>(0x60C060)};
        walls.deadline = 14;
        data.Add(root, walls);
        // No colour given, so the task keeps PlanTask's default; begin equals end, giving a
        // zero-length work.
        data.Add(root, {u"Odbiór", 16, 16});
        PlanTask services{u"Instalacje elektryczne i wodne", 5, 12, static_cast<TColor>(0xC080C0)};
        services.earliestStart = 7;
        data.Add(root, services);
        data.Add(root, {u"Porządki", 20, 25, static_cast<TColor>(0xA0A0A0)});
        // Indices follow the Add order: Fundamenty to Ściany and Ściany to Odbiór, stop to start,
        // with lag taken from the task days.
        data.linkSpecs.push_back({1, 2});
        data.linkSpecs.push_back({2, 3});
    }
    void Show(int days = 120)
    {
        form->Show();
        plan->getDays().setEnd(days);
        plan->setRoot(data.Root());
        input.Pump();
    }

    // For example X(2) = 260 + 20 + 38 = 318 and Y(1) = 50 + 24 = 74.
    static int X(int day) { return kGrid + kLead + day * kDay; }
    static int Y(int row) { return kHeader + row * kRow; }

    POINT ScreenOf(int x, int y)
    {
        TPoint p = testkit::InputDriver::ScreenPoint(plan, x, y);
        return POINT{p.x, p.y};
    }
    void Move(int x, int y) { input.MoveTo(plan, x, y); }
    void Press(int x, int y, pal::MouseButton b = pal::MouseButton::Left) { input.Down(plan, x, y, b); }
    void Release(int x, int y, pal::MouseButton b = pal::MouseButton::Left) { input.Up(plan, x, y, b); }
    void Click(int x, int y, pal::MouseButton b = pal::MouseButton::Left) { input.Click(plan, x, y, b); }
    void Drag(int x1, int y1, int x2, int y2, int steps = 4)
    {
        input.Drag(plan, TPoint(x1, y1), TPoint(x2, y2), steps);
    }
    void Key(UINT vk) { input.Press(vk); }

    // A snapshot of the chart's window; pixels are read in client coordinates.
    class Snapshot
    {
    public:
        explicit Snapshot(ZM::TPlan* plan)
        {
            // Pending messages are handled first so queued paints are in the window before it is
            // captured.
            Application->ProcessMessages();
            m_bitmap = pal::SnapshotWindow(plan->Handle());
            m_dc = CreateCompatibleDC(nullptr);
            m_old = SelectObject(m_dc, m_bitmap);
            RECT wr;
            GetWindowRect(plan->Handle(), &wr);
            TPoint origin = plan->ClientToScreen(TPoint(0, 0));
            // The snapshot covers the whole window, so these offsets move from the window's corner
            // to the client origin; At adds them so callers pass client coordinates.
            m_dx = origin.x - wr.left;
            m_dy = origin.y - wr.top;
        }
        ~Snapshot()
        {
            // The original object is selected back before the DC and the bitmap are deleted, since
            // a GDI bitmap must not be deleted while selected into a DC.
            SelectObject(m_dc, m_old);
            DeleteDC(m_dc);
            DeleteObject(m_bitmap);
        }
        COLORREF At(int x, int y) const { return GetPixel(m_dc, x + m_dx, y + m_dy); }
        // How many pixels of a rectangle have the colour.
        int Count(const TRect& r, COLORREF color) const
        {
            int n = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    n += At(x, y) == color;
            return n;
        }

    private:
        HBITMAP m_bitmap;
        HDC m_dc;
        HGDIOBJ m_old;
        int m_dx, m_dy;
    };

    void SavePng(const std::string& name)
    {
        input.Pump();
        testkit::SavePng(form, u"plan", UnicodeString(name.c_str()));
    }

    // ColorToRGB turns system colour constants into plain RGB so they compare with what GetPixel
    // returns.
    static COLORREF Rgb(TColor c) { return static_cast<COLORREF>(ColorToRGB(c)); }

    TForm* form = nullptr;
    ZM::TPlan* plan = nullptr;
    PlanData data;
};
