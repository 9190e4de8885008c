/*
 * Lets a session script drive the viewer's windows and the plugins' forms. A slash path such as
 * "main/…", "view/…" or "FormName/Panel/OK" is split into steps. Find and FindFrom resolve those
 * steps to a Target: a bare window handle and, inside a form, a control. Click, Keys, Type and
 * Focus act on a Target through m_input. AnswerForm, AnswerMenu, AnswerFile and WhenModalStarts
 * register answers with m_script, which the constructor installs on m_input and the destructor
 * uninstalls. Answers that fail or never come are collected by Fail and read back with
 * TakeFailure. Describe, Snapshot and WriteWindows report what is on screen as text, PNG or JSON.
 */
#include "host/window_driver.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "host/json_writer.h"
#include "platform/controls/combo_box.h"
#include "platform/controls/date_picker.h"
#include "platform/controls/grids.h"
#include "platform/controls/list_box.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/date_time.h"

namespace talmora
{

namespace
{

// Strips the '&' hotkey markers so captions compare as they are shown: "&Open" gives "Open" and
// "Save && close" gives "Save & close". A lone '&' at the very end is kept, because neither test
// holds at the last index.
std::u16string WithoutHotkeys(const std::u16string& text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == u'&' && i + 1 < text.size() && text[i + 1] != u'&') continue;
        if (text[i] == u'&' && i + 1 < text.size()) ++i; // "&&" shows one '&'
        out += text[i];
    }
    return out;
}

std::string Utf8(const UnicodeString& text)
{
    return pal::ToUtf8(text.u16());
}

// Texts longer than the 512-unit buffer come back cut short, so a caption match can fail on a very
// long title.
std::u16string WindowText(HWND hwnd)
{
    char16_t text[512] = {};
    GetWindowTextW(hwnd, text, 512);
    return text;
}

std::u16string ClassOf(HWND hwnd)
{
    char16_t name[256] = {};
    GetClassNameW(hwnd, name, 256);
    return name;
}

// The controls below a control, depth first: its child controls and the controls it owns.
void Descendants(TControl* root, std::vector<TControl*>& out)
{
    // Collects only the controls added at this level, so all of root's children come before any
    // grandchildren. The find against out means a control that is both a child and an owned
    // component appears once and is never descended into twice.
    std::vector<TControl*> seen;
    auto add = [&](TControl* c)
    {
        if (c && c != root && std::find(out.begin(), out.end(), c) == out.end())
        {
            out.push_back(c);
            seen.push_back(c);
        }
    };
    if (auto* w = dynamic_cast<TWinControl*>(root))
        for (int i = 0; i < w->ControlCount(); ++i)
            add(w->Controls(i));
    for (int i = 0; i < root->ComponentCount(); ++i)
        add(dynamic_cast<TControl*>(root->Components(i)));
    for (TControl* c : seen)
        Descendants(c, out);
}

// The best match of a step among candidates: by name, else caption, else class name.
TControl* Match(const std::vector<TControl*>& candidates, const std::u16string& step)
{
    // The candidates are searched three times: first by name, then by caption, then by class name.
    // A control whose name matches wins over an earlier control whose caption matches. Empty names
    // and captions never match.
    const UnicodeString name(step);
    for (TControl* c : candidates)
        if (!c->Name().IsEmpty() && c->Name().CompareIC(name) == 0) return c;
    // The step loses its hotkey markers too, so both "&OK" and "OK" find a button captioned "&OK".
    const std::u16string caption = WithoutHotkeys(step);
    for (TControl* c : candidates)
        if (!c->Caption().IsEmpty() && WithoutHotkeys(c->Caption().u16()) == caption) return c;
    for (TControl* c : candidates)
        if (c->ClassName() == name) return c;
    return nullptr;
}

