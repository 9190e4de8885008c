/*
 * Gives the spooler's printer calls over the current print backend. OpenPrinterW finds a printer
 * by name and stores only its name in the handle table. GetPrinterW looks that name up again on
 * every call, so it reports the printer's present state. GetPrinterW and EnumPrintersW share
 * Answer, which runs InfoWriter once without a buffer to measure and once more to fill. In the
 * filled buffer, all records come first and their strings follow, with the records pointing into
 * the same buffer.
 */
#include "platform/print/winspool.h"

#include <cstring>
#include <vector>

#include "platform/print/print_backend.h"
#include "platform/win32/handle_table.h"
#include "platform/win32/kernel.h"

namespace
{

// The state behind a printer handle: the name as the backend spells it, not as the caller typed
// it.
struct OpenPrinter
{
    std::u16string name;
};

// Lays out records of one level followed by their strings, in the spooler's way.
class InfoWriter
{
public:
    InfoWriter(DWORD level, size_t count) : m_level(level), m_count(count) {}

    // Levels 1, 2, 4 and 5 are served; the default branches below therefore stand for level 5.
    static bool LevelServed(DWORD level) { return level == 1 || level == 2 || level == 4 || level == 5; }

    size_t RecordSize() const
    {
        switch (m_level)
        {
        case 1:
            return sizeof(PRINTER_INFO_1W);
        case 2:
            return sizeof(PRINTER_INFO_2W);
        case 4:
            return sizeof(PRINTER_INFO_4W);
        default:
            return sizeof(PRINTER_INFO_5W);
        }
    }

    // The bytes needed for the printers; with a buffer (of that size at least), fills it.
    size_t Write(const std::vector<pal::PrinterDescription>& printers, BYTE* buffer) const
    {
        // Strings start after every record. For example, two printers at level 4 put the first
        // string at 2 × sizeof(PRINTER_INFO_4W).
        const size_t records = RecordSize() * m_count;
        size_t offset = records;
        // Advances the offset by the string's bytes even without a buffer, so the measuring and
        // filling passes compute the same layout. In the measuring pass it answers null.
        auto text = [&](const std::u16string& s) -> LPWSTR
        {
            // The terminator is counted: "RAW" takes 4 units, or 8 bytes.
            const size_t bytes = (s.size() + 1) * sizeof(char16_t);
            LPWSTR at = nullptr;
            if (buffer)
            {
                at = reinterpret_cast<LPWSTR>(buffer + offset);
                std::memcpy(at, s.c_str(), bytes);
            }
            offset += bytes;
            return at;
        };
        for (size_t i = 0; i < m_count; ++i)
        {
            const pal::PrinterDescription& p = printers[i];
            // Without a buffer, the records are built only for their string sizes and never
            // stored.
            BYTE* record = buffer ? buffer + i * RecordSize() : nullptr;
            switch (m_level)
            {
            case 1:
            {
                PRINTER_INFO_1W info{};
                info.Flags = 0x00800000; // PRINTER_ENUM_ICON8: a printer
                // Name, driver and location are joined by commas, e.g. "office/duplex,Generic
                // PS,Room 2".
                info.pDescription = text(p.name + u"," + p.driver + u"," + p.location);
                info.pName = text(p.name);
                info.pComment = text(p.comment);
                if (record) std::memcpy(record, &info, sizeof info);
                break;
            }
            case 2:
            {
                // Zero-initialisation leaves pDevMode and pSecurityDescriptor null.
                PRINTER_INFO_2W info{};
                info.pServerName = nullptr;
                info.pPrinterName = text(p.name);
                info.pShareName = text(u"");
                info.pPortName = text(p.port);
                info.pDriverName = text(p.driver);
                info.pComment = text(p.comment);
                info.pLocation = text(p.location);
                info.pPrintProcessor = text(u"");
                info.pDatatype = text(u"RAW");
                info.pParameters = text(u"");
                info.Attributes = p.attributes;
                info.Priority = 1;
                info.Status = p.status;
                info.cJobs = p.jobs;
                if (record) std::memcpy(record, &info, sizeof info);
                break;
            }
            case 4:
            {
                PRINTER_INFO_4W info{};
                info.pPrinterName = text(p.name);
                info.Attributes = p.attributes;
                if (record) std::memcpy(record, &info, sizeof info);
                break;
            }
            default:
            {
                PRINTER_INFO_5W info{};
                info.pPrinterName = text(p.name);
                info.pPortName = text(p.port);
                info.Attributes = p.attributes;
                info.DeviceNotSelectedTimeout = 15000;
                info.TransmissionRetryTimeout = 45000;
                if (record) std::memcpy(record, &info, sizeof info);
                break;
            }
            }
        }
        // The total of the records plus every string is the size the caller must supply.
        return offset;
    }

private:
    DWORD m_level;
    size_t m_count;
};

// Fills the caller's buffer under the size protocol shared by GetPrinterW and EnumPrintersW.
BOOL Answer(const std::vector<pal::PrinterDescription>& printers, DWORD level, LPBYTE buffer, DWORD size,
            LPDWORD needed)
{
    const InfoWriter writer(level, printers.size());
    // Measuring first lets the needed size be reported even when the buffer is missing or short.
    const size_t required = writer.Write(printers, nullptr);
    if (needed) *needed = static_cast<DWORD>(required);
    // A missing or short buffer leaves it untouched; one byte under the required size already
    // fails.
    if (!buffer || size < required)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    writer.Write(printers, buffer);
    return TRUE;
}

} // namespace

