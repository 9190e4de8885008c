/*
 * Runs session scripts against a Talmora host, one line at a time. RunFile reads the file and
 * fixes the folder that relative paths resolve against. RunText splits each line with
 * SplitScriptLine, finds its entry in the static Commands table and calls that member through a
 * pointer. Handlers turn words into typed values through small parsers and then act on the host or
 * on the WindowDriver. The driver holds the queued answers for modal forms, menus and file
 * dialogs, and records any modal loop that was closed without an answer. Every failure surfaces as
 * a ScriptError carrying the file name, the line number and a printable reason.
 */
#include "host/script_runner.h"

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/view_renderer.h"
#include "platform/gfx/png_io.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/number_text.h"
#include "platform/win32/common_dialogs.h"
#include "platform/win32/message_box.h"

namespace talmora
{

ScriptError::ScriptError(const std::string& file, int line, const std::string& reason)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + reason), m_line(line)
{
}

std::vector<std::string> SplitScriptLine(const std::string& line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size())
    {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')
        {
            ++i;
            continue;
        }
        std::string word;
        bool quoted = line[i] == '"';
        if (quoted) ++i;
        while (i < line.size())
        {
            char c = line[i];
            if (quoted && c == '"')
            {
                ++i;
                quoted = false;
                break;
            }
            if (!quoted && (c == ' ' || c == '\t' || c == '\r')) break;
            // Any other backslash stays literal, e.g. "a\n" keeps both characters.
            if (quoted && c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\'))
            {
                word += line[i + 1];
                i += 2;
                continue;
            }
            if (c == '$' && i + 1 < line.size() && line[i + 1] == '{')
            {
                size_t end = line.find('}', i + 2);
                // Both errors propagate to RunText, which reports them with the script's line
                // number.
                if (end == std::string::npos) throw std::invalid_argument("unclosed ${");
                std::string name = line.substr(i + 2, end - i - 2);
                const char* value = std::getenv(name.c_str());
                if (!value) throw std::invalid_argument("unknown variable '" + name + "'");
                word += value;
                i = end + 1;
                continue;
            }
            word += c;
            ++i;
        }
        if (quoted) throw std::invalid_argument("unclosed quote");
        words.push_back(word);
    }
    return words;
}

// The window driver is built once from the host's main and 3D-view windows; every window command
// of the runner goes through it.
ScriptRunner::ScriptRunner(Talmora& host, std::ostream& out)
    : m_host(host), m_out(out),
      m_windows(std::make_unique<WindowDriver>(host.MainWindow(), host.ViewWindow()))
{
}

ScriptRunner::~ScriptRunner() = default;

// Makes a reason printable on one stderr line and cuts it to limit bytes. With limit 400 and 1000
// bytes of text, it keeps at most 400 and appends "... (1000 bytes in all)".
std::string QuotableText(const std::string& text, size_t limit)
{
    bool valid = true;
    // Code page 65001 is UTF-8; valid reports whether the whole text decodes cleanly.
    pal::DecodeCodePage(65001, text, false, &valid);
    size_t end = std::min(text.size(), limit);
    // Not in the middle of a character.
    if (valid)
        while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
    std::string out;
    for (size_t i = 0; i < end; ++i)
    {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Control bytes and DEL become \xNN. In invalid text every byte of 0x80 or above does too,
        // so the output never carries broken UTF-8.
        if (c < 0x20 || c == 0x7F || (!valid && c >= 0x80))
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
        else
            out += static_cast<char>(c);
    }
    if (end < text.size()) out += "... (" + std::to_string(text.size()) + " bytes in all)";
    return out;
}

void ScriptRunner::RunFile(const std::string& path)
{
    std::error_code error;
    // The error_code overloads report a bad path as a ScriptError instead of a filesystem
    // exception.
    if (!std::filesystem::exists(path, error)) throw ScriptError(path, 0, "missing file '" + path + "'");
    if (!std::filesystem::is_regular_file(path, error))
        throw ScriptError(path, 0, "not a file: '" + path + "'");
    // Binary mode keeps CR bytes; the splitter treats them as blanks.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScriptError(path, 0, "cannot read '" + path + "'");
    std::stringstream text;
    text << in.rdbuf();
    // Relative paths of the script are its folder's, whatever the current folder is; a plugin's
    // path then reaches the loader with a folder, never as a bare name it would search for.
    RunText(text.str(), std::filesystem::absolute(path, error).parent_path().lexically_normal().string(),
            path);
}

