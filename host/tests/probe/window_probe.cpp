// A small plugin for the host's tests with windows of the class library: plugin messages open a
// form owned by the viewer's main window (an edit, a grid, a popup menu, a timer, date and time
// pickers showing 24 December 2026, 21:35), a modal form with an edit, a check box and a combo box,
// and a save dialog with four file types. What the user did shows in the form's label
// "ResultLabel". Message 103 opens a form that the plugin forgets.

#include <memory>

#include "platform/controls/combo_box.h"
#include "platform/controls/date_picker.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/grids.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/conversion.h"
#include "platform/rtl/dateutils.h"
#include "platform/win32/common_dialogs.h"
#include "sdk/cpp_plugin_base.h"
#include "sdk/dll_entry.h"
#include "sdk/viewer_api.h"

namespace
{

// A form owned by a window of another module, as the plugin's dialogs are by the viewer's window.
class TOwnedForm : public TForm
{
public:
    // Keeps the owner window handle so CreateParams can use it when the window is created.
    explicit TOwnedForm(HWND owner) : TForm(Application, 0), m_owner(owner) {}

protected:
    // The base fills the params first and the owner is set afterwards, so it replaces whatever
    // parent the base chose and the form's window is owned by m_owner.
    void CreateParams(TCreateParams& params) override
    {
        TForm::CreateParams(params);
        params.WndParent = m_owner;
    }

private:
    HWND m_owner;
};

// Creates a control of type T, makes parent its parent window, and gives it a name and bounds. A
// test can find the control by that name, as it does with "ResultLabel".
template <class T>
T* Put(TWinControl* parent, const char16_t* name, int left, int top, int width, int height)
{
    T* control = make<T>(parent);
    control->SetParent(parent);
    control->SetName(name);
    control->SetBounds(left, top, width, height);
    return control;
}

class ProbePlugin : public cpp::PluginBase
{
public:
    explicit ProbePlugin(HINSTANCE module) : cpp::PluginBase(module, u"window_probe") {}

    // Frees the probe form and clears m_form, so a later message 100 builds a new form instead of
    // returning early.
    void on_plugin_unload() override
    {
        if (m_form) m_form->Free();
        m_form = nullptr;
    }

    // Message types 100 to 103 are handled, and each of them sets message->type to 1 before
    // returning. Any other type returns at once and leaves the type as it came.
    void on_plugin_message(const char16_t*, viewer::PluginMessage* message) override
    {
        switch (message->type)
        {
        case 100:
            OpenForm();
            break;
        case 101:
            Ask();
            break;
        case 102:
            Save();
            break;
        case 103:
        {
            // A form the plugin never frees.
            TForm* form = make<TOwnedForm>(host_window);
            form->SetName(u"LeftOpenForm");
            form->Show();
            break;
        }
        default:
            return;
        }
        message->type = 1;
    }

private:
    // Writes only while the probe form is open. Without it, the results of message 101 or 102 are
    // dropped.
    void Show(const UnicodeString& text)
    {
        if (m_form) m_result->SetCaption(text);
    }

    // While the form is open, repeated messages do nothing. poDesigned keeps the position given by
    // SetBounds.
    void OpenForm()
    {
        if (m_form) return;
        m_form = make<TOwnedForm>(host_window);
        m_form->SetName(u"ProbeForm");
        m_form->SetCaption(u"Probe");
        m_form->SetPosition(poDesigned);
        m_form->SetBounds(300, 200, 420, 320);
        auto* edit = Put<TEdit>(m_form, u"NoteEdit", 10, 10, 200, 24);
        edit->SetText(u"");
        m_result = Put<TLabel>(m_form, u"ResultLabel", 10, 40, 380, 16);
        m_result->SetCaption(u"nothing yet");
        m_ticks = Put<TLabel>(m_form, u"TickLabel", 10, 60, 200, 16);
        m_ticks->SetCaption(u"ticks 0");
        auto* ask = Put<TButton>(m_form, u"AskButton", 220, 10, 90, 26);
        ask->SetCaption(u"&Ask...");
        ask->OnClick = [this](TObject*) { Ask(); };
        auto* panel = Put<TPanel>(m_form, u"MenuPanel", 10, 90, 180, 60);
        panel->SetCaption(u"Right-click me");
        auto* menu = make<TPopupMenu>(m_form);
        menu->SetName(u"ProbeMenu");
        // Each item is created by the menu and hung under parent. The caption is captured by
        // pointer, which works because every caller passes a string literal. Clicking Red shows
        // "menu Red".
        auto item = [&](TMenuItem* parent, const char16_t* caption)
        {
            auto* i = make<TMenuItem>(menu);
            i->SetCaption(caption);
            i->OnClick = [this, caption](TObject*) { Show(UnicodeString(u"menu ") + caption); };
            parent->Add(i);
            return i;
        };
        item(menu->Items(), u"&Copy");
        // Copy and Colour are top-level items, and Red and Green sit under Colour. Colour has its
        // own OnClick as well.
        TMenuItem* colour = item(menu->Items(), u"Colour");
        item(colour, u"Red");
        item(colour, u"Green");
        panel->SetPopupMenu(menu);
        auto* grid = Put<TStringGrid>(m_form, u"Grid", 200, 90, 200, 120);
        grid->SetColCount(3);
        grid->SetRowCount(5);
        grid->SetCells(1, 1, u"a");
        // A moment in each of the pickers' forms: the user's date and time settings show in them.
        const TDateTime moment = EncodeDateTime(2026, 12, 24, 21, 35, 0, 0);
        // All three pickers show one moment: the default kind shows the date, dtkTime shows the
        // time, and the third uses the custom format "d MMMM yyyy".
        auto* date = Put<TDateTimePicker>(m_form, u"DatePicker", 10, 160, 180, 24);
        date->SetDateTime(moment);
        auto* time = Put<TDateTimePicker>(m_form, u"TimePicker", 10, 190, 180, 24);
        time->SetKind(dtkTime);
        time->SetDateTime(moment);
        auto* month = Put<TDateTimePicker>(m_form, u"MonthPicker", 10, 220, 180, 24);
        month->SetFormat(u"d MMMM yyyy");
        month->SetDateTime(moment);
        // Fires every 500 ms, and each tick raises m_tickCount before showing it, so after three
        // ticks the label reads "ticks 3".
        auto* timer = make<TTimer>(m_form);
        timer->SetInterval(500);
        timer->SetOnTimer([this](TObject*) { m_ticks->SetCaption(u"ticks " + IntToStr(++m_tickCount)); });
        timer->SetEnabled(true);
        m_form->Show();
    }

