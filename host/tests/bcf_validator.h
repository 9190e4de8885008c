#pragma once
// A BCF 2.0 or 2.1 archive checked in this process as the shared tool validate_bcf.sh checks it:
// every document against the official schemas (libxml2's schema validation, which xmllint runs
// too), the markups also against the archive's own "extensions.xsd", and the archive's internal
// references (a topic's folder is its GUID, the files its viewpoints name are there, the viewpoints
// its comments name are its own, and in BCF 2.1 a visualization document carries its viewpoint's
// GUID). Spares a test a validator process per archive.

#include <filesystem>
#include <string>

// What is wrong with the archive, one line each; empty when it validates and its references
// resolve. schemaRoot holds a folder of schemas per version ("2.0", "2.1").
std::string BcfProblems(const std::filesystem::path& archive, const std::string& version,
                        const std::filesystem::path& schemaRoot);