// Runs text line by line; the first failing line throws and stops the run. baseFolder resolves
// relative paths; name is used only in error messages.
void ScriptRunner::RunText(const std::string& text, const std::string& baseFolder, const std::string& name)
{
    // Set before any line runs, so every PathOf call, including those in while_modal lines run
    // later, uses this folder.
    m_base = baseFolder;
    // A byte-order mark would glue itself to the first command's name.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        throw ScriptError(name, 1, "the script starts with a byte-order mark; save it as plain UTF-8");
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        ++number;
        // getline splits only on newlines, so a NUL inside a line marks binary input.
        if (line.find('\0') != std::string::npos)
            throw ScriptError(name, number, "this is a binary file, not a script (a NUL byte)");
        size_t first = line.find_first_not_of(" \t\r");
        // Blank lines and lines whose first non-blank character is # never reach the splitter, so
        // ${...} in a comment is not expanded.
        if (first == std::string::npos || line[first] == '#') continue;
        try
        {
            RunLine(SplitScriptLine(line));
        }
        catch (const ScriptError&)
        {
            // A ScriptError already carries its file and line and goes through unchanged.
            throw;
        }
        catch (const std::exception& e)
        {
            // A failure recorded by the window driver explains more than the exception it caused,
            // so it is preferred to e.what().
            std::string failure = m_windows->TakeFailure();
            throw ScriptError(name, number, QuotableText(failure.empty() ? e.what() : failure, 400));
        }
        // A modal form, menu or file dialog that the script did not answer was closed to go on.
        std::string failure = m_windows->TakeFailure();
        // A line can succeed and still have left an unanswered modal loop closed; that failure is
        // charged to this line.
        if (!failure.empty()) throw ScriptError(name, number, QuotableText(failure, 400));
    }
}

// A relative word is joined to the script's folder; an absolute one is kept. Both are normalised,
// so "a/../b.ifc" becomes "b.ifc" under the base. With no base folder the path stays relative to
// the current folder.
std::string ScriptRunner::PathOf(const std::string& word) const
{
    std::filesystem::path path(word);
    if (path.is_relative() && !m_base.empty()) path = std::filesystem::path(m_base) / path;
    return path.lexically_normal().string();
}

namespace
{

// Base 0 accepts decimal, 0x hexadecimal and leading-zero octal, so "010" reads as 8. The whole
// word must be used, so "12abc" fails. An out-of-range value makes stoll throw and is reported as
// not a number.
long long Integer(const std::string& word)
{
    size_t used = 0;
    long long value = 0;
    try
    {
        value = std::stoll(word, &used, 0);
    }
    catch (const std::exception&)
    {
        used = 0;
    }
    if (used != word.size() || word.empty()) throw std::invalid_argument("not a number: '" + word + "'");
    return value;
}

// An unsigned 64-bit number, decimal or 0x hexadecimal.
uint64_t Unsigned(const std::string& word)
{
    size_t used = 0;
    uint64_t value = 0;
    try
    {
        // A leading minus is refused because stoull would wrap it to a huge value.
        if (!word.empty() && word[0] != '-') value = std::stoull(word, &used, 0);
    }
    catch (const std::exception&)
    {
        used = 0;
    }
    if (used != word.size() || word.empty()) throw std::invalid_argument("not a number: '" + word + "'");
    return value;
}

double Real(const std::string& word)
{
    const pal::RealPrefix number = pal::ParseReal(word);
    const double value = number.value;
    // Rejects trailing text, overflow, and infinities or NaN, so handlers only ever see finite
    // numbers.
    if (number.length != word.size() || word.empty() || number.outOfRange || !std::isfinite(value))
        throw std::invalid_argument("not a number: '" + word + "'");
    return value;
}

bool OnOff(const std::string& word)
{
    if (word != "on" && word != "off") throw std::invalid_argument("expected on or off, not '" + word + "'");
    return word == "on";
}

// "#RRGGBBAA", "#RRGGBB" (opaque) or a number in the viewer's layout (red in the low byte).
uint32_t ColorWord(const std::string& word)
{
    // A word that looks like a # colour but has the wrong length or a non-hex digit falls through
    // to Unsigned, which rejects it.
    if (!word.empty() && word[0] == '#' && (word.size() == 7 || word.size() == 9) &&
        word.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos)
    {
        auto byte = [&](size_t at)
        { return static_cast<uint32_t>(std::stoul(word.substr(at, 2), nullptr, 16)); };
        uint32_t alpha = word.size() == 9 ? byte(7) : 0xFF;
        return byte(1) | byte(3) << 8 | byte(5) << 16 | alpha << 24;
    }
    uint64_t value = Unsigned(word);
    // Numbers are taken as the 32-bit value itself, already in the byte layout above.
    if (value > UINT32_MAX) throw std::invalid_argument("colour out of range: '" + word + "'");
    return static_cast<uint32_t>(value);
}

} // namespace

