#include "host/ifc_model.h"

#include <cmath>
#include <optional>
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

std::vector<uint32_t> RefListArg(const StepEntity& entity, size_t index)
{
    std::vector<uint32_t> refs;
    if (index < entity.args.size() && entity.args[index].kind == StepValue::Kind::List)
        for (const StepValue& item : entity.args[index].items)
            if (item.kind == StepValue::Kind::Ref) refs.push_back(item.ref);
    return refs;
}

// Metres per unit of an IfcSIUnit or IfcConversionBasedUnit (through its IfcMeasureWithUnit,
// which may rest on another unit); nothing for anything else or a chain deeper than depth.
std::optional<double> MetresPerUnit(const StepFile& file, uint32_t unitId, int depth)
{
    static const std::map<std::string, double> kPrefixes = {
        {"EXA", 1e18},  {"PETA", 1e15},  {"TERA", 1e12},   {"GIGA", 1e9},   {"MEGA", 1e6},   {"KILO", 1e3},
        {"HECTO", 1e2}, {"DECA", 1e1},   {"DECI", 1e-1},   {"CENTI", 1e-2}, {"MILLI", 1e-3}, {"MICRO", 1e-6},
        {"NANO", 1e-9}, {"PICO", 1e-12}, {"FEMTO", 1e-15}, {"ATTO", 1e-18}};
    if (depth <= 0) return std::nullopt;
    std::optional<StepEntity> unit = file.Find(unitId);
    if (!unit) return std::nullopt;
    if (unit->type == "IFCSIUNIT")
    {
        if (unit->args.size() < 4) return std::nullopt;
        if (unit->args[2].kind != StepValue::Kind::Enum) return 1.0;
        auto prefix = kPrefixes.find(unit->args[2].text);
        return prefix == kPrefixes.end() ? std::nullopt : std::optional<double>(prefix->second);
    }
    // IfcConversionBasedUnit (and its IFC4 subtype with an offset): dimensions, type, name, factor.
    if (unit->type != "IFCCONVERSIONBASEDUNIT" && unit->type != "IFCCONVERSIONBASEDUNITWITHOFFSET")
        return std::nullopt;
    if (unit->args.size() < 4 || unit->args[3].kind != StepValue::Kind::Ref) return std::nullopt;
    std::optional<StepEntity> measure = file.Find(unit->args[3].ref);
    if (!measure || measure->type != "IFCMEASUREWITHUNIT" || measure->args.size() < 2) return std::nullopt;
    const StepValue* value = &measure->args[0];
    if (value->kind == StepValue::Kind::Typed && value->items.size() == 1) value = &value->items[0];
    double amount = value->kind == StepValue::Kind::Real      ? value->real
                    : value->kind == StepValue::Kind::Integer ? static_cast<double>(value->integer)
                                                              : 0.0;
    if (!(amount > 0) || !std::isfinite(amount) || measure->args[1].kind != StepValue::Kind::Ref)
        return std::nullopt;
    std::optional<double> base = MetresPerUnit(file, measure->args[1].ref, depth - 1);
    if (!base) return std::nullopt;
    return amount * *base;
}

// The length unit of a unit assignment, in metres; 1.0 when it names none that can be read.
double LengthUnitFactor(const StepFile& file, uint32_t assignment)
{
    std::optional<StepEntity> entity = file.Find(assignment);
    if (!entity) return 1.0;
    for (uint32_t unitId : RefListArg(*entity, 0))
    {
        std::optional<StepEntity> unit = file.Find(unitId);
        if (!unit || unit->args.size() < 2 || unit->args[1].kind != StepValue::Kind::Enum ||
            unit->args[1].text != "LENGTHUNIT")
            continue;
        // A damaged file may chain conversions forever; a few levels are all a real one needs.
        return MetresPerUnit(file, unitId, 8).value_or(1.0);
    }
    return 1.0;
}

// A relationship that places objects below another: which argument holds the parent and which the
// child or children.
struct RelationKind
{
    const char* type;
    size_t relating;
    size_t related;
};

// Decomposition and containment first: they win over the relationships that hang openings, fillings
// and ports on elements.
const RelationKind kRelations[] = {
    {"IFCRELAGGREGATES", 4, 5},   {"IFCRELCONTAINEDINSPATIALSTRUCTURE", 5, 4},
    {"IFCRELNESTS", 4, 5},        {"IFCRELVOIDSELEMENT", 4, 5},
    {"IFCRELFILLSELEMENT", 4, 5}, {"IFCRELCONNECTSPORTTOELEMENT", 5, 4},
};

const RelationKind* RelationOf(std::string_view type)
{
    for (const RelationKind& kind : kRelations)
        if (type == kind.type) return &kind;
    return nullptr;
}

// The refs of an argument that is a ref or a list of refs; a reason when it is neither.
bool Refs(const StepEntity& entity, size_t index, std::vector<uint32_t>& refs, std::string& problem)
{
    if (index >= entity.args.size())
    {
        problem = "lacks argument " + std::to_string(index + 1);
        return false;
    }
    const StepValue& value = entity.args[index];
    if (value.kind == StepValue::Kind::Null)
    {
        problem = "refers to $ in argument " + std::to_string(index + 1);
        return false;
    }
    if (value.kind == StepValue::Kind::Ref)
        refs.push_back(value.ref);
    else if (value.kind == StepValue::Kind::List)
    {
        for (const StepValue& item : value.items)
        {
            if (item.kind != StepValue::Kind::Ref)
            {
                problem = "holds a value that is no reference in argument " + std::to_string(index + 1);
                return false;
            }
            refs.push_back(item.ref);
        }
    }
    else
    {
        problem = "holds a value that is no reference in argument " + std::to_string(index + 1);
        return false;
    }
    return true;
}

