/*
 * Gathers small Win32 and VCL-style helpers used by the controls. They position windows, draw
 * lines and button frames, show printf-style message boxes and walk tab order and radio groups.
 * They also query printers through the global Printers object and the spooler, and ask the shell
 * for an extension's program or to open a folder on a file. The helpers do not depend on each
 * other. Most report failure by returning false, null or -1, and several printer helpers catch
 * Exception and do the same.
 */
#include "zm/controls/zm_window_helpers.h"

#include <algorithm>
#include <cstdarg>
#include <vector>

#include "platform/print/winspool.h"
#include "platform/rtl/wcrt.h"
#include "platform/win32/windows.h"
#include "zm/controls/messagedialog.h"

// ---- Windows and painting -------------------------------------------------------------------------

int get_center_x_left(int width, int areaWidth)
{
    // -1 stands for the whole screen width. Example: a width of 200 in an area of 1000 gives 400,
    // and a width larger than the area gives a negative left.
    if (areaWidth == -1) areaWidth = GetSystemMetrics(SM_CXSCREEN);
    return (areaWidth - width) / 2;
}

int get_center_y_top(int height, int areaHeight)
{
    if (areaHeight == -1) areaHeight = GetSystemMetrics(SM_CYSCREEN);
    return (areaHeight - height) / 2;
}

void center_window(HWND hwnd)
{
    RECT r{};
    if (!GetWindowRect(hwnd, &r)) return;
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    // The window is centred horizontally and placed at a third of the free space vertically, so a
    // 480-high window on a 1080 screen gets top 200. Size, z-order and activation are kept.
    SetWindowPos(hwnd, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 3, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void draw_c_line(TCanvas* canvas, TColor colour, const TRect& rect)
{
    const TColor old = canvas->Pen()->Color();
    canvas->Pen()->SetColor(colour);
    canvas->MoveTo(rect.left, rect.top);
    // GDI's LineTo leaves out the end point, so the pixel at the rectangle's bottom-right is not
    // drawn.
    canvas->LineTo(rect.right, rect.bottom);
    // Only the pen colour is restored; the pen position stays at the line's end.
    canvas->Pen()->SetColor(old);
}

void draw_button(TCanvas* canvas, bool pressed, const TRect& rect)
{
    const TColor old = canvas->Brush()->Color();
    canvas->Brush()->SetColor(clBtnFace);
    canvas->Brush()->SetStyle(bsSolid);
    HDC dc = canvas->Handle();
    RECT r = rect;
    if (pressed)
    {
        // Pressed: sunken edges are drawn on the full rectangle, then on a rectangle inset by one
        // pixel, with the middle filled.
        DrawEdge(dc, &r, BDR_SUNKENINNER, BF_TOPLEFT);
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_BOTTOMRIGHT);
        InflateRect(&r, -1, -1);
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_TOPLEFT | BF_MIDDLE);
    }
    else
    {
        // Raised: the outer bottom-right edge is drawn on the full rectangle, then inner edges on
        // rectangles shrunk by one pixel first from the bottom-right and then from the top-left;
        // the last one fills the middle.
        DrawEdge(dc, &r, BDR_RAISEDOUTER, BF_BOTTOMRIGHT);
        --r.right;
        --r.bottom;
        DrawEdge(dc, &r, BDR_RAISEDINNER, BF_TOPLEFT);
        ++r.left;
        ++r.top;
        DrawEdge(dc, &r, BDR_RAISEDINNER, BF_BOTTOMRIGHT | BF_MIDDLE);
    }
    // Only the brush colour goes back; the brush style stays bsSolid.
    canvas->Brush()->SetColor(old);
}

void resize_rect(TRect& out, const TRect& rect, int dx, int dy)
{
    // Grows the rectangle by dx and dy on each side, and negative values shrink it. (10,10,20,20)
    // with dx 2 and dy 1 gives (8,9,22,21).
    out = TRect(rect.left - dx, rect.top - dy, rect.right + dx, rect.bottom + dy);
}

// ---- Dialogs -------------------------------------------------------------------------------------

int show_message(WIN_MESSAGE_type kind, TCustomForm* owner, const char* format, ...)
{
    // At most 511 characters; a longer text is cut, never written past the buffer.
    char text[512] = "";
    // A null format shows an empty text.
    if (format)
    {
        va_list args;
        va_start(args, format);
        _vsnprintf(text, sizeof text, format, args);
        va_end(args);
    }
    HWND hwnd = owner ? owner->Handle() : nullptr;
    // The answer is MessageBoxA's button id. Error boxes offer only OK, warnings offer OK and
    // Cancel with the question icon, and every other kind gets a plain OK box with an empty
    // caption.
    switch (kind)
    {
    case WIN_MESSAGE_ERROR:
        return MessageBoxA(hwnd, text,
                           "B\xB3\xB9"
                           "d",
                           MB_OK | MB_ICONERROR);
    case WIN_MESSAGE_WARNING:
        return MessageBoxA(hwnd, text, "Uwaga", MB_OKCANCEL | MB_ICONQUESTION);
    default:
        return MessageBoxA(hwnd, text, "", MB_OK);
    }
}

