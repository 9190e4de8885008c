// bench_ifc_reader: time and peak memory of reading a large IFC model. What it measures: kHelp (--help).

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

#include "host/ifc_model.h"
#include "host/talmora_host.h"
#include "platform/testkit/bench_help.h"
#include "platform/testkit/resident_peak.h"

namespace
{

// A GlobalId made from a number: 22 characters of the IFC alphabet.
std::string Guid(uint64_t n)
{
    // The string holds exactly the 64 characters that one base-64 digit can select, so n % 64
    // always indexes inside it.
    static const char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
    std::string guid(22, '0');
    // Digits are filled from the right and the rest stays '0'. For n = 65 (64 + 1), the last two
    // characters are '1' and '1' and the other twenty are '0'. Twenty-two base-64 digits cover 132
    // bits, so every uint64_t fits without being cut short.
    for (int i = 21; i >= 0 && n; --i, n /= 64)
        guid[static_cast<size_t>(i)] = kAlphabet[n % 64];
    return guid;
}

// Writes the model; answers its size in bytes.
uint64_t WriteModel(const std::string& path, uint64_t targetBytes)
{
    // trunc makes a file left at the same path start empty, so tellp measures only what this run
    // wrote.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
           "FILE_NAME('generated.ifc','2026-01-01T00:00:00',(''),(''),'bench','bench','');\n"
           "FILE_SCHEMA(('IFC2X3'));\nENDSEC;\nDATA;\n";
    // Generated entities are numbered from #100, above the fixed #1 to #12, so the two ranges
    // never meet.
    uint64_t id = 100;
    uint64_t guid = 1;
    out << "#1=IFCPROJECT('" << Guid(guid) << "',$,'Bench project',$,$,$,$,(#2),#3);\n"
        << "#2=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#4,$);\n"
        << "#3=IFCUNITASSIGNMENT((#5));\n#4=IFCAXIS2PLACEMENT3D(#6,$,$);\n"
        << "#5=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n#6=IFCCARTESIANPOINT((0.,0.,0.));\n"
        << "#7=IFCLOCALPLACEMENT($,#4);\n"
        << "#8=IFCSITE('" << Guid(guid + 1) << "',$,'Site',$,$,#7,$,$,.ELEMENT.,$,$,$,$,$);\n"
        << "#9=IFCBUILDING('" << Guid(guid + 2) << "',$,'Building',$,$,#7,$,$,.ELEMENT.,$,$,$);\n"
        << "#10=IFCRELAGGREGATES('" << Guid(guid + 3) << "',$,$,$,#1,(#8));\n"
        << "#11=IFCRELAGGREGATES('" << Guid(guid + 4) << "',$,$,$,#8,(#9));\n";
    // GlobalIds 1 to 5 went to the project, the site, the building and the two aggregations.
    guid += 5;
    std::ostringstream storeys;
    int storey = 0;
    // The size check runs before each storey and before each element. The file therefore ends past
    // targetBytes by at most one element's entities, one containment line and the closing lines. A
    // target of 0 writes only the fixed entities and the closing lines.
    while (static_cast<uint64_t>(out.tellp()) < targetBytes)
    {
        uint64_t storeyId = id++;
        // storey has already been incremented when the elevation is written, so storey 0 stands at
        // 3000 and storey n at (n + 1) × 3000. The points below use the same height.
        const int storeyNo = storey++;
        out << "#" << storeyId << "=IFCBUILDINGSTOREY('" << Guid(guid++) << "',$,'Storey " << storeyNo
            << "',$,$,#7,$,$,.ELEMENT.," << storey * 3000 << ".);\n";
        // A comma goes before every id except the first, judged by whether the list stream holds
        // anything yet. The list feeds the building's aggregation written at the end.
        storeys << (storeys.tellp() > 0 ? "," : "") << "#" << storeyId;
        std::ostringstream contained;
        for (int element = 0; element < 2000 && static_cast<uint64_t>(out.tellp()) < targetBytes; ++element)
        {
            // Geometry: points, a polyline, a swept solid, a representation and a placement.
            uint64_t first = id;
            // Eight points step along x and y at the storey's height. Element 2, point 1 on the
            // first storey is (2125.,250.,3000.).
            for (int p = 0; p < 8; ++p)
                out << "#" << id++ << "=IFCCARTESIANPOINT((" << element * 1000 + p * 125 << "."
                    << "," << p * 250 << ".," << storey * 3000 << ".));\n";
            uint64_t line = id++;
            out << "#" << line << "=IFCPOLYLINE((";
            for (int p = 0; p < 8; ++p)
                out << (p ? "," : "") << "#" << first + static_cast<uint64_t>(p);
            out << "));\n";
            uint64_t solid = id++;
            // #12, the extrusion direction every solid names, is only written after the data,
            // beside the closing lines.
            out << "#" << solid << "=IFCEXTRUDEDAREASOLID(#" << line << ",#4,#12,3000.);\n";
            uint64_t shapeRep = id++;
            out << "#" << shapeRep << "=IFCSHAPEREPRESENTATION(#2,'Body','SweptSolid',(#" << solid << "));\n";
            uint64_t shape = id++;
            out << "#" << shape << "=IFCPRODUCTDEFINITIONSHAPE($,$,(#" << shapeRep << "));\n";
            uint64_t placement = id++;
            out << "#" << placement << "=IFCLOCALPLACEMENT(#7,#4);\n";
            uint64_t product = id++;
            // Elements take turns as a wall with an opening and a voids relation, a door, a duct
            // with a port and its connection, or a slab. Each element takes fourteen ids, and
            // walls and ducts take two more.
            switch (element % 4)
            {
            case 0:
            {
                out << "#" << product << "=IFCWALLSTANDARDCASE('" << Guid(guid++) << "',$,'Wall " << element
                    << "',$,$,#" << placement << ",#" << shape << ",$);\n";
                uint64_t opening = id++;
                out << "#" << opening << "=IFCOPENINGELEMENT('" << Guid(guid++) << "',$,'Opening',$,$,#"
                    << placement << ",#" << shape << ",$);\n";
                out << "#" << id++ << "=IFCRELVOIDSELEMENT('" << Guid(guid++) << "',$,$,$,#" << product
                    << ",#" << opening << ");\n";
                break;
            }
            case 1:
                out << "#" << product << "=IFCDOOR('" << Guid(guid++) << "',$,'Door " << element << "',$,$,#"
                    << placement << ",#" << shape << ",$,2100.,900.);\n";
                break;
            case 2:
            {
                out << "#" << product << "=IFCFLOWSEGMENT('" << Guid(guid++) << "',$,'Duct " << element
                    << "',$,$,#" << placement << ",#" << shape << ",$);\n";
                uint64_t port = id++;
                out << "#" << port << "=IFCDISTRIBUTIONPORT('" << Guid(guid++) << "',$,$,$,$,#" << placement
                    << ",$,.SOURCE.);\n";
                out << "#" << id++ << "=IFCRELCONNECTSPORTTOELEMENT('" << Guid(guid++) << "',$,$,$,#" << port
                    << ",#" << product << ");\n";
                break;
            }
            default:
                out << "#" << product << "=IFCSLAB('" << Guid(guid++) << "',$,'Slab " << element << "',$,$,#"
                    << placement << ",#" << shape << ",$,.FLOOR.);\n";
            }
            // Only the product joins the storey's containment list; openings and ports are tied in
            // through their own relations.
            contained << (contained.tellp() > 0 ? "," : "") << "#" << product;
        }
        // Each storey gets one containment relation, even when the size check ended its element
        // loop early.
        out << "#" << id++ << "=IFCRELCONTAINEDINSPATIALSTRUCTURE('" << Guid(guid++) << "',$,$,$,("
            << contained.str() << "),#" << storeyId << ");\n";
    }
    // The building, #9, aggregates every storey collected above.
    out << "#" << id++ << "=IFCRELAGGREGATES('" << Guid(guid++) << "',$,$,$,#9,(" << storeys.str() << "));\n"
        << "#12=IFCDIRECTION((0.,0.,1.));\nENDSEC;\nEND-ISO-10303-21;\n";
    // The position after the closing lines is the size reported and the divisor of the memory
    // ratio.
    return static_cast<uint64_t>(out.tellp());
}

// Runs the work in a child process and prints its time and the growth of its peak memory.
void Measure(const char* name, uint64_t fileBytes, const std::function<size_t()>& work)
{
    // Flushing before fork keeps text buffered in the parent from being written a second time by
    // the child.
    std::cout.flush();
    // Each run gets its own child, so its peak is not raised by what an earlier run read.
    pid_t child = fork();
    if (child == 0)
    {
        // Constructed before the work starts, so MiBAbove reports growth from this point rather
        // than the child's whole resident size.
        const testkit::ResidentPeak resident;
        auto start = std::chrono::steady_clock::now();
        size_t objects = 0;
        try
        {
            objects = work();
        }
        catch (const std::exception& e)
        {
            std::printf("%-14s failed: %s\n", name, e.what());
            std::_Exit(1);
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double peak = resident.MiBAbove();
        // The ratio turns the MiB peak back into bytes. A 150 MiB peak over a 100 MiB file prints
        // 1.50x.
        std::printf("%-14s %8.2f s  %8.1f MB peak  %5.2fx the file  %zu objects\n", name, seconds, peak,
                    peak * (1 << 20) / static_cast<double>(fileBytes), objects);
        // std::_Exit skips the destructors and atexit handlers inherited from the parent, and it
        // skips stdio flushing too, so the line is flushed here first.
        std::fflush(stdout);
        std::_Exit(0);
    }
    // The parent only waits, so the two runs never overlap; the child's exit status is not
    // inspected.
    int status = 0;
    waitpid(child, &status, 0);
}

} // namespace

// Printed by PrintedHelp when the help option is given, before anything is written.
const char kHelp[] = R"(Usage: bench_ifc_reader [MEGABYTES] [FOLDER]   (default 100, the temporary folder)

Time and peak memory of reading a large IFC model: writes a generated model of
that size into FOLDER (storeys, walls with openings, doors, ducts with ports
and the geometry lines that make up the bulk of real files), then reads it in a
child process, once with the reader alone and once through the host's open,
and removes it. Built with the tests, not run by CTest; build Release to
measure.
)";

