// The host program's export demo: a millimetre assembly of a plate and two bolts, whose bodies are
// facetted by the kernel's mesher into facet models, exported to Wavefront OBJ, 3MF and IFC through
// the library's exporters (the visualization translator and the adapter modules), and each file
// read back through the Open Asset Import Library, printing what it found.
#include "export_demo.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <dlfcn.h>
#include <export_file_3mf.h>
#include <export_file_ifc_obj.h>
#include <facet/facet_topols.h>
#include <gemkor/gemkor.h>
#include <gemkor/qw_query_body.h>
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Kernel calls in this demo take metres, so sizes are written in millimetres times this factor:
// 120 * kMm passes 0.12. Component placements and the exporters' arguments do not go through it.
constexpr double kMm = 0.001;  // metres

using ObjCtor = void (*)(void*, unsigned int, std::vector<tag_t>, Kora::UString, double, double,
                         Kora::Lcxml::ConfigurationOptionsWavefrontObj*, const char*);
using IfcCtor = void (*)(void*, unsigned int, std::vector<tag_t>, Kora::UString, double, double,
                         Kora::Lcxml::ConfigurationOptionsIfc*, const char*);
using ThreeMfCtor = void (*)(void*, unsigned int, std::vector<tag_t>, Kora::UString, double, double, bool, bool);

// Turns a kernel status into a bool, so calls can be chained with && and the chain stops at the
// first failure, which is then the one reported.
bool Check(int ifail, const char* call) {
  if (ifail == 0) return true;
  std::fprintf(stderr, "brakka-host: export demo: %s failed with Gemkor ifail %d (%s)\n", call, ifail,
               QW_ERROR_ask_text(ifail));
  return false;
}

// The coordinates go to the kernel unscaled, so a caller passes metres. The axis is +Z and the
// reference direction +X.
QW_AXIS2_sf_s Frame(double x, double y, double z) { return QW_AXIS2_sf_s{{{x, y, z}}, {{0, 0, 1}}, {{1, 0, 0}}}; }

// A facet model of the body in its part: the planar triangles of the kernel's mesh within 0.2 mm
// and 15 degrees, positions in metres.
bool FacetBody(tag_t part, int body, const char* name) {
  int copy = 0;
  // The kernel gets metres and radians: 0.2 mm becomes 0.0002 and 15 degrees about 0.2618. The
  // copy is scratch data, deleted once its facets have been read.
  if (!Check(QW_BODY_make_facetted_copy(body, 0.2 * kMm, 15.0 * std::numbers::pi / 180.0, &copy), "facetting")) return false;
  const tag_t model = FACET_create_model_with_bbox(part, name, nullptr, 0, 0);
  int n_faces = 0;
  int* faces = nullptr;
  // From here ok carries the result and nothing returns early, so the arrays and the copy are
  // released after a failure too.
  bool ok = Check(QW_BODY_ask_faces(copy, &n_faces, &faces), "faces of the mesh");
  for (int f = 0; ok && f < n_faces; ++f) {
    int n_loops = 0;
    int* loops = nullptr;
    // Only loops[0] is read below, so a facet must have exactly one boundary loop; any other count
    // ends the walk with false.
    ok = Check(QW_FACE_ask_loops(faces[f], &n_loops, &loops), "loops") && n_loops == 1;
    int n_vertices = 0;
    int* vertices = nullptr;
    if (ok) ok = Check(QW_LOOP_ask_vertices(loops[0], &n_vertices, &vertices), "loop vertices") && n_vertices >= 3;
    std::vector<int> indices;
    for (int v = 0; ok && v < n_vertices; ++v) {
      int point = 0;
      QW_VECTOR_s position{};
      ok = Check(QW_VERTEX_ask_point(vertices[v], &point), "vertex point") &&
           Check(QW_POINT_ask(point, &position), "point");
      if (ok) indices.push_back(FACET_ask_vertex_index(model, position.coord));
    }
    // The facet is added only when each of its vertices gave an index, so a failed query cannot
    // leave one with missing corners. The normals array has to be as long as the index array.
    if (ok) {
      const std::vector<int> normals(indices.size(), -1);
      FACET_topol_add_fct_with_hints(model, static_cast<int>(indices.size()), indices.data(), normals.data(), nullptr);
    }
    // Both pointers start as null for each face, so these lines also run when a failed query kept
    // the loop from being read.
    QW_MEMORY_free(vertices);
    QW_MEMORY_free(loops);
  }
  QW_MEMORY_free(faces);
  QW_ENTITY_delete(1, &copy);
  return ok;
}

