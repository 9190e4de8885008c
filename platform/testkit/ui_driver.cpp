// The UI driver of the test kit.

#include "platform/testkit/ui_driver.h"

#include "platform/controls/dialogs.h"
#include "platform/gfx/png_io.h"
#include "platform/rtl/codepage.h"
#include "platform/win32/message_box.h"

#include <utility>

namespace testkit
{

// ---- Input ---------------------------------------------------------------------------------------

TPoint InputDriver::ScreenPoint(TControl* control, int x, int y)
{
    // Only the exact pair (-1, -1) means the centre: a 100 x 40 control gives (50, 20); a single
    // -1 is used as it stands.
    if (x == -1 && y == -1)
    {
        x = control->Width() / 2;
        y = control->Height() / 2;
    }
    return control->ClientToScreen(TPoint(x, y));
}

// With an application, its ProcessMessages runs first and PumpUntilIdle second; without one,
// PumpUntilIdle runs twice.
void InputDriver::Pump()
{
    // Through the application, as its message loop would.
    if (Application)
        Application->ProcessMessages();
    else
        pal::PumpUntilIdle();
    // Paints and timers due are part of "idle".
    pal::PumpUntilIdle();
}

void InputDriver::MoveToScreen(TPoint screen)
{
    pal::InjectMouseMove(screen);
    Pump();
}

// The move comes first so that the press and release land on the point; one pump then handles all
// three.
void InputDriver::ClickScreen(TPoint screen, pal::MouseButton button)
{
    pal::InjectMouseMove(screen);
    pal::InjectMouseButton(button, true, screen);
    pal::InjectMouseButton(button, false, screen);
    Pump();
}

// No pump runs between the two clicks, so the clock stays put and both fall within the
// double-click time.
void InputDriver::DoubleClickScreen(TPoint p)
{
    pal::InjectMouseMove(p);
    for (int i = 0; i < 2; ++i)
    {
        pal::InjectMouseButton(pal::MouseButton::Left, true, p);
        pal::InjectMouseButton(pal::MouseButton::Left, false, p);
    }
    Pump();
}

void InputDriver::MoveTo(TControl* control, int x, int y)
{
    MoveToScreen(ScreenPoint(control, x, y));
}

// Leaves the button held; a later Up (or Drag) releases it.
void InputDriver::Down(TControl* control, int x, int y, pal::MouseButton button)
{
    TPoint p = ScreenPoint(control, x, y);
    pal::InjectMouseMove(p);
    pal::InjectMouseButton(button, true, p);
    Pump();
}

void InputDriver::Up(TControl* control, int x, int y, pal::MouseButton button)
{
    TPoint p = ScreenPoint(control, x, y);
    pal::InjectMouseMove(p);
    pal::InjectMouseButton(button, false, p);
    Pump();
}

void InputDriver::Click(TControl* control, int x, int y, pal::MouseButton button)
{
    ClickScreen(ScreenPoint(control, x, y), button);
}

void InputDriver::DoubleClick(TControl* control, int x, int y)
{
    DoubleClickScreen(ScreenPoint(control, x, y));
}

// The press is pumped before any move so the control sees it first; steps below 1 become 1, and
// each step interpolates with integer division, so from x 10 to x 30 in 4 steps gives 15, 20, 25,
// 30, the last exactly at the end point.
void InputDriver::Drag(TControl* control, TPoint from, TPoint to, int steps)
{
    TPoint a = ScreenPoint(control, from.x, from.y), b = ScreenPoint(control, to.x, to.y);
    pal::InjectMouseMove(a);
    pal::InjectMouseButton(pal::MouseButton::Left, true, a);
    Pump();
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i)
    {
        pal::InjectMouseMove(POINT{a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps});
        Pump();
    }
    pal::InjectMouseButton(pal::MouseButton::Left, false, b);
    Pump();
}

// Always over the control's centre; each notch is one WHEEL_DELTA, and negative notches turn
// toward the user.
void InputDriver::Wheel(TControl* control, int notches)
{
    TPoint p = ScreenPoint(control, -1, -1);
    pal::InjectMouseMove(p);
    pal::InjectMouseWheel(notches * WHEEL_DELTA, p);
    Pump();
}

