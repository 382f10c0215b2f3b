// Feeds arbitrary bytes as a transmit file to the import: the header check that decides text or
// binary, then the kernel's reader of the body. Byte 0 chooses the extension (bit 0: ".k_b",
// else ".k_t"); the rest is the file. An import either makes solids or fails with a host error
// and leaves the kernel with the bodies it had. With FRUST_FUZZ_SEED_DIR set, the first run
// writes files the export made (one body and an assembly of two, text and binary) and a part file
// of the two bodies as a corpus.
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gemkor_session.h>
#include <kernel/kernel_session.h>
#include <kernel/legacy/solid_subentities.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/monikers.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <kora/undo.h>
#include <qgload.h>
#include <qx_transmit.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

tag_t g_part = NULL_TAG;
std::string g_dir;

int SessionBodies() {
  int n = 0;
  QW_SESSION_ask_parts(&n, nullptr);
  return n;
}

tag_t Solid(double x, double y, double z) {
  Kora::Part::KernelPartitionScope scope(g_part);
  QW_AXIS2_sf_s frame{{{x, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
  int body = 0;
  if (QW_BODY_create_solid_block(0.1, y, z, &frame, &body) != 0) std::abort();
  tag_t solid = NULL_TAG;
  es_ftn_create_import_solid(&body, &solid);
  return solid;
}

void WriteSeed(const std::string& seed, char flag, const std::string& bytes) {
  if (FILE* f = std::fopen(seed.c_str(), "wb")) {
    std::fwrite(&flag, 1, 1, f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

void WriteSeeds(const char* dir) {
  const tag_t solids[] = {Solid(0, 0.05, 0.02), Solid(0.3, 0.02, 0.04)};
  int number = 0;
  for (const char* ext : {".k_t", ".k_b"}) {
    for (int count : {1, 2}) {
      const std::string file = g_dir + "/seed" + ext;
      QX_export(solids, count, file.c_str(), count == 2, false, 0);
      std::ifstream in(file, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), {});
      const std::string seed = std::string(dir) + "/seed_" + std::to_string(number++);
      WriteSeed(seed, ext[3] == 'b' ? 1 : 0, bytes);
    }
  }
  // A part file whose partition holds two kernel bodies with body ids.
  const tag_t source = PART_create(("transmit_fuzz_seed_" + std::to_string(getpid())).c_str(), PART_UNITS_MM);
  {
    Kora::Part::KernelPartitionScope scope(source);
    for (int i = 0; i < 2; ++i) {
      QW_AXIS2_sf_s frame{{{0.5 * i, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
      int body = 0;
      if (QW_BODY_create_solid_block(0.1, 0.05, 0.02, &frame, &body) != 0) std::abort();
      MONIKER_body_add_body_id_attrib(body, i + 1, "");
    }
  }
  const std::string part_file = g_dir + "/seed.prt";
  if (PART_save(source, part_file.c_str()) == 0) {
    std::ifstream in(part_file, std::ios::binary);
    WriteSeed(std::string(dir) + "/seed_" + std::to_string(number), 0,
              std::string((std::istreambuf_iterator<char>(in)), {}));
  }
  PART_close(source);
  CONTEXT_set_work_part(g_part);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SYS_start_gemkor_session();
  ES__solids_init();
  QGLOAD_init_module();
  g_part = PART_create(("transmit_fuzz_" + std::to_string(getpid())).c_str(), PART_UNITS_MM);
  char templ[] = "/tmp/transmit_fuzz_XXXXXX";
  if (mkdtemp(templ) == nullptr) std::abort();
  g_dir = templ;
  if (const char* dir = std::getenv("FRUST_FUZZ_SEED_DIR")) WriteSeeds(dir);
  SYSLOG_clear();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string file = g_dir + ((data[0] & 1) ? "/input.k_b" : "/input.k_t");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  // The header check alone, over exactly the bytes there are.
  QX_transmit_bytes_are_binary(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));

  const int before = SessionBodies();
  const int mark = UNDO_QK_set_mark(UNDO_QK_invisible, "fuzz");
  int n = 0;
  tag_t* solids = nullptr;
  bool failed = false;
  try {
    QX_import(g_part, file.c_str(), false, false, &n, &solids);
  } catch (const Kora::Error::Exception&) {
    failed = true;
  }
  if (failed && (n != 0 || solids != nullptr || SessionBodies() != before)) std::abort();
  SM_free(solids);
  // Whatever an import made goes again, so that every input meets the same model.
  UNDO_QK_undo_to_mark(mark);
  UNDO_QK_delete_to_mark(mark);
  SYSLOG_clear();
  return 0;
}