// The plate 120 x 80 x 10 mm of the assembly, and a bolt part (a cylinder r 6 h 30 mm).
bool MakeParts(tag_t assembly, tag_t bolt) {
  Kora::Part::KernelPartitionScope plate_scope(assembly);
  QW_AXIS2_sf_s frame = Frame(0, 0, 0);
  int plate = 0;
  if (!Check(QW_BODY_create_solid_block(120 * kMm, 80 * kMm, 10 * kMm, &frame, &plate), "plate")) return false;
  if (!FacetBody(assembly, plate, "plate")) return false;
  // The plate's scope is still alive here. The two are destroyed in reverse order on return, the
  // bolt's first.
  Kora::Part::KernelPartitionScope bolt_scope(bolt);
  int shank = 0;
  // The frame is reused, so the bolt is modelled once at its own part's origin; only the component
  // placements set the two occurrences apart.
  if (!Check(QW_BODY_create_solid_cyl(6 * kMm, 30 * kMm, &frame, &shank), "bolt")) return false;
  return FacetBody(bolt, shank, "bolt");
}

void PrintReadBack(const char* format, const std::string& file) {
  // The importer owns the scene it returns, so it must outlive each use of the scene pointer.
  Assimp::Importer importer;
  // Joining identical vertices makes the printed count one of distinct vertices per mesh, not one
  // of facet corners.
  const aiScene* scene = importer.ReadFile(file, aiProcess_JoinIdenticalVertices);
  if (scene == nullptr) {
    std::printf("brakka-host: export demo: %s file %s does not read back: %s\n", format, file.c_str(),
                importer.GetErrorString());
    return;
  }
  unsigned vertices = 0, faces = 0;
  // The box starts inverted, so the first vertex replaces both limits on each axis.
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  // Meshes come from the scene's flat list, not its node tree: a mesh that several nodes share
  // counts once, and its coordinates are taken before any node transform.
  for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
    const aiMesh* mesh = scene->mMeshes[i];
    vertices += mesh->mNumVertices;
    faces += mesh->mNumFaces;
    for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
      const double p[3] = {mesh->mVertices[v].x, mesh->mVertices[v].y, mesh->mVertices[v].z};
      for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], p[k]);
        hi[k] = std::max(hi[k], p[k]);
      }
    }
  }
  std::printf("brakka-host: export demo: %-4s read back: %u meshes, %u vertices, %u faces, box (%.3f %.3f %.3f) .. "
              "(%.3f %.3f %.3f) mm\n",
              format, scene->mNumMeshes, vertices, faces, lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
}

// Makes an exporter of the library in `storage`, translates and destroys it; the exporter's
// operations are reached through its virtual table, only its constructor by name.
template <typename Exporter, typename Ctor, typename... Args>
bool Export(void* library, const char* constructor, const char* format, const std::string& file, Args... args) {
  // The lookup is by mangled name, which encodes the parameter types. Ctor must spell out the same
  // list, because the cast from dlsym's result checks nothing.
  auto make = reinterpret_cast<Ctor>(dlsym(library, constructor));
  if (make == nullptr) {
    std::fprintf(stderr, "brakka-host: export demo: the %s exporter is not exported: %s\n", format, dlerror());
    return false;
  }
  // The exporter lives in this stack buffer, so its size and alignment come from the library's
  // header and no heap memory is involved.
  alignas(Exporter) unsigned char storage[sizeof(Exporter)];
  // The constructor is called as a plain function whose first argument is the object's address. It
  // stands outside the try block: if it throws, no exporter exists and the destructor call below
  // is rightly skipped.
  make(storage, args...);
  // Treating the buffer's address as the base pointer requires ExportFileBase to sit at offset 0
  // of each exporter.
  auto* exporter = std::launder(reinterpret_cast<Kora::Part::ExportFileBase*>(storage));
  bool ok = true;
  try {
    exporter->Translate();
    std::printf("brakka-host: export demo: %-4s written to %s\n", format, file.c_str());
  } catch (const Kora::Error::Exception& e) {
    std::fprintf(stderr, "brakka-host: export demo: %s export failed (%d): %s\n", format, e.askCode(), e.what());
    ok = false;
  }
  // A buffer object is not destroyed automatically, hence the explicit call. It comes before the
  // read-back and also runs after a failed translation.
  exporter->~ExportFileBase();
  if (ok) PrintReadBack(format, file);
  return ok;
}

}  // namespace

