// The kernel tag table and stored kernel references at scale: the mixed work on the table
// (enter, look up, remove half with a look-up after each removal, look up) and the deletion of
// half of its entities, at 10,000, 100,000 and 1,000,000 entries; and a part save of 10,000 and
// 100,000 references whose bodies are not loaded. Each prints its time per operation, and the
// end compares the largest size with the smallest (target: within 2 x). Removal then look-up runs
// on the table (under an undo mark) beside std::unordered_map and absl::flat_hash_map doing the same
// removals and look-ups; the end compares them at each size (target: within 2 x of the first).
#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>
#include <entity/solid_topol.h>
#include <gemkor/gemkor.h>
#include <gemkor_session.h>
#include <kernel/kernel_session.h>
#include <kernel/kernel_tag_table.h>
#include <kora/error.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <qgload.h>
#include <kora/undo.h>
#include <qx_table.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// ---- The kernel tag table ---------------------------------------------------------------------

// Face entities holding the kernel tags 1 ... n (no kernel is needed to enter them).
std::vector<unsigned int> MakeFaces(int n) {
  std::vector<unsigned int> faces;
  faces.reserve(static_cast<size_t>(n));
  for (int i = 1; i <= n; ++i) {
    Kora::OM::Object* face = OM_create_object(Kora::Solid::FaceClassId);
    OM_set_ki_tag(face, Kora::Solid::Topol::gemkor_tagAttId, i);
    faces.push_back(face->askTag());
  }
  return faces;
}

void DeleteFaces(const std::vector<unsigned int>& faces) {
  for (unsigned int face : faces) {
    if (Kora::OM::Object* o = TAG_ask_pointer_of_tag(face)) OM_delete_object(o);
  }
}

// A new, empty table (the former one and its set go).
void FreshTable() {
  if (Kora::QX_gemkor_table* table = QX_ask_tag_table()) OM_delete_object(table);
  QX_TABLE__forget_for_tests();
  qx_create_tag_table();
}

// Enters the faces in the table under the kernel tags 1, 2, ... in order.
void EnterFaces(const std::vector<unsigned int>& faces) {
  for (size_t i = 0; i < faces.size(); ++i) {
    const int tag = static_cast<int>(i) + 1;
    qxadtb(&tag, &faces[i]);
  }
}

unsigned int Look(int kernel_tag) {
  unsigned int host = 0;
  qxlook(&kernel_tag, &host);
  return host;
}

// Timed nanoseconds per operation (the rate counter inverted).
benchmark::Counter NanosecondsPerOperation(int64_t operations) {
  return benchmark::Counter(static_cast<double>(operations) / 1e9,
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Check(benchmark::State& state, bool ok, const char* what) {
  if (!ok) state.SkipWithError(what);
}

void BM_TagTableMixedWork(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<unsigned int> faces = MakeFaces(n);
  int64_t operations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FreshTable();
    state.ResumeTiming();
    EnterFaces(faces);
    for (int tag = 1; tag <= n; ++tag) benchmark::DoNotOptimize(Look(tag));
    bool ok = true;
    for (int tag = 2; tag <= n; tag += 2) {
      QX_remove_table_entry(tag);
      ok &= Look(tag) == NULL_TAG;
    }
    for (int tag = 1; tag <= n; ++tag) ok &= (Look(tag) != NULL_TAG) == (tag % 2 == 1);
    operations += 4 * static_cast<int64_t>(n);
    Check(state, ok, "a look-up gave a wrong entity");
  }
  state.counters["ns_per_op"] = NanosecondsPerOperation(operations);
  FreshTable();
  DeleteFaces(faces);
}

// Removal then look-up, the work the table does when the kernel deletes entities, beside two plain
// hash maps doing the same removals and look-ups: every entry is removed, each removal followed by a
// look-up of the removed key and of a key still held. The table runs under an undo mark, as in a
// session, so its undo logging is timed with it.
void BM_TableRemoveThenLookUp(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<unsigned int> faces = MakeFaces(n);
  int64_t operations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FreshTable();
    EnterFaces(faces);
    const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "tag table bench");
    state.ResumeTiming();
    bool ok = true;
    for (int tag = 1; tag <= n; ++tag) {
      QX_remove_table_entry(tag);
      ok &= Look(tag) == NULL_TAG;
      ok &= tag == n || Look(n) != NULL_TAG;
    }
    operations += 3 * static_cast<int64_t>(n);
    state.PauseTiming();
    Check(state, ok, "a look-up gave a wrong entity");
    UNDO_QK_undo_to_mark(mark);
    UNDO_QK_delete_mark(mark);
    state.ResumeTiming();
  }
  state.counters["ns_per_op"] = NanosecondsPerOperation(operations);
  FreshTable();
  DeleteFaces(faces);
}