TWinControl* get_next_dialog_control(TCustomForm* form, TWinControl* current, bool forward)
{
    // Answers null when there is no form, when current is not in the tab order list, or when no
    // control in the round has TabStop.
    if (!form) return nullptr;
    const std::vector<TWinControl*> list = form->TabOrderList();
    const auto found = std::find(list.begin(), list.end(), current);
    if (found == list.end()) return nullptr;
    const int count = static_cast<int>(list.size());
    const int at = static_cast<int>(found - list.begin());
    // A full round ends on the current control itself.
    for (int step = 1; step <= count; ++step)
    {
        TWinControl* control =
            list[static_cast<size_t>(((forward ? at + step : at - step) % count + count) % count)];
        if (control->TabStop()) return control;
    }
    return nullptr;
}

namespace
{

TRadioButton* FirstRadio(TWinControl* box, bool (*match)(TRadioButton*, int), int value)
{
    if (!box) return nullptr;
    // Only direct children are searched, in control order, and the first match wins.
    for (int i = 0; i < box->ControlCount(); ++i)
        if (auto* radio = dynamic_cast<TRadioButton*>(box->Controls(i)))
            if (match(radio, value)) return radio;
    return nullptr;
}

} // namespace

int get_active_radio(TWinControl* box)
{
    TRadioButton* radio = FirstRadio(
        box, [](TRadioButton* r, int) { return r->Checked(); }, 0);
    // Answers the first checked button's Tag, or -1 when none is checked or box is null.
    return radio ? static_cast<int>(radio->Tag()) : -1;
}

void set_active_radio(TWinControl* box, int tag)
{
    // When no button has that Tag, nothing changes.
    if (TRadioButton* radio = FirstRadio(
            box, [](TRadioButton* r, int t) { return r->Tag() == t; }, tag))
        radio->SetChecked(true);
}

void update_groupbox_size(TWinControl* container)
{
    if (!container) return;
    for (int i = 0; i < container->ControlCount(); ++i)
    {
        TControl* child = container->Controls(i);
        // Each button-control child is stretched to end 4 pixels short of the client edge: a
        // client width of 200 and a left of 8 give a width of 188.
        if (dynamic_cast<TButtonControl*>(child))
            child->SetWidth(container->ClientWidth() - 4 - child->Left());
    }
}

// ---- Printers and shell ---------------------------------------------------------------------------

bool get_printer_data(TPrinter* printer, int index, UnicodeString* device, UnicodeString* port)
{
    if (!printer) return false;
    try
    {
        // Selecting the index changes the printer object's current printer, and that printer stays
        // selected after the call.
        printer->SetPrinterIndex(index);
        WCHAR deviceName[MAX_PATH] = u"";
        WCHAR driverName[MAX_PATH] = u"";
        WCHAR portName[MAX_PATH] = u"";
        HANDLE mode = nullptr;
        // Only device and port are passed back. Any Exception from these calls yields false and
        // leaves the outputs untouched.
        printer->GetPrinter(deviceName, driverName, portName, mode);
        if (device) *device = deviceName;
        if (port) *port = portName;
        return true;
    }
    catch (const Exception&)
    {
        return false;
    }
}

bool get_default_printer_name(LPWSTR buffer, LPDWORD size)
{
    // size goes in and comes back out; a nonzero result from GetDefaultPrinterW means success.
    return GetDefaultPrinterW(buffer, size) != FALSE;
}

TPrinter* get_system_default_printer_name(UnicodeString& name)
{
    name = UnicodeString();
    DWORD size = 0;
    // This first call only asks for the buffer size; a size of zero leaves name empty and answers
    // null.
    GetDefaultPrinterW(nullptr, &size);
    if (size == 0) return nullptr;
    std::vector<WCHAR> buffer(size);
    if (!get_default_printer_name(buffer.data(), &size)) return nullptr;
    name = buffer.data();
    // On success the global Printers object is answered; whenever null is answered, name is empty.
    return Printers();
}

TPrinter* set_system_default_printer()
{
    try
    {
        UnicodeString name;
        TPrinter* printer = Printers();
        if (get_system_default_printer_name(name))
        {
            // If the default printer is not in the list, the current selection is kept.
            const int index = printer->Printers()->IndexOf(name);
            if (index >= 0) printer->SetPrinterIndex(index);
        }
        return printer;
    }
    catch (const Exception& e)
    {
        // Any exception is shown to the user and turned into null.
        MessageBoxZM(e.Message().c_str(), u"Błąd", MB_OK | MB_ICONERROR);
        return nullptr;
    }
}

int get_system_printers_count()
{
    TPrinter* printer = Printers();
    // Answers 0 when there is no Printers object.
    return printer ? printer->Printers()->Count() : 0;
}