// Splits on '/', for example "Options/Units/Metric" into three steps. Paths such as "", "a//b" or
// "a/" produce an empty step and throw, so the result always has at least one non-empty step. Find
// relies on that when it reads steps[0].
std::vector<std::string> Steps(const std::string& path)
{
    std::vector<std::string> steps;
    size_t start = 0;
    // The "<=" lets a trailing slash yield a final empty step, which the check below rejects.
    while (start <= path.size())
    {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        steps.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    for (const std::string& step : steps)
        if (step.empty()) throw std::invalid_argument("empty step in the window path '" + path + "'");
    return steps;
}

// Returns the handle of the nearest windowed control at or above control, or nullptr when nothing
// in the parent chain is windowed.
HWND WindowOfControl(TControl* control)
{
    TControl* c = control;
    while (c && !c->IsWindowed())
        c = c->Parent();
    return c ? static_cast<TWinControl*>(c)->Handle() : nullptr;
}

// Sets one control of an answered form from a script word.
void SetControl(TControl* control, const std::string& value)
{
    const UnicodeString text(pal::FromUtf8(value));
    auto onOff = [&]
    {
        // Only these six words are accepted; anything else, such as "yes", throws with the
        // control's name.
        if (value == "on" || value == "true" || value == "1") return true;
        if (value == "off" || value == "false" || value == "0") return false;
        throw std::invalid_argument("'" + Utf8(control->Name()) + "' takes on or off, not '" + value + "'");
    };
    // An item by its text, else "#N" by its index.
    auto itemOf = [&](TStrings* items) -> int
    {
        // Exact item text is tried before "#N", so an item whose text is "#2" is chosen by its
        // text. "#2" selects index 2 only when no item reads "#2", all of it after '#' is digits
        // and 2 is below the item count.
        int index = items->IndexOf(text);
        if (index >= 0) return index;
        if (value.size() > 1 && value[0] == '#')
        {
            char* end = nullptr;
            long n = std::strtol(value.c_str() + 1, &end, 10);
            if (*end == 0 && n >= 0 && n < items->Count()) return static_cast<int>(n);
        }
        return -1;
    };
    if (auto* check = dynamic_cast<TCustomCheckBox*>(control))
        check->SetChecked(onOff());
    else if (auto* radio = dynamic_cast<TRadioButton*>(control))
        radio->SetChecked(onOff());
    else if (auto* combo = dynamic_cast<TCustomComboBox*>(control))
    {
        int index = itemOf(combo->Items());
        // With no matching item, an editable combo (csDropDown or csSimple) takes the word as free
        // text, while a fixed list throws.
        if (index >= 0)
            combo->SetItemIndex(index);
        else if (combo->Style() == csDropDown || combo->Style() == csSimple)
            combo->SetText(text);
        else
            throw std::invalid_argument("'" + Utf8(control->Name()) + "' has no item '" + value + "'");
    }
    else if (auto* list = dynamic_cast<TCustomListBox*>(control))
    {
        int index = itemOf(list->Items());
        if (index < 0)
            throw std::invalid_argument("'" + Utf8(control->Name()) + "' has no item '" + value + "'");
        list->SetItemIndex(index);
    }
    else if (auto* picker = dynamic_cast<TDateTimePicker*>(control))
    {
        unsigned year = 0, month = 0, day = 0;
        char rest = 0;
        TDateTime date;
        // The trailing %c catches anything after the day: extra characters fill rest and make the
        // count 4, so the value is refused. TryEncodeDate then rejects impossible days, such as
        // month 13.
        if (std::sscanf(value.c_str(), "%4u-%2u-%2u%c", &year, &month, &day, &rest) != 3 ||
            !TryEncodeDate(static_cast<unsigned short>(year), static_cast<unsigned short>(month),
                           static_cast<unsigned short>(day), date))
            throw std::invalid_argument("'" + Utf8(control->Name()) + "' takes a date YYYY-MM-DD, not '" +
                                        value + "'");
        picker->SetDate(date);
    }
    else
        control->SetText(text);
}

struct KeyName
{
    const char* name;
    UINT vk;
};

// Several aliases name the same virtual key, such as "esc" and "escape" or "apps" and "menu".
const KeyName kKeys[] = {
    {"enter", VK_RETURN}, {"return", VK_RETURN}, {"esc", VK_ESCAPE},     {"escape", VK_ESCAPE},
    {"tab", VK_TAB},      {"space", VK_SPACE},   {"backspace", VK_BACK}, {"delete", VK_DELETE},
    {"del", VK_DELETE},   {"insert", VK_INSERT}, {"ins", VK_INSERT},     {"home", VK_HOME},
    {"end", VK_END},      {"pageup", VK_PRIOR},  {"pgup", VK_PRIOR},     {"pagedown", VK_NEXT},
    {"pgdn", VK_NEXT},    {"left", VK_LEFT},     {"right", VK_RIGHT},    {"up", VK_UP},
    {"down", VK_DOWN},    {"apps", VK_APPS},     {"menu", VK_APPS},
};

UINT KeyOf(const std::string& name)
{
    // A single letter or digit is its own virtual-key code once upper-cased, so "s" gives 'S'. A
    // single "f" is handled here as the F letter key.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return static_cast<UINT>(std::toupper(static_cast<unsigned char>(name[0])));
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f')
    {
        int n = std::atoi(name.c_str() + 1);
        // The to_string comparison refuses spellings such as "f01" or "f1x", which atoi would read
        // as 1. "f1" to "f12" map onto consecutive codes from VK_F1.
        if (n >= 1 && n <= 12 && std::to_string(n) == name.substr(1)) return VK_F1 + static_cast<UINT>(n - 1);
    }
    for (const KeyName& key : kKeys)
        if (name == key.name) return key.vk;
    throw std::invalid_argument("unknown key '" + name + "'");
}

} // namespace

