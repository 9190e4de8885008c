#pragma once
// The line-based scripts that drive the stand-in Talmora: one command per line, words separated by
// blanks, "double quotes" around words with blanks, ${NAME} replaced by the environment variable,
// '#' starting a comment line. Paths are taken relative to the script's folder.
//
//   plugin PATH                 load a plugin
//   unload                      unload every plugin
//   fake_plugin NAME            a recorded plugin that only receives messages
//   language CODE               the language code plugins are told
//   open PATH | add PATH        open a model or project, or add a model to the scene
//   close                       clear the model
//   select GUID... | select none   change the selection (the plugins hear of it)
//   click KEY                   click the ribbon item showing the text of KEY
//   context_menu                build the context menu
//   context KEY                 build the context menu and click its item showing the text of KEY
//   save_project PATH           save the project file
//   message SENDER TARGET TYPE [ARGS]   a plugin message; type 1: TITLE DESCRIPTION ("-" null),
//                               type 2: HANDLE|last GUID...
//   event NAME                  fire a registered event (on_hover, on_measure_change, ...)
//   pump | draw                 run a pending redraw | redraw now
//   clicked_pos GUID X Y Z      the point the next click reports
//   draw_object ID              the id get_draw_object_id reports
//   theme N | gui_color INDEX VALUE | touch on|off | view_rect WIDTH HEIGHT
//   fault FUNCTION fail|throw|off
//   echo TEXT...
//   dump [PATH]                 the state as JSON, to the output or a file

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/talmora_host.h"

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

class ScriptRunner
{
public:
    ScriptRunner(Talmora& host, std::ostream& out) : m_host(host), m_out(out) {}

    // Runs the script file; ScriptError (file, line, reason) at the first failing line.
    void RunFile(const std::string& path);
    // Runs script text; relative paths are taken from baseFolder.
    void RunText(const std::string& text, const std::string& baseFolder, const std::string& name);

private:
    void RunLine(const std::vector<std::string>& words);
    std::string PathOf(const std::string& word) const;

    Talmora& m_host;
    std::ostream& m_out;
    std::string m_base;
    uint64_t m_lastHandle = 0;
};

// Splits a script line into words; throws std::invalid_argument for an unclosed quote or an
// unknown ${NAME}.
std::vector<std::string> SplitScriptLine(const std::string& line);

} // namespace talmora
