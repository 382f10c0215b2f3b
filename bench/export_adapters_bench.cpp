// Export of an assembly of 1 million triangles to OBJ and 3MF through the adapter modules, beside
// the Open Asset Import Library's exporters of the same meshes, with the peak memory each needs
// above the meshes themselves.
#include <assimp/Exporter.hpp>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <lcxml/lcxml_export.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

// Four parts of a gently waved 354 x 354 grid of squares, two triangles each: 1,002,528 triangles.
constexpr int kParts = 4;
// One part has 354 x 354 = 125,316 squares on 355 x 355 = 126,025 vertices.
constexpr int kGrid = 354;

// Vertices are stored row by row, so vertex (i, j) has index j * n + i, and the triangle loop
// counts on that order. Part p begins at x = 0.4 * p; heights stay within 0.01 of zero.
Kora::Lcxml::Mesh GridPart(int part) {
  Kora::Lcxml::Mesh mesh{"part_" + std::to_string(part + 1), {}, {}};
  const int n = kGrid + 1;
  mesh.positions.reserve(3 * n * n);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const double x = part * 0.4 + i * 0.001137, y = j * 0.001071;
      mesh.positions.insert(mesh.positions.end(), {x, y, 0.01 * std::sin(x * 37.0) * std::cos(y * 23.0)});
    }
  }
  mesh.triangles.reserve(6 * kGrid * kGrid);
  for (int j = 0; j < kGrid; ++j) {
    for (int i = 0; i < kGrid; ++i) {
      // The first square has a = 0, b = 1, c = 355, d = 356 and gives the triangles 0 1 356 and 0
      // 356 355, which share the diagonal a-d and wind the same way.
      const uint32_t a = j * n + i, b = a + 1, c = a + n, d = c + 1;
      mesh.triangles.insert(mesh.triangles.end(), {a, b, d, a, d, c});
    }
  }
  return mesh;
}

struct Fixture {
  Fixture() {
    document = LCXML_document_create("assembly");
    for (int p = 0; p < kParts; ++p) LCXML_document_add_mesh(document, GridPart(p));
    // The process id keeps the files of two runs at the same time apart.
    dir = std::filesystem::temp_directory_path() / ("export_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // Reads the document's meshes, so it must come after they have been added.
    BuildScene();
  }
  // Deleting the scene also frees its nodes, meshes, faces and material, so BuildScene must
  // allocate each of them with new and hand over their ownership.
  ~Fixture() {
    delete scene;
    LCXML_document_free(document);
    std::filesystem::remove_all(dir);
  }

  // The same meshes as an importer scene (millimetres, as the adapters write them).
  void BuildScene() {
    scene = new aiScene();
    scene->mRootNode = new aiNode("assembly");
    scene->mNumMaterials = 1;
    scene->mMaterials = new aiMaterial*[1]{new aiMaterial()};
    const auto& meshes = document->Meshes();
    scene->mNumMeshes = static_cast<unsigned>(meshes.size());
    scene->mMeshes = new aiMesh*[meshes.size()];
    // One child node per part: the 3MF exporter writes the meshes of the root's children only.
    scene->mRootNode->mNumChildren = scene->mNumMeshes;
    scene->mRootNode->mChildren = new aiNode*[meshes.size()];
    for (size_t m = 0; m < meshes.size(); ++m) {
      auto* mesh = new aiMesh();
      mesh->mName = meshes[m].name;
      mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
      mesh->mNumVertices = static_cast<unsigned>(meshes[m].positions.size() / 3);
      mesh->mVertices = new aiVector3D[mesh->mNumVertices];
      for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
        const double* p = &meshes[m].positions[3 * v];
        mesh->mVertices[v] = aiVector3D(static_cast<float>(p[0] * 1000), static_cast<float>(p[1] * 1000),
                                        static_cast<float>(p[2] * 1000));
      }
      mesh->mNumFaces = static_cast<unsigned>(meshes[m].triangles.size() / 3);
      mesh->mFaces = new aiFace[mesh->mNumFaces];
      for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        mesh->mFaces[f].mNumIndices = 3;
        mesh->mFaces[f].mIndices = new unsigned[3];
        // Copies three indices as raw bytes, which needs the mesh's index type to be as wide as
        // unsigned.
        std::memcpy(mesh->mFaces[f].mIndices, &meshes[m].triangles[3 * f], 3 * sizeof(unsigned));
      }
      scene->mMeshes[m] = mesh;
      auto* node = new aiNode(meshes[m].name);
      node->mParent = scene->mRootNode;
      node->mNumMeshes = 1;
      // Node m refers to mesh m by its place in the scene's mesh array.
      node->mMeshes = new unsigned[1]{static_cast<unsigned>(m)};
      scene->mRootNode->mChildren[m] = node;
    }
  }

  Kora::Lcxml::Document* document = nullptr;
  aiScene* scene = nullptr;
  std::filesystem::path dir;
};