// Installing the script on m_input is what lets queued answers meet modal loops. A loop that finds
// no answer reports through Fail with its owner window.
WindowDriver::WindowDriver(HWND mainWindow, HWND viewWindow) : m_main(mainWindow), m_view(viewWindow)
{
    m_script.Install(&m_input);
    m_script.SetUnanswered([this](const UnicodeString& what, HWND owner) { Fail(Utf8(what), owner); });
}

WindowDriver::~WindowDriver()
{
    m_script.Uninstall();
}

// With no owner, the failure is only recorded. Otherwise the open menu loop is dismissed, or the
// owning form is cancelled, so that the modal loop returns.
void WindowDriver::Fail(const std::string& what, HWND owner)
{
    m_failures.push_back(what);
    // The loop ends without an answer, so that the plugin goes on and the script can report it.
    if (!owner) return;
    if (pal::MenuLoop* menu = pal::FindMenuLoop(owner))
        menu->Dismiss(true);
    else if (auto* form = dynamic_cast<TCustomForm*>(::FindControl(owner)))
        form->SetModalResult(mrCancel);
}

// Only the first recorded failure is returned, and all recorded failures are cleared. An empty
// string means nothing failed since the last call.
std::string WindowDriver::TakeFailure()
{
    if (m_failures.empty()) return {};
    std::string first = m_failures.front();
    m_failures.clear();
    return first;
}

WindowDriver::Target WindowDriver::Find(const std::string& path) const
{
    std::vector<std::string> steps = Steps(path);
    Target start;
    const std::u16string first = pal::FromUtf8(steps[0]);
    // "main" and "view" start at the viewer's own windows with no control, so FindFrom then walks
    // raw child windows.
    if (steps[0] == "main")
        start.window = m_main;
    else if (steps[0] == "view")
        start.window = m_view;
    else
    {
        std::vector<TControl*> visible, hidden;
        // Forms are split by visibility and visible ones are matched first, so a hidden form with
        // the same name loses to a shown one. With no Screen there are no forms and the path
        // throws.
        for (int i = 0; Screen && i < Screen->FormCount(); ++i)
        {
            TCustomForm* form = Screen->Forms(i);
            (form->Visible() ? visible : hidden).push_back(form);
        }
        TControl* form = Match(visible, first);
        if (!form) form = Match(hidden, first);
        if (!form) throw std::invalid_argument("no window '" + steps[0] + "' is open (in '" + path + "')");
        start.control = form;
        start.window = WindowOfControl(form);
    }
    steps.erase(steps.begin());
    return FindFrom(start, steps, path);
}

