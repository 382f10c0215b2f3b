// Reading exported mesh files back with readers nobody here wrote: the Open Asset Import Library
// for OBJ, 3MF and IFC2x3 (counts and the bounding box), minizip for the entries of a 3MF
// package, and a structural check of STEP physical files (IFC). A test that includes this links
// assimp and minizip.
#pragma once

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <unzip.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace mesh_readback {

struct Box {
  double min[3], max[3];
};

// What the importer found: vertex and triangle counts and the box of every mesh (the files
// place nothing, so the meshes are in the model's space).
struct Found {
  unsigned meshes = 0, vertices = 0, triangles = 0;
  Box box{{1e30, 1e30, 1e30}, {-1e30, -1e30, -1e30}};
};

inline Found Import(const std::string& file) {
  Assimp::Importer importer;
  const aiScene* scene = importer.ReadFile(file, aiProcess_JoinIdenticalVertices);
  Found found;
  EXPECT_NE(scene, nullptr) << importer.GetErrorString();
  if (scene == nullptr) return found;
  found.meshes = scene->mNumMeshes;
  for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
    const aiMesh* mesh = scene->mMeshes[i];
    found.vertices += mesh->mNumVertices;
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) found.triangles += mesh->mFaces[f].mNumIndices == 3;
    for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
      const aiVector3D& p = mesh->mVertices[v];
      const double xyz[3] = {p.x, p.y, p.z};
      for (int k = 0; k < 3; ++k) {
        found.box.min[k] = std::min(found.box.min[k], xyz[k]);
        found.box.max[k] = std::max(found.box.max[k], xyz[k]);
      }
    }
  }
  return found;
}

// The box read back against the expected one (metres) scaled into the file's unit; the importer
// keeps single precision.
inline void ExpectBox(const Found& found, const Box& expected, double factor) {
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(found.box.min[k], expected.min[k] * factor, 1e-5 * factor) << k;
    EXPECT_NEAR(found.box.max[k], expected.max[k] * factor, 1e-5 * factor) << k;
  }
}

inline std::string Text(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// The names of a zip package's entries in their order, and the text of one entry.
inline std::vector<std::string> PackageEntries(const std::string& file) {
  std::vector<std::string> names;
  unzFile zip = unzOpen64(file.c_str());
  if (zip == nullptr) return names;
  for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
    char name[256];
    unzGetCurrentFileInfo64(zip, nullptr, name, sizeof name, nullptr, 0, nullptr, 0);
    names.emplace_back(name);
  }
  unzClose(zip);
  return names;
}

inline std::string PackageEntry(const std::string& file, const char* entry) {
  std::string text;
  unzFile zip = unzOpen64(file.c_str());
  if (zip == nullptr) return text;
  if (unzLocateFile(zip, entry, 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
    char buffer[4096];
    for (int n; (n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    unzCloseCurrentFile(zip);
  }
  unzClose(zip);
  return text;
}

// The entities of a STEP physical file by number, after checking its sections, that each
// entity is one "#n=NAME(...);" with balanced parentheses outside strings, and that every
// reference names an entity of the file.
inline std::map<int, std::string> ParsePart21(const std::string& text) {
  std::map<int, std::string> entities;
  EXPECT_EQ(text.rfind("ISO-10303-21;\nHEADER;\n", 0), 0u);
  const size_t data = text.find("\nDATA;\n");
  const size_t end = text.rfind("ENDSEC;\nEND-ISO-10303-21;\n");
  EXPECT_NE(data, std::string::npos);
  EXPECT_NE(end, std::string::npos);
  if (data == std::string::npos || end == std::string::npos || end < data) return entities;
  EXPECT_EQ(end + std::string("ENDSEC;\nEND-ISO-10303-21;\n").size(), text.size());
  EXPECT_LT(text.find("ENDSEC;"), data) << "the header section ends before the data";
  std::istringstream lines(text.substr(data + 7, end - data - 7));
  std::string line;
  const std::regex entity(R"(#(\d+)=([A-Z0-9]+)\((.*)\);)");
  std::set<int> references;
  while (std::getline(lines, line)) {
    std::smatch match;
    if (!std::regex_match(line, match, entity)) {
      ADD_FAILURE() << "not an entity: " << line.substr(0, 80);
      continue;
    }
    int depth = 1;
    bool quoted = false;
    const std::string args = match[3];
    for (size_t i = 0; i < args.size(); ++i) {
      const char ch = args[i];
      if (ch == '\'') quoted = !quoted;
      if (quoted) continue;
      if (ch == '(') ++depth;
      if (ch == ')') --depth;
      EXPECT_GT(depth, 0) << line;
      if (ch == '#') references.insert(std::atoi(args.c_str() + i + 1));
    }
    EXPECT_FALSE(quoted) << line;
    EXPECT_EQ(depth, 1) << line;
    const int id = std::stoi(match[1]);
    EXPECT_TRUE(entities.emplace(id, match[2].str() + "(" + args + ")").second) << "entity #" << id << " twice";
  }
  for (int r : references) EXPECT_TRUE(entities.count(r)) << "#" << r << " is referred to but not defined";
  return entities;
}

inline std::map<std::string, int> CountByType(const std::map<int, std::string>& entities) {
  std::map<std::string, int> counts;
  for (const auto& [id, text] : entities) ++counts[text.substr(0, text.find('('))];
  return counts;
}

}  // namespace mesh_readback