void InputDriver::KeyDown(UINT vk)
{
    pal::InjectKey(vk, true);
    Pump();
}

void InputDriver::KeyUp(UINT vk)
{
    pal::InjectKey(vk, false);
    Pump();
}

// Modifiers go down Ctrl, Shift, Alt and come up in the reverse order around the key, all before a
// single pump.
void InputDriver::Press(UINT vk, TShiftState shift)
{
    if (shift.Contains(ssCtrl)) pal::InjectKey(VK_CONTROL, true);
    if (shift.Contains(ssShift)) pal::InjectKey(VK_SHIFT, true);
    if (shift.Contains(ssAlt)) pal::InjectKey(VK_MENU, true);
    pal::InjectKey(vk, true);
    pal::InjectKey(vk, false);
    if (shift.Contains(ssAlt)) pal::InjectKey(VK_MENU, false);
    if (shift.Contains(ssShift)) pal::InjectKey(VK_SHIFT, false);
    if (shift.Contains(ssCtrl)) pal::InjectKey(VK_CONTROL, false);
    Pump();
}

void InputDriver::Type(std::u16string_view text)
{
    pal::InjectText(text);
    Pump();
}

// The clock jumps from timer to timer rather than sleeping: from 0, waiting 100 with timers due at
// 30 and 70 advances 30, pumps, advances 40, pumps, then advances the last 30; a timer already due
// advances by 0 and is just pumped.
void InputDriver::Wait(uint64_t milliseconds)
{
    uint64_t end = pal::ClockNow() + milliseconds;
    Pump();
    while (true)
    {
        uint64_t due = pal::NextTimerDue();
        if (due > end) break;
        pal::AdvanceClock(due > pal::ClockNow() ? due - pal::ClockNow() : 0);
        Pump();
    }
    if (end > pal::ClockNow()) pal::AdvanceClock(end - pal::ClockNow());
    Pump();
}

// ---- Modal answers -------------------------------------------------------------------------------

void ModalScript::OnForm(const UnicodeString& classOrName, FormAnswer answer)
{
    // A second answer for the same key replaces the first.
    m_forms[classOrName] = std::move(answer);
}

void ModalScript::OnNextForm(const UnicodeString& classOrName, FormAnswer answer)
{
    m_nextForms.emplace_back(classOrName, std::move(answer));
}

namespace
{
// Every '&' is dropped, so hotkey markers do not affect caption matching.
UnicodeString StripAmp(const UnicodeString& s)
{
    std::u16string out;
    for (char16_t c : s.u16())
        if (c != u'&') out += c;
    return UnicodeString(out);
}
} // namespace

// The whole path is passed twice: the first copy is consumed step by step, the second kept for the
// error message.
void ModalScript::ChooseMenu(const UnicodeString& captionPath)
{
    m_menus.push_back([this, captionPath](pal::MenuLoop* menu)
                      { AnswerMenuPath(menu, captionPath, captionPath); });
}

