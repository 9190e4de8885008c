// The components of the shared BCF archives resolve against the models they were made on: every
// IfcGuid of a viewpoint names an object of that model, found in the host as the plugin would find
// it (by GlobalId, as calculate_object_id answers).

#include <gtest/gtest.h>
#include <unzip.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "host/tests/test_folder.h"

#include "host/script_runner.h"
#include "host/talmora_host.h"

namespace
{

namespace fs = std::filesystem;

// The IfcGuid attributes of every viewpoint file of the archive.
std::set<std::string> ComponentGuids(const fs::path& archive)
{
    std::set<std::string> guids;
    unzFile zip = unzOpen64(archive.c_str());
    if (!zip) return guids;
    const std::regex attribute("IfcGuid=\"([^\"]+)\"");
    for (int more = unzGoToFirstFile(zip); more == UNZ_OK; more = unzGoToNextFile(zip))
    {
        char name[512] = {};
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
        if (!std::string(name).ends_with(".bcfv") || info.uncompressed_size > (1u << 24)) continue;
        std::string text(info.uncompressed_size, '\0');
        if (unzOpenCurrentFile(zip) != UNZ_OK) break;
        int read = unzReadCurrentFile(zip, text.data(), static_cast<unsigned>(text.size()));
        unzCloseCurrentFile(zip);
        text.resize(read > 0 ? static_cast<size_t>(read) : 0);
        for (std::sregex_iterator it(text.begin(), text.end(), attribute), end; it != end; ++it)
            guids.insert((*it)[1]);
    }
    unzClose(zip);
    return guids;
}

} // namespace

TEST(SharedBcf, ComponentsOfTheArchivesResolveAgainstTheirModels)
{
    const fs::path shared = AMBRELON_SHARED_DIR;
    if (!fs::exists(shared / "data/bcf/2.1/ComponentSelection.bcf") ||
        !fs::exists(shared / "data/ifc/Estructura.ifc"))
        GTEST_SKIP() << "shared BCF archives or models not found under " << AMBRELON_SHARED_DIR;
    KeepSettingsInTestFolder();
    struct Case
    {
        const char* archive;
        const char* model;
        size_t components;
    };
    for (const Case& c : {Case{"ComponentSelection.bcf", "Estructura.ifc", 3},
                          Case{"MaximumInformation.bcf", "IfcPile_01.ifc", 7}})
    {
        std::set<std::string> guids = ComponentGuids(shared / "data/bcf/2.1" / c.archive);
        EXPECT_EQ(guids.size(), c.components) << c.archive;
        std::ostringstream log;
        talmora::Talmora host(log);
        host.OpenFile((shared / "data/ifc" / c.model).string(), false);
        for (const std::string& guid : guids)
        {
            uint64_t id = host.ObjectIdOfGuid(guid);
            EXPECT_NE(id, 0u) << c.archive << ": " << guid << " is not in " << c.model;
            if (id)
            {
                EXPECT_EQ(host.Object(id)->ifc.guid, guid);
            }
        }
    }
}
