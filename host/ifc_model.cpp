#include "host/ifc_model.h"

#include <set>

#include "host/step_file.h"

namespace talmora
{

namespace
{

std::string StringArg(const StepEntity& entity, size_t index)
{
    if (index < entity.args.size() && entity.args[index].kind == StepValue::Kind::String)
        return entity.args[index].text;
    return {};
}

uint32_t RefArg(const StepEntity& entity, size_t index)
{
    if (index < entity.args.size() && entity.args[index].kind == StepValue::Kind::Ref)
        return entity.args[index].ref;
    return 0;
}

std::vector<uint32_t> RefListArg(const StepEntity& entity, size_t index)
{
    std::vector<uint32_t> refs;
    if (index < entity.args.size() && entity.args[index].kind == StepValue::Kind::List)
        for (const StepValue& item : entity.args[index].items)
            if (item.kind == StepValue::Kind::Ref) refs.push_back(item.ref);
    return refs;
}

double LengthUnitFactor(const StepFile& file)
{
    static const std::map<std::string, double> kPrefixes = {
        {"EXA", 1e18},  {"PETA", 1e15},  {"TERA", 1e12},   {"GIGA", 1e9},   {"MEGA", 1e6},   {"KILO", 1e3},
        {"HECTO", 1e2}, {"DECA", 1e1},   {"DECI", 1e-1},   {"CENTI", 1e-2}, {"MILLI", 1e-3}, {"MICRO", 1e-6},
        {"NANO", 1e-9}, {"PICO", 1e-12}, {"FEMTO", 1e-15}, {"ATTO", 1e-18}};
    for (const auto& [id, entity] : file.Entities())
    {
        if (entity.type != "IFCUNITASSIGNMENT") continue;
        for (uint32_t unitId : RefListArg(entity, 0))
        {
            const StepEntity* unit = file.Find(unitId);
            if (!unit || unit->type != "IFCSIUNIT" || unit->args.size() < 4 ||
                unit->args[1].kind != StepValue::Kind::Enum || unit->args[1].text != "LENGTHUNIT")
                continue;
            if (unit->args[2].kind == StepValue::Kind::Enum)
            {
                auto prefix = kPrefixes.find(unit->args[2].text);
                if (prefix != kPrefixes.end()) return prefix->second;
            }
            return 1.0;
        }
    }
    return 1.0;
}

} // namespace

IfcModel IfcModel::Load(const std::string& path, uint32_t modelNumber)
{
    return FromStep(StepFile::Load(path), path, modelNumber);
}

IfcModel IfcModel::FromStep(const StepFile& file, const std::string& path, uint32_t modelNumber)
{
    IfcModel model;
    model.m_path = path;
    std::map<uint32_t, std::vector<uint32_t>> children;
    std::map<uint32_t, uint32_t> parents;
    uint32_t project = 0;
    for (const auto& [id, entity] : file.Entities())
    {
        if (entity.type == "IFCPROJECT" && project == 0) project = id;
        uint32_t relating = 0;
        std::vector<uint32_t> related;
        if (entity.type == "IFCRELAGGREGATES")
        {
            relating = RefArg(entity, 4);
            related = RefListArg(entity, 5);
        }
        else if (entity.type == "IFCRELCONTAINEDINSPATIALSTRUCTURE")
        {
            related = RefListArg(entity, 4);
            relating = RefArg(entity, 5);
        }
        else
            continue;
        if (!file.Find(relating))
            throw StepError(entity.line,
                            "relationship #" + std::to_string(id) + " refers to a missing instance");
        for (uint32_t child : related)
        {
            if (!file.Find(child))
                throw StepError(entity.line,
                                "relationship #" + std::to_string(id) + " refers to a missing instance");
            // An object has one place in the decomposition: the first relationship wins.
            if (child != relating && parents.emplace(child, relating).second)
                children[relating].push_back(child);
        }
    }
    if (project == 0) throw StepError(0, "the model has no IfcProject");
    model.m_unitFactor = LengthUnitFactor(file);

    const uint64_t high = static_cast<uint64_t>(modelNumber) << 32;
    model.m_project = high | project;
    std::set<uint32_t> visited;
    std::map<uint64_t, size_t> indexOf;
    // Depth first without recursion: damaged input may nest arbitrarily deep.
    auto addTree = [&](uint32_t root)
    {
        std::vector<std::pair<uint32_t, uint64_t>> stack{{root, 0}};
        while (!stack.empty())
        {
            auto [entityId, parent] = stack.back();
            stack.pop_back();
            if (!visited.insert(entityId).second) continue; // a cycle in damaged input
            const StepEntity* entity = file.Find(entityId);
            IfcObject object;
            object.id = high | entityId;
            object.entity = entityId;
            object.type = entity->type;
            object.guid = StringArg(*entity, 0);
            object.name = StringArg(*entity, 2);
            object.parent = parent;
            if (parent) model.m_objects[indexOf[parent]].children.push_back(object.id);
            indexOf[object.id] = model.m_objects.size();
            model.m_objects.push_back(std::move(object));
            auto it = children.find(entityId);
            if (it != children.end())
                for (auto child = it->second.rbegin(); child != it->second.rend(); ++child)
                    stack.emplace_back(*child, high | entityId);
        }
    };
    addTree(project);
    // Objects related among themselves but not below the project (a damaged decomposition) still
    // belong to the model, as roots of their own.
    for (const auto& [relating, list] : children)
        if (!visited.count(relating) && !parents.count(relating)) addTree(relating);
    return model;
}

} // namespace talmora
