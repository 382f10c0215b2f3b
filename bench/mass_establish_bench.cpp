// Establishing the mass properties of an assembly of 1000 occurrences of 20 distinct parts (a
// block, a cylinder and an ellipsoid with B-spline faces each), against OCCT's volume properties
// of one compound of all 1000 placed bodies and of the 20 parts' bodies alone (volume only, and
// volume and surface as the kernel measures them); the kernel evaluations of the establish alone;
// the second establish of the unchanged assembly, and one after a change of the host that leaves
// every stored set usable (walked again, every set reused); the host body check; and the
// establish's peak heap at 100 and 1000 occurrences. The comparison lines at the end state the targets.
#include <benchmark/benchmark.h>
#include <entity/solid_topol.h>
#include <es_density.h>
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki_repair.h>
#include <gemkor_session.h>
#include <kernel/kernel_session.h>
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/layer_manager.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_state.h>
#include <kora/pman.h>
#include <kora/rm.h>
#include <malloc.h>
#include <mass/mass_internal.h>
#include <massprops.h>
#include <qgload.h>

#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS_Compound.hxx>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <gp_GTrsf.hxx>
#include <gp_Trsf.hxx>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

// ---- Heap accounting: every allocation of the process, current and peak bytes -------------------

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
void* __libc_memalign(size_t, size_t);
}

namespace {
std::atomic<long long> g_current{0};
std::atomic<long long> g_peak{0};
void Note(long long delta) {
  const long long now = g_current.fetch_add(delta) + delta;
  long long peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
}
}  // namespace

extern "C" {
void* malloc(size_t n) {
  void* p = __libc_malloc(n);
  if (p != nullptr) Note(static_cast<long long>(malloc_usable_size(p)));
  return p;
}
void* calloc(size_t n, size_t size) {
  void* p = __libc_calloc(n, size);
  if (p != nullptr) Note(static_cast<long long>(malloc_usable_size(p)));
  return p;
}
void* realloc(void* old, size_t n) {
  const long long before = old != nullptr ? static_cast<long long>(malloc_usable_size(old)) : 0;
  void* p = __libc_realloc(old, n);
  if (p != nullptr) {
    Note(static_cast<long long>(malloc_usable_size(p)) - before);
  } else if (n == 0) {
    Note(-before);
  }
  return p;
}
void free(void* p) {
  if (p == nullptr) return;
  Note(-static_cast<long long>(malloc_usable_size(p)));
  __libc_free(p);
}
void* memalign(size_t alignment, size_t n) {
  void* p = __libc_memalign(alignment, n);
  if (p != nullptr) Note(static_cast<long long>(malloc_usable_size(p)));
  return p;
}
void* aligned_alloc(size_t alignment, size_t n) { return memalign(alignment, n); }
int posix_memalign(void** out, size_t alignment, size_t n) {
  *out = memalign(alignment, n);
  return *out != nullptr ? 0 : 12;
}
}

