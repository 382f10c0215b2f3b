// brakka-host: a small host program. Loads libbrakka.so at run time and starts it, makes a part
// with a few bodies, saves it compressed, closes and reopens it, shows the bodies' volumes before
// and after, runs the assembly and export demos, then shows the listing window and the system log,
// and runs the termination functions.
#include <dlfcn.h>
#include <gemkor/gemkor.h>
#include <kora/callback.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/syslog.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "assembly_demo.h"
#include "export_demo.h"

namespace {

// Kernel lengths are metres; the part is in millimetres.
constexpr double kMetre = 1000.0;

// Pairs a label with a kernel body. The order in the vector matters, since PrintVolumes matches
// labels to volumes by index.
struct Body {
  const char* what;
  int tag;
};

// Takes millimetres and divides by 1000, so Frame(200, 0, 0) puts the origin at 0.2 m.
QW_AXIS2_sf_s Frame(double x, double y, double z) {
  return QW_AXIS2_sf_s{{{x / kMetre, y / kMetre, z / kMetre}}, {{0, 0, 1}}, {{1, 0, 0}}};
}

bool Check(int ifail, const char* call) {
  if (ifail == 0) return true;
  std::fprintf(stderr, "brakka-host: %s failed with Gemkor ifail %d (%s)\n", call, ifail, QW_ERROR_ask_text(ifail));
  return false;
}

// A block, a cylinder, a sphere, and a plate with a hole (block minus cylinder).
bool MakeBodies(tag_t part, std::vector<Body>* bodies) {
  // The scope must be open before the first body is created: the bodies go to this part's kernel
  // partition, where Volumes later looks for them.
  Kora::Part::KernelPartitionScope scope(part);
  int body = 0;
  QW_AXIS2_sf_s frame = Frame(0, 0, 0);
  if (!Check(QW_BODY_create_solid_block(100 / kMetre, 60 / kMetre, 20 / kMetre, &frame, &body), "block")) return false;
  bodies->push_back({"block 100 x 60 x 20", body});
  frame = Frame(200, 0, 0);
  if (!Check(QW_BODY_create_solid_cyl(15 / kMetre, 40 / kMetre, &frame, &body), "cylinder")) return false;
  bodies->push_back({"cylinder r 15 h 40", body});
  frame = Frame(-200, 0, 0);
  if (!Check(QW_BODY_create_solid_sphere(25 / kMetre, &frame, &body), "sphere")) return false;
  bodies->push_back({"sphere r 25", body});
  int plate = 0;
  int hole = 0;
  frame = Frame(0, 200, 0);
  if (!Check(QW_BODY_create_solid_block(80 / kMetre, 80 / kMetre, 10 / kMetre, &frame, &plate), "plate")) return false;
  // The tool is 20 mm high and starts 5 mm below the plate, so it spans z = -5 to 15 around the
  // plate's 0 to 10. Sticking out at both ends avoids faces that coincide in the subtraction.
  frame = Frame(0, 200, -5);
  if (!Check(QW_BODY_create_solid_cyl(20 / kMetre, 20 / kMetre, &frame, &hole), "hole")) return false;
  QW_BODY_boolean_o_s subtract;
  subtract.function = QW_boolean_subtract_c;
  int n = 0;
  int* results = nullptr;
  if (!Check(QW_BODY_boolean(plate, 1, &hole, &subtract, &n, &results), "boolean")) return false;
  QW_MEMORY_free(results);
  // The target's tag still names the body after the subtraction, so the result array is freed
  // unread. The expected volume is 64000 - pi * 400 * 10, about 51433.6 mm^3.
  bodies->push_back({"plate 80 x 80 x 10 less hole r 20", plate});
  return true;
}

// The volumes of the part's bodies in mm^3, in partition order.
std::vector<double> Volumes(tag_t part) {
  std::vector<double> volumes;
  int n = 0;
  int* tags = nullptr;
  if (!Check(QW_PARTITION_ask_bodies(PART_ask_kernel_partition(part), &n, &tags), "bodies")) return volumes;
  for (int i = 0; i < n; ++i) {
    QW_TOPOL_mass_props_s props{};
    int body = tags[i];
    // A failed evaluation is reported but still adds an entry, so index i keeps its meaning for
    // the labels and the comparison.
    Check(QW_TOPOL_eval_mass_props(1, &body, 0.0, nullptr, &props), "mass properties");
    // Cubic metres become cubic millimetres by a factor of 1000 three times: the block's 0.00012
    // m^3 prints as 120000.
    volumes.push_back(props.amount * kMetre * kMetre * kMetre);
  }
  QW_MEMORY_free(tags);
  return volumes;
}

void PrintVolumes(const char* heading, const std::vector<double>& volumes, const std::vector<Body>& bodies) {
  std::printf("%s\n", heading);
  for (size_t i = 0; i < volumes.size(); ++i) {
    // A volume beyond the labelled bodies gets the plain label instead of reading past the vector.
    std::printf("  %-36s %14.3f mm^3\n", i < bodies.size() ? bodies[i].what : "body", volumes[i]);
  }
}

// An unset or empty QKII_TMP_DIR falls back to the system's temporary directory. The process id
// keeps concurrent runs from sharing a file.
std::string PartFileName() {
  const char* tmp = std::getenv("QKII_TMP_DIR");
  std::filesystem::path dir = tmp && *tmp ? tmp : std::filesystem::temp_directory_path().string();
  return (dir / ("brakka_demo_" + std::to_string(::getpid()) + ".kprt")).string();
}

// Returns the exit status of the program: 0 only when the reopened part has as many bodies as
// before, with matching volumes.
int RunDemo() {
  tag_t part = PART_create("brakka_demo", PART_UNITS_MM);
  // Set before PART_save, because it governs how the kernel data is written.
  PART_set_compress_kernel_data(part, true);
  std::vector<Body> bodies;
  if (!MakeBodies(part, &bodies)) return 1;
  const std::vector<double> before = Volumes(part);
  PrintVolumes("brakka-host: bodies of part brakka_demo", before, bodies);

  const std::string file = PartFileName();
  if (PART_save(part, file.c_str()) != 0) {
    std::fprintf(stderr, "brakka-host: saving failed: %s\n", PART_FILES_ask_last_failure().message.c_str());
    return 1;
  }
  std::error_code ec;
  std::printf("brakka-host: saved compressed to %s (%ju bytes)\n", file.c_str(),
              static_cast<uintmax_t>(std::filesystem::file_size(file, ec)));
  // The part is closed before it is opened again, so the second set of volumes comes from the file
  // and not from the part in memory.
  PART_close(part);
  std::printf("brakka-host: part closed\n");

  tag_t reopened = NULL_TAG;
  if (PART_open(file.c_str(), &reopened) != 0) {
    std::fprintf(stderr, "brakka-host: opening failed: %s\n", PART_FILES_ask_last_failure().message.c_str());
    std::filesystem::remove(file, ec);
    return 1;
  }
  const std::vector<double> after = Volumes(reopened);
  PrintVolumes("brakka-host: bodies of the reopened part", after, bodies);
  bool same = before.size() == after.size();
  // Volumes are compared by position, so the partition order must survive the round trip. The
  // tolerance is relative: for the block's 120000 mm^3 it is 0.00012 mm^3. Testing same first
  // keeps the index in range when the counts differ.
  for (size_t i = 0; same && i < before.size(); ++i) same = std::fabs(before[i] - after[i]) <= 1e-9 * before[i];
  std::printf("brakka-host: volumes %s\n", same ? "identical after reopening" : "DIFFER after reopening");
  PART_close(reopened);
  std::filesystem::remove(file, ec);
  return same ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const char* library = argc > 1 ? argv[1] : BRAKKA_LIBRARY_FILE;
  // RTLD_NOW makes an unresolved symbol fail here instead of in the middle of a demo. RTLD_LOCAL
  // keeps the library's names out of the global scope, so the start-up functions are fetched with
  // dlsym.
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    std::fprintf(stderr, "brakka-host: cannot load %s: %s\n", library, dlerror());
    return 1;
  }
  using init_fn = void (*)();
  auto init = reinterpret_cast<init_fn>(dlsym(handle, "LIBBRAKKA_init_qkufun"));
  if (init == nullptr) {
    std::fprintf(stderr, "brakka-host: LIBBRAKKA_init_qkufun not exported: %s\n", dlerror());
    return 1;
  }
  // Start-up comes before any other call into the library. A missing init function ends the
  // program, while the two lookups that follow only report and go on.
  init();
  // The host registers the foreign file types of the formats the library reads.
  if (auto register_jt = reinterpret_cast<init_fn>(dlsym(handle, "_Z26PART_register_jt_file_typev"))) {
    register_jt();
  } else {
    std::fprintf(stderr, "brakka-host: the JT file type is not exported: %s\n", dlerror());
  }
  std::printf("brakka-host: library started\n");
  // The viewer interop starts with the host, so that a viewer can reach this session and the
  // check-in of what an ended session left checked out runs once.
  using interop_init_fn = void* (*)(void*, bool (*)(), void* (*)(), void (*)(void*), bool (*)(void*), void* (*)(),
                                    void (*)(void*), void (*)(), void (*)());
  // The pointer type has to repeat the nine parameters encoded in the mangled name, since nothing
  // checks the cast. The host supplies no callbacks and passes null for each.
  if (auto init_interop = reinterpret_cast<interop_init_fn>(
          dlsym(handle, "_Z21QKINTEROP_init_modulePvPFbvEPFS_vEPFvS_EPFbS_ES3_S5_PFvvES9_"))) {
    try {
      init_interop(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
      std::printf("brakka-host: viewer interop started\n");
    } catch (const std::exception& e) {
      std::fprintf(stderr, "brakka-host: viewer interop not started: %s\n", e.what());
    }
  } else {
    std::fprintf(stderr, "brakka-host: the viewer interop is not exported: %s\n", dlerror());
  }

  // Starts as failure, so an exception out of RunDemo still gives a nonzero exit status.
  int status = 1;
  try {
    status = RunDemo();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "brakka-host: %s\n", e.what());
  }
  // These two run even if RunDemo failed. They return nothing, so their outcome shows only in the
  // printed output, not in the exit status.
  BRAKKA_HOST_run_assembly_demo();
  BRAKKA_HOST_run_export_demo();
  // Both logs are fetched after the demos, to include their messages, and before the termination
  // functions run.
  std::printf("=== listing window ===\n%s", LISTING_WINDOW_ask_contents().c_str());
  std::printf("=== system log ===\n%s", SYSLOG_ask_contents().c_str());
  SYS_run_termination_fns();
  return status;
}