// Each entry holds a name, the least and most argument counts, the usage and help text, and the
// handler. One handler can serve several names and branch on words[0], as Open, Click, Visibility
// and ClickControl do. Lookup takes the first entry whose name matches, and the order here is the
// order of the --help listing.
const std::vector<ScriptCommand>& ScriptRunner::Commands()
{
    using R = ScriptRunner;
    // Built once on first use, so every caller sees the same table.
    static const std::vector<ScriptCommand> commands = {
        {"plugin", 1, 1, "PATH", "load a plugin library", &R::Plugin},
        {"unload", 0, 0, "", "unload every plugin (refused while a modal window is open)", &R::Unload},
        {"fake_plugin", 1, 1, "NAME", "a recorded plugin that only receives messages", &R::FakePlugin},
        {"language", 1, 1, "CODE", "the language code plugins are told", &R::Language},
        {"open", 1, 1, "PATH", "open a model or project", &R::Open},
        {"add", 1, 1, "PATH", "add a model or project to the scene", &R::Open},
        {"close", 0, 0, "", "clear the scene", &R::Close},
        {"select", 1, SIZE_MAX, "GUID...|none", "select objects in this order (the plugins hear of it)",
         &R::Select},
        {"click", 1, 1, "KEY", "click the ribbon item showing the text of KEY", &R::Click},
        {"context", 1, 1, "KEY", "build the context menu and click its item showing the text of KEY",
         &R::Click},
        {"context_menu", 0, 0, "", "build the context menu and print it", &R::ContextMenu},
        {"save_project", 1, 1, "PATH", "save the project file (never over a model file)", &R::SaveProject},
        {"message", 3, SIZE_MAX, "SENDER TARGET TYPE [ARGS]",
         "a plugin message; type 1: [TITLE [DESCRIPTION]] (\"-\" null); type 2: HANDLE|last GUID|#ID...",
         &R::Message},
        {"raw_message", 3, 6, "SENDER TARGET TYPE [P1 [P2 [P3]]]", "a plugin message with raw numbers",
         &R::RawMessage},
        {"event", 1, 1, "NAME", "fire a registered event (on_hover, on_measure_change, ...)", &R::Event},
        {"pump", 0, 1, "[MS]",
         "run the window system's queue to idle and a pending redraw; MS moves its clock on (timers fire)",
         &R::Pump},
        {"draw", 0, 0, "", "redraw now", &R::Draw},
        {"clicked_pos", 4, 4, "GUID|none X Y Z", "the point the next get_clicked_pos reports",
         &R::ClickedPos},
        {"click_view", 4, 4, "GUID|none X Y Z",
         "a click in the 3D view: the point, the selection and its event", &R::ClickView},
        {"draw_object", 1, 1, "ID", "click a drawn object: get_draw_object_id reports ID", &R::DrawObject},
        {"theme", 1, 1, "N", "the viewer's theme (1 blue, 2 black, else white)", &R::Theme},
        {"gui_color", 2, 2, "INDEX VALUE", "one colour of the viewer's theme", &R::GuiColor},
        {"touch", 1, 1, "on|off", "touch mode", &R::Touch},
        {"view_rect", 2, 4, "WIDTH HEIGHT [LEFT TOP]", "the size and screen place of the 3D view",
         &R::ViewRect},
        {"fault", 2, 2, "FUNCTION fail|throw|off", "make an API function fail", &R::FaultCommand},
        {"hide", 1, SIZE_MAX, "GUID...|all|selection", "hide objects", &R::Visibility},
        {"show", 1, SIZE_MAX, "GUID...|all|selection", "show objects", &R::Visibility},
        {"value", 2, 2, "GUID|all VALUE", "the visibility value of get_object_state", &R::Value},
        {"active", 2, SIZE_MAX, "GUID...|all|selection on|off",
         "the active state (the flag of get_object_state)", &R::Active},
        {"color", 2, SIZE_MAX, "GUID...|all|selection #RRGGBB[AA]", "colour objects", &R::Color},
        {"default_color", 1, SIZE_MAX, "GUID...|all|selection", "give objects their own colours back",
         &R::DefaultColor},
        {"camera", 11, 11, "X Y Z DX DY DZ UX UY UZ ZOOM FOV",
         "view point, direction, up, zoom, field of view", &R::Camera},
        {"clip", 1, SIZE_MAX, "none | DX DY DZ X Y Z ...",
         "clipping planes: direction and point, six numbers each", &R::Clip},
        {"item", 1, 1, "NAME", "one of the viewer's own ribbon commands (btn_view_front, btn_reset, ...)",
         &R::Item},
        {"zoom_to", 1, 1, "GUID|all", "fit the view to objects", &R::ZoomTo},
        {"clear_overlay", 0, 0, "", "remove the lines and labels drawn outside a draw", &R::ClearOverlay},
        {"answer_box", 1, 1, "ok|cancel|yes|no|abort|retry|ignore|N",
         "the answer of the next message box with a choice", &R::AnswerBox},
        {"answer_file", 1, SIZE_MAX, "[filter N] PATH...|cancel",
         "the answer of the next open or save dialog; N chooses the file type (from 1)", &R::AnswerFile},
        {"answer_form", 3, SIZE_MAX, "CLASS|NAME [set CONTROL VALUE]... press BUTTON|RESULT",
         "answer the next modal form: set controls (text, on/off, item or #N, YYYY-MM-DD), press a button "
         "by name or modal result (ok, cancel, yes, no...)",
         &R::AnswerForm},
        {"while_modal", 1, SIZE_MAX, "COMMAND [ARGS]...",
         "run the command when the next modal loop (form, message box, menu, file dialog) starts, before "
         "its answer",
         &R::WhileModal},
        {"answer_menu", 1, 1, "ITEM[/SUBITEM...]",
         "choose in the next popup menu the item of that caption or text key; \"\" dismisses it",
         &R::AnswerMenu},
        {"find", 1, 1, "WINDOW", "print the window or control the path finds", &R::FindWindow},
        {"click_control", 1, 3, "WINDOW [X Y]", "left click at a point of the control (its centre)",
         &R::ClickControl},
        {"double_click", 1, 3, "WINDOW [X Y]", "double click at a point of the control (its centre)",
         &R::ClickControl},
        {"right_click", 1, 3, "WINDOW [X Y]", "right click at a point of the control (its centre)",
         &R::ClickControl},
        {"focus", 1, 1, "WINDOW", "give the control the focus", &R::Focus},
        {"type", 1, 1, "TEXT", "type the text (any Unicode) into the focused control", &R::Type},
        {"key", 1, SIZE_MAX, "KEY...",
         "press keys with modifiers: enter, esc, tab, f2, ctrl+a, shift+f10, alt+down...", &R::Key},
        {"snapshot", 2, 2, "WINDOW FILE", "write the window or control as a PNG file", &R::Snapshot},
        {"screenshot", 1, 1, "PATH", "write the 3D view as a PNG file", &R::Screenshot},
        {"echo", 0, SIZE_MAX, "TEXT...", "print the text", &R::Echo},
        {"dump", 0, 1, "[PATH]", "the state as JSON, to the output or a file", &R::Dump},
    };
    return commands;
}

