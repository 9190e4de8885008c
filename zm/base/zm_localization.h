#pragma once
// The text hook: every text the library shows is asked for here, by id or by key. The application
// installs a callback that maps a dotted key ("grid.print") to a text; without one the built-in
// Polish texts answer.

// Ids of the built-in table; the names follow the rows' keys. 52 to 54 are unused.
enum class TextId : int
{
    common_close = 0,
    common_name = 1,
    grid_choose_columns = 2,
    grid_export_into_file = 3,
    grid_one_row_list = 4,
    grid_adjust_col_size = 5,
    grid_print = 6,
    grid_selection = 7,
    grid_calc_column = 8,
    grid_calc_columns = 9,
    grid_move_up = 10,
    grid_move_down = 11,
    grid_get_defaults = 12,
    grid_expand_all = 13,
    grid_collapse_all = 14,
    grid_cant_write_file = 15,
    editor_too_high_value = 16,
    editor_too_low_value = 17,
    warning_ok = 18,
    warning_cancel = 19,
    warning_ok_cancel = 20,
    warning_abort_retry_ignore = 21,
    warning_yes_no_cancel = 22,
    warning_yes_no = 23,
    warning_retry_cancel = 24,
    warning_fatal_error = 25,
    warning_error = 26,
    warning_warning = 27,
    warning_message = 28,
    warning_question = 29,
    warning_attention = 30,
    warning_auto_safe = 31,
    progress_please_wait = 32,
    progress_in_progress = 33,
    progress_break = 34,
    download_minutes_left = 35,
    download_kbytes_downloaded = 36,
    print_zoom = 37,
    print_page = 38,
    print_index = 39,
    print_index_hint = 40,
    print_first_page = 41,
    print_prev_page = 42,
    print_next_page = 43,
    print_last_page = 44,
    print_preview = 45,
    print_page_width = 46,
    print_whole_page = 47,
    print_page_range = 48,
    combo_show_menu = 49,
    check_dont_show_again = 50,
    error_out_of_memory = 51,
    day_mo = 55,
    day_tu = 56,
    day_we = 57,
    day_th = 58,
    day_fr = 59,
    day_sa = 60,
    day_su = 61,
    schedule_day_no_short = 62,
    schedule_week_no_short = 63,
    schedule_week_no_long = 64,
    schedule_month_no_short = 65,
    schedule_month_no_long = 66,
    schedule_quarter_no_short = 67,
    schedule_quarter_no_long = 68,
    schedule_quarter_year_short = 69,
    month_january = 70,
    month_february = 71,
    month_march = 72,
    month_april = 73,
    month_may = 74,
    month_june = 75,
    month_july = 76,
    month_august = 77,
    month_september = 78,
    month_october = 79,
    month_november = 80,
    month_december = 81,
    number_first = 82,
    number_second = 83,
    number_third = 84,
    number_fourth = 85,
    open_open_in_default_app = 86,
};

// Maps a key to a terminated wide text. What it returns is used as it is (an empty text stays
// empty, null stays null); the library neither copies nor frees it.
typedef const char16_t* (*LocalizationCallback)(const char* key);

// Replaces the callback; null brings the built-in texts back.
void SetLocalizationEvent(LocalizationCallback callback);
// With a callback: its answer for the row's key. Without: the built-in text. An id outside the
// table answers "" (and never reaches the callback).
const char16_t* GetLocalizationText(TextId id);
// With a callback: its answer for the key. Without: the default pointer as given.
const char16_t* GetLocalizationText(const char* key, const char16_t* defaultText);

// The row's key and built-in text ("" for unused and out-of-range ids).
const char* GetLocalizationKey(TextId id);
const char16_t* GetBuiltInText(TextId id);