namespace
{

PRINTER_STATUS StatusOf(const PRINTER_INFO_2W& info)
{
    // The checks run in order, so a printer that is both paused and offline reports PRN_OFF_LINE,
    // and paused wins over the error bits.
    if (info.Attributes & PRINTER_ATTRIBUTE_WORK_OFFLINE) return PRN_OFF_LINE;
    if (info.Status & PRINTER_STATUS_OFFLINE) return PRN_OFF_LINE;
    if (info.Status & PRINTER_STATUS_PAUSED) return PRN_PAUSED;
    if (info.Status & (PRINTER_STATUS_ERROR | PRINTER_STATUS_NOT_AVAILABLE | PRINTER_STATUS_OUT_OF_MEMORY))
        return PRN_ERROR;
    return PRN_READY;
}

} // namespace

bool is_printer_ready(TPrinter* printer, PRINTER_STATUS* status)
{
    auto report = [status](PRINTER_STATUS value)
    {
        if (status) *status = value;
        // status receives the value when it is given, and the answer is true only for PRN_READY.
        return value == PRN_READY;
    };
    if (!printer) return report(PRN_NO_PRINTER);
    WCHAR device[MAX_PATH] = u"";
    try
    {
        WCHAR driver[MAX_PATH] = u"";
        WCHAR port[MAX_PATH] = u"";
        HANDLE mode = nullptr;
        printer->GetPrinter(device, driver, port, mode);
    }
    catch (const Exception&)
    {
        // An object without printers has no current one to ask about.
        return report(PRN_NO_PRINTER);
    }
    HANDLE handle = nullptr;
    // When the spooler cannot open or read the printer, the answer is false and status is left as
    // it was.
    if (!OpenPrinterW(device, &handle, nullptr)) return false;
    DWORD needed = 0;
    GetPrinterW(handle, 2, nullptr, 0, &needed);
    // The first GetPrinterW call only asks for the size. The buffer holds at least one
    // PRINTER_INFO_2W, so the cast below reads inside it.
    std::vector<BYTE> buffer(std::max<DWORD>(needed, sizeof(PRINTER_INFO_2W)));
    const bool read =
        GetPrinterW(handle, 2, buffer.data(), static_cast<DWORD>(buffer.size()), &needed) != FALSE;
    // The handle is closed before the result is checked, so both paths release it.
    ClosePrinter(handle);
    if (!read) return false;
    return report(StatusOf(*reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data())));
}

bool get_default_browser(UnicodeString& program, const UnicodeString& extension)
{
    program = UnicodeString();
    // The extension names a file in the current folder: never a path.
    for (char16_t c : extension.u16())
        if (c == u'/' || c == u'\\' || c == u':' || c == 0) return false;
    if (extension == u"." || extension == u"..") return false;
    const UnicodeString name = u"tmp." + extension;
    // CREATE_NEW never overwrites an existing file, and delete-on-close removes this one once its
    // handle is closed. Example: the extension html gives tmp.html.
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    // A file of that name that is already there is asked about as it is (and left alone); when
    // none could be made the shell is not asked.
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return false;
    WCHAR found[MAX_PATH] = u"";
    // FindExecutableW answers a value above 32 on success. The file must still exist while the
    // shell is asked, so its handle is closed only afterwards.
    const auto answer = reinterpret_cast<INT_PTR>(FindExecutableW(name.c_str(), nullptr, found));
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (answer <= 32 || !found[0]) return false;
    program = found;
    return true;
}

bool browse_to_file(const UnicodeString& path)
{
    using CreateList = PIDLIST_ABSOLUTE (*)(LPCWSTR);
    using OpenFolder = HRESULT (*)(PCIDLIST_ABSOLUTE, UINT, PCUITEMID_CHILD_ARRAY, DWORD);
    using FreeList = void (*)(PIDLIST_RELATIVE);
    // The shell functions are looked up at run time, and all three must be found or false is
    // answered.
    HMODULE shell = LoadLibraryW(u"shell32.dll");
    if (!shell) return false;
    auto create = reinterpret_cast<CreateList>(GetProcAddress(shell, "ILCreateFromPathW"));
    auto open = reinterpret_cast<OpenFolder>(GetProcAddress(shell, "SHOpenFolderAndSelectItems"));
    auto release = reinterpret_cast<FreeList>(GetProcAddress(shell, "ILFree"));
    bool done = false;
    if (create && open && release)
    {
        if (PIDLIST_ABSOLUTE list = create(path.c_str()))
        {
            // The item list is freed whether or not opening succeeded, and the library is released
            // on every path after it was loaded.
            done = SUCCEEDED(open(list, 0, nullptr, 0));
            release(list);
        }
    }
    FreeLibrary(shell);
    return done;
}

// ---- Labels --------------------------------------------------------------------------------------

UnicodeString IndexCounter::get_text()
{
    UnicodeString text;
    // Builds count copies of letter, then advances letter; past Z it wraps to A and count grows.
    // Count 1 with letter Z gives Z, and the next call gives AA; a count of 0 gives an empty text.
    for (int i = 0; i < count; ++i)
        text += letter;
    if (letter >= u'Z')
    {
        letter = u'A';
        ++count;
    }
    else
        ++letter;
    return text;
}