// Splits at the first '/' with 1-based positions (Pos gives 0 when absent): "Edit/Copy" gives part
// "Edit" and rest "Copy".
void ModalScript::AnswerMenuPath(pal::MenuLoop* menu, const UnicodeString& captionPath,
                                 const UnicodeString& whole)
{
    if (captionPath.IsEmpty())
    {
        menu->Dismiss(true);
        return;
    }
    const int slash = captionPath.Pos(u"/");
    const UnicodeString part = slash ? captionPath.SubString(1, slash - 1) : captionPath;
    const UnicodeString rest =
        slash ? captionPath.SubString(slash + 1, captionPath.Length()) : UnicodeString();
    // Takes the first selectable entry whose caption, with '&' removed, matches
    // case-insensitively.
    int entry = -1;
    for (int i = 0; i < menu->EntryCount() && entry < 0; ++i)
        if (menu->EntrySelectable(i) && StripAmp(menu->EntryCaption(i)).CompareIC(StripAmp(part)) == 0)
            entry = i;
    if (entry < 0) throw EModalNotAnswered(u"The popup menu has no item " + whole);
    if (!menu->EntryEnabled(entry)) throw EModalNotAnswered(u"The menu item " + part + u" is disabled");
    // The sub-menu's answer goes to the front of the queue, so it is the one the sub-menu's own
    // loop takes, ahead of answers queued for later menus.
    if (!rest.IsEmpty())
    {
        if (!menu->EntryOpensSubMenu(entry))
            throw EModalNotAnswered(u"The menu item " + part + u" has no sub-menu");
        // The sub-menu runs a loop of its own once the click opens it.
        m_menus.push_front([this, rest, whole](pal::MenuLoop* sub) { AnswerMenuPath(sub, rest, whole); });
    }
    else
        menu->closeAfterChoice = true;
    // Clicks the entry's centre, mapped from the menu window's client coordinates to the screen;
    // the menu loop then handles the injected click.
    const TRect r = menu->EntryRect(entry);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(menu->Window(), &p);
    pal::InjectMouseMove(p);
    pal::InjectMouseButton(pal::MouseButton::Left, true, p);
    pal::InjectMouseButton(pal::MouseButton::Left, false, p);
}

void ModalScript::OnMenu(std::function<void(HWND window, TMenuItem* root)> answer)
{
    m_menus.push_back([answer = std::move(answer)](pal::MenuLoop* menu)
                      { answer(menu->Window(), pal::PopupMenuRoot(menu->Window())); });
}

void ModalScript::OnWindow(std::function<void(HWND window)> answer)
{
    m_windows.push_back(std::move(answer));
}

void ModalScript::WhenModalStarts(std::function<void()> action)
{
    m_starting.push_back(std::move(action));
}

// Actions queued while these run land in the emptied list and wait for the next loop.
void ModalScript::RunStarting()
{
    // Taken out first: an action may itself open a loop.
    std::vector<std::function<void()>> actions = std::exchange(m_starting, {});
    for (const auto& action : actions)
        action();
}

void ModalScript::AnswerMessageBox(int answer)
{
    pal::PushMessageBoxAnswer(answer);
}

// An empty name means Cancel; a filter index below 1 becomes 0.
void ModalScript::AnswerFileDialog(const UnicodeString& fileName, int filterIndex)
{
    pal::FileDialogAnswer answer;
    answer.cancel = fileName.IsEmpty();
    if (!answer.cancel) answer.paths.push_back(fileName.c_str());
    answer.filterIndex = filterIndex > 0 ? DWORD(filterIndex) : 0;
    m_fileDialogs.push_back(std::move(answer));
}

void ModalScript::AnswerFileDialog(pal::FileDialogAnswer answer)
{
    m_fileDialogs.push_back(std::move(answer));
}

// Without a handler this throws; with one, the handler decides and Fail returns normally.
void ModalScript::Fail(const UnicodeString& what, HWND owner)
{
    if (!m_unanswered) throw EModalNotAnswered(what);
    m_unanswered(what, owner);
}

