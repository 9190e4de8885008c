/*
 * Checks a BCF archive in-process. ReadEntries unpacks every entry into memory. BcfProblems then
 * picks the root documents and the markups and views one folder down by name, parses each with
 * Parse, and validates it with Validate against a schema from the version's folder; Compile
 * compiles each schema once per process. When the archive carries extensions.xsd, that schema is
 * compiled from the archive's own bytes and applied again to each markup. A second pass walks each
 * markup's tree with the Child, Children, Attribute and Text helpers to check the references
 * between documents, and every finding is appended as one line to a single ostringstream whose
 * text is returned.
 */
#include "host/tests/bcf_validator.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>
#include <unzip.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Deleters for std::unique_ptr, so each libxml2 object is released by its own free function on
// every return path.
struct DocFree
{
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct SchemaFree
{
    void operator()(xmlSchema* schema) const { xmlSchemaFree(schema); }
};
struct ParserFree
{
    void operator()(xmlSchemaParserCtxt* context) const { xmlSchemaFreeParserCtxt(context); }
};
struct ValidatorFree
{
    void operator()(xmlSchemaValidCtxt* context) const { xmlSchemaFreeValidCtxt(context); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;
using Schema = std::unique_ptr<xmlSchema, SchemaFree>;

// libxml2's messages, one line each, after the document's name.
#if LIBXML_VERSION >= 21200
void Collect(void* sink, const xmlError* error)
#else
void Collect(void* sink, xmlErrorPtr error)
#endif
{
    // The sink is the pair set up by Compile or Validate: the stream to write to and the name that
    // starts each line.
    auto& [out, name] = *static_cast<std::pair<std::ostringstream*, std::string>*>(sink);
    // A null error or message still yields a line; trailing newlines are cut so each finding stays
    // on one line.
    std::string message = error && error->message ? error->message : "an error";
    while (!message.empty() && message.back() == '\n')
        message.pop_back();
    *out << name << ":" << (error ? error->line : 0) << ": " << message << "\n";
}

// The archive's entries, in its order; false with the reason when it does not read whole (a
// broken zip, a wrong CRC), as unzip would fail.
bool ReadEntries(const fs::path& archive, std::vector<std::pair<std::string, std::string>>& entries,
                 std::ostringstream& problems)
{
    unzFile zip = unzOpen64(archive.c_str());
    if (!zip)
    {
        problems << archive.string() << ": not a zip archive\n";
        return false;
    }
    bool whole = true;
    int more = unzGoToFirstFile(zip);
    // The loop runs while minizip finds another entry and everything so far read whole; a failed
    // header or open breaks out before the entry is recorded, so the message below names the entry
    // before it.
    for (; more == UNZ_OK && whole; more = unzGoToNextFile(zip))
    {
        char name[1024] = {};
        unz_file_info64 info{};
        std::string bytes;
        whole = unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK &&
                unzOpenCurrentFile(zip) == UNZ_OK;
        if (!whole) break;
        char buffer[65536];
        int n;
        while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, static_cast<size_t>(n));
        // n is 0 only when the entry's data ended, and a negative n is a read error; comparing
        // with the header's size catches a short entry. The entry is kept even when it failed, so
        // the message below names it.
        whole = unzCloseCurrentFile(zip) == UNZ_OK && n == 0 && bytes.size() == info.uncompressed_size;
        entries.emplace_back(name, std::move(bytes));
    }
    // Anything but the normal end of the list means the directory was not walked to its end.
    whole = whole && more == UNZ_END_OF_LIST_OF_FILE;
    unzClose(zip);
    if (!whole)
        problems << archive.string() << ": does not read whole"
                 << (entries.empty() ? "" : " (at " + entries.back().first + ")") << "\n";
    return whole;
}

Doc Parse(const std::string& bytes, const std::string& url, std::ostringstream& problems)
{
    // NONET keeps parsing off the network, and NOERROR and NOWARNING silence libxml2's default
    // output; the last error is copied into problems instead. url names the document in messages
    // and is its base for relative references.
    Doc doc(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), url.c_str(), nullptr,
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc)
    {
        const xmlError* error = xmlGetLastError();
        problems << url << ": not well-formed: " << (error && error->message ? error->message : "?");
    }
    return doc;
}

// A schema from its file, or from a document whose relative references (a redefine) resolve
// beside url.
Schema Compile(const std::string& path, std::ostringstream& problems, xmlDoc* doc = nullptr)
{
    // With a doc, the schema is parsed from that tree and its relative references resolve against
    // the URL given to Parse; otherwise it is read from the file at path.
    std::unique_ptr<xmlSchemaParserCtxt, ParserFree> parser(doc ? xmlSchemaNewDocParserCtxt(doc)
                                                                : xmlSchemaNewParserCtxt(path.c_str()));
    std::pair<std::ostringstream*, std::string> sink{&problems, path};
    xmlSchemaSetParserStructuredErrors(parser.get(), Collect, &sink);
    Schema schema(xmlSchemaParse(parser.get()));
    // Collect has already written libxml2's own messages; this line records the failure even when
    // there were none.
    if (!schema) problems << path << ": the schema does not compile\n";
    return schema;
}

void Validate(xmlSchema* schema, xmlDoc* doc, const std::string& name, std::ostringstream& problems)
{
    std::unique_ptr<xmlSchemaValidCtxt, ValidatorFree> validator(xmlSchemaNewValidCtxt(schema));
    std::pair<std::ostringstream*, std::string> sink{&problems, name};
    xmlSchemaSetValidStructuredErrors(validator.get(), Collect, &sink);
    // The stream position shows whether Collect wrote anything, so the generic line is added only
    // for a failure that produced no message.
    const auto before = problems.tellp();
    if (xmlSchemaValidateDoc(validator.get(), doc) != 0 && problems.tellp() == before)
        problems << name << ": fails to validate\n";
}

std::string Attribute(xmlNode* node, const char* name)
{
    // xmlGetProp returns a copy that is freed here. A missing attribute and a null node both give
    // the empty string, which cannot be told apart from an empty value; HasAttribute exists for
    // that.
    xmlChar* value = node ? xmlGetProp(node, reinterpret_cast<const xmlChar*>(name)) : nullptr;
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

bool HasAttribute(xmlNode* node, const char* name)
{
    return node && xmlHasProp(node, reinterpret_cast<const xmlChar*>(name));
}

std::vector<xmlNode*> Children(xmlNode* node, const char* name)
{
    std::vector<xmlNode*> found;
    // Only direct element children with exactly that name are taken, in document order; text and
    // comment nodes are skipped.
    for (xmlNode* c = node ? node->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && xmlStrcmp(c->name, reinterpret_cast<const xmlChar*>(name)) == 0)
            found.push_back(c);
    return found;
}

xmlNode* Child(xmlNode* node, const char* name)
{
    const std::vector<xmlNode*> found = Children(node, name);
    return found.empty() ? nullptr : found[0];
}

std::string Text(xmlNode* node)
{
    // The concatenated text of all descendants; an absent node gives an empty string, which
    // callers treat as no reference.
    xmlChar* value = node ? xmlNodeGetContent(node) : nullptr;
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

// A name relative to a topic's folder as a path of the archive (".." and "." taken away).
std::string Resolve(const std::string& folder, const std::string& reference)
{
    // For example, folder T with ./v.bcfv gives T/v.bcfv, and with ../T/snapshot.png gives
    // T/snapshot.png; generic_string uses forward slashes, like zip entry names.
    return (fs::path(folder) / reference).lexically_normal().generic_string();
}

} // namespace

std::string BcfProblems(const fs::path& archive, const std::string& version, const fs::path& schemaRoot)
{
    std::ostringstream problems;
    const fs::path schemas = schemaRoot / version;
    // markup.xsd marks that the version's schema folder exists; without it, nothing is checked.
    if (!fs::exists(schemas / "markup.xsd")) return "no schemas in " + schemas.string() + "\n";
    std::vector<std::pair<std::string, std::string>> entries;
    // An archive that does not read whole is reported on its own, and no document is validated.
    if (!ReadEntries(archive, entries, problems)) return problems.str();
    // Every entry name, so references can be found even for entries that were never parsed.
    std::set<std::string> names;
    std::map<std::string, Doc> docs;
    for (const auto& [name, bytes] : entries)
        names.insert(name);

    // Each document against its schema: the root documents, then the markups and views one folder
    // down, as the tool's globs find them.
    static std::map<std::string, Schema> compiled;
    // Schemas are compiled on first use and kept in the static map, keyed by full path, for the
    // rest of the process, so later calls reuse them.
    auto schema = [&](const char* file) -> xmlSchema*
    {
        const std::string path = (schemas / file).string();
        auto at = compiled.find(path);
        if (at == compiled.end()) at = compiled.emplace(path, Compile(path, problems)).first;
        return at->second.get();
    };
    const std::string* extension = nullptr;
    for (const auto& [name, bytes] : entries)
    {
        const size_t slash = name.find('/');
        // nested means exactly one slash, not the first character, with neither the folder nor the
        // file name starting with a dot: "T/markup.bcf" counts, while "T/a/v.bcfv", "/markup.bcf"
        // and "T/.v.bcfv" do not.
        const bool nested = slash != std::string::npos && slash > 0 &&
                            name.find('/', slash + 1) == std::string::npos && name[0] != '.' &&
                            name[slash + 1] != '.';
        const char* against = nullptr;
        if (name == "bcf.version")
            against = "version.xsd";
        else if (name == "project.bcfp")
            against = "project.xsd";
        else if (nested && name.substr(slash + 1) == "markup.bcf")
            against = "markup.xsd";
        else if (nested && name.size() > 5 && name.ends_with(".bcfv"))
            against = "visinfo.xsd";
        else if (name == "extensions.xsd")
            extension = &bytes;
        // extensions.xsd was only remembered; it is applied after every markup has been parsed.
        if (!against) continue;
        Doc doc = Parse(bytes, name, problems);
        // Parse has written the reason, and the document takes no part in the reference checks.
        if (!doc) continue;
        if (xmlSchema* s = schema(against)) Validate(s, doc.get(), name, problems);
        // Parsed documents are kept by entry name for the extension pass and the reference checks.
        docs[name] = std::move(doc);
    }
    if (extension)
    {
        // The archive's own restrictions redefine the markup schema beside them.
        Doc doc = Parse(*extension, (schemas / "extensions.xsd").string(), problems);
        // The tree was parsed with a URL inside the version's schema folder, so its relative
        // redefine of markup.xsd finds the official file there.
        Schema own = doc ? Compile("extensions.xsd", problems, doc.get()) : nullptr;
        for (const auto& [name, markup] : docs)
            if (own && name.ends_with("/markup.bcf")) Validate(own.get(), markup.get(), name, problems);
    }

    // The references between the documents.
    for (const auto& [name, doc] : docs)
    {
        if (!name.ends_with("/markup.bcf")) continue;
        // The text before the first slash is the markup's topic folder.
        const std::string folder = name.substr(0, name.find('/'));
        xmlNode* root = xmlDocGetRootElement(doc.get());
        xmlNode* topic = Child(root, "Topic");
        if (!topic)
        {
            problems << name << ": no Topic\n";
            continue;
        }
        // The comparison is of exact strings, so a GUID differing only in case is reported.
        if (Attribute(topic, "Guid") != folder)
            problems << name << ": Topic Guid " << Attribute(topic, "Guid") << " != folder\n";
        // GUIDs of this markup's Viewpoints elements, gathered for the comment check below.
        std::set<std::string> viewpoints;
        for (xmlNode* v : Children(root, "Viewpoints"))
        {
            viewpoints.insert(Attribute(v, "Guid"));
            for (const char* tag : {"Viewpoint", "Snapshot"})
            {
                const std::string reference = Text(Child(v, tag));
                // An empty or absent element is not checked; a present one must, after Resolve,
                // name an entry of the archive.
                if (!reference.empty() && !names.count(Resolve(folder, reference)))
                    problems << name << ": " << tag << " " << reference << " missing\n";
            }
            const std::string reference = Text(Child(v, "Viewpoint"));
            // Only BCF 2.1 ties a view document to its viewpoint's GUID, and only a reference that
            // exists is followed.
            if (version != "2.1" || reference.empty() || !names.count(Resolve(folder, reference))) continue;
            // A view document the globs did not take is read for its GUID alone.
            auto view = docs.find(Resolve(folder, reference));
            // A view outside the nested pattern was not parsed above, so it is parsed now from the
            // raw entries and added to docs; a failed parse leaves a null Doc, which the check
            // below skips.
            if (view == docs.end())
                for (const auto& [entry, bytes] : entries)
                    if (entry == Resolve(folder, reference))
                        view = docs.emplace(entry, Parse(bytes, entry, problems)).first;
            if (view->second)
            {
                const std::string guid = Attribute(xmlDocGetRootElement(view->second.get()), "Guid");
                if (guid != Attribute(v, "Guid"))
                    problems << name << ": " << reference << " has Guid " << guid << ", Viewpoints says "
                             << Attribute(v, "Guid") << "\n";
            }
        }
        // A comment's Viewpoint must carry the Guid of one of this markup's Viewpoints; a comment
        // without a Viewpoint element is accepted.
        for (xmlNode* c : Children(root, "Comment"))
            if (xmlNode* v = Child(c, "Viewpoint");
                v && (!HasAttribute(v, "Guid") || !viewpoints.count(Attribute(v, "Guid"))))
                problems << name << ": comment " << Attribute(c, "Guid") << " references unknown viewpoint "
                         << Attribute(v, "Guid") << "\n";
    }
    // Empty when nothing was found.
    return problems.str();
}
