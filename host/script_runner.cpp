#include "host/script_runner.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/rtl/codepage.h"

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
            if (quoted && c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\'))
            {
                word += line[i + 1];
                i += 2;
                continue;
            }
            if (c == '$' && i + 1 < line.size() && line[i + 1] == '{')
            {
                size_t end = line.find('}', i + 2);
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

void ScriptRunner::RunFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScriptError(path, 0, "missing file '" + path + "'");
    std::stringstream text;
    text << in.rdbuf();
    RunText(text.str(), std::filesystem::path(path).parent_path().string(), path);
}

void ScriptRunner::RunText(const std::string& text, const std::string& baseFolder, const std::string& name)
{
    m_base = baseFolder;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        ++number;
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        try
        {
            std::vector<std::string> words = SplitScriptLine(line);
            RunLine(words);
        }
        catch (const ScriptError&)
        {
            throw;
        }
        catch (const std::exception& e)
        {
            throw ScriptError(name, number, e.what());
        }
    }
}

std::string ScriptRunner::PathOf(const std::string& word) const
{
    std::filesystem::path path(word);
    if (path.is_relative() && !m_base.empty()) path = std::filesystem::path(m_base) / path;
    return path.lexically_normal().string();
}

namespace
{

void NeedWords(const std::vector<std::string>& words, size_t least, size_t most, const char* usage)
{
    if (words.size() < least || words.size() > most)
        throw std::invalid_argument(std::string("usage: ") + usage);
}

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

double Real(const std::string& word)
{
    size_t used = 0;
    double value = 0;
    try
    {
        value = std::stod(word, &used);
    }
    catch (const std::exception&)
    {
        used = 0;
    }
    if (used != word.size() || word.empty()) throw std::invalid_argument("not a number: '" + word + "'");
    return value;
}

} // namespace

