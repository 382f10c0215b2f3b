// Reading the stand-in JT files: statements, facet vertices and the facet models of facet bodies.
#include <facet/facet_jt_test_file.h>
#include <facet/facet_topols.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Kora::Facet::JT {

// Parses a line-based text format into statements and builds facet models from them. The reader
// requires a header line, then turns each non-blank line into a word with arguments; status is 2
// when the file cannot be opened, 1 when the header is wrong, and untouched on success. The model
// builder walks the statements in order with one model open at a time: facet_body opens it,
// triangle and polygon add facets to it, end finishes it and adds it to the result.
bool ReadTestFile(const char* path, std::vector<TestStatement>* out, int* status) {
  std::ifstream in(path ? path : "");
  if (!in) {
    *status = 2;
    return false;
  }
  std::string line;
  if (!std::getline(in, line) || line.rfind("JT2QV-TEST 1", 0) != 0) {
    *status = 1;
    return false;
  }
  while (std::getline(in, line)) {
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    TestStatement s;
    if (!(words >> s.word)) continue;
    for (std::string w; words >> w;) s.args.push_back(w);
    out->push_back(std::move(s));
  }
  return true;
}

// A missing argument reads as 0.0, and so does one that is not a number, since atof reports no
// error.
double TestNumber(const TestStatement& s, size_t i) { return i < s.args.size() ? std::atof(s.args[i].c_str()) : 0.0; }

bool TestHasWord(const TestStatement& s, const char* word) {
  for (const std::string& a : s.args) {
    if (a == word) return true;
  }
  return false;
}

std::string TestOption(const TestStatement& s, const char* key) {
  const std::string prefix = std::string(key) + "=";
  for (const std::string& a : s.args) {
    if (a.rfind(prefix, 0) == 0) return a.substr(prefix.size());
  }
  return {};
}

namespace {

// The facet's own normal (the first three vertices), for facets given without one.
void FacetNormal(const std::vector<double>& v, double n[3]) {
  // Needs at least nine values. The cross product is not scaled to unit length: (0,0,0), (2,0,0),
  // (0,2,0) gives (0,0,4).
  const double a[3] = {v[3] - v[0], v[4] - v[1], v[5] - v[2]};
  const double b[3] = {v[6] - v[0], v[7] - v[1], v[8] - v[2]};
  n[0] = a[1] * b[2] - a[2] * b[1];
  n[1] = a[2] * b[0] - a[0] * b[2];
  n[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

bool TestFacetOf(const TestStatement& s, std::vector<double>* vertices, std::vector<double>* normals) {
  size_t first = 0;
  size_t count = 3;
  if (s.word == "polygon") {
    count = static_cast<size_t>(TestNumber(s, 0));
    first = 1;
  }
  // A triangle needs 9 arguments; a polygon of 4 needs 13, its count and 12 coordinates. Nothing
  // has been appended yet when this fails.
  if (count < 3 || s.args.size() < first + 3 * count) return false;
  for (size_t i = 0; i < 3 * count; ++i) vertices->push_back(TestNumber(s, first + i));
  double n[3];
  const size_t at = first + 3 * count;
  if (s.args.size() >= at + 4 && s.args[at] == "normal") {
    for (int k = 0; k < 3; ++k) n[k] = TestNumber(s, at + 1 + static_cast<size_t>(k));
  } else {
    // Reads the first nine values of the vector, so the caller must pass vertices in empty.
    FacetNormal(*vertices, n);
  }
  for (size_t i = 0; i < count; ++i) normals->insert(normals->end(), n, n + 3);
  return true;
}

std::vector<tag_t> MakeTestFacetModels(tag_t part, const std::vector<TestStatement>& statements, bool whole_file) {
  std::vector<tag_t> made;
  tag_t model = NULL_TAG;
  bool precise = false;
  for (const TestStatement& s : statements) {
    if (s.word == "facet_body") {
      // With no model open, the facets after a skipped body are passed over too, until the next
      // facet_body.
      if (!whole_file && TestHasWord(s, "sub")) continue;
      model = FACET_create_model_with_bbox(part, "Modelvane", nullptr, 0, 0);
      precise = TestHasWord(s, "precise");
      FACET_set_tracking_names(model, TestOption(s, "name").c_str(), TestOption(s, "override").c_str());
    } else if ((s.word == "triangle" || s.word == "polygon") && model != NULL_TAG) {
      std::vector<double> vertices, normals;
      if (!TestFacetOf(s, &vertices, &normals)) continue;
      const int count = static_cast<int>(vertices.size() / 3);
      std::vector<int> vi(static_cast<size_t>(count));
      for (int i = 0; i < count; ++i) {
        // Corners at exactly equal positions get the same index, which is how neighbouring facets
        // come to share vertices.
        vi[static_cast<size_t>(i)] = FACET_ask_vertex_index(model, &vertices[3 * static_cast<size_t>(i)]);
      }
      FACET_topol_add_fct_with_hints(model, count, vi.data(), nullptr, nullptr);
    } else if (s.word == "end" && model != NULL_TAG) {
      FACET_rebuild_topology(model);
      FACET_set_topology_creation_done(model);
      FACET_set_jt_derived_stand_alone(model, !precise);
      made.push_back(model);
      model = NULL_TAG;
    }
  }
  return made;
}

}  // namespace Kora::Facet::JT