void BRAKKA_HOST_run_export_demo() {
  // RTLD_NOLOAD gives a handle only if this library is already in the process; it never loads a
  // second, uninitialised one.
  void* library = dlopen(BRAKKA_LIBRARY_FILE, RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) {
    std::fprintf(stderr, "brakka-host: export demo: the library is not loaded\n");
    return;
  }
  const char* tmp = std::getenv("QKII_TMP_DIR");
  // The process id keeps the files of concurrent runs apart, and lets the whole directory be
  // removed at the end.
  const std::filesystem::path dir = std::filesystem::path(tmp && *tmp ? tmp : std::filesystem::temp_directory_path()) /
                                    ("brakka_export_" + std::to_string(::getpid()));
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  try {
    const tag_t assembly = PART_create("brakka_export_assembly", PART_UNITS_MM);
    const tag_t bolt = PART_create("brakka_export_bolt", PART_UNITS_MM);
    if (MakeParts(assembly, bolt)) {
      // Two bolts through the plate, standing 10 mm below it.
      for (double x : {-30.0, 30.0}) {
        // The matrix is row by row with the translation in the fourth column, in the part's
        // millimetres. The 30 mm shank starts at z = -10, passes the 10 mm plate and ends at z =
        // 20.
        const double placement[16] = {1, 0, 0, x, 0, 1, 0, 0, 0, 0, 1, -10, 0, 0, 0, 1};
        ASSY_create_component(assembly, bolt, "BOLT", placement, nullptr);
      }
      CONTEXT_set_display_part(assembly);
      CONTEXT_set_work_part(assembly);
      std::printf("brakka-host: export demo: assembly of a plate and two bolts, facetted\n");
      const std::string obj = (dir / "assembly.obj").string(), threemf = (dir / "assembly.3mf").string(),
                        ifc = (dir / "assembly.ifc").string();
      // The exporters receive these options by pointer, so they are declared here to outlive the
      // calls.
      Kora::Lcxml::ConfigurationOptionsWavefrontObj obj_options;  // millimetres
      Kora::Lcxml::ConfigurationOptionsIfc ifc_options;           // IFC2x3
      // The result is not used, so a format that fails with a library exception is reported and
      // the next one still runs. The figures 0.2 and 15.0 match those in FacetBody, but are passed
      // unscaled.
      Export<Kora::Part::ExportFileWavefrontObj, ObjCtor>(
          library, "_ZN4Kora4Part22ExportFileWavefrontObjC1EjSt6vectorIjSaIjEENS_7UStringEddPNS_5Lcxml32ConfigurationOptionsWavefrontObjEPKc",
          "OBJ", obj, assembly, std::vector<tag_t>{}, Kora::UString(obj.c_str()), 0.2, 15.0, &obj_options,
          static_cast<const char*>(nullptr));
      Export<Kora::Part::ExportFile3mf, ThreeMfCtor>(library, "_ZN4Kora4Part13ExportFile3mfC1EjSt6vectorIjSaIjEENS_7UStringEddbb",
                                                     "3MF", threemf, assembly, std::vector<tag_t>{},
                                                     Kora::UString(threemf.c_str()), 0.2, 15.0, true, true);
      Export<Kora::Part::ExportFileIfc, IfcCtor>(
          library, "_ZN4Kora4Part13ExportFileIfcC1EjSt6vectorIjSaIjEENS_7UStringEddPNS_5Lcxml23ConfigurationOptionsIfcEPKc",
          "IFC", ifc, assembly, std::vector<tag_t>{}, Kora::UString(ifc.c_str()), 0.2, 15.0, &ifc_options,
          static_cast<const char*>(nullptr));
    }
    PART_close(assembly);
    PART_close(bolt);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "brakka-host: export demo: %s\n", e.what());
  }
  std::filesystem::remove_all(dir, ec);
}