template <class Map>
void BM_MapRemoveThenLookUp(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  int64_t operations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Map map;
    map.reserve(4096);
    for (int tag = 1; tag <= n; ++tag) map[tag] = static_cast<unsigned int>(tag) + 7;
    state.ResumeTiming();
    bool ok = true;
    for (int tag = 1; tag <= n; ++tag) {
      map.erase(tag);
      ok &= map.find(tag) == map.end();
      ok &= tag == n || map.find(n) != map.end();
    }
    operations += 3 * static_cast<int64_t>(n);
    state.PauseTiming();
    Check(state, ok, "a look-up gave a wrong entry");
    benchmark::DoNotOptimize(map);
    state.ResumeTiming();
  }
  state.counters["ns_per_op"] = NanosecondsPerOperation(operations);
}
void BM_StdUnorderedMapRemoveThenLookUp(benchmark::State& state) {
  BM_MapRemoveThenLookUp<std::unordered_map<int, unsigned int>>(state);
}
void BM_AbslFlatHashMapRemoveThenLookUp(benchmark::State& state) {
  BM_MapRemoveThenLookUp<absl::flat_hash_map<int, unsigned int>>(state);
}

// Deleting an entity takes it out of the table; a look-up follows each deletion.
void BM_TagTableEntityDeletion(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  int64_t operations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FreshTable();
    const std::vector<unsigned int> faces = MakeFaces(n);
    EnterFaces(faces);
    state.ResumeTiming();
    bool ok = true;
    for (int i = 1; i < n; i += 2) {
      OM_delete_object(OM_ask_object_of_tag(faces[static_cast<size_t>(i)]));
      ok &= Look(i + 1) == NULL_TAG;
    }
    operations += static_cast<int64_t>(n);
    state.PauseTiming();
    Check(state, ok, "a deleted entity was still found");
    FreshTable();
    DeleteFaces(faces);
    state.ResumeTiming();
  }
  state.counters["ns_per_op"] = NanosecondsPerOperation(operations);
}

// ---- Saving stored references ------------------------------------------------------------------

// A stored object with one kernel reference.
class BenchRef : public Kora::OM::StorableObject {
 public:
  BenchRef(Kora::OM::ClassIdentifier class_id, void* argument) : Kora::OM::StorableObject(class_id, argument) {}
  int32_t face_ref = 0;
  static Kora::OM::AttributeId face_refAttId;
};
Kora::OM::AttributeId BenchRef::face_refAttId;
Kora::OM::ClassIdentifier g_bench_ref_id = 0;
const Kora::OM::AttributeDescriptor kBenchRefAttributes[] = {
    {&g_bench_ref_id, &BenchRef::face_refAttId, "face_ref", nullptr, nullptr, 1, OM_ATT_KI_TAG, OM_ELEMENTS_ONE, 0, 0,
     Kora::OM::AccessMember<&BenchRef::face_ref>},
};
Kora::OM::ClassRegistration BenchRefRegistration() {
  Kora::OM::ClassRegistration r;
  r.name = "Kora::TagTableBenchRef";
  r.class_id = &g_bench_ref_id;
  r.class_number = 1;
  r.attribute_count = 1;
  r.attributes = kBenchRefAttributes;
  r.superclass = "Kora::OM::StorableObject";
  r.schema_module = "Kora::TagTableBench";
  r.create = Kora::OM::Object::CustomConstructObjectFunction<BenchRef>;
  r.size = Kora::OM::Object::SizeOfObjectFunction<BenchRef>;
  return r;
}
Kora::OM::ClassRegistrant g_bench_ref_registrant(BenchRefRegistration());

std::vector<int> Faces(int body) {
  int n = 0;
  int* tags = nullptr;
  QW_BODY_ask_faces(body, &n, &tags);
  std::vector<int> out(tags, tags + n);
  QW_MEMORY_free(tags);
  return out;
}