namespace {

constexpr int kParts = 20;
constexpr double kDensity = 7800.0;
constexpr double kAccuracy = 0.99;

// ---- The parts, in the kernel and as plain OCCT shapes of the same geometry ------------------------

struct Sizes {
  double bx, by, bz, r, h, radius, sx, sy, sz;
};

Sizes SizesOf(int i) {
  const double f = 1.0 + 0.05 * i;
  return {0.10 * f, 0.05 * f, 0.02 * f, 0.02 * f, 0.08 * f, 0.03 * f, 1.0, 0.7, 1.3};
}

int Check(int code) {
  if (code != 0) std::fprintf(stderr, "kernel call failed: %d\n", code);
  return code;
}

int KernelEllipsoid(const Sizes& s, double x) {
  QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
  int body = 0;
  Check(QW_BODY_create_solid_sphere(s.radius, &frame, &body));
  QW_TRANSF_sf_s scale{{{s.sx, 0, 0, 0}, {0, s.sy, 0, 0}, {0, 0, s.sz, 0}, {0, 0, 0, 1}}};
  int transf = 0;
  Check(QW_TRANSF_create(&scale, &transf));
  Check(QW_BODY_transform(body, transf));
  const QW_VECTOR_s shift{{x, 0, 0}};
  Check(QW_TRANSF_create_translation(&shift, &transf));
  Check(QW_BODY_transform(body, transf));
  return body;
}

tag_t HostSolid(tag_t part, int kernel_body) {
  static int body_id = 0;
  auto* body = static_cast<Kora::Solid::Topol*>(OM_create_object(Kora::Solid::BodyClassId));
  const tag_t tag = RM_init_entity_with_subtype(body, part, ES_SOLID_SUBTYPE_BODY);
  ES_solid_body_cre_element_sets(tag);
  es_solid_store_gemkor_tag(body, kernel_body);
  QGLOAD_create_body_id_attribute(0, kernel_body, ++body_id);
  ES_set_gemkor_body_density(kernel_body, kDensity);
  Kora::Display::LayerManager::MoveToLayer(tag, 1);
  PART_note_object_modified(tag);
  return tag;
}

struct Parts {
  std::vector<tag_t> parts;
  std::vector<int> kernel_bodies;
  std::vector<std::vector<TopoDS_Shape>> shapes;  // the same bodies for OCCT
};

Parts& TheParts() {
  static Parts p = [] {
    Parts made;
    SYS_start_gemkor_session();
    ES__solids_init();
    QGLOAD_init_module();
    for (int i = 0; i < kParts; ++i) {
      const Sizes s = SizesOf(i);
      const tag_t part = PART_create(("bench_part_" + std::to_string(i)).c_str(), PART_UNITS_MM);
      CONTEXT_set_work_part_quiet(part);
      Kora::Part::KernelPartitionScope scope(part);
      QW_AXIS2_sf_s block_frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
      int block = 0;
      Check(QW_BODY_create_solid_block(s.bx, s.by, s.bz, &block_frame, &block));
      QW_AXIS2_sf_s cyl_frame{{{0.3, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
      int cylinder = 0;
      Check(QW_BODY_create_solid_cyl(s.r, s.h, &cyl_frame, &cylinder));
      const int ellipsoid = KernelEllipsoid(s, 0.6);
      for (int body : {block, cylinder, ellipsoid}) {
        HostSolid(part, body);
        made.kernel_bodies.push_back(body);
      }
      made.parts.push_back(part);

      std::vector<TopoDS_Shape> shapes;
      shapes.push_back(BRepPrimAPI_MakeBox(gp_Pnt(-s.bx / 2, -s.by / 2, 0), s.bx, s.by, s.bz).Shape());
      shapes.push_back(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.3, 0, 0), gp_Dir(0, 0, 1)), s.r, s.h).Shape());
      gp_GTrsf scale;
      scale.SetValue(1, 1, s.sx);
      scale.SetValue(2, 2, s.sy);
      scale.SetValue(3, 3, s.sz);
      scale.SetTranslationPart(gp_XYZ(0.6, 0, 0));
      shapes.push_back(BRepBuilderAPI_GTransform(BRepPrimAPI_MakeSphere(s.radius).Shape(), scale, true).Shape());
      made.shapes.push_back(shapes);
    }
    return made;
  }();
  return p;
}

// The placement of occurrence i: a grid of 300 mm and a turn about z.
std::array<double, 16> PlacementOf(int i) {
  const double a = (i * 37 % 360) * std::numbers::pi / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  return {c, -s, 0, 300.0 * (i % 10), s, c, 0, 300.0 * (i / 10 % 10), 0, 0, 1, 300.0 * (i / 100), 0, 0, 0, 1};
}

// The assembly of n occurrences, made once per key; a key above 1000000 makes a second assembly
// of key - 1000000 occurrences. It is the work and display part while measured.
tag_t Assembly(int key) {
  static std::map<int, tag_t> made;
  auto found = made.find(key);
  if (found != made.end()) {
    CONTEXT_set_work_part_quiet(found->second);
    CONTEXT_set_display_part(found->second);
    return found->second;
  }
  const int n = key > 1000000 ? key - 1000000 : key;
  Parts& p = TheParts();
  const tag_t root = PART_create(("bench_assembly_" + std::to_string(key)).c_str(), PART_UNITS_MM);
  CONTEXT_set_work_part_quiet(root);
  CONTEXT_set_display_part(root);
  for (int i = 0; i < n; ++i) {
    const std::array<double, 16> placement = PlacementOf(i);
    ASSY_create_component(root, p.parts[i % kParts], ("C" + std::to_string(i)).c_str(), placement.data(), "");
  }
  made[key] = root;
  return root;
}

MASSPR_props_s Establish(tag_t root) {
  MASSPR_props_s props;
  MASSPR_init_properties(MASSPR_no_cache, &props);
  props.value_type = MASSPR_value_computed;
  MASSPR_establish_props_of_part(root, NULL_TAG, kAccuracy, true, &props, nullptr);
  return props;
}

// Makes every part's stored values stale, so that the next establish calculates them.
void Invalidate() {
  for (tag_t part : TheParts().parts) MASSPR_part_changed(part);
}

void BM_EstablishFirst(benchmark::State& state) {
  const tag_t root = Assembly(static_cast<int>(state.range(0)));
  double mass = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Invalidate();
    state.ResumeTiming();
    mass = Establish(root).mass[0];
  }
  state.counters["mass_kg"] = mass;
}
BENCHMARK(BM_EstablishFirst)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EstablishSecond(benchmark::State& state) {
  const tag_t root = Assembly(static_cast<int>(state.range(0)));
  Invalidate();
  Establish(root);
  double mass = 0;
  for (auto _ : state) mass = Establish(root).mass[0];
  state.counters["mass_kg"] = mass;
}
BENCHMARK(BM_EstablishSecond)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The host changed in something no establish reads (a customer default of its own): the next
// establish cannot be given again and walks the assembly, reusing every stored set.
void BM_EstablishAfterAHostChange(benchmark::State& state) {
  const tag_t root = Assembly(static_cast<int>(state.range(0)));
  Invalidate();
  Establish(root);
  double mass = 0;
  uint64_t changes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    PMAN_set_builtin("Bench_Unread_Default", std::to_string(++changes).c_str());
    state.ResumeTiming();
    mass = Establish(root).mass[0];
  }
  state.counters["mass_kg"] = mass;
}
BENCHMARK(BM_EstablishAfterAHostChange)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