    void Ask()
    {
        // The deleter frees the form on every way out of Ask, including an exception. The controls
        // stay readable after ShowModal because the form lives until the end of the function.
        auto free = [](TOwnedForm* f) { f->Free(); };
        std::unique_ptr<TOwnedForm, decltype(free)> form(
            make<TOwnedForm>(m_form ? m_form->Handle() : host_window), free);
        form->SetName(u"AskForm");
        form->SetCaption(u"Ask");
        form->SetBounds(350, 250, 300, 200);
        auto* title = Put<TEdit>(form.get(), u"TitleEdit", 10, 10, 200, 24);
        title->SetText(u"");
        auto* urgent = Put<TCheckBox>(form.get(), u"UrgentCheck", 10, 40, 200, 20);
        urgent->SetCaption(u"Urgent");
        auto* status = Put<TComboBox>(form.get(), u"StatusCombo", 10, 70, 200, 24);
        // A drop-down list accepts no typed text, so ItemIndex stays 0 or 1 and the Strings lookup
        // below finds an item.
        status->SetStyle(csDropDownList);
        status->Items()->Add(u"Open");
        status->Items()->Add(u"Closed");
        status->SetItemIndex(0);
        auto* ok = Put<TButton>(form.get(), u"OkButton", 10, 120, 80, 26);
        ok->SetCaption(u"OK");
        // Clicking the button closes the modal form, and ShowModal returns this value. Example
        // result: "ok: note urgent=1 status=Closed".
        ok->SetModalResult(mrOk);
        auto* cancel = Put<TButton>(form.get(), u"CancelButton", 100, 120, 80, 26);
        cancel->SetCaption(u"Cancel");
        cancel->SetModalResult(mrCancel);
        int result = form->ShowModal();
        Show(UnicodeString(result == mrOk ? u"ok: " : u"cancel: ") + title->Text() + u" urgent=" +
             (urgent->Checked() ? u"1" : u"0") + u" status=" + status->Items()->Strings(status->ItemIndex()));
    }

    void Save()
    {
        // "topics" is the file name the dialog proposes. nMaxFile matches the buffer's 1024
        // characters.
        char16_t file[1024] = u"topics";
        OPENFILENAMEW ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = host_window;
        // The filter is made of pairs of name and pattern separated by \0. The literal's own
        // terminator supplies the second \0 that ends the list.
        ofn.lpstrFilter = u"BCF 2.1\0*.bcf\0BCF 2.0\0*.bcfzip\0BCF 1.0\0*.bcfzip\0Comments\0*.comments2\0";
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = file;
        ofn.nMaxFile = 1024;
        // nFilterIndex is 1-based and after OK holds the chosen type, so picking "Comments" shows
        // "saved type 4".
        if (GetSaveFileNameW(&ofn))
            Show(UnicodeString(u"saved type ") + IntToStr(static_cast<int>(ofn.nFilterIndex)));
        else
            Show(u"save cancelled");
    }

    // Non-null from OpenForm until unload. m_result and m_ticks point into this form.
    TForm* m_form = nullptr;
    TLabel* m_result = nullptr;
    TLabel* m_ticks = nullptr;
    // Counts timer ticks for the life of the plugin and is not reset when the form is rebuilt.
    int m_tickCount = 0;
};

} // namespace

cpp::PluginBase* CreatePlugin(HINSTANCE module)
{
    return new ProbePlugin(module);
}