// Built on the first call, which the benchmarks make before their timed loop, so the meshes cost
// no measured time and are already in memory when PeakMiBAbove forks.
Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

// The field must include its colon. The number parser skips the blanks after it and stops at the
// unit, so "VmRSS:   2048 kB" gives 2048; -1 means that no line starts with the field.
long StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
  }
  return -1;
}

// The peak resident memory of one export above what the process held before it, in MiB: run in
// a child whose peak is reset first, so that earlier runs do not count.
double PeakMiBAbove(const std::function<void()>& run) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    // Writing 5 resets the peak to the present resident size. The temporary stream closes at the
    // end of the statement, so the reset is done before the base is read.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long base = StatusKiB("VmRSS:");
    run();
    // A base of 200,000 KiB and a peak of 302,400 KiB give 100 MiB.
    const double mib = (StatusKiB("VmHWM:") - base) / 1024.0;
    (void)!write(fds[1], &mib, sizeof mib);
    // Leaves without running static destructors: the Fixture's would delete the directory whose
    // file the parent still has to measure.
    _exit(0);
  }
  double mib = -1;
  (void)!read(fds[0], &mib, sizeof mib);
  close(fds[0]);
  close(fds[1]);
  waitpid(child, nullptr, 0);
  return mib;
}

void Report(benchmark::State& state, const std::filesystem::path& file, const std::function<void()>& run) {
  // Runs the export once more, outside the timed loop, and waits for the child, so the file is no
  // longer being written when its size is taken.
  state.counters["peak_MiB_above_mesh"] = PeakMiBAbove(run);
  state.counters["file_MiB"] = std::filesystem::file_size(file) / 1048576.0;
  state.counters["triangles"] = 2.0 * kParts * kGrid * kGrid;
}

void Adapter(benchmark::State& state, const char* format, const char* leaf) {
  Fixture& f = Shared();
  const QKLCXML_vtbl_t* vtbl = QKLCXML_ask_pvtbl();
  const QKLCXML_adapter_config_t config = vtbl->create_adapter_configuration(format, nullptr);
  const std::string file = (f.dir / leaf).string();
  const auto run = [&] {
    if (vtbl->write_document(f.document, file.c_str(), config) != 0) state.SkipWithError("adapter write failed");
  };
  for (auto _ : state) run();
  Report(state, file, run);
}

// The exporter object is made and destroyed inside run, so its own cost counts in both the time
// and the peak.
void AssimpExporter(benchmark::State& state, const char* format, const char* leaf) {
  Fixture& f = Shared();
  const std::string file = (f.dir / leaf).string();
  const auto run = [&] {
    Assimp::Exporter exporter;
    if (exporter.Export(f.scene, format, file) != aiReturn_SUCCESS) state.SkipWithError(exporter.GetErrorString());
  };
  for (auto _ : state) run();
  Report(state, file, run);
}

BENCHMARK_CAPTURE(Adapter, obj, "OBJ", "adapter.obj")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(AssimpExporter, obj, "obj", "assimp.obj")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(Adapter, threemf, "3MF", "adapter.3mf")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(AssimpExporter, threemf, "3mf", "assimp.3mf")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