WindowDriver::Target WindowDriver::FindFrom(const Target& start, const std::vector<std::string>& steps,
                                            const std::string& path) const
{
    Target at = start;
    for (const std::string& step : steps)
    {
        const std::u16string wanted = pal::FromUtf8(step);
        // A Target with no control stays in window mode for all later steps, and matches only
        // direct child windows. Once a control is reached, each step searches all its descendants.
        if (!at.control)
        {
            // The viewer's own windows: their children by caption or class.
            HWND found = nullptr;
            // Children are taken in z order and the first whose text or class equals the step
            // wins. The "view" step also reaches m_view when it is a direct child.
            for (HWND child = GetWindow(at.window, GW_CHILD); child && !found;
                 child = GetWindow(child, GW_HWNDNEXT))
                if (WindowText(child) == wanted || ClassOf(child) == wanted ||
                    (child == m_view && step == "view"))
                    found = child;
            if (!found) throw std::invalid_argument("no window '" + step + "' in '" + path + "'");
            at.window = found;
            continue;
        }
        std::vector<TControl*> below;
        Descendants(at.control, below);
        TControl* next = Match(below, wanted);
        if (!next) throw std::invalid_argument("no control '" + step + "' in '" + path + "'");
        at.control = next;
        // The handle is that of the nearest windowed ancestor, so a non-windowed control reports
        // its parent's window.
        at.window = WindowOfControl(next);
    }
    return at;
}

// Builds one line such as "TButton 'OkButton' at 10,20 75x25 visible enabled text 'OK'". A control
// gives its BoundsRect and name. A bare window gives its GetWindowRect rectangle and class, and
// its name stays empty.
std::string WindowDriver::Describe(const Target& target)
{
    RECT r{};
    std::string kind, name, text;
    bool visible = false, enabled = false;
    if (target.control)
    {
        TControl* c = target.control;
        TRect b = c->BoundsRect();
        r = RECT{b.left, b.top, b.right, b.bottom};
        kind = Utf8(c->ClassName());
        name = Utf8(c->Name());
        text = Utf8(c->Caption());
        visible = c->Visible();
        enabled = c->Enabled();
    }
    else
    {
        GetWindowRect(target.window, &r);
        kind = pal::ToUtf8(ClassOf(target.window));
        text = pal::ToUtf8(WindowText(target.window));
        visible = IsWindowVisible(target.window);
        enabled = IsWindowEnabled(target.window);
    }
    return kind + " '" + name + "' at " + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) +
           (visible ? " visible" : " hidden") + (enabled ? " enabled" : " disabled") + " text '" + text + "'";
}

namespace
{

TPoint ScreenPointOf(const WindowDriver::Target& target, int x, int y)
{
    if (target.control) return testkit::InputDriver::ScreenPoint(target.control, x, y);
    RECT client{};
    GetClientRect(target.window, &client);
    // Only x and y both -1 mean the middle of the client area, so a 400x300 client gives 200,150.
    // A single -1 is used as a real coordinate.
    POINT p{x == -1 && y == -1 ? client.right / 2 : x, x == -1 && y == -1 ? client.bottom / 2 : y};
    ClientToScreen(target.window, &p);
    return TPoint(p.x, p.y);
}

} // namespace

void WindowDriver::Click(const Target& target, int x, int y, pal::MouseButton button)
{
    m_input.ClickScreen(ScreenPointOf(target, x, y), button);
}

void WindowDriver::DoubleClick(const Target& target, int x, int y)
{
    m_input.DoubleClickScreen(ScreenPointOf(target, x, y));
}

void WindowDriver::Focus(const Target& target)
{
    auto* control = dynamic_cast<TWinControl*>(target.control);
    // Bare windows and non-windowed controls cannot be focused this way, and a control that cannot
    // take focus throws by name.
    if (!control) throw std::invalid_argument("only a windowed control of a form takes the focus");
    if (!control->CanFocus())
        throw std::invalid_argument("'" + Utf8(control->Name()) + "' cannot take the focus");
    control->SetFocus();
    // Pumping delivers the focus messages before the script's next step acts on the control.
    m_input.Pump();
}

void WindowDriver::Type(const std::u16string& text)
{
    m_input.Type(text);
}