void ScriptRunner::PrintUsage(std::ostream& out)
{
    out << "A session script is text (UTF-8; paths may hold other bytes), one command per line:\n"
           "  - words are separated by blanks; \"double quotes\" hold a word with blanks (\\\" and \\\\ "
           "inside);\n"
           "  - a line whose first word starts with # is a comment, blank lines are skipped;\n"
           "  - ${NAME} is replaced by the environment variable NAME (an unset one is an error);\n"
           "  - relative paths are taken from the script's own folder, not the current one;\n"
           "  - objects are named by their GlobalId, ribbon and menu items by the key of their text;\n"
           "  - WINDOW is a path of steps separated by /: a top-level form (or main, the viewer's main\n"
           "    window, or view, its 3D view), then controls below it; a step matches a Name, else a\n"
           "    caption (& ignored), else a class name, e.g. TopicForm/OkButton or \"Topics/Add topic\";\n"
           "  - a modal form, popup menu or file dialog needs its answer given before the line that opens\n"
           "    it (answer_form, answer_menu, answer_file); one without an answer is closed and the script\n"
           "    fails at that line; a message box with a choice needs answer_box, else the session ends\n"
           "    (exit code 72).\n"
           "The script stops at the first failing line (exit code 1, file:line: reason on stderr).\n\n"
           "Commands:\n";
    for (const ScriptCommand& command : Commands())
    {
        std::string head = std::string(command.name) + (*command.usage ? " " : "") + command.usage;
        // Help texts line up at column 44; a longer head is followed by a single space.
        out << "  " << head << std::string(head.size() < 44 ? 44 - head.size() : 1, ' ') << command.help
            << "\n";
    }
}

// words must hold at least the command name, which RunText's blank and comment check guarantees.
// The argument count is checked here, so handlers may index up to leastArguments without checking.
const ScriptCommand& ScriptRunner::CommandOf(const ScriptWords& words)
{
    for (const ScriptCommand& command : Commands())
    {
        if (words[0] != command.name) continue;
        size_t arguments = words.size() - 1;
        if (arguments < command.leastArguments || arguments > command.mostArguments)
            throw std::invalid_argument("usage: " + words[0] + (*command.usage ? " " : "") + command.usage);
        return command;
    }
    throw std::invalid_argument("unknown command '" + words[0] + "'");
}

void ScriptRunner::RunLine(const ScriptWords& words)
{
    (this->*CommandOf(words).run)(words);
}

uint64_t ScriptRunner::ObjectOf(const std::string& guid) const
{
    uint64_t id = m_host.ObjectIdOfGuid(guid);
    if (!id) throw std::invalid_argument("no object with GlobalId '" + guid + "'");
    return id;
}

std::vector<uint64_t> ScriptRunner::ObjectsOf(const ScriptWords& words, size_t first, size_t end) const
{
    // all and selection apply only as the sole word in the range; mixed with GUIDs they are looked
    // up as GlobalIds and fail.
    if (end == first + 1 && words[first] == "all") return {kAllObjectsId};
    if (end == first + 1 && words[first] == "selection") return {kSelectedId};
    std::vector<uint64_t> ids;
    for (size_t i = first; i < end; ++i)
        ids.push_back(ObjectOf(words[i]));
    return ids;
}

void ScriptRunner::Plugin(const ScriptWords& words)
{
    std::string path = PathOf(words[1]);
    // Checked here so a missing plugin reports the resolved path rather than whatever the loader
    // says.
    if (!std::filesystem::exists(path)) throw std::invalid_argument("missing file '" + path + "'");
    m_host.LoadPlugin(path);
}

void ScriptRunner::Unload(const ScriptWords&)
{
    m_host.UnloadPlugins();
    m_out << "plugins unloaded\n";
}

void ScriptRunner::FakePlugin(const ScriptWords& words)
{
    m_host.AddFakePlugin(words[1]);
}

void ScriptRunner::Language(const ScriptWords& words)
{
    m_host.SetLanguage(words[1]);
}

void ScriptRunner::Open(const ScriptWords& words)
{
    // open and add share this handler; add keeps the scene and adds to it.
    m_host.OpenFile(PathOf(words[1]), words[0] == "add");
}