BOOL OpenPrinterW(LPWSTR printerName, LPHANDLE printer, LPPRINTER_DEFAULTSW)
{
    if (!printer)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *printer = nullptr;
    pal::PrinterDescription found;
    // FindPrinter ignores case; a null name fails with the same error as an unknown one.
    if (!printerName || !pal::FindPrinter(pal::CurrentPrintBackend(), printerName, &found))
    {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return FALSE;
    }
    auto* open = new OpenPrinter{found.name};
    HANDLE handle = pal::HandleTable::Instance().Add(pal::HandleKind::Printer, open);
    // The table did not take the object, so it is freed here.
    if (!handle)
    {
        delete open;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    *printer = handle;
    return TRUE;
}

BOOL ClosePrinter(HANDLE printer)
{
    // Remove answers null for an unknown handle, one already closed or one of another kind, so
    // closing twice fails.
    auto* open =
        static_cast<OpenPrinter*>(pal::HandleTable::Instance().Remove(printer, pal::HandleKind::Printer));
    if (!open)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete open;
    return TRUE;
}

BOOL GetPrinterW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed)
{
    const auto* open = pal::HandleTable::Instance().Get<OpenPrinter>(printer, pal::HandleKind::Printer);
    if (!open)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The level is checked before the printer is looked up again.
    if (!InfoWriter::LevelServed(level))
    {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    // The state is read afresh; a printer removed since it was opened is gone.
    pal::PrinterDescription current;
    if (!pal::FindPrinter(pal::CurrentPrintBackend(), open->name, &current))
    {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return FALSE;
    }
    // A one-element list gives the same layout as an enumeration of one printer.
    return Answer({current}, level, buffer, size, needed);
}

BOOL EnumPrintersW(DWORD flags, LPWSTR, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                   LPDWORD returned)
{
    // Cleared first, so every failure reports zero printers.
    if (returned) *returned = 0;
    if (!InfoWriter::LevelServed(level))
    {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    pal::PrintBackend& backend = pal::CurrentPrintBackend();
    std::vector<pal::PrinterDescription> printers;
    // PRINTER_ENUM_DEFAULT takes precedence over the other flags. Without a default printer, the
    // list stays empty.
    if (flags & PRINTER_ENUM_DEFAULT)
    {
        pal::PrinterDescription p;
        if (pal::FindPrinter(backend, backend.DefaultPrinter(), &p)) printers.push_back(p);
    }
    else if (flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS | PRINTER_ENUM_NAME))
        printers = backend.Printers();
    if (!Answer(printers, level, buffer, size, needed)) return FALSE;
    // The count is set only after the buffer was filled.
    if (returned) *returned = static_cast<DWORD>(printers.size());
    return TRUE;
}

BOOL GetDefaultPrinterW(LPWSTR buffer, LPDWORD size)
{
    if (!size)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::u16string name = pal::CurrentPrintBackend().DefaultPrinter();
    if (name.empty())
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // Sizes are in characters with the terminator: "Plotter" needs 7 + 1 = 8.
    const DWORD required = static_cast<DWORD>(name.size() + 1);
    if (!buffer || *size < required)
    {
        *size = required;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // The terminator is copied with the name.
    std::memcpy(buffer, name.c_str(), required * sizeof(char16_t));
    *size = required;
    return TRUE;
}