int main(int argc, char** argv)
{
    if (testkit::PrintedHelp(argc, argv, kHelp)) return 0;
    // Text that strtoull cannot read gives 0, which yields a model of only the fixed entities.
    uint64_t megabytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100;
    std::filesystem::path folder = argc > 2 ? argv[2] : std::filesystem::temp_directory_path();
    // The process id in the name keeps concurrent runs in one folder from writing the same file.
    std::string path = (folder / ("bench-" + std::to_string(getpid()) + ".ifc")).string();
    // Shifting by 20 turns megabytes into bytes: 100 gives 104857600.
    uint64_t size = WriteModel(path, megabytes << 20);
    std::printf("model %s: %.1f MB\n", path.c_str(), static_cast<double>(size) / (1 << 20));
    Measure("reader", size, [&] { return talmora::IfcModel::Load(path, 1).Objects().size(); });
    Measure("host open", size,
            [&]
            {
                // The host's log goes into a string stream so it does not mix with the printed
                // results.
                std::ostringstream log;
                talmora::Talmora host(log);
                host.OpenFile(path, false);
                // With a null buffer and a zero count, AllObjects answers the number of objects
                // without copying any.
                return static_cast<size_t>(host.AllObjects(nullptr, 0));
            });
    // The model is removed only after both children have finished with it.
    std::filesystem::remove(path);
    return 0;
}