void ScriptRunner::Close(const ScriptWords&)
{
    m_host.CloseModel();
}

void ScriptRunner::Select(const ScriptWords& words)
{
    std::vector<uint64_t> ids;
    // none alone clears the selection; otherwise every word must be a known GlobalId.
    if (!(words.size() == 2 && words[1] == "none"))
        for (size_t i = 1; i < words.size(); ++i)
            ids.push_back(ObjectOf(words[i]));
    m_host.ChangeSelection(ids);
    // Prints the count the host holds after the change, not the number of words.
    m_out << "selected " << m_host.View().selected.size() << " objects\n";
}

void ScriptRunner::Click(const ScriptWords& words)
{
    bool context = words[0] == "context";
    // The context menu is built first so that its items exist when the key is looked up.
    if (context) m_host.BuildContextMenu();
    std::string error;
    // Zero means no button matched; the reason is then left in error.
    int32_t id = m_host.FindButtonByKey(words[1], context, &error);
    if (!id) throw std::invalid_argument(error);
    // Printed before the click, so the line appears ahead of anything the handler prints.
    m_out << "click " << words[1] << "\n";
    m_host.ClickButton(id);
}

void ScriptRunner::ContextMenu(const ScriptWords&)
{
    std::vector<int32_t> items = m_host.BuildContextMenu();
    m_out << "context menu:";
    for (int32_t id : items)
        m_out << " \"" << pal::ToUtf8(m_host.buttons[id].caption) << "\"";
    m_out << "\n";
}

void ScriptRunner::SaveProject(const ScriptWords& words)
{
    m_host.SaveProject(PathOf(words[1]));
}

void ScriptRunner::Message(const ScriptWords& words)
{
    viewer::PluginMessage message{};
    message.type = static_cast<int32_t>(Integer(words[3]));
    std::u16string title, description;
    std::vector<uint64_t> ids;
    if (message.type == 1)
    {
        if (words.size() > 6)
            throw std::invalid_argument("usage: message SENDER TARGET 1 [TITLE [DESCRIPTION]]");
        if (words.size() > 4 && words[4] != "-")
        {
            title = pal::FromUtf8(words[4]);
            // Payloads point into title, description and ids, locals of this method, so they are
            // valid only until SendMessage returns.
            message.payload1 = reinterpret_cast<uint64_t>(title.c_str());
        }
        if (words.size() > 5 && words[5] != "-")
        {
            description = pal::FromUtf8(words[5]);
            message.payload2 = reinterpret_cast<uint64_t>(description.c_str());
        }
    }
    else if (message.type == 2)
    {
        if (words.size() < 5)
            throw std::invalid_argument("usage: message SENDER TARGET 2 HANDLE|last GUID...");
        // last resends the handle a type 1 reply returned earlier in this runner.
        message.payload1 = words[4] == "last" ? m_lastHandle : Unsigned(words[4]);
        // "#N" is a raw object id, which need not exist.
        for (size_t i = 5; i < words.size(); ++i)
            ids.push_back(words[i][0] == '#' ? Unsigned(words[i].substr(1)) : ObjectOf(words[i]));
        message.payload2 = ids.size();
        // The count goes in payload2 and the array in payload3; an empty list passes 0 instead of
        // a pointer.
        message.payload3 = ids.empty() ? 0 : reinterpret_cast<uint64_t>(ids.data());
    }
    else if (words.size() > 4)
        throw std::invalid_argument("message type " + words[3] + " takes no arguments; use raw_message");
    // The plugin writes its reply into message; that reply is what is stored and printed.
    bool delivered = m_host.SendMessage(words[1], words[2], &message);
    if (!delivered) throw std::invalid_argument("no plugin '" + words[2] + "' takes messages");
    m_host.lastReply = message;
    // Only a type 1 message refreshes the handle used by last.
    if (words[3] == "1") m_lastHandle = message.payload1;
    m_out << "message " << words[3] << " from " << words[1] << " to " << words[2] << ": reply "
          << message.type << "\n";
}

void ScriptRunner::RawMessage(const ScriptWords& words)
{
    viewer::PluginMessage message{};
    message.type = static_cast<int32_t>(Integer(words[3]));
    uint64_t* payloads[] = {&message.payload1, &message.payload2, &message.payload3};
    // At most three payloads, because the table caps raw_message at six arguments; missing ones
    // stay 0.
    for (size_t i = 4; i < words.size(); ++i)
        *payloads[i - 4] = Unsigned(words[i]);
    if (!m_host.SendMessage(words[1], words[2], &message))
        throw std::invalid_argument("no plugin '" + words[2] + "' takes messages");
    m_host.lastReply = message;
    m_out << "message " << words[3] << " from " << words[1] << " to " << words[2] << ": reply "
          << message.type << " " << message.payload1 << " " << message.payload2 << " " << message.payload3
          << "\n";
}

void ScriptRunner::Event(const ScriptWords& words)
{
    // That event needs a message structure, which only message and raw_message build.
    if (words[1] == "on_plugin_message")
        throw std::invalid_argument("send plugin messages with message or raw_message");
    m_host.FireEvent(words[1]);
}