TopoDS_Compound PlacedCompound(int n) {
  Parts& p = TheParts();
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  for (int i = 0; i < n; ++i) {
    const std::array<double, 16> m = PlacementOf(i);
    gp_Trsf t;
    t.SetValues(m[0], m[1], m[2], m[3] / 1000, m[4], m[5], m[6], m[7] / 1000, m[8], m[9], m[10], m[11] / 1000);
    const TopLoc_Location location(t);
    for (const TopoDS_Shape& s : p.shapes[i % kParts]) builder.Add(compound, s.Moved(location));
  }
  return compound;
}

void BM_OcctCompoundOfAllPlacedBodies(benchmark::State& state) {
  const TopoDS_Compound compound = PlacedCompound(static_cast<int>(state.range(0)));
  double mass = 0;
  for (auto _ : state) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(compound, props);
    mass = props.Mass() * kDensity;
    benchmark::DoNotOptimize(props.MatrixOfInertia());
  }
  state.counters["mass_kg"] = mass;
}
BENCHMARK(BM_OcctCompoundOfAllPlacedBodies)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OcctDistinctBodies(benchmark::State& state) {
  Parts& p = TheParts();
  for (auto _ : state) {
    for (const auto& shapes : p.shapes) {
      for (const TopoDS_Shape& s : shapes) {
        GProp_GProps props;
        BRepGProp::VolumeProperties(s, props);
        benchmark::DoNotOptimize(props.MatrixOfInertia());
      }
    }
  }
}
BENCHMARK(BM_OcctDistinctBodies)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same 60 bodies measured as the kernel measures them: volume and surface, adaptive to the
// asked accuracy on bodies with B-spline faces.
void BM_OcctDistinctBodiesAsTheKernelMeasures(benchmark::State& state) {
  Parts& p = TheParts();
  const double precision = 1e-3;
  for (auto _ : state) {
    for (const auto& shapes : p.shapes) {
      for (size_t k = 0; k < shapes.size(); ++k) {
        GProp_GProps volume, surface;
        if (k == 2) {
          BRepGProp::VolumeProperties(shapes[k], volume, precision);
          BRepGProp::SurfaceProperties(shapes[k], surface, precision);
        } else {
          BRepGProp::VolumeProperties(shapes[k], volume);
          BRepGProp::SurfaceProperties(shapes[k], surface);
        }
        benchmark::DoNotOptimize(volume.MatrixOfInertia());
        benchmark::DoNotOptimize(surface.Mass());
      }
    }
  }
}
BENCHMARK(BM_OcctDistinctBodiesAsTheKernelMeasures)->Unit(benchmark::kMillisecond)->UseRealTime();

// The kernel evaluations alone that a first establish makes: each of the 60 distinct solids of
// the parts measured through the library's kernel call, at the establish's accuracy.
void BM_KernelMassOfDistinctSolids(benchmark::State& state) {
  std::vector<tag_t> solids;
  for (tag_t part : TheParts().parts) {
    std::vector<tag_t> of_part;
    MASSPR__collect_part_solids(part, true, nullptr, &of_part);
    solids.insert(solids.end(), of_part.begin(), of_part.end());
  }
  for (auto _ : state) {
    for (tag_t solid : solids) {
      MASSPR_props_s props;
      MASSPR_init_properties(MASSPR_no_cache, &props);
      MASSPR_ask_gemkor(solid, kAccuracy, &props);
      benchmark::DoNotOptimize(props.mass[0]);
    }
  }
  state.counters["solids"] = static_cast<double>(solids.size());
}
BENCHMARK(BM_KernelMassOfDistinctSolids)->Unit(benchmark::kMillisecond)->UseRealTime();

