#pragma once
// The line-based scripts that drive the stand-in Talmora: one command per line, words separated by
// blanks, "double quotes" around words with blanks, ${NAME} replaced by the environment variable,
// '#' starting a comment line. Paths are taken relative to the script's folder. The commands, with
// their usage, are the table ScriptRunner::Commands(); `talmora --help` prints it with the syntax.
// A script is text: one with NUL bytes is refused as binary, and what an error quotes of a line is
// cut short and escaped (control characters, and bytes that are no UTF-8).

#include <cstdint>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/talmora_host.h"
#include "host/window_driver.h"

namespace talmora
{

class ScriptError : public std::runtime_error
{
public:
    ScriptError(const std::string& file, int line, const std::string& reason);
    int Line() const { return m_line; }

private:
    int m_line;
};

class ScriptRunner;
using ScriptWords = std::vector<std::string>;

struct ScriptCommand
{
    const char* name;
    size_t leastArguments;
    size_t mostArguments; // SIZE_MAX: no limit
    const char* usage;    // the arguments, as the help shows them
    const char* help;
    void (ScriptRunner::*run)(const ScriptWords& words); // words[0] is the command's name
};

class ScriptRunner
{
public:
    ScriptRunner(Talmora& host, std::ostream& out);
    ~ScriptRunner();

    // Runs the script file; ScriptError (file, line, reason) at the first failing line.
    void RunFile(const std::string& path);
    // Runs script text; relative paths are taken from baseFolder.
    void RunText(const std::string& text, const std::string& baseFolder, const std::string& name);

    static const std::vector<ScriptCommand>& Commands();
    static void PrintUsage(std::ostream& out);

private:
    void RunLine(const ScriptWords& words);
    // The command of the line, its argument count checked; std::invalid_argument otherwise.
    static const ScriptCommand& CommandOf(const ScriptWords& words);
    std::string PathOf(const std::string& word) const;
    uint64_t ObjectOf(const std::string& guid) const;
    // GUIDs to ids; "all" stands for all objects, "selection" for the selection.
    std::vector<uint64_t> ObjectsOf(const ScriptWords& words, size_t first, size_t end) const;

    void Plugin(const ScriptWords& words);
    void Unload(const ScriptWords& words);
    void FakePlugin(const ScriptWords& words);
    void Language(const ScriptWords& words);
    void Open(const ScriptWords& words);
    void Close(const ScriptWords& words);
    void Select(const ScriptWords& words);
    void Click(const ScriptWords& words);
    void ContextMenu(const ScriptWords& words);
    void SaveProject(const ScriptWords& words);
    void Message(const ScriptWords& words);
    void RawMessage(const ScriptWords& words);
    void Event(const ScriptWords& words);
    void Pump(const ScriptWords& words);
    void AnswerForm(const ScriptWords& words);
    void AnswerMenu(const ScriptWords& words);
    void FindWindow(const ScriptWords& words);
    void ClickControl(const ScriptWords& words);
    void Focus(const ScriptWords& words);
    void Type(const ScriptWords& words);
    void Key(const ScriptWords& words);
    void Snapshot(const ScriptWords& words);
    void Draw(const ScriptWords& words);
    void ClickedPos(const ScriptWords& words);
    void ClickView(const ScriptWords& words);
    void DrawObject(const ScriptWords& words);
    void Theme(const ScriptWords& words);
    void GuiColor(const ScriptWords& words);
    void Touch(const ScriptWords& words);
    void ViewRect(const ScriptWords& words);
    void FaultCommand(const ScriptWords& words);
    void Visibility(const ScriptWords& words);
    void Value(const ScriptWords& words);
    void Active(const ScriptWords& words);
    void Color(const ScriptWords& words);
    void DefaultColor(const ScriptWords& words);
    void Camera(const ScriptWords& words);
    void Clip(const ScriptWords& words);
    void Item(const ScriptWords& words);
    void ZoomTo(const ScriptWords& words);
    void ClearOverlay(const ScriptWords& words);
    void AnswerBox(const ScriptWords& words);
    void AnswerFile(const ScriptWords& words);
    void WhileModal(const ScriptWords& words);
    void Screenshot(const ScriptWords& words);
    void Echo(const ScriptWords& words);
    void Dump(const ScriptWords& words);

    Talmora& m_host;
    std::ostream& m_out;
    std::string m_base;
    uint64_t m_lastHandle = 0;
    std::unique_ptr<WindowDriver> m_windows;
};

// A piece of script text as an error message may quote it: at most limit bytes, with control
// characters, quotes and bytes that are no UTF-8 escaped.
std::string QuotableText(const std::string& text, size_t limit = 200);

// Splits a script line into words; throws std::invalid_argument for an unclosed quote or an
// unknown ${NAME}.
std::vector<std::string> SplitScriptLine(const std::string& line);

} // namespace talmora