// An IfcProduct: a GlobalId and a placement or a shape (the 6th and 7th arguments of every product).
bool IsProduct(const StepFile& file, const StepEntity& entity)
{
    if (entity.args.size() < 7) return false;
    const StepValue& placement = entity.args[5];
    const StepValue& shape = entity.args[6];
    return (placement.kind == StepValue::Kind::Ref &&
            file.TypeOf(placement.ref).find("PLACEMENT") != std::string_view::npos) ||
           (shape.kind == StepValue::Kind::Ref && file.TypeOf(shape.ref) == "IFCPRODUCTDEFINITIONSHAPE");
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
    uint32_t project = 0;
    uint32_t unitAssignment = 0;
    std::vector<uint32_t> products;
    struct Relation
    {
        uint32_t id;
        int line;
        const RelationKind* kind;
    };
    std::vector<Relation> relations;
    // Only instances whose first argument is a plain string can be rooted objects: the rest (the
    // bulk of a model, its geometry) is never parsed again.
    for (const StepFile::Instance& instance : file.Instances())
    {
        std::string_view type = file.TypeAt(instance);
        if (type == "IFCUNITASSIGNMENT" && !unitAssignment) unitAssignment = instance.id;
        if (file.FirstStringAt(instance).empty()) continue;
        if (type == "IFCPROJECT")
        {
            if (!project) project = instance.id;
        }
        else if (const RelationKind* kind = RelationOf(type))
            relations.push_back({instance.id, static_cast<int>(instance.line), kind});
        else if (IsProduct(file, file.EntityAt(instance)))
            products.push_back(instance.id);
    }
    if (project == 0) throw StepError(0, "the model has no IfcProject");
    // The project's own assignment (UnitsInContext); a file whose project names none falls back
    // to the first assignment in the file.
    if (std::optional<StepEntity> entity = file.Find(project);
        entity && entity->args.size() > 8 && entity->args[8].kind == StepValue::Kind::Ref &&
        file.TypeOf(entity->args[8].ref) == "IFCUNITASSIGNMENT")
        unitAssignment = entity->args[8].ref;
    model.m_unitFactor = LengthUnitFactor(file, unitAssignment);

    std::map<uint32_t, std::vector<uint32_t>> children;
    std::map<uint32_t, uint32_t> parents;
    for (const RelationKind& kind : kRelations)
        for (const Relation& relation : relations)
        {
            if (relation.kind != &kind) continue;
            StepEntity entity = *file.Find(relation.id);
            std::vector<uint32_t> relating, related;
            std::string problem;
            bool sound = Refs(entity, kind.relating, relating, problem);
            if (sound && relating.size() != 1)
            {
                sound = false;
                problem = "has no single relating object";
            }
            if (sound) sound = Refs(entity, kind.related, related, problem);
            for (uint32_t ref : relating)
                if (sound && !file.Has(ref))
                    sound = false, problem = "refers to missing instance #" + std::to_string(ref);
            for (uint32_t ref : related)
                if (sound && !file.Has(ref))
                    sound = false, problem = "refers to missing instance #" + std::to_string(ref);
            if (!sound)
            {
                std::string message = "line " + std::to_string(relation.line) + ": relationship #" +
                                      std::to_string(relation.id) + " (" + entity.type + ") " + problem;
                // The project's own decomposition is the spatial structure: without it there is no model.
                if (!relating.empty() && relating[0] == project)
                    throw StepError(relation.line, "relationship #" + std::to_string(relation.id) + " (" +
                                                       entity.type + ") of the project " + problem);
                model.m_warnings.push_back(message + "; skipped");
                continue;
            }
            for (uint32_t child : related)
                // An object has one place in the decomposition: the first relationship wins.
                if (child != relating[0] && parents.emplace(child, relating[0]).second)
                    children[relating[0]].push_back(child);
        }

    const uint64_t high = static_cast<uint64_t>(modelNumber) << 32;
    model.m_project = high | project;
    std::set<uint32_t> visited;
    std::map<uint64_t, size_t> indexOf;
    // Depth first without recursion: damaged input may nest arbitrarily deep.
    auto addTree = [&](uint32_t root, uint64_t rootParent)
    {
        std::vector<std::pair<uint32_t, uint64_t>> stack{{root, rootParent}};
        while (!stack.empty())
        {
            auto [entityId, parent] = stack.back();
            stack.pop_back();
            if (!visited.insert(entityId).second) continue; // a cycle in damaged input
            std::optional<StepEntity> entity = file.Find(entityId);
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
    addTree(project, 0);
    // Objects related among themselves but not below the project (a damaged decomposition) still
    // belong to the model, as roots of their own.
    for (const auto& [relating, list] : children)
        if (!visited.count(relating) && !parents.count(relating)) addTree(relating, 0);
    // Products that no relationship places (stray openings, ports, annotations) hang on the project.
    for (uint32_t product : products)
        if (!visited.count(product)) addTree(product, model.m_project);
    return model;
}

} // namespace talmora