void ScriptRunner::Pump(const ScriptWords& words)
{
    long long milliseconds = words.size() > 1 ? Integer(words[1]) : 0;
    // Limits the clock step to one day, 86,400,000 ms. Without an argument the queue is run with
    // no time passing.
    if (milliseconds < 0 || milliseconds > 24LL * 3600 * 1000)
        throw std::invalid_argument("pump takes 0 to 86400000 ms, not " + words[1]);
    m_host.Pump(static_cast<uint64_t>(milliseconds));
}

void ScriptRunner::AnswerForm(const ScriptWords& words)
{
    std::vector<std::pair<std::string, std::string>> sets;
    size_t i = 2;
    // Takes "set CONTROL VALUE" triples while three words remain. For "answer_form F set Name x
    // press ok", sets holds (Name, x) and i stops at 5.
    while (i + 2 < words.size() && words[i] == "set")
    {
        sets.emplace_back(words[i + 1], words[i + 2]);
        i += 3;
    }
    // What remains must be exactly press and one button, or the line is a usage error.
    if (i + 2 != words.size() || words[i] != "press")
        throw std::invalid_argument(
            "usage: answer_form CLASS|NAME [set CONTROL VALUE]... press BUTTON|RESULT");
    m_windows->AnswerForm(words[1], std::move(sets), words[i + 1]);
}

void ScriptRunner::AnswerMenu(const ScriptWords& words)
{
    // Each step is a caption, or the key of a text of a loaded plugin.
    std::u16string path;
    size_t start = 0;
    const std::string& spec = words[1];
    // The loop runs while start is at most the size, so a trailing slash adds an empty last step.
    // An empty spec leaves path empty, which dismisses the menu.
    while (!spec.empty() && start <= spec.size())
    {
        size_t slash = spec.find('/', start);
        if (slash == std::string::npos) slash = spec.size();
        std::string step = spec.substr(start, slash - start);
        std::u16string caption = pal::FromUtf8(step);
        // The first loaded plugin that knows the step as a text key supplies its caption;
        // otherwise the step is taken as a caption.
        for (const auto& plugin : m_host.Plugins())
            if (plugin->texts.Has(step))
            {
                caption = plugin->texts.Text(step);
                break;
            }
        // A separator comes before every step but the first, even when earlier steps were empty,
        // so "/a" keeps its leading slash.
        if (!path.empty() || start > 0) path += u'/';
        path += caption;
        start = slash + 1;
    }
    m_windows->AnswerMenu(path);
}

void ScriptRunner::FindWindow(const ScriptWords& words)
{
    m_out << "found " << WindowDriver::Describe(m_windows->Find(words[1])) << "\n";
}

void ScriptRunner::ClickControl(const ScriptWords& words)
{
    // Three words would be an X without a Y.
    if (words.size() == 3) throw std::invalid_argument("usage: " + words[0] + " WINDOW [X Y]");
    WindowDriver::Target target = m_windows->Find(words[1]);
    // -1, -1 asks the driver for the control's centre.
    int x = -1, y = -1;
    if (words.size() == 4)
    {
        long long px = Integer(words[2]), py = Integer(words[3]);
        // The limit keeps both values well inside int before the casts.
        if (std::llabs(px) > 65536 || std::llabs(py) > 65536)
            throw std::invalid_argument("point out of range");
        x = static_cast<int>(px);
        y = static_cast<int>(py);
    }
    if (words[0] == "double_click")
        m_windows->DoubleClick(target, x, y);
    else
        m_windows->Click(target, x, y,
                         words[0] == "right_click" ? pal::MouseButton::Right : pal::MouseButton::Left);
    // Each input command pumps the queue so that the handlers it triggers have run before the next
    // line.
    m_host.Pump();
}

void ScriptRunner::Focus(const ScriptWords& words)
{
    m_windows->Focus(m_windows->Find(words[1]));
}

void ScriptRunner::Type(const ScriptWords& words)
{
    m_windows->Type(pal::FromUtf8(words[1]));
    m_host.Pump();
}

void ScriptRunner::Key(const ScriptWords& words)
{
    for (size_t i = 1; i < words.size(); ++i)
        m_windows->Keys(words[i]);
    m_host.Pump();
}

void ScriptRunner::Snapshot(const ScriptWords& words)
{
    WindowDriver::Target target = m_windows->Find(words[1]);
    // Pumped before capturing so pending paints are in the snapshot.
    m_host.Pump();
    std::string path = PathOf(words[2]);
    if (!m_windows->Snapshot(target, path)) throw std::invalid_argument("cannot write '" + path + "'");
    m_out << "window " << words[1] << " written to " << path << "\n";
}

void ScriptRunner::Draw(const ScriptWords&)
{
    m_host.Draw();
    m_out << "redraw " << m_host.drawCount << ": " << m_host.labels.size() << " labels, "
          << m_host.lines.size() << " lines\n";
}

void ScriptRunner::ClickedPos(const ScriptWords& words)
{
    // none sends object id 0 with the point.
    uint64_t id = words[1] == "none" ? 0 : ObjectOf(words[1]);
    m_host.SetClickedPos({id, Real(words[2]), Real(words[3]), Real(words[4])});
}

