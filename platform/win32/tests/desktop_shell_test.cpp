/*
 * Tests the desktop paths of the shell functions without starting real programs. The fixture turns
 * the desktop shell on and installs a process runner that records each argv and whether it was
 * waited for. The runner answers only the argv scripted through Answer; any other argv gets a
 * default ProcessOutcome, which reports the program as not started. The tests check the exact
 * command lines sent to xdg-mime, xdg-open and the file manager's ShowItems method over dbus-send.
 * Later groups test RunProcess and FindProgram directly, and the lookup of the shell functions
 * through GetProcAddress.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/testkit/temp_folder.h"
#include "platform/win32/process_spawn.h"
#include "platform/win32/windows.h"

using ::testing::ElementsAre;

namespace
{

using Argv = std::vector<std::string>;

// Records every command and answers the ones the test scripted (others fail to start).
class DesktopShellTest : public TempFolder
{
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        // Forces the desktop paths whether or not a graphical session is present; TearDown turns
        // them off again.
        pal::SetDesktopShell(true);
        m_previous = pal::SetProcessRunner(
            [this](const pal::ProcessRequest& r)
            {
                commands.push_back(r.argv);
                waited.push_back(r.wait);
                const auto it = answers.find(r.argv);
                return it == answers.end() ? pal::ProcessOutcome{} : it->second;
            });
        // Empties the call record so that the count at the end of ShellExecuteOpensThroughXdgOpen
        // covers only that test's calls.
        pal::ClearShellExecuteCalls();
    }
    void TearDown() override
    {
        pal::SetProcessRunner(m_previous);
        pal::SetDesktopShell(false);
        // XDG_DATA_HOME gets back the value DataHome saved, or is removed when there was none, so
        // the test's data folder does not reach later tests.
        if (m_savedDataHome)
            setenv("XDG_DATA_HOME", m_savedDataHome->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        TempFolder::TearDown();
    }
    std::string Dir() const
    {
        // L("") is the temp folder with a trailing separator. Dropping that last character gives
        // the folder as xdg-open receives it.
        std::string d = L("");
        d.pop_back();
        return d;
    }
    void Answer(const Argv& argv, int exitCode, const std::string& output = {})
    {
        answers[argv] = pal::ProcessOutcome{true, exitCode, output};
    }
    void DataHome(const std::string& dir)
    {
        const char* old = std::getenv("XDG_DATA_HOME");
        // Only the first old value is saved, so repeated DataHome calls still restore the value
        // from before the test.
        if (old && !m_savedDataHome) m_savedDataHome = old;
        setenv("XDG_DATA_HOME", dir.c_str(), 1);
    }

    std::vector<Argv> commands;
    std::vector<bool> waited;
    std::map<Argv, pal::ProcessOutcome> answers;

private:
    pal::ProcessRunner m_previous;
    std::optional<std::string> m_savedDataHome;
};

// The fixed part of the ShowItems call; ShowItems adds the URI array and an empty string argument.
const Argv kShowItems = {"dbus-send",
                         "--session",
                         "--print-reply",
                         "--dest=org.freedesktop.FileManager1",
                         "--type=method_call",
                         "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1.ShowItems"};

Argv ShowItems(const std::string& uris)
{
    Argv argv = kShowItems;
    argv.push_back("array:string:" + uris);
    argv.push_back("string:");
    return argv;
}

TEST_F(DesktopShellTest, FindExecutableFollowsTheDesktopAssociation)
{
    Put("report.xlsx", "");
    ASSERT_EQ(mkdir(L("data").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(L("data/applications").c_str(), 0700), 0);
    // The action group's Exec comes first and must be skipped. Only the [Desktop Entry] group
    // counts: its quotes are removed and " %U" is dropped.
    Put("data/applications/sheets.desktop",
        "[Desktop Action new]\nExec=/wrong/one\n"
        "[Desktop Entry]\nName=Sheets\nExec=\"/opt/sheet app/bin/sheets\" %U\n");
    DataHome(L("data"));
    const std::string path = L("report.xlsx");
    Answer({"xdg-mime", "query", "filetype", path}, 0, "application/vnd.sheet\n");
    // Several entries separated by ';' may be listed; only the first one is used.
    Answer({"xdg-mime", "query", "default", "application/vnd.sheet"}, 0, "sheets.desktop;other.desktop\n");

    // "junk" is there to show that the result is overwritten.
    WCHAR result[MAX_PATH] = u"junk";
    // The file given by name in its folder, written with the other separator.
    const std::u16string folder = W("");
    // A relative name is resolved against the directory, which is given here with Windows
    // separators.
    HINSTANCE h = FindExecutableW(u"report.xlsx", folder.c_str(), result);
    EXPECT_GT(reinterpret_cast<INT_PTR>(h), 32);
    EXPECT_EQ(std::u16string(result), u"/opt/sheet app/bin/sheets");
    // Exactly two commands are run: the filetype query, then the default query for that type.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0], (Argv{"xdg-mime", "query", "filetype", path}));
    EXPECT_TRUE(waited[0]);

    struct Case
    {
        const char* name;
        std::string mimeOutput;
        std::string defaultOutput;
        INT_PTR expected;
    } cases[] = {
        {"missing.xlsx", "", "", SE_ERR_FNF},
        {"report.xlsx", "", "", SE_ERR_NOASSOC},                                     // no type
        {"report.xlsx", "application/vnd.sheet", "", SE_ERR_NOASSOC},                // no program
        {"report.xlsx", "application/vnd.sheet", "../../x.desktop", SE_ERR_NOASSOC}, // never a path
        {"report.xlsx", "application/vnd.sheet", "gone.desktop", SE_ERR_NOASSOC},
    };
    for (const Case& c : cases)
    {
        answers.clear();
        // An empty mimeOutput leaves the filetype query unscripted, so the runner reports it as
        // not started.
        if (!c.mimeOutput.empty()) Answer({"xdg-mime", "query", "filetype", path}, 0, c.mimeOutput);
        // The default query is scripted for the case's type, so its answer matters only once the
        // filetype query has produced that type.
        Answer({"xdg-mime", "query", "default", c.mimeOutput}, 0, c.defaultOutput);
        const std::u16string file = W(c.name);
        // The buffer is filled with 'x' first, so the check on result[0] proves every failure
        // writes an empty result.
        std::fill(std::begin(result), std::end(result), u'x');
        h = FindExecutableW(file.c_str(), nullptr, result);
        EXPECT_EQ(reinterpret_cast<INT_PTR>(h), c.expected) << c.name << " " << c.defaultOutput;
        EXPECT_EQ(result[0], u'\0');
    }
}

TEST_F(DesktopShellTest, BrowseToFileSelectsItInTheFileManager)
{
    Put("a, b%.txt", "x");
    const std::u16string file = W("a, b%.txt");
    PIDLIST_ABSOLUTE list = ILCreateFromPathW(file.c_str());
    ASSERT_NE(list, nullptr);
    // The URI percent-encodes the name: ',' as %2C, space as %20 and '%' as %25.
    const std::string uri = "file://" + L("") + "a%2C%20b%25.txt";
    Answer(ShowItems(uri), 0);
    // With no items and a file list, the file manager is asked to show that file selected.
    EXPECT_EQ(SHOpenFolderAndSelectItems(list, 0, nullptr, 0), S_OK);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], ShowItems(uri));

    // Without the file manager's service the folder is opened.
    answers.clear();
    // With ShowItems unanswered it counts as not started, and the call falls back to opening the
    // folder with xdg-open.
    Answer({"xdg-open", Dir()}, 0);
    EXPECT_EQ(SHOpenFolderAndSelectItems(list, 0, nullptr, 0), S_OK);
    EXPECT_EQ(commands.back(), (Argv{"xdg-open", Dir()}));
    // The xdg-open fallback is started without waiting for it.
    EXPECT_FALSE(waited.back());
    answers.clear();
    // When neither command starts, the call returns E_FAIL.
    EXPECT_EQ(SHOpenFolderAndSelectItems(list, 0, nullptr, 0), E_FAIL);
    ILFree(list);
    ILFree(list); // a second free is ignored

    EXPECT_EQ(ILCreateFromPathW(W("missing.txt").c_str()), nullptr);
    EXPECT_EQ(ILCreateFromPathW(nullptr), nullptr);
    // Both null and a pointer that ILCreateFromPathW never made are rejected with E_INVALIDARG.
    EXPECT_EQ(SHOpenFolderAndSelectItems(nullptr, 0, nullptr, 0), E_INVALIDARG);
    int bogus = 0;
    EXPECT_EQ(SHOpenFolderAndSelectItems(reinterpret_cast<PCIDLIST_ABSOLUTE>(&bogus), 0, nullptr, 0),
              E_INVALIDARG);

    // Off the desktop the call only succeeds.
    pal::SetDesktopShell(false);
    commands.clear();
    list = ILCreateFromPathW(file.c_str());
    EXPECT_EQ(SHOpenFolderAndSelectItems(list, 0, nullptr, 0), S_OK);
    EXPECT_TRUE(commands.empty());
    ILFree(list);
}

TEST_F(DesktopShellTest, ShellExecuteOpensThroughXdgOpen)
{
    Put("-doc.pdf", "x");
    // The name starting with '-' is passed as its full path, so the argument xdg-open gets does
    // not begin with '-'.
    Answer({"xdg-open", L("-doc.pdf")}, 0);
    // An address is passed to xdg-open unchanged, space included.
    Answer({"xdg-open", "https://example.org/a b"}, 0);
    Answer(ShowItems("file://" + L("") + "-doc.pdf"), 0);
    const std::u16string folder = W("");
    struct Case
    {
        const char16_t* verb;
        const char16_t* file;
        const char16_t* parameters;
        INT_PTR expected;
        Argv command; // empty: nothing started
    } cases[] = {
        {u"open", u"-doc.pdf", nullptr, 42, {"xdg-open", L("-doc.pdf")}},
        {nullptr, u"https://example.org/a b", nullptr, 42, {"xdg-open", "https://example.org/a b"}},
        {u"print", u"-doc.pdf", nullptr, SE_ERR_NOASSOC, {}},
        {u"open", u"missing.pdf", nullptr, SE_ERR_FNF, {}},
        {u"open", u"--help://x", nullptr, SE_ERR_FNF, {}},
        {u"open", u"explorer", u"/select,\"-doc.pdf\"", 42, ShowItems("file://" + L("") + "-doc.pdf")},
    };
    for (const Case& c : cases)
    {
        commands.clear();
        HINSTANCE h = ShellExecuteW(nullptr, c.verb, c.file, c.parameters, folder.c_str(), SW_SHOWNORMAL);
        EXPECT_EQ(reinterpret_cast<INT_PTR>(h), c.expected);
        if (c.command.empty())
            EXPECT_TRUE(commands.empty());
        else
            EXPECT_THAT(commands, ElementsAre(c.command));
    }
    // Every call is recorded, including those that failed or started nothing.
    EXPECT_EQ(pal::ShellExecuteCalls().size(), std::size(cases));
}

} // namespace

namespace
{

TEST(ProcessSpawnTest, ArgumentsReachTheProgramUninterpreted)
{
    // Shell quoting, substitution and glob characters: printf "%s" prints them back unchanged only
    // if no shell reads the argument list.
    const std::string text = "a b;$(echo no) `x` 'q' \"d\" *";
    pal::ProcessOutcome out = pal::RunProcess({{"printf", "%s", text}, {}, true});
    EXPECT_TRUE(out.started);
    EXPECT_EQ(out.exitCode, 0);
    EXPECT_EQ(out.output, text);

    // The second field is the working directory the program starts in.
    out = pal::RunProcess({{"pwd"}, "/", true});
    EXPECT_EQ(out.output, "/\n");
    out = pal::RunProcess({{"false"}, {}, true});
    EXPECT_EQ(out.exitCode, 1);
    EXPECT_FALSE(pal::RunProcess({{"no-such-program-here"}, {}, true}).started);
    // An empty argument list is reported as not started.
    EXPECT_FALSE(pal::RunProcess({{}, {}, true}).started);
    // Without waiting, only the start is reported.
    EXPECT_TRUE(pal::RunProcess({{"true"}, {}, false}).started);

    EXPECT_FALSE(pal::FindProgram("printf").empty());
    EXPECT_TRUE(pal::FindProgram("no-such-program-here").empty());
}

} // namespace

namespace
{

TEST(ShellLookupTest, ShellFunctionsAreFoundInShell32AtRunTime)
{
    HMODULE shell = LoadLibraryW(u"shell32.dll");
    ASSERT_NE(shell, nullptr);
    // A different spelling in another case gives the same handle, so module names match without
    // regard to case.
    EXPECT_EQ(GetModuleHandleW(u"SHELL32.DLL"), shell);
    using Create = PIDLIST_ABSOLUTE (*)(LPCWSTR);
    using Open = HRESULT (*)(PCIDLIST_ABSOLUTE, UINT, PCUITEMID_CHILD_ARRAY, DWORD);
    using Free = void (*)(PIDLIST_RELATIVE);
    EXPECT_EQ(reinterpret_cast<Create>(GetProcAddress(shell, "ILCreateFromPathW")), &ILCreateFromPathW);
    EXPECT_EQ(reinterpret_cast<Open>(GetProcAddress(shell, "SHOpenFolderAndSelectItems")),
              &SHOpenFolderAndSelectItems);
    EXPECT_EQ(reinterpret_cast<Free>(GetProcAddress(shell, "ILFree")), &ILFree);
    // An unknown name gives null.
    EXPECT_EQ(GetProcAddress(shell, "NoSuchProcedure"), nullptr);
    EXPECT_TRUE(FreeLibrary(shell));
}

} // namespace
