// The galleries read their arguments before they write: --help prints the usage, an option is
// refused, and neither leaves a file behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/tests/shell_command.h"
#include "host/tests/test_folder.h"

namespace
{

namespace fs = std::filesystem;

struct GalleryRun
{
    int exitCode = -1;
    std::string out;
    std::string err;
    // What the run left in the folder it ran in.
    std::vector<std::string> written;
};

// Runs the program in an empty folder of its own, its two streams apart.
GalleryRun RunGallery(const std::string& program, const std::string& arguments)
{
    // The folder is removed and made again so that files from an earlier case are not counted as
    // written by this one.
    const fs::path dir = CaseFolder();
    fs::remove_all(dir);
    fs::create_directories(dir / "run");
    // The shell enters the run folder first, so anything the program writes with a relative path
    // lands there. Standard error goes to a file beside that folder, outside the listing below.
    // The arguments are pasted in unquoted, so the shell splits them into words, and the case "''"
    // passes one empty argument.
    const ShellRun run = RunShellCommand("{ cd '" + (dir / "run").string() + "' && '" + program + "' " +
                                         arguments + " 2>'" + (dir / "stderr.txt").string() + "'; }");
    GalleryRun result;
    result.exitCode = run.exitCode;
    result.out = run.output;
    // The command has finished by now, so the error file holds everything the program wrote to
    // standard error.
    std::ifstream err(dir / "stderr.txt");
    std::stringstream text;
    text << err.rdbuf();
    result.err = text.str();
    // The listing is recursive and relative to the run folder, so a folder and a file in it appear
    // as "-pictures" and "-pictures/x.png".
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir / "run"))
        result.written.push_back(fs::relative(entry.path(), dir / "run").string());
    return result;
}

// Each case runs in a fresh folder. Help must exit 0 with the usage on standard output. A refused
// option or argument must exit 2 with the usage on standard error. In both cases the other stream
// stays empty and no file is written.
TEST(GalleryArguments, HelpAndOptionsWriteNothing)
{
    enum class Usage
    {
        OnStdout,
        OnStderr
    };
    struct Case
    {
        const char* program;
        const char* arguments;
        int exitCode;
        Usage usage;
    } cases[] = {
        {ZM_GALLERY_PROGRAM, "--help", 0, Usage::OnStdout},
        {ZM_GALLERY_PROGRAM, "-h", 0, Usage::OnStdout},
        {ZM_GALLERY_PROGRAM, "pictures --help", 0, Usage::OnStdout},
        {ZM_GALLERY_PROGRAM, "pictures dx --help", 0, Usage::OnStdout},
        {ZM_GALLERY_PROGRAM, "--version", 2, Usage::OnStderr},
        {ZM_GALLERY_PROGRAM, "-x pictures", 2, Usage::OnStderr},
        {ZM_GALLERY_PROGRAM, "pictures -x", 2, Usage::OnStderr},
        {ZM_GALLERY_PROGRAM, "-", 2, Usage::OnStderr},
        {ZM_GALLERY_PROGRAM, "''", 2, Usage::OnStderr},
        {ZM_GALLERY_PROGRAM, "pictures grids", 2, Usage::OnStderr},
        {ZM_GALLERY_PROGRAM, "pictures dx more", 2, Usage::OnStderr},
        {GUI_GALLERY_PROGRAM, "--help", 0, Usage::OnStdout},
        {GUI_GALLERY_PROGRAM, "-h", 0, Usage::OnStdout},
        {GUI_GALLERY_PROGRAM, "pictures --help", 0, Usage::OnStdout},
        {GUI_GALLERY_PROGRAM, "--folder=pictures", 2, Usage::OnStderr},
        {GUI_GALLERY_PROGRAM, "-", 2, Usage::OnStderr},
        {GUI_GALLERY_PROGRAM, "''", 2, Usage::OnStderr},
        {GUI_GALLERY_PROGRAM, "pictures more", 2, Usage::OnStderr},
    };
    for (const Case& c : cases)
    {
        const std::string name = fs::path(c.program).filename().string();
        SCOPED_TRACE(name + " " + c.arguments);
        const GalleryRun run = RunGallery(c.program, c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
        const std::string& usage = c.usage == Usage::OnStdout ? run.out : run.err;
        const std::string& other = c.usage == Usage::OnStdout ? run.err : run.out;
        // The usage line is expected to begin with the program's file name, without its folder,
        // followed by its optional FOLDER argument.
        EXPECT_TRUE(usage.starts_with("usage: " + name + " [FOLDER")) << usage;
        EXPECT_EQ(other, "");
        EXPECT_EQ(run.written, std::vector<std::string>());
    }
}

// A folder whose name begins with "-" is still a folder, given with its path.
TEST(GalleryArguments, AFolderNamedLikeAnOptionIsGivenWithItsPath)
{
    // The leading "./" keeps the name from being read as an option. The run must create that
    // folder and put only PNG files in it.
    const GalleryRun run = RunGallery(GUI_GALLERY_PROGRAM, "./-pictures");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    ASSERT_FALSE(run.written.empty());
    for (const std::string& file : run.written)
        EXPECT_TRUE(file == "-pictures" || (file.starts_with("-pictures/") && file.ends_with(".png")))
            << file;
}

} // namespace