void ScriptRunner::RunLine(const std::vector<std::string>& words)
{
    const std::string& command = words[0];
    auto objectOf = [&](const std::string& guid)
    {
        uint64_t id = m_host.ObjectIdOfGuid(guid);
        if (!id) throw std::invalid_argument("no object with GlobalId '" + guid + "'");
        return id;
    };
    if (command == "plugin")
    {
        NeedWords(words, 2, 2, "plugin PATH");
        std::string path = PathOf(words[1]);
        if (!std::filesystem::exists(path)) throw std::invalid_argument("missing file '" + path + "'");
        m_host.LoadPlugin(path);
    }
    else if (command == "unload")
    {
        NeedWords(words, 1, 1, "unload");
        m_host.UnloadPlugins();
        m_out << "plugins unloaded\n";
    }
    else if (command == "fake_plugin")
    {
        NeedWords(words, 2, 2, "fake_plugin NAME");
        m_host.AddFakePlugin(words[1]);
    }
    else if (command == "language")
    {
        NeedWords(words, 2, 2, "language CODE");
        m_host.SetLanguage(words[1]);
    }
    else if (command == "open" || command == "add")
    {
        NeedWords(words, 2, 2, "open PATH");
        m_host.OpenFile(PathOf(words[1]), command == "add");
    }
    else if (command == "close")
    {
        NeedWords(words, 1, 1, "close");
        m_host.CloseModel();
    }
    else if (command == "select")
    {
        NeedWords(words, 2, SIZE_MAX, "select GUID... | select none");
        std::set<uint64_t> ids;
        if (!(words.size() == 2 && words[1] == "none"))
            for (size_t i = 1; i < words.size(); ++i)
                ids.insert(objectOf(words[i]));
        m_host.ChangeSelection(ids);
        m_out << "selected " << ids.size() << " objects\n";
    }
    else if (command == "click" || command == "context")
    {
        NeedWords(words, 2, 2, "click KEY");
        bool context = command == "context";
        if (context) m_host.BuildContextMenu();
        std::string error;
        int32_t id = m_host.FindButtonByKey(words[1], context, &error);
        if (!id) throw std::invalid_argument(error);
        m_out << "click " << words[1] << "\n";
        m_host.ClickButton(id);
    }
    else if (command == "context_menu")
    {
        NeedWords(words, 1, 1, "context_menu");
        std::vector<int32_t> items = m_host.BuildContextMenu();
        m_out << "context menu:";
        for (int32_t id : items)
            m_out << " \"" << pal::ToUtf8(m_host.buttons[id].caption) << "\"";
        m_out << "\n";
    }
    else if (command == "save_project")
    {
        NeedWords(words, 2, 2, "save_project PATH");
        m_host.SaveProject(PathOf(words[1]));
    }
    else if (command == "message")
    {
        NeedWords(words, 4, SIZE_MAX, "message SENDER TARGET TYPE [ARGS]");
        viewer::PluginMessage message{};
        message.type = static_cast<int32_t>(Integer(words[3]));
        std::u16string title, description;
        std::vector<uint64_t> ids;
        if (message.type == 1)
        {
            NeedWords(words, 4, 6, "message SENDER TARGET 1 [TITLE [DESCRIPTION]]");
            if (words.size() > 4 && words[4] != "-")
            {
                title = pal::FromUtf8(words[4]);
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
            NeedWords(words, 5, SIZE_MAX, "message SENDER TARGET 2 HANDLE|last GUID...");
            message.payload1 = words[4] == "last" ? m_lastHandle : static_cast<uint64_t>(Integer(words[4]));
            for (size_t i = 5; i < words.size(); ++i)
                ids.push_back(objectOf(words[i]));
            message.payload2 = ids.size();
            message.payload3 = ids.empty() ? 0 : reinterpret_cast<uint64_t>(ids.data());
        }
        bool delivered = m_host.SendMessage(words[1], words[2], &message);
        if (!delivered) throw std::invalid_argument("no plugin '" + words[2] + "' takes messages");
        m_host.lastReply = message;
        if (message.type == 1 && words[3] == "1") m_lastHandle = message.payload1;
        m_out << "message " << words[3] << " from " << words[1] << " to " << words[2] << ": reply "
              << message.type << "\n";
    }
    else if (command == "event")
    {
        NeedWords(words, 2, 2, "event NAME");
        m_host.FireEvent(words[1]);
    }
    else if (command == "pump")
    {
        NeedWords(words, 1, 1, "pump");
        m_host.Pump();
    }
    else if (command == "draw")
    {
        NeedWords(words, 1, 1, "draw");
        m_host.Draw();
    }
    else if (command == "clicked_pos")
    {
        NeedWords(words, 5, 5, "clicked_pos GUID X Y Z");
        viewer::RelativePos pos{objectOf(words[1]), Real(words[2]), Real(words[3]), Real(words[4])};
        m_host.SetClickedPos(pos);
    }
    else if (command == "draw_object")
    {
        NeedWords(words, 2, 2, "draw_object ID");
        m_host.drawObjectId = static_cast<uint32_t>(Integer(words[1]));
        m_host.FireEvent("on_draw_object_click");
    }
    else if (command == "theme")
    {
        NeedWords(words, 2, 2, "theme N");
        m_host.SetTheme(static_cast<int32_t>(Integer(words[1])));
    }
    else if (command == "gui_color")
    {
        NeedWords(words, 3, 3, "gui_color INDEX VALUE");
        m_host.SetGuiColor(static_cast<int32_t>(Integer(words[1])), static_cast<int32_t>(Integer(words[2])));
        m_host.ChangeColors();
    }
    else if (command == "touch")
    {
        NeedWords(words, 2, 2, "touch on|off");
        if (words[1] != "on" && words[1] != "off") throw std::invalid_argument("usage: touch on|off");
        m_host.SetTouchMode(words[1] == "on");
    }
    else if (command == "view_rect")
    {
        NeedWords(words, 3, 3, "view_rect WIDTH HEIGHT");
        long long w = Integer(words[1]), h = Integer(words[2]);
        if (w <= 0 || h <= 0 || w > 16384 || h > 16384) throw std::invalid_argument("view size out of range");
        m_host.SetViewRect(RECT{0, 0, static_cast<LONG>(w), static_cast<LONG>(h)});
    }
    else if (command == "fault")
    {
        NeedWords(words, 3, 3, "fault FUNCTION fail|throw|off");
        Fault fault = words[2] == "fail" ? Fault::Fail : words[2] == "throw" ? Fault::Throw : Fault::None;
        if (fault == Fault::None && words[2] != "off")
            throw std::invalid_argument("usage: fault FUNCTION fail|throw|off");
        if (fault == Fault::Throw && words[1] != "set_visible_many_objects")
            throw std::invalid_argument("only set_visible_many_objects raises exceptions");
        m_host.SetFault(words[1], fault);
    }
    else if (command == "echo")
    {
        for (size_t i = 1; i < words.size(); ++i)
            m_out << (i > 1 ? " " : "") << words[i];
        m_out << "\n";
    }
    else if (command == "dump")
    {
        NeedWords(words, 1, 2, "dump [PATH]");
        if (words.size() == 1)
            m_host.DumpJson(m_out);
        else
        {
            std::string path = PathOf(words[1]);
            std::ofstream file(path, std::ios::binary | std::ios::trunc);
            if (!file) throw std::invalid_argument("cannot write '" + path + "'");
            m_host.DumpJson(file);
            m_out << "state written to " << path << "\n";
        }
    }
    else
        throw std::invalid_argument("unknown command '" + command + "'");
}

} // namespace talmora