void ScriptRunner::ClickView(const ScriptWords& words)
{
    uint64_t id = words[1] == "none" ? 0 : ObjectOf(words[1]);
    m_host.ClickInView({id, Real(words[2]), Real(words[3]), Real(words[4])});
}

void ScriptRunner::DrawObject(const ScriptWords& words)
{
    // Only the low 32 bits of the number are kept.
    m_host.drawObjectId = static_cast<uint32_t>(Unsigned(words[1]));
    m_host.FireEvent("on_draw_object_click");
}

void ScriptRunner::Theme(const ScriptWords& words)
{
    m_host.SetTheme(static_cast<int32_t>(Integer(words[1])));
}

void ScriptRunner::GuiColor(const ScriptWords& words)
{
    m_host.SetGuiColor(static_cast<int32_t>(Integer(words[1])), static_cast<int32_t>(Integer(words[2])));
    // The colour is set first, then the host is told the colours changed.
    m_host.ChangeColors();
}

void ScriptRunner::Touch(const ScriptWords& words)
{
    m_host.SetTouchMode(OnOff(words[1]));
}

void ScriptRunner::ViewRect(const ScriptWords& words)
{
    long long w = Integer(words[1]), h = Integer(words[2]);
    // The size must be 1 to 16384 on each side.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) throw std::invalid_argument("view size out of range");
    // Without a place the view keeps its top left corner.
    long long left = words.size() > 3 ? Integer(words[3]) : m_host.ViewRect().left;
    long long top = words.size() > 4 ? Integer(words[4]) : m_host.ViewRect().top;
    if (std::llabs(left) > 65536 || std::llabs(top) > 65536)
        throw std::invalid_argument("view place out of range");
    m_host.SetViewRect(RECT{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(left + w),
                            static_cast<LONG>(top + h)});
}

void ScriptRunner::FaultCommand(const ScriptWords& words)
{
    // Any word other than fail, throw or off is refused just below.
    Fault fault = words[2] == "fail" ? Fault::Fail : words[2] == "throw" ? Fault::Throw : Fault::None;
    if (fault == Fault::None && words[2] != "off")
        throw std::invalid_argument("usage: fault FUNCTION fail|throw|off");
    if (fault == Fault::Throw && words[1] != "set_visible_many_objects")
        throw std::invalid_argument("only set_visible_many_objects raises exceptions");
    m_host.SetFault(words[1], fault);
}

void ScriptRunner::Visibility(const ScriptWords& words)
{
    int32_t value = words[0] == "show" ? 1 : 0;
    // all sets the default value; any other id is expanded by the host into objects, each set in
    // turn.
    for (uint64_t id : ObjectsOf(words, 1, words.size()))
    {
        if (id == kAllObjectsId)
            m_host.View().SetDefaultValue(value);
        else
            for (uint64_t object : m_host.Expand(id))
                m_host.View().SetValue(object, value);
    }
}

void ScriptRunner::Value(const ScriptWords& words)
{
    int32_t value = static_cast<int32_t>(Integer(words[2]));
    // Unlike hide and show, a single GUID is set as it stands, without Expand.
    if (words[1] == "all")
        m_host.View().SetDefaultValue(value);
    else
        m_host.View().SetValue(ObjectOf(words[1]), value);
}

void ScriptRunner::Active(const ScriptWords& words)
{
    // The last word is the state and the words before it name the objects, so at least one object
    // word is needed.
    bool active = OnOff(words.back());
    for (uint64_t id : ObjectsOf(words, 1, words.size() - 1))
        for (uint64_t object : m_host.Expand(id))
            if (active)
                m_host.View().inactive.erase(object);
            else
                m_host.View().inactive.insert(object);
}

void ScriptRunner::Color(const ScriptWords& words)
{
    uint32_t color = ColorWord(words.back());
    for (uint64_t id : ObjectsOf(words, 1, words.size() - 1))
        for (uint64_t object : m_host.Expand(id))
            m_host.View().colors[object] = color;
}

void ScriptRunner::DefaultColor(const ScriptWords& words)
{
    for (uint64_t id : ObjectsOf(words, 1, words.size()))
        for (uint64_t object : m_host.Expand(id))
            m_host.View().colors.erase(object);
}

void ScriptRunner::Camera(const ScriptWords& words)
{
    double v[10];
    for (int i = 0; i < 10; ++i)
        v[i] = Real(words[static_cast<size_t>(i) + 1]);
    // The field of view is a whole number from 0 to 179.
    long long fov = Integer(words[11]);
    if (fov < 0 || fov >= 180) throw std::invalid_argument("field of view out of range: " + words[11]);
    viewer::DirectionCamera& c = m_host.View().camera;
    c.view_point = {v[0], v[1], v[2]};
    c.direction = {v[3], v[4], v[5]};
    c.up = {v[6], v[7], v[8]};
    c.zoom = v[9];
    c.fov = static_cast<int32_t>(fov);
}

