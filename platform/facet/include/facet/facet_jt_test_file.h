// The stand-in JT files (the test format of platform/jt2qv/README.md) as the facet library reads
// them: the statements of a file, the vertices of a facet statement, and the facet models of the
// file's facet bodies. The reader module and the facet library's JT interop reader share them, as
// both read the same files.
#pragma once

#include <kora/tag.h>

#include <string>
#include <vector>

namespace Kora::Facet::JT {

struct TestStatement {
  std::string word;
  std::vector<std::string> args;
};

// The statements of the file (comments and blank lines dropped). False with status 2 for a file
// that cannot be read, 1 for one that is not of the test format.
bool ReadTestFile(const char* path, std::vector<TestStatement>* out, int* status);
// Argument i as a number (0 when missing).
double TestNumber(const TestStatement& s, size_t i);
// Whether a word is among the arguments.
bool TestHasWord(const TestStatement& s, const char* word);
// The value of the argument `key=value` (empty when there is none).
std::string TestOption(const TestStatement& s, const char* key);
// The vertices and per-vertex normals of a triangle or polygon statement (the facet's own normal
// when none is given); false for a statement of fewer than three vertices.
bool TestFacetOf(const TestStatement& s, std::vector<double>* vertices, std::vector<double>* normals);
// Makes one facet model in the part for each facet body of the statements, in file order: a
// facet body marked `precise` stands for precise bodies, every other one stands alone; a body's
// `name=` and `override=` become its tracking names. Without `whole_file` the facet bodies of the
// file's sub-component nodes (marked `sub`) are left out.
std::vector<tag_t> MakeTestFacetModels(tag_t part, const std::vector<TestStatement>& statements,
                                       bool whole_file = true);

}  // namespace Kora::Facet::JT