// The host's body check that every calculation of a part asks for each of its solids (the
// self-intersection question), on the 60 distinct bodies: the check itself (asked for the list of
// fault codes, which the verdict kept for an unchanged body does not answer), and the count of
// faults a calculation asks, which an unchanged body answers from its kept verdict.
void HostBodyCheck(benchmark::State& state, bool count_only) {
  Parts& p = TheParts();
  std::vector<int> codes;
  for (int code = QWP_CHECK_edges_c; code <= QWP_CHECK_surfaces_c; ++code) codes.push_back(code);
  for (auto _ : state) {
    for (int body : p.kernel_bodies) {
      int n = 0, list = 0;
      QWP_chcken(body, 0, static_cast<int>(codes.size()), codes.data(), &n, count_only ? nullptr : &list, nullptr,
                 nullptr);
      if (list != 0) QW_ENTITY_delete(1, &list);
      benchmark::DoNotOptimize(n);
    }
  }
}
void BM_HostBodyCheckOfDistinctBodies(benchmark::State& state) { HostBodyCheck(state, false); }
BENCHMARK(BM_HostBodyCheckOfDistinctBodies)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_HostBodyCheckVerdictsKept(benchmark::State& state) { HostBodyCheck(state, true); }
BENCHMARK(BM_HostBodyCheckVerdictsKept)->Unit(benchmark::kMillisecond)->UseRealTime();

class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  // The time of each benchmark: its median when repeated, else its one run.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string& name = run.run_name.function_name;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        seconds_[name] = run.GetAdjustedRealTime();
        medians_.insert(name);
      } else if (run.run_type == Run::RT_Iteration && run.iterations > 0 && medians_.count(name) == 0) {
        seconds_[name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double Of(const std::string& name) const {
    auto found = seconds_.find(name);
    return found != seconds_.end() ? found->second : 0.0;
  }

 private:
  std::map<std::string, double> seconds_;
  std::set<std::string> medians_;
};

// The heap the first establish of a fresh assembly of n occurrences needs at its peak beyond what
// was held before, and what it leaves held; the kernel's body count before and after.
void ReportMemory(int n) {
  const tag_t root = Assembly(n + 1000000);
  Invalidate();
  auto bodies = [] {
    int n_partitions = 0, total = 0;
    int* partitions = nullptr;
    QW_SESSION_ask_partitions(&n_partitions, &partitions);
    for (int i = 0; i < n_partitions; ++i) {
      int count = 0;
      int* list = nullptr;
      QW_PARTITION_ask_bodies(partitions[i], &count, &list);
      QW_MEMORY_free(list);
      total += count;
    }
    QW_MEMORY_free(partitions);
    return total;
  };
  const int bodies_before = bodies();
  const long long before = g_current.load();
  g_peak.store(before);
  Establish(root);
  const long long peak = g_peak.load() - before;
  const long long held = g_current.load() - before;
  std::printf("establish of %d occurrences: peak heap +%.1f KiB, held afterwards +%.1f KiB (%.0f B per occurrence); "
              "kernel bodies %d before, %d after\n",
              n, peak / 1024.0, held / 1024.0, static_cast<double>(held) / n, bodies_before, bodies());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double a = reporter.Of("BM_EstablishFirst");
  const double second = reporter.Of("BM_EstablishSecond");
  const double walked = reporter.Of("BM_EstablishAfterAHostChange");
  const double b = reporter.Of("BM_OcctCompoundOfAllPlacedBodies");
  const double c = reporter.Of("BM_OcctDistinctBodies");
  const double matched = reporter.Of("BM_OcctDistinctBodiesAsTheKernelMeasures");
  const double kernel = reporter.Of("BM_KernelMassOfDistinctSolids");
  if (a > 0 && matched > 0) {
    std::printf(
        "(a) establish / (c') the distinct bodies measured as the kernel does: %.2f x (target: at most 1.3 x)\n",
        a / matched);
  }
  if (kernel > 0 && matched > 0) {
    std::printf("the kernel evaluations of the establish alone / (c'): %.2f x; (a) / them: %.2f x\n", kernel / matched,
                a / kernel);
  }
  if (a > 0 && c > 0) std::printf("(a) establish / (c) distinct bodies, volume only: %.2f x\n", a / c);
  if (a > 0 && b > 0) std::printf("(b) compound / (a) establish: %.1f x faster (target: at least 20 x)\n", b / a);
  if (a > 0 && second > 0) {
    std::printf("first / second establish: %.1f x faster (target: at least 50 x)\n", a / second);
  }
  if (a > 0 && walked > 0) {
    std::printf("first / an establish walked again after a host change: %.1f x faster\n", a / walked);
  }
  ReportMemory(100);
  ReportMemory(1000);
  return 0;
}