// Starting actions run first, then the owner is tried as a menu loop, then as a window that is not
// a form, then as a form.
void ModalScript::Answer(HWND owner)
{
    RunStarting();
    if (pal::MenuLoop* menu = pal::FindMenuLoop(owner))
    {
        m_asked.push_back(u"menu");
        // A menu with no class-library root takes a waiting window answer before any menu answer.
        if (!pal::PopupMenuRoot(owner) && !m_windows.empty())
        {
            auto answer = std::move(m_windows.front());
            m_windows.pop_front();
            answer(owner);
            return;
        }
        if (m_menus.empty()) return Fail(u"A popup menu was opened with no scripted answer", owner);
        auto answer = std::move(m_menus.front());
        m_menus.pop_front();
        // A failed path (missing, disabled or leaf-less entry) is routed through Fail, so a
        // handler can absorb it.
        try
        {
            answer(menu);
        }
        catch (const EModalNotAnswered& e)
        {
            Fail(e.Message(), owner);
        }
        return;
    }
    TWinControl* control = ::FindControl(owner);
    auto* form = dynamic_cast<TCustomForm*>(control);
    if (!form)
    {
        // GetClassNameW truncates a class name longer than the 64-character buffer.
        char16_t className[64] = {};
        GetClassNameW(owner, className, 64);
        m_asked.push_back(className);
        if (m_windows.empty())
            return Fail(UnicodeString(u"A modal loop started for a window of class ") + className +
                            u" with no scripted answer",
                        owner);
        auto answer = std::move(m_windows.front());
        m_windows.pop_front();
        answer(owner);
        return;
    }
    m_asked.push_back(form->ClassName());
    auto matches = [form](const UnicodeString& key)
    { return key.CompareIC(form->Name()) == 0 || key == form->ClassName(); };
    // One-shot answers are tried in the order given: a name matches case-insensitively, a class
    // name exactly.
    for (auto next = m_nextForms.begin(); next != m_nextForms.end(); ++next)
        if (matches(next->first))
        {
            FormAnswer answer = std::move(next->second);
            m_nextForms.erase(next);
            answer(form);
            return;
        }
    // The lasting answers are looked up by exact key, the name before the class name.
    auto it = m_forms.find(form->Name());
    if (it == m_forms.end()) it = m_forms.find(form->ClassName());
    if (it == m_forms.end())
        return Fail(UnicodeString(u"The modal form '") + form->Name() + u"' (" + form->ClassName() +
                        u") was shown with no scripted answer",
                    owner);
    // Copied, not moved, so the answer stays for later forms.
    FormAnswer answer = it->second;
    answer(form);
}

// The three handlers hold this pointer, so the script must be uninstalled before it goes.
void ModalScript::Install(InputDriver* input)
{
    m_input = input;
    m_installed = true;
    pal::SetModalStartHandler([this](HWND owner) { Answer(owner); });
    pal::SetMessageBoxOpeningHandler([this](HWND) { RunStarting(); });
    // With no answer queued, Fail runs; if a handler lets it return, the dialog is cancelled.
    pal::SetFileDialogProvider(
        [this](const pal::ShownFileDialog& dialog)
        {
            RunStarting();
            if (m_fileDialogs.empty())
            {
                Fail(UnicodeString(dialog.save ? u"A save dialog" : u"An open dialog") +
                         u" was shown with no scripted answer",
                     nullptr);
                pal::FileDialogAnswer cancel;
                cancel.cancel = true;
                return cancel;
            }
            pal::FileDialogAnswer answer = std::move(m_fileDialogs.front());
            m_fileDialogs.pop_front();
            return answer;
        });
}

// Clears the handlers and every queued or lasting answer, but keeps the Asked() record.
void ModalScript::Uninstall()
{
    if (!m_installed) return;
    pal::SetModalStartHandler({});
    pal::SetMessageBoxOpeningHandler({});
    pal::SetFileDialogProvider({});
    m_installed = false;
    m_starting.clear();
    m_forms.clear();
    m_nextForms.clear();
    m_unanswered = {};
    m_menus.clear();
    m_windows.clear();
    m_fileDialogs.clear();
}

// ---- Lookup and pictures -------------------------------------------------------------------------

TControl* FindControlByName(TComponent* root, const UnicodeString& name)
{
    // Checks the root itself, then owned components recursively, then parented controls; names
    // compare case-insensitively.
    if (!root) return nullptr;
    if (auto* c = dynamic_cast<TControl*>(root); c && c->Name().CompareIC(name) == 0) return c;
    for (int i = 0; i < root->ComponentCount(); ++i)
        if (TControl* c = FindControlByName(root->Components(i), name)) return c;
    if (auto* w = dynamic_cast<TWinControl*>(root))
        for (int i = 0; i < w->ControlCount(); ++i)
        {
            TControl* child = w->Controls(i);
            if (child->Name().CompareIC(name) == 0) return child;
            // Children that root owns were already searched through Components, so only those with
            // another owner are descended into.
            if (child->Owner() != root)
                if (TControl* c = FindControlByName(child, name)) return c;
        }
    return nullptr;
}