void ScriptRunner::Clip(const ScriptWords& words)
{
    std::vector<viewer::CuttingPlane> planes;
    if (!(words.size() == 2 && words[1] == "none"))
    {
        // Each plane takes six numbers, direction then point; any other count fails before a plane
        // is replaced.
        if ((words.size() - 1) % 6 != 0) throw std::invalid_argument("usage: clip none | DX DY DZ X Y Z ...");
        for (size_t i = 1; i < words.size(); i += 6)
            planes.push_back({{Real(words[i]), Real(words[i + 1]), Real(words[i + 2])},
                              {Real(words[i + 3]), Real(words[i + 4]), Real(words[i + 5])}});
    }
    // The new list replaces every plane; none leaves the view with no clipping.
    m_host.View().planes = std::move(planes);
}

void ScriptRunner::Item(const ScriptWords& words)
{
    if (!m_host.RunItemCommand(words[1], "click"))
        throw std::invalid_argument("unknown item '" + words[1] + "'");
}

void ScriptRunner::ZoomTo(const ScriptWords& words)
{
    m_host.ZoomTo(words[1] == "all" ? kAllObjectsId : ObjectOf(words[1]));
}

void ScriptRunner::ClearOverlay(const ScriptWords&)
{
    m_host.ClearOverlay();
}

void ScriptRunner::AnswerBox(const ScriptWords& words)
{
    static const std::pair<const char*, int> kAnswers[] = {
        {"ok", IDOK},         {"cancel", IDCANCEL}, {"abort", IDABORT}, {"retry", IDRETRY},
        {"ignore", IDIGNORE}, {"yes", IDYES},       {"no", IDNO}};
    // Named answers map to the Win32 dialog result codes; the answer is queued for the next
    // message box with a choice.
    for (const auto& [name, answer] : kAnswers)
        if (words[1] == name)
        {
            pal::PushMessageBoxAnswer(answer);
            return;
        }
    long long answer = Integer(words[1]);
    // A number must lie within the standard range of message-box result codes, IDOK to IDCONTINUE.
    if (answer < IDOK || answer > IDCONTINUE)
        throw std::invalid_argument("no message-box answer '" + words[1] + "'");
    pal::PushMessageBoxAnswer(static_cast<int>(answer));
}

void ScriptRunner::AnswerFile(const ScriptWords& words)
{
    pal::FileDialogAnswer answer;
    size_t first = 1;
    // filter is taken as a keyword only when a path or cancel follows its number.
    if (words.size() > 3 && words[1] == "filter")
    {
        long long index = Integer(words[2]);
        if (index < 1 || index > 64) throw std::invalid_argument("no file type " + words[2] + " (from 1)");
        answer.filterIndex = static_cast<DWORD>(index);
        first = 3;
    }
    // cancel counts only as the sole remaining word; otherwise every word is a path, resolved
    // against the script's folder.
    if (words.size() == first + 1 && words[first] == "cancel")
        answer.cancel = true;
    else
        for (size_t i = first; i < words.size(); ++i)
            answer.paths.push_back(pal::FromUtf8(PathOf(words[i])));
    if (!answer.cancel && answer.paths.empty())
        throw std::invalid_argument("usage: answer_file [filter N] PATH...|cancel");
    m_windows->AnswerFile(std::move(answer));
}

void ScriptRunner::WhileModal(const ScriptWords& words)
{
    ScriptWords line(words.begin() + 1, words.end());
    // A misspelt command fails this line, not the one that opens the loop.
    CommandOf(line);
    // The lambda keeps a copy of the words and this runner, and runs them when the next modal loop
    // starts.
    m_windows->WhenModalStarts([this, line] { RunLine(line); });
}

void ScriptRunner::Screenshot(const ScriptWords& words)
{
    const RECT& rect = m_host.ViewRect();
    uint32_t width = static_cast<uint32_t>(rect.right - rect.left);
    uint32_t height = static_cast<uint32_t>(rect.bottom - rect.top);
    // Three bytes per pixel, e.g. 800 by 600 gives 1,440,000 bytes.
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    if (!m_host.RenderScreenshot(width, height, rgb.data()))
        throw std::invalid_argument("no picture of the view");
    pal::CairoSurfacePtr surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width), static_cast<int>(height)));
    // Cairo must be flushed before its pixel data is written directly, and marked dirty
    // afterwards.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    // Copies row by row using cairo's stride, which can be wider than width times four.
    ViewRenderer::ToPixels(rgb.data(), width, height, data,
                           static_cast<size_t>(cairo_image_surface_get_stride(surface.get())));
    cairo_surface_mark_dirty(surface.get());
    std::string path = PathOf(words[1]);
    if (!pal::SavePngFile(surface.get(), UnicodeString(pal::FromUtf8(path))))
        throw std::invalid_argument("cannot write '" + path + "'");
    m_out << "view written to " << path << "\n";
}

void ScriptRunner::Echo(const ScriptWords& words)
{
    for (size_t i = 1; i < words.size(); ++i)
        m_out << (i > 1 ? " " : "") << words[i];
    m_out << "\n";
}

void ScriptRunner::Dump(const ScriptWords& words)
{
    if (words.size() == 1)
    {
        m_host.DumpJson(m_out);
        return;
    }
    std::string path = PathOf(words[1]);
    // An existing file is truncated; binary mode keeps newlines as written.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) throw std::invalid_argument("cannot write '" + path + "'");
    m_host.DumpJson(file);
    m_out << "state written to " << path << "\n";
}

} // namespace talmora
