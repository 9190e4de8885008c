/*
 * Answers every text request by TextId or by dotted key. RowOf turns an id into a row of a fixed
 * table holding a key and a built-in text; an installed callback is given the key instead of the
 * built-in text being used. g_callback is the only state and every lookup reads it, so a change
 * applies from the next lookup, while pointers already returned stay as they were. The id lookups
 * stop unused and out-of-range ids before the callback, whereas the key lookup forwards any key.
 */
#include "zm/base/zm_localization.h"

#include <iterator>

namespace
{

// One row: the key handed to the callback, and the text answered when no callback is installed.
struct TextRow
{
    // Never null; an empty key marks the unused rows 52 to 54.
    const char* key;
    // A static wide text, returned as it is and never copied.
    const char16_t* text;
};

// Indexed by TextId.
constexpr TextRow kBuiltInTexts[] = {
    {"common.close", u"Zamknij"},                                                                    // 0
    {"common.name", u"Nazwa"},                                                                       // 1
    {"grid.choose_columns", u"Wybierz kolumny"},                                                     // 2
    {"grid.export_into_file", u"Eksportuj zawartość do pliku"},                                      // 3
    {"grid.one_row_list", u"Lista jednowierszowa"},                                                  // 4
    {"grid.adjust_col_size", u"Dopasuj szerokości kolumn"},                                          // 5
    {"grid.print", u"Wydrukuj"},                                                                     // 6
    {"grid.selection", u"Zaznaczenie"},                                                              // 7
    {"grid.calc_column", u"Dolicz kolumnę"},                                                         // 8
    {"grid.calc_columns", u"Doliczaj kolumny"},                                                      // 9
    {"grid.move_up", u"Przenieś w górę"},                                                            // 10
    {"grid.move_down", u"Przenieś w dół"},                                                           // 11
    {"grid.get_defaults", u"Przywróć domyślne"},                                                     // 12
    {"grid.expand_all", u"Rozwiń wszystkie"},                                                        // 13
    {"grid.collapse_all", u"Zwiń wszystkie"},                                                        // 14
    {"grid.cant_write_file", u"Nie można zapisać pliku. Plik może być używany przez inny program."}, // 15
    {"editor.too_high_value", u"Zbyt duża wartość.\n\nMaksymalna wartość to %lf"},                   // 16
    {"editor.too_low_value", u"Zbyt mała wartość.\n\nMinimalna wartość to %lf"},                     // 17
    {"warning.ok", u"OK"},                                                                           // 18
    {"warning.cancel", u"Anuluj"},                                                                   // 19
    {"warning.ok_cancel", u"OK|Anuluj"},                                                             // 20
    {"warning.abort_retry_ignore", u"Porzuć|Ponów|Ignoruj"},                                         // 21
    {"warning.yes_no_cancel", u"Tak|Nie|Anuluj"},                                                    // 22
    {"warning.yes_no", u"Tak|Nie"},                                                                  // 23
    {"warning.retry_cancel", u"Ponów|Anuluj"},                                                       // 24
    {"warning.fatal_error", u"Błąd Fatalny"},                                                        // 25
    {"warning.error", u"Błąd"},                                                                      // 26
    {"warning.warning", u"Ostrzeżenie"},                                                             // 27
    {"warning.message", u"Wiadomość"},                                                               // 28
    {"warning.question", u"Pytanie"},                                                                // 29
    {"warning.attention", u"Uwaga"},                                                                 // 30
    {"warning.auto_safe", u"Autozapis - Tavin"},                                                     // 31
    {"progress.please_wait", u"Proszę czekać ..."},                                                  // 32
    {"progress.in_progress", u"operacja w toku"},                                                    // 33
    {"progress.break", u"&Przerwij"},                                                                // 34
    {"download.minutes_left", u"Pozostało %d m %d s"},                                               // 35
    {"download.kbytes_downloaded", u"Ściągnięto %d z %d KB"},                                        // 36
    {"print.zoom", u"Powiększenie"},                                                                 // 37
    {"print.page", u"Strona"},                                                                       // 38
    {"print.index", u"Spis treści"},                                                                 // 39
    {"print.index_hint", u"Spis treści|Pokazuje panel ze spisem treści"},                            // 40
    {"print.first_page", u"Pierwsza strona|Wyświetlaj od pierwszej strony"},                         // 41
    {"print.prev_page", u"Poprzednia strona|Wyświetlaj poprzednią stronę"},                          // 42
    {"print.next_page", u"Następna strona|Wyświetlaj następną stronę"},                              // 43
    {"print.last_page", u"Ostatnia strona|Wyświetlaj ostatnią stronę"},                              // 44
    {"print.preview", u"Podgląd wydruku"},                                                           // 45
    {"print.page_width", u"szerokość strony"},                                                       // 46
    {"print.whole_page", u"cała strona"},                                                            // 47
    {"print.page_range", u"Zakres stron"},                                                           // 48
    {"combo.show_menu", u"Wysuń menu"},                                                              // 49
    {"check.dont_show_again", u"Nie pokazuj więcej komunikatu"},                                     // 50
    {"error.out_of_memory", u"Brak dostępnej pamięci."},                                             // 51
    {"", u""},                                                     // 52: unused
    {"", u""},                                                     // 53: unused
    {"", u""},                                                     // 54: unused
    {"day.mo", u"Pn"},                                             // 55
    {"day.tu", u"Wt"},                                             // 56
    {"day.we", u"Śr"},                                             // 57
    {"day.th", u"Cz"},                                             // 58
    {"day.fr", u"Pt"},                                             // 59
    {"day.sa", u"So"},                                             // 60
    {"day.su", u"N"},                                              // 61
    {"schedule.day_no_short", u"%d. dzień"},                       // 62
    {"schedule.week_no_short", u"%d. tyd."},                       // 63
    {"schedule.week_no_long", u"%d. tydzień"},                     // 64
    {"schedule.month_no_short", u"%d. m-c"},                       // 65
    {"schedule.month_no_long", u"%d. miesiąc"},                    // 66
    {"schedule.quarter_no_short", u"%d. kw."},                     // 67
    {"schedule.quarter_no_long", u"%d. kwartał"},                  // 68
    {"schedule.quarter_year_short", u"%s kw. %d"},                 // 69
    {"month.january", u"Styczeń"},                                 // 70
    {"month.february", u"Luty"},                                   // 71
    {"month.march", u"Marzec"},                                    // 72
    {"month.april", u"Kwiecień"},                                  // 73
    {"month.may", u"Maj"},                                         // 74
    {"month.june", u"Czerwiec"},                                   // 75
    {"month.july", u"Lipiec"},                                     // 76
    {"month.august", u"Sierpień"},                                 // 77
    {"month.september", u"Wrzesień"},                              // 78
    {"month.october", u"Październik"},                             // 79
    {"month.november", u"Listopad"},                               // 80
    {"month.december", u"Grudzień"},                               // 81
    {"number.first", u"I"},                                        // 82
    {"number.second", u"II"},                                      // 83
    {"number.third", u"III"},                                      // 84
    {"number.fourth", u"IV"},                                      // 85
    {"open.open_in_default_app", u"Otwórz w domyślnym programie"}, // 86
};

// Only the row count is checked against the last id, 86, which gives 87 rows. Rows are matched to
// ids by position, so inserting or removing a row in the middle shifts every later id without a
// compile error.
static_assert(std::size(kBuiltInTexts) == static_cast<size_t>(TextId::open_open_in_default_app) + 1);

// Null until SetLocalizationEvent installs a callback.
LocalizationCallback g_callback = nullptr;

const TextRow* RowOf(TextId id)
{
    // Checked as an int so that any value cast into TextId, such as -1 or 87, is caught. Rows 52
    // to 54 are in range and are returned.
    const int index = static_cast<int>(id);
    if (index < 0 || index >= static_cast<int>(std::size(kBuiltInTexts))) return nullptr;
    // A pointer into the constant table, valid for the whole run.
    return &kBuiltInTexts[index];
}

} // namespace

void SetLocalizationEvent(LocalizationCallback callback)
{
    // Stored as given. Texts fetched earlier keep pointing at the old answers.
    g_callback = callback;
}

const char16_t* GetLocalizationText(TextId id)
{
    const TextRow* row = RowOf(id);
    // The empty key stops the unused rows here, so the callback is asked only for the 84 rows that
    // have keys.
    if (!row || !row->key[0]) return u"";
    // The callback's answer is returned unchecked. For grid_print the callback receives
    // "grid.print".
    return g_callback ? g_callback(row->key) : row->text;
}

const char16_t* GetLocalizationText(const char* key, const char16_t* defaultText)
{
    // No table lookup happens, so a key that is not in the table still reaches the callback.
    return g_callback ? g_callback(key) : defaultText;
}

const char* GetLocalizationKey(TextId id)
{
    // Unused rows answer their own empty key; only out-of-range ids get the literal "".
    const TextRow* row = RowOf(id);
    return row ? row->key : "";
}

const char16_t* GetBuiltInText(TextId id)
{
    // Ignores the callback, so it gives the built-in text even while a callback is installed, such
    // as u"Wydrukuj" for grid_print.
    const TextRow* row = RowOf(id);
    return row ? row->text : u"";
}