void WindowDriver::Keys(const std::string& spec)
{
    // Splits on '+': every part but the last must be ctrl/control, shift or alt. The last part is
    // the key, so "Ctrl+Shift+S" presses 'S' with both modifiers after lower-casing.
    TShiftState shift;
    size_t start = 0;
    std::string key;
    while (true)
    {
        size_t plus = spec.find('+', start);
        // A trailing "+" after a modifier is the plus key itself: "ctrl++".
        std::string part = spec.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        std::transform(part.begin(), part.end(), part.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (plus == std::string::npos)
        {
            key = part;
            break;
        }
        if (part == "ctrl" || part == "control")
            shift << ssCtrl;
        else if (part == "shift")
            shift << ssShift;
        else if (part == "alt")
            shift << ssAlt;
        else
            throw std::invalid_argument("unknown modifier '" + part + "' in '" + spec + "'");
        start = plus + 1;
    }
    m_input.Press(KeyOf(key), shift);
}

void WindowDriver::Pump(uint64_t milliseconds)
{
    // Zero only handles the messages already waiting. Any other value waits that many milliseconds
    // while messages are handled.
    if (milliseconds)
        m_input.Wait(milliseconds);
    else
        m_input.Pump();
}

int WindowDriver::ModalResultOf(const std::string& word)
{
    static const std::pair<const char*, int> kResults[] = {
        {"ok", mrOk},           {"cancel", mrCancel},    {"abort", mrAbort},
        {"retry", mrRetry},     {"ignore", mrIgnore},    {"yes", mrYes},
        {"no", mrNo},           {"close", mrClose},      {"all", mrAll},
        {"notoall", mrNoToAll}, {"yestoall", mrYesToAll}};
    for (const auto& [name, result] : kResults)
        if (word == name) return result;
    // Unknown words give -1, which callers take as "not a modal result".
    return -1;
}

void WindowDriver::AnswerForm(const std::string& classOrName,
                              std::vector<std::pair<std::string, std::string>> sets, const std::string& press)
{
    m_script.OnNextForm(
        UnicodeString(pal::FromUtf8(classOrName)),
        [this, sets = std::move(sets), press](TCustomForm* form)
        {
            const std::string formName = Utf8(form->Name()) + " (" + Utf8(form->ClassName()) + ")";
            try
            {
                Target self{WindowOfControl(form), form};
                // Each path is resolved from the form itself, so "Units/Metric" names a control
                // inside the answered form.
                for (const auto& [path, value] : sets)
                    SetControl(FindFrom(self, Steps(path), path).control, value);
                std::vector<TControl*> below;
                Descendants(form, below);
                TControl* button = Match(below, pal::FromUtf8(press));
                const int result = ModalResultOf(press);
                // When no control matches the word by name, caption or class, a known result word
                // such as "ok" picks a visible TButton with that modal result. The last such
                // button in depth-first order wins.
                if (!button && result >= 0)
                    for (TControl* c : below)
                        if (auto* b = dynamic_cast<TButton*>(c);
                            b && b->ModalResult() == result && b->Visible())
                            button = b;
                if (button)
                {
                    if (!button->Visible() || !button->Enabled())
                        throw std::invalid_argument("the button '" + press + "' is not visible and enabled");
                    m_input.Click(button);
                    // A form that stays open (its check refused the answer) would wait for a user.
                    if (form->ModalResult() == mrNone)
                        throw std::invalid_argument("pressing '" + press + "' left the form open");
                }
                else if (result >= 0)
                    form->SetModalResult(result);
                else
                    throw std::invalid_argument("no button '" + press + "'");
            }
            catch (const std::exception& e)
            {
                // Passing the form's window to Fail cancels the form, so the plugin's modal call
                // returns instead of waiting.
                Fail("the answer to the form " + formName + " failed: " + e.what(), WindowOfControl(form));
            }
        });
}

void WindowDriver::AnswerMenu(const std::u16string& captionPath)
{
    m_script.ChooseMenu(UnicodeString(captionPath));
}

void WindowDriver::AnswerFile(pal::FileDialogAnswer answer)
{
    m_script.AnswerFileDialog(std::move(answer));
}

void WindowDriver::WhenModalStarts(std::function<void()> action)
{
    m_script.WhenModalStarts(
        [this, action = std::move(action)]
        {
            // Deep inside the plugin that opened the loop: nothing may unwind through it.
            try
            {
                action();
            }
            catch (const std::exception& e)
            {
                // No owner is passed, so the failure is only recorded and the modal loop that
                // started is left running.
                Fail(std::string("the line run as a modal loop started failed: ") + e.what(), nullptr);
            }
        });
}

bool WindowDriver::Snapshot(const Target& target, const std::string& file)
{
    // Pending messages, repaints among them, are handled first so the image shows the current
    // state.
    m_input.Pump();
    const UnicodeString name(pal::FromUtf8(file));
    if (target.control) return testkit::SaveControlPng(target.control, name);
    return pal::SaveSnapshotPng(target.window, name.u16());
}

namespace
{

void WriteControl(JsonWriter& json, TControl* c)
{
    json.BeginObject();
    json.Value("name", c->Name().u16()).Value("class", c->ClassName().u16());
    TRect b = c->BoundsRect();
    // Control bounds are written as left, top, width, height, unlike WriteRect's left, top, right,
    // bottom.
    json.BeginArray("bounds")
        .Value("", b.left)
        .Value("", b.top)
        .Value("", b.Width())
        .Value("", b.Height())
        .EndArray();
    json.Value("visible", c->Visible()).Value("enabled", c->Enabled()).Value("text", c->Caption().u16());
    if (auto* check = dynamic_cast<TCustomCheckBox*>(c)) json.Value("checked", check->Checked());
    if (auto* combo = dynamic_cast<TCustomComboBox*>(c)) json.Value("item_index", combo->ItemIndex());
    if (auto* grid = dynamic_cast<TCustomGrid*>(c))
    {
        json.Value("row_count", grid->RowCount()).Value("col_count", grid->ColCount());
        json.BeginArray("current_cell").Value("", grid->Col()).Value("", grid->Row()).EndArray();
    }
    // Children are written recursively, but only for windowed controls that have any.
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->ControlCount() > 0)
    {
        json.BeginArray("controls");
        for (int i = 0; i < w->ControlCount(); ++i)
            WriteControl(json, w->Controls(i));
        json.EndArray();
    }
    json.EndObject();
}

} // namespace

