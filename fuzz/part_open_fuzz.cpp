// Feeds arbitrary bytes as a part file to PART_open: the container header, the filed objects with
// their names, the preamble and the kernel data (plain or compressed), and the stored kernel
// partitions of latent bodies. A file that opens is closed again; one that does not must leave no
// part, object or kernel partition behind.
// With FRUST_FUZZ_SEED_DIR set, the first run writes valid part files there as a starting corpus.
#include <entity/solid_topol.h>
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gemkor_session.h>
#include <kernel/kernel_session.h>
#include <kora/obj_names.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_file.h>
#include <kora/part_files.h>
#include <kora/part_kernel_refs.h>
#include <kora/rm.h>
#include <kora/syslog.h>
#include <kernel/kernel_tag_table.h>
#include <qgload.h>
#include <qgload_latent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string g_dir;
std::string g_file;
const Kora::OM::Object* g_tag_table = nullptr;

int Block(tag_t part, double x) {
  Kora::Part::KernelPartitionScope scope(part);
  QW_AXIS2_sf_s frame{{{x, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
  int body = 0;
  QW_BODY_create_solid_block(0.1, 0.05, 0.02, &frame, &body);
  return body;
}

int Cylinder(tag_t part) {
  Kora::Part::KernelPartitionScope scope(part);
  QW_AXIS2_sf_s frame{{{0.3, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
  int body = 0;
  QW_BODY_create_solid_cyl(0.02, 0.08, &frame, &body);
  return body;
}

// A named body entity standing for the kernel body.
tag_t NamedBody(tag_t part, int kernel_body, const char* name) {
  auto* body = static_cast<Kora::Solid::Topol*>(OM_create_object(Kora::Solid::BodyClassId));
  const tag_t tag = RM_init_entity_with_subtype(body, part, ES_SOLID_SUBTYPE_BODY);
  ES_solid_body_cre_element_sets(tag);
  es_solid_store_gemkor_tag(body, kernel_body);
  static int body_id = 0;
  ES_solid_set_body_id(tag, ++body_id);
  if (name[0] != '\0') OM_set_object_name(tag, name);
  return tag;
}

void WriteSeed(const char* dir, const char* leaf, bool compressed, bool named, bool latent) {
  static int serial = 0;
  const tag_t part = PART_create(("seed_" + std::to_string(++serial)).c_str(), PART_UNITS_MM);
  PART_set_compression_flags(part, compressed ? PART_COMPRESS_KERNEL_DATA : 0);
  const tag_t owner = NamedBody(part, Block(part, 0), named ? "BLOCK" : "");
  if (named) NamedBody(part, Cylinder(part), "CYLINDER");
  if (latent) {
    Kora::QGLOAD_latent_qg_bodyFactory::from_body(OM_ask_object_of_tag(owner), Block(part, 1));
  }
  PART_save(part, (std::string(dir) + "/" + leaf).c_str());
  PART_close(part);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  char pattern[] = "/tmp/part_open_fuzz_XXXXXX";
  g_dir = mkdtemp(pattern);
  g_file = g_dir + "/input.prt";
  SYS_start_gemkor_session();
  g_tag_table = QX_ask_tag_table();
  ES__solids_init();
  QGLOAD_init_module();
  if (const char* seeds = std::getenv("FRUST_FUZZ_SEED_DIR")) {
    WriteSeed(seeds, "plain.prt", false, false, false);
    WriteSeed(seeds, "compressed.prt", true, false, false);
    WriteSeed(seeds, "named.prt", false, true, false);
    WriteSeed(seeds, "latent.prt", true, true, true);
  }
  SYSLOG_clear();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (FILE* f = std::fopen(g_file.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }
  const size_t parts_before = PART_ask_parts().size();
  tag_t part = NULL_TAG;
  const int status = PART_open(g_file.c_str(), &part);
  // PART_FUZZ_VERBOSE=1 tells what each input did, for looking at a corpus.
  static const bool verbose = std::getenv("PART_FUZZ_VERBOSE") != nullptr;
  if (verbose) std::fprintf(stderr, "PART_open: %d\n", status);
  if (status == 0) {
    // Load what the file holds on demand, as a session would.
    for (Kora::OM::Object* object : OM_ask_objects_of_part(part)) {
      if (object->IsOfClass(Kora::QGLOAD_latent_qg_bodyClassId)) {
        try {
          static_cast<Kora::QGLOAD_latent_qg_body*>(object)->load_gemkor_body();
        } catch (const std::exception&) {
          // A damaged stored partition is reported; the part stays usable.
        }
      }
    }
    PART_close(part);
  }
  // Nothing may stay behind from a file, good or bad, and nothing of the session may go with it.
  if (PART_ask_parts().size() != parts_before) std::abort();
  if (!OM_is_valid_pointer(g_tag_table)) std::abort();
  Kora::System::Gemkor::Session::GetSession().CheckWorld();
  SYSLOG_clear();
  return 0;
}