// A part whose objects were read from another part's: n references to faces of a body with a
// stored body id, none written back (the body is not loaded into this part).
tag_t PartWithStoredReferences(int n) {
  static int parts = 0;
  const std::string name = "bench_refs_" + std::to_string(getpid()) + "_" + std::to_string(++parts);
  const tag_t source = PART_create((name + "_source").c_str(), PART_UNITS_MM);
  int body = 0;
  {
    Kora::Part::KernelPartitionScope scope(source);
    QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
    QW_BODY_create_solid_block(0.1, 0.05, 0.02, &frame, &body);
  }
  QGLOAD_create_body_id_attribute(0, body, 7);
  const std::vector<int> faces = Faces(body);
  for (int i = 0; i < n; ++i) {
    Kora::OM::Object* ref = OM_create_object(g_bench_ref_id);
    OM_set_owning_part(ref, source);
    OM_set_ki_tag(ref, BenchRef::face_refAttId, faces[static_cast<size_t>(i) % faces.size()]);
  }
  std::vector<unsigned char> bytes;
  OM_file_objects(source, &bytes);
  const tag_t copy = PART_create(name.c_str(), PART_UNITS_MM);
  OM_unfile_objects(copy, bytes.data(), bytes.size());
  PART_close(source);
  return copy;
}

void BM_SaveStoredReferences(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const tag_t part = PartWithStoredReferences(n);
  const Kora::QGLOAD_data* data = QGLOAD_ask_data_of_part(part, false);
  if (data == nullptr || !QGLOAD_has_referenced_solids(data)) {
    state.SkipWithError("the references were not collected");
    return;
  }
  const std::string file = "/tmp/brakka_bench_refs_" + std::to_string(getpid()) + ".prt";
  int64_t operations = 0;
  for (auto _ : state) {
    if (PART_save(part, file.c_str()) != 0) state.SkipWithError("the save failed");
    operations += n;
  }
  state.counters["ns_per_op"] = NanosecondsPerOperation(operations);
  std::remove(file.c_str());
  QGLOAD_delete_data(QGLOAD_ask_data_of_part(part, false));
  PART_close(part);
}

// Single-threaded work timed in CPU time (a busy machine's waits for a processor are not the
// table's), five times over; the comparison takes the medians. The save runs first, on a heap
// that the million-entry runs have not been through yet.
BENCHMARK(BM_SaveStoredReferences)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_TagTableMixedWork)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_TableRemoveThenLookUp)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_StdUnorderedMapRemoveThenLookUp)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);
BENCHMARK(BM_AbslFlatHashMapRemoveThenLookUp)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);
BENCHMARK(BM_TagTableEntityDeletion)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);

// Keeps the median time per operation of every benchmark for the comparison at the end.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      auto it = run.counters.find("ns_per_op");
      if (it == run.counters.end() || run.error_occurred || run.aggregate_name != "median") continue;
      per_op[run.run_name.function_name + "/" + run.run_name.args] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> per_op;
};

double PerOp(const CollectingReporter& r, const std::string& name) {
  auto it = r.per_op.find(name);
  return it != r.per_op.end() ? it->second : 0;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MACH__checking_level = 0;
  SYS_start_gemkor_session();
  QGLOAD_init_module();
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  struct Comparison {
    const char* name;
    const char* smallest;
    const char* largest;
  };
  for (const Comparison& c : {Comparison{"BM_TagTableMixedWork", "10000", "1000000"},
                              Comparison{"BM_TagTableEntityDeletion", "10000", "1000000"},
                              Comparison{"BM_SaveStoredReferences", "10000", "100000"}}) {
    const double small = PerOp(reporter, std::string(c.name) + "/" + c.smallest);
    const double large = PerOp(reporter, std::string(c.name) + "/" + c.largest);
    if (small <= 0 || large <= 0) continue;
    std::printf("%s (medians): %.0f ns per operation at %s, %.0f ns at %s: %.2f x (target: within 2 x)\n", c.name,
                small, c.smallest, large, c.largest, large / small);
  }
  for (const char* size : {"10000", "100000", "1000000"}) {
    const double table = PerOp(reporter, std::string("BM_TableRemoveThenLookUp/") + size);
    const double map = PerOp(reporter, std::string("BM_StdUnorderedMapRemoveThenLookUp/") + size);
    const double flat = PerOp(reporter, std::string("BM_AbslFlatHashMapRemoveThenLookUp/") + size);
    if (table <= 0 || map <= 0 || flat <= 0) continue;
    std::printf(
        "Remove then look up at %s (medians): table %.1f ns, std::unordered_map %.1f ns (%.2f x, target: within 2 x), "
        "absl::flat_hash_map %.1f ns (%.2f x)\n",
        size, table, map, table / map, flat, table / flat);
  }
  int status = 0;
  qxstop(&status);
  benchmark::Shutdown();
  return 0;
}