void WriteRect(JsonWriter& json, const char* key, const RECT& rect)
{
    json.BeginArray(key)
        .Value("", rect.left)
        .Value("", rect.top)
        .Value("", rect.right)
        .Value("", rect.bottom);
    json.EndArray();
}

void WindowDriver::WriteWindows(JsonWriter& json, HWND mainWindow)
{
    std::vector<HWND> windows;
    // The capture-less lambda converts to the plain callback EnumWindows needs, and collects every
    // top-level window handle through param.
    EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL
        {
            reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    json.BeginArray("windows");
    for (HWND hwnd : windows)
    {
        auto* form = dynamic_cast<TCustomForm*>(::FindControl(hwnd));
        // Hidden windows are skipped unless they belong to a form, so hidden forms still show up
        // with their controls.
        if (!form && !IsWindowVisible(hwnd)) continue;
        RECT r{};
        GetWindowRect(hwnd, &r);
        json.BeginObject();
        json.Value("handle", static_cast<uint64_t>(reinterpret_cast<uintptr_t>(hwnd)));
        json.Value("class", ClassOf(hwnd)).Value("caption", WindowText(hwnd));
        WriteRect(json, "rect", r);
        json.Value("visible", IsWindowVisible(hwnd) != 0).Value("enabled", IsWindowEnabled(hwnd) != 0);
        HWND owner = GetWindow(hwnd, GW_OWNER);
        // True only for windows whose owner is the given main window. A null mainWindow never
        // marks one.
        json.Value("owned_by_main_window", owner != nullptr && owner == mainWindow);
        if (form)
        {
            json.Value("name", form->Name().u16());
            json.Value("modal", form->FormState().Contains(fsModal));
            json.BeginArray("controls");
            for (int i = 0; i < form->ControlCount(); ++i)
                WriteControl(json, form->Controls(i));
            json.EndArray();
        }
        else
        {
            // Windows that are not forms list only their direct child windows, one level deep.
            json.BeginArray("children");
            for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            {
                RECT cr{};
                GetWindowRect(child, &cr);
                json.BeginObject().Value("class", ClassOf(child)).Value("caption", WindowText(child));
                WriteRect(json, "rect", cr);
                json.Value("visible", IsWindowVisible(child) != 0).EndObject();
            }
            json.EndArray();
        }
        json.EndObject();
    }
    json.EndArray();
}

} // namespace talmora