namespace
{
// The window that shows the control and the control's rectangle in that window's coordinates.
HWND WindowOf(TControl* control, RECT& rect)
{
    // Climbs to the nearest windowed control, then up the window parents while WS_CHILD is set, to
    // the top-level window.
    TControl* c = control;
    while (c && !c->IsWindowed())
        c = c->Parent();
    if (!c) return nullptr;
    auto* w = static_cast<TWinControl*>(c);
    HWND top = w->Handle();
    while (GetWindowLongW(top, GWL_STYLE) & WS_CHILD)
        top = GetParent(top);
    RECT wr;
    GetWindowRect(top, &wr);
    TPoint origin = control->ClientToScreen(TPoint(0, 0));
    TRect client = control->ClientRect();
    // The whole control, its non-client part included.
    RECT cr;
    if (control->IsWindowed())
        GetWindowRect(static_cast<TWinControl*>(control)->Handle(), &cr);
    else
        cr = RECT{origin.x, origin.y, origin.x + client.Width(), origin.y + client.Height()};
    // Offsets from the top window's outer rectangle, matching the whole-window snapshot.
    rect = RECT{cr.left - wr.left, cr.top - wr.top, cr.right - wr.left, cr.bottom - wr.top};
    return top;
}
} // namespace

namespace
{
// Writes the part r of the bitmap as a PNG file and deletes the bitmap.
bool SavePartAsPng(HBITMAP whole, const RECT& r, const UnicodeString& file)
{
    // Selections are undone before the DCs are deleted so that both bitmaps can then be deleted.
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ oldSrc = SelectObject(src, whole);
    // An empty rectangle still copies a 1 x 1 picture.
    int w = std::max<int>(r.right - r.left, 1), h = std::max<int>(r.bottom - r.top, 1);
    HDC dst = CreateCompatibleDC(nullptr);
    HBITMAP part = CreateCompatibleBitmap(src, w, h);
    HGDIOBJ oldDst = SelectObject(dst, part);
    BitBlt(dst, 0, 0, w, h, src, r.left, r.top, SRCCOPY);
    SelectObject(dst, oldDst);
    SelectObject(src, oldSrc);
    DeleteDC(dst);
    DeleteDC(src);
    const bool saved = pal::SaveBitmapAsPng(part, file);
    DeleteObject(part);
    DeleteObject(whole);
    return saved;
}
} // namespace

// False without a windowed ancestor; the snapshot is taken only once the window is found.
bool SaveControlPng(TControl* control, const UnicodeString& fileName)
{
    RECT r;
    HWND top = WindowOf(control, r);
    return top && SavePartAsPng(pal::SnapshotWindow(top), r, fileName);
}

bool SaveScreenPng(const TRect& screenRect, const UnicodeString& fileName)
{
    return SavePartAsPng(pal::SnapshotScreen(), screenRect, fileName);
}

// Returns clNone when the control has no window; otherwise reads one pixel of a whole-window
// snapshot, which is then deleted.
TColor PixelAt(TControl* control, int x, int y)
{
    RECT r;
    HWND top = WindowOf(control, r);
    if (!top) return clNone;
    HBITMAP whole = pal::SnapshotWindow(top);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, whole);
    int nx = 0, ny = 0;
    if (control->IsWindowed())
    {
        // Client coordinates of a window: past its border.
        POINT p{x, y};
        ClientToScreen(static_cast<TWinControl*>(control)->Handle(), &p);
        RECT wr;
        GetWindowRect(top, &wr);
        nx = p.x - wr.left;
        ny = p.y - wr.top;
    }
    else
    {
        // For a control without a window of its own, r already starts at its client origin.
        nx = r.left + x;
        ny = r.top + y;
    }
    COLORREF c = GetPixel(dc, nx, ny);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(whole);
    return static_cast<TColor>(c);
}

} // namespace testkit
