// Feeds arbitrary bytes as a mass XML file to the import: the XML service's parse, the root
// element, the format number, the object elements matched by name (and sibling index) along the
// root assembly, and the quantities read as numbers into assertions. Byte 0 chooses the objects to
// update (bit 0: only the component "Side", else every object found); the rest is the file. An
// import either answers a code or assigns values: a host error it raises must be a numbered one,
// never an internal error or a failed assertion, and whatever it assigns must read back as a
// value set the record holds. With FRUST_FUZZ_SEED_DIR set, the first run writes files the export
// made (every object, and one sub-assembly) and files of the two earlier forms as a corpus.
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/syslog.h>
#include <mass_utils.h>
#include <massprops.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Kora::Mass::Utils;

std::string g_dir;
std::string g_file;
std::vector<tag_t> g_objects;  // the root part and every occurrence below it
tag_t g_sub = NULL_TAG;        // the sub-assembly's occurrence
tag_t g_side = NULL_TAG;       // the component beside it

// A root assembly of a sub-assembly with two components of one name, beside a third component:
//   fuzz_top: "Sub" (fuzz_sub: "Twin", "Twin"), "Side"
void MakeAssembly() {
  const tag_t leaf = PART_create("fuzz_leaf", PART_UNITS_MM);
  const tag_t sub = PART_create("fuzz_sub", PART_UNITS_MM);
  const double shifted[16] = {1, 0, 0, 256, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSY_create_component(sub, leaf, "Twin", nullptr, "");
  ASSY_create_component(sub, leaf, "Twin", shifted, "");
  const tag_t top = PART_create("fuzz_top", PART_UNITS_MM);
  CONTEXT_set_work_part_quiet(top);
  CONTEXT_set_display_part(top);
  ASSY_create_component(top, sub, "Sub", nullptr, "");
  ASSY_create_component(top, leaf, "Side", nullptr, "");
  g_objects.push_back(top);
  std::vector<tag_t> pending = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(top));
  g_sub = pending.at(0);
  g_side = pending.at(1);
  while (!pending.empty()) {
    const tag_t occ = pending.back();
    pending.pop_back();
    g_objects.push_back(occ);
    for (tag_t child : OCC_ask_children_of_part_occ(occ)) pending.push_back(child);
  }
}

void WriteFile(const std::string& path, char flag, const std::string& text) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(&flag, 1, 1, f);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteSeeds(const char* dir) {
  // Values on every object, so that the export writes them.
  for (size_t i = 0; i < g_objects.size(); ++i) {
    MASSPR_props_s set;
    MASSPR_init_properties(MASSPR_asserted, &set);
    set.mass[0] = 1.5 + static_cast<double>(i);
    set.density = 7800.0;
    set.volume[0] = set.mass[0] / set.density;
    set.area[0] = 0.25;
    set.cofm[0] = 0.1 * static_cast<double>(i);
    set.mofi[0] = set.mofi[1] = set.mofi[2] = 0.01;
    set.mofi[3] = 1e-4;
    unsigned int object = g_objects[i];
    Utils::SetAssignment(1, &object, &set);
  }
  const std::string every = g_dir + "/every.xml";
  Utils::ExportToXml(0, nullptr, Kora::UString(every));
  WriteFile(std::string(dir) + "/every", 0, ReadFile(every));
  unsigned int sub = g_sub;
  const std::string one = g_dir + "/one.xml";
  Utils::ExportToXml(1, &sub, Kora::UString(one));
  WriteFile(std::string(dir) + "/one", 1, ReadFile(one));
  WriteFile(std::string(dir) + "/named", 0,
            "<MassProperties Units=\"kg-m\" Version=\"2\"><Object name=\"fuzz_top\"><Properties>"
            "<Mass state=\"Assigned\" value=\"5\"/><ProductsOfInertia state=\"Assigned\" xy=\"1\" xz=\"2\" "
            "yz=\"3\"/></Properties><Object name=\"Side\" state=\"Assigned\"/></Object></MassProperties>");
  WriteFile(std::string(dir) + "/earlier", 0,
            "<massproperties Units=\"kg-m\"><fuzz_top state=\"Assigned\"><Side><Properties>"
            "<Mass state=\"ASSIGNED\" value=\"12.3457\"/><CenterOfMass state=\"Unknown\" x=\"1\"/>"
            "</Properties></Side></fuzz_top></massproperties>");
}

// A number the record holds comes back as a number (never a signalling pattern of the reader).
void CheckHeld(tag_t object) {
  MASSPR_props_s held;
  MASSPR_init_properties(MASSPR_no_cache, &held);
  if (MASSPR_ask_values(Utils::GetMassContainer(object, true), &held) != MASSPR_fail_none) return;
  if (held.cache_state < MASSPR_no_cache || held.cache_state > MASSPR_implied) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  char pattern[] = "/tmp/mass_xml_import_fuzz_XXXXXX";
  g_dir = mkdtemp(pattern);
  g_file = g_dir + "/input.xml";
  MakeAssembly();
  if (const char* seeds = std::getenv("FRUST_FUZZ_SEED_DIR")) WriteSeeds(seeds);
  SYSLOG_clear();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  if (FILE* f = std::fopen(g_file.c_str(), "wb")) {
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  } else {
    return 0;
  }
  unsigned int side = g_side;
  const bool one = (data[0] & 1) != 0;
  try {
    Utils::ImportFromXml(one ? 1 : 0, one ? &side : nullptr, Kora::UString(g_file));
  } catch (const Kora::Error::Exception& e) {
    // A bad file is a numbered error of its own, not a fault found inside.
    if (e.askCode() == ERROR_CODE_INTERNAL || e.askCode() == ERROR_CODE_ASSERTION) {
      std::fprintf(stderr, "import raised %d: %s\n", e.askCode(), e.askMessage().c_str());
      std::abort();
    }
  }
  for (tag_t object : g_objects) CheckHeld(object);
  SYSLOG_clear();
  return 0;
}
