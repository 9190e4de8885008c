#pragma once
// What session scripts do with windows: find a window or control by a path of names, captions or
// class names, click, type and press keys through the window system's input path, answer the next
// modal form, popup menu or file dialog, write a window's picture, and list the open windows with
// their controls. Built on the test kit's input driver and scripted modal answers.
//
// A path is steps separated by '/': the first finds a top-level form (or "main", the viewer's main
// window, or "view", its 3D view), each further one a control anywhere below the previous step.
// A step matches a component Name (letter case ignored), else a caption or text (hotkey '&'
// ignored), else a class name; visible forms are searched before hidden ones.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/testkit/ui_driver.h"

namespace talmora
{

class JsonWriter;

class WindowDriver
{
public:
    // Installs the scripted answers for modal loops (forms, menus, file dialogs). A loop that
    // starts with no answer is closed (the form cancelled, the menu dismissed, the file dialog
    // cancelled) and recorded as a failure that TakeFailure reports.
    WindowDriver(HWND mainWindow, HWND viewWindow);
    ~WindowDriver();
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    struct Target
    {
        HWND window = nullptr;       // the window shown (the control's own or nearest windowed parent)
        TControl* control = nullptr; // null for the viewer's own windows
    };
    // std::invalid_argument naming the step that matched nothing.
    Target Find(const std::string& path) const;
    // "CLASS 'Name' at LEFT,TOP WIDTHxHEIGHT visible enabled text 'TEXT'".
    static std::string Describe(const Target& target);

    // Points are client coordinates of the target; (-1, -1) is its centre.
    void Click(const Target& target, int x, int y, pal::MouseButton button);
    void DoubleClick(const Target& target, int x, int y);
    void Focus(const Target& target);
    void Type(const std::u16string& text);
    // Key strokes such as "enter", "ctrl+a", "shift+f10", "alt+down"; std::invalid_argument for an
    // unknown key name.
    void Keys(const std::string& spec);
    // Runs the window system's queue to idle; with a time, moves its clock on by it.
    void Pump(uint64_t milliseconds = 0);

    // The next modal form of that class or name: each (control path, value) set in order (text,
    // check state on/off, list item by text or #index, date YYYY-MM-DD), then the button named
    // press clicked, or a modal result (ok, cancel, yes, no, abort, retry, ignore, close, all,
    // yestoall, notoall): the button with that result clicked, else the form's result set.
    void AnswerForm(const std::string& classOrName, std::vector<std::pair<std::string, std::string>> sets,
                    const std::string& press);
    // The next popup menu: the item of the caption path clicked; empty dismisses the menu.
    void AnswerMenu(const std::u16string& captionPath);
    void AnswerFile(pal::FileDialogAnswer answer);
    // Runs the action when the next modal loop starts (a form, a menu, a file dialog or a message
    // box), before its answer; an exception it raises is a failure that TakeFailure reports.
    void WhenModalStarts(std::function<void()> action);
    size_t PendingAnswers() const { return m_script.PendingAnswers(); }

    // Writes the target as it is on screen (after a pump) as a PNG file; false when it cannot.
    bool Snapshot(const Target& target, const std::string& file);

    // The first failure of a modal answer since the last call, or empty.
    std::string TakeFailure();

    // "windows": every form and every other visible top-level window, with their controls.
    static void WriteWindows(JsonWriter& json, HWND mainWindow);

    // A modal result by its name, or -1.
    static int ModalResultOf(const std::string& word);

private:
    Target FindFrom(const Target& start, const std::vector<std::string>& steps,
                    const std::string& path) const;
    void Fail(const std::string& what, HWND owner);

    HWND m_main;
    HWND m_view;
    testkit::InputDriver m_input;
    testkit::ModalScript m_script;
    std::vector<std::string> m_failures;
};

// A screen rectangle as [left, top, right, bottom].
void WriteRect(JsonWriter& json, const char* key, const RECT& rect);

} // namespace talmora
