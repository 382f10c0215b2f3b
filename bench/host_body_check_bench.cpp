// The host body check (QWP_chcken) on bodies with analytic and with B-spline faces: the checks a
// mass calculation asks of every solid, and every check at once.
#include <benchmark/benchmark.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki_repair.h>
#include <kernel/kernel_session.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void Check(int code) {
  if (code != 0) {
    std::fprintf(stderr, "kernel failure %d\n", code);
    std::abort();
  }
}

struct Bodies {
  int block = 0;
  int cylinder = 0;
  int ellipsoid = 0;  // a sphere scaled 1, 0.7, 1.3: B-spline faces
  Bodies() {
    SYS_start_gemkor_session();
    QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
    Check(QW_BODY_create_solid_block(0.1, 0.05, 0.02, &frame, &block));
    Check(QW_BODY_create_solid_cyl(0.02, 0.08, &frame, &cylinder));
    Check(QW_BODY_create_solid_sphere(0.05, &frame, &ellipsoid));
    QW_TRANSF_sf_s scale{{{1.0, 0, 0, 0}, {0, 0.7, 0, 0}, {0, 0, 1.3, 0}, {0, 0, 0, 1}}};
    int transf = 0;
    Check(QW_TRANSF_create(&scale, &transf));
    Check(QW_BODY_transform(ellipsoid, transf));
  }
};

Bodies& TheBodies() {
  static Bodies bodies;
  return bodies;
}

std::vector<int> Tokens(int first, int last) {
  std::vector<int> tokens;
  for (int t = first; t <= last; ++t) tokens.push_back(t);
  return tokens;
}

void RunCheck(benchmark::State& state, int body, const std::vector<int>& tokens) {
  for (auto _ : state) {
    int n = 0;
    Check(QWP_chcken(body, 0, static_cast<int>(tokens.size()), tokens.data(), &n, nullptr, nullptr, nullptr));
    benchmark::DoNotOptimize(n);
  }
}

// The nine checks of a mass calculation (its self-intersection question).
void BM_MassChecksOfABsplineBody(benchmark::State& state) {
  RunCheck(state, TheBodies().ellipsoid, Tokens(QWP_CHECK_edges_c, QWP_CHECK_surfaces_c));
}
BENCHMARK(BM_MassChecksOfABsplineBody)->Unit(benchmark::kMillisecond);

void BM_MassChecksOfABlock(benchmark::State& state) {
  RunCheck(state, TheBodies().block, Tokens(QWP_CHECK_edges_c, QWP_CHECK_surfaces_c));
}
BENCHMARK(BM_MassChecksOfABlock)->Unit(benchmark::kMillisecond);

void BM_MassChecksOfACylinder(benchmark::State& state) {
  RunCheck(state, TheBodies().cylinder, Tokens(QWP_CHECK_edges_c, QWP_CHECK_surfaces_c));
}
BENCHMARK(BM_MassChecksOfACylinder)->Unit(benchmark::kMillisecond);

// One check token at a time (the argument) on each body: where a check's time goes.
void BM_OneCheck(benchmark::State& state, int Bodies::*which) {
  RunCheck(state, TheBodies().*which, {static_cast<int>(state.range(0))});
}
BENCHMARK_CAPTURE(BM_OneCheck, block, &Bodies::block)
    ->DenseRange(QWP_CHECK_first_token_c, QWP_CHECK_last_token_c)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OneCheck, cylinder, &Bodies::cylinder)
    ->DenseRange(QWP_CHECK_first_token_c, QWP_CHECK_last_token_c)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OneCheck, ellipsoid, &Bodies::ellipsoid)
    ->DenseRange(QWP_CHECK_first_token_c, QWP_CHECK_last_token_c)
    ->Unit(benchmark::kMicrosecond);

// No tokens: every check.
void BM_EveryCheckOfABsplineBody(benchmark::State& state) { RunCheck(state, TheBodies().ellipsoid, {}); }
BENCHMARK(BM_EveryCheckOfABsplineBody)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
