#pragma once
// The UI driver of the test kit, without the test framework, so that the stand-in viewer's scripts
// drive windows the way tests do: an input driver that goes through the real message path
// (injected input, the application's key handling, dispatch), scripted answers for modal loops
// (forms by class or name, popup menus, message boxes, file dialogs) that fail loudly when a loop
// starts with no answer, lookup of controls by name, and PNG snapshots.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/forms.h"
#include "platform/controls/menu_loop.h"
#include "platform/controls/menus.h"
#include "platform/ui/ui_hooks.h"
#include "platform/win32/common_dialogs.h"

namespace testkit
{

// Input through the window system's injected-input queue, pumped by the application after each
// step (so dialog keys, shortcuts and OnMessage see it as they would see a user's input).
class InputDriver
{
public:
    // Points are client coordinates of the control; (-1, -1) is its centre.
    void MoveTo(TControl* control, int x = -1, int y = -1);
    void Down(TControl* control, int x = -1, int y = -1, pal::MouseButton button = pal::MouseButton::Left);
    void Up(TControl* control, int x = -1, int y = -1, pal::MouseButton button = pal::MouseButton::Left);
    void Click(TControl* control, int x = -1, int y = -1, pal::MouseButton button = pal::MouseButton::Left);
    // Two clicks within the double-click time (the clock does not move between them).
    void DoubleClick(TControl* control, int x = -1, int y = -1);
    // Press at from, move in steps, release at to (client coordinates of the control).
    void Drag(TControl* control, TPoint from, TPoint to, int steps = 4);
    // Wheel notches (positive: away from the user) over the control.
    void Wheel(TControl* control, int notches);
    // Screen-coordinate forms.
    void MoveToScreen(TPoint screen);
    void ClickScreen(TPoint screen, pal::MouseButton button = pal::MouseButton::Left);
    void DoubleClickScreen(TPoint screen);

    void KeyDown(UINT vk);
    void KeyUp(UINT vk);
    // A key stroke with modifiers held (ssShift, ssCtrl, ssAlt).
    void Press(UINT vk, TShiftState shift = TShiftState());
    // Any text: US-layout characters as key strokes, the rest as typed characters.
    void Type(std::u16string_view text);

    // Moves the clock on, firing the timers that fall due in order, pumping after each.
    void Wait(uint64_t milliseconds);
    // Handles everything there is to do now (through the application's message processing).
    void Pump();

    static TPoint ScreenPoint(TControl* control, int x, int y);
};

// Scripted answers for modal loops. A form's answer runs inside its modal loop once it is shown;
// it may use the input driver or set ModalResult. A popup menu's answer chooses an item.
class ModalScript
{
public:
    using FormAnswer = std::function<void(TCustomForm* form)>;
    // For forms of that component name or class name (the name first); used for every such form
    // (until replaced).
    void OnForm(const UnicodeString& classOrName, FormAnswer answer);
    // Answers once, for the next form of that name or class; such answers come before OnForm's,
    // in the order given.
    void OnNextForm(const UnicodeString& classOrName, FormAnswer answer);
    // Answers once for the next popup menu of either kind (the class library's, the suite's): the
    // entry of each step of the caption path ("Edit/Copy", hotkey markers and letter case ignored)
    // is clicked through the input driver, each sub-menu answered as it opens; an empty path
    // dismisses the menu. A missing or disabled entry fails the answer and dismisses the menus.
    void ChooseMenu(const UnicodeString& captionPath);
    // Any answer for the next class-library popup menu (the menu window, the root item).
    void OnMenu(std::function<void(HWND window, TMenuItem* root)> answer);
    // Answers once for the next modal loop of a window that is neither a class-library menu nor a
    // form; a menu of the suite takes such an answer before those of ChooseMenu.
    void OnWindow(std::function<void(HWND window)> answer);
    // Runs once when the next modal loop starts (a form, a popup menu, a file dialog or a message
    // box), before that loop is answered: what a person, the viewer or another plugin may do while
    // a dialog waits. Actions given before one loop all run as it starts, in order.
    void WhenModalStarts(std::function<void()> action);
    // The next message box with several buttons answers this (IDOK, IDYES...).
    void AnswerMessageBox(int answer);
    // The next file dialog chooses this file (empty: Cancel).
    void AnswerFileDialog(const UnicodeString& fileName, int filterIndex = 0);
    void AnswerFileDialog(pal::FileDialogAnswer answer);
    // Answers waiting: one-shot forms, menus, file dialogs.
    size_t PendingAnswers() const
    {
        return m_nextForms.size() + m_menus.size() + m_windows.size() + m_fileDialogs.size() +
               m_starting.size();
    }

    // What happens when a loop starts with no answer (or a menu answer names no item): by default
    // EModalNotAnswered is raised. A handler is told what went unanswered and the loop's owner (a
    // form's or menu's window; null for a file dialog), and may end the loop itself (a cancelled
    // form, a dismissed menu) so that a caller that must not see an exception goes on.
    using Unanswered = std::function<void(const UnicodeString& what, HWND owner)>;
    void SetUnanswered(Unanswered handler) { m_unanswered = std::move(handler); }

    // Installs the modal-start handler; uninstalled on destruction.
    void Install(InputDriver* input);
    void Uninstall();
    // Menus and forms that asked for an answer, in order (class names, "menu").
    const std::vector<UnicodeString>& Asked() const { return m_asked; }

private:
    void Answer(HWND owner);
    void RunStarting();
    void Fail(const UnicodeString& what, HWND owner);
    void AnswerMenuPath(pal::MenuLoop* menu, const UnicodeString& captionPath, const UnicodeString& whole);
    std::map<UnicodeString, FormAnswer> m_forms;
    std::deque<std::pair<UnicodeString, FormAnswer>> m_nextForms;
    Unanswered m_unanswered;
    std::deque<std::function<void(pal::MenuLoop*)>> m_menus;
    std::deque<std::function<void(HWND)>> m_windows;
    std::deque<pal::FileDialogAnswer> m_fileDialogs;
    std::vector<std::function<void()>> m_starting;
    std::vector<UnicodeString> m_asked;
    InputDriver* m_input = nullptr;
    bool m_installed = false;
};

// The control named name among the components owned by root and the controls it parents
// (depth first), or null.
TControl* FindControlByName(TComponent* root, const UnicodeString& name);
template <class T>
T* Find(TComponent* root, const UnicodeString& name)
{
    return dynamic_cast<T*>(FindControlByName(root, name));
}

// The colour of a screen pixel of the control (client coordinates), as 0x00BBGGRR.
TColor PixelAt(TControl* control, int x, int y);
// Writes a rectangle of the screen (pump first) as a PNG file; false when it cannot be written.
bool SaveScreenPng(const TRect& screenRect, const UnicodeString& fileName);
// Writes the control as it is on screen (its non-client part included; pump first) as a PNG file.
bool SaveControlPng(TControl* control, const UnicodeString& fileName);

// A new control of class T, owned and parented by parent, at the given bounds.
template <class T>
T* AddControl(TWinControl* parent, int left, int top, int width, int height)
{
    T* c = make<T>(parent);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

} // namespace testkit
