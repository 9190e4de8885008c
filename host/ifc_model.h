#pragma once
// The objects of an IFC model as the viewer shows them: the project, the spatial structure, the
// elements placed in it (IfcRelAggregates, IfcRelContainedInSpatialStructure, IfcRelNests), the
// openings, fillings and ports hung on elements (IfcRelVoidsElement, IfcRelFillsElement,
// IfcRelConnectsPortToElement) and every other product with a GlobalId (below the project when no
// relationship places it), each with its GlobalId, Name, type and parent. A broken relationship is
// skipped with a warning, unless it is the project's own decomposition. Object ids are 64-bit: the
// model's number in the high word and the STEP instance number in the low one, so every id lies
// above 2^32.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace talmora
{

struct IfcObject
{
    uint64_t id = 0;
    uint32_t entity = 0;
    std::string type; // as written, e.g. "IFCWALLSTANDARDCASE"
    std::string guid;
    std::string name; // UTF-8
    uint64_t parent = 0;
    std::vector<uint64_t> children;
};

class IfcModel
{
public:
    // Reads the file; StepError for damaged input or a file without IfcProject.
    static IfcModel Load(const std::string& path, uint32_t modelNumber);
    static IfcModel FromStep(const class StepFile& file, const std::string& path, uint32_t modelNumber);

    const std::string& Path() const { return m_path; }
    uint64_t ProjectId() const { return m_project; }
    // Metres per length unit of the model: the length unit of the project's own unit assignment,
    // an IfcSIUnit with its prefix or a conversion-based unit (feet, inches) through its measure;
    // 1.0 when none can be read.
    double UnitFactor() const { return m_unitFactor; }
    // In the order of the decomposition: the project first, each object before its children.
    const std::vector<IfcObject>& Objects() const { return m_objects; }
    // What was skipped while reading: broken relationships, each named with its line.
    const std::vector<std::string>& Warnings() const { return m_warnings; }

private:
    std::vector<std::string> m_warnings;
    std::string m_path;
    uint64_t m_project = 0;
    double m_unitFactor = 1.0;
    std::vector<IfcObject> m_objects;
};

} // namespace talmora
