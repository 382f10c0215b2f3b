// The host B-surface data of a solid face's surface: the kernel's B-spline form read through the
// older interface, in model units and the host's pole layout, periodic directions closed by
// repeated poles.
#include <gemkor/gemkor.h>
#include <gemkor/ki_bsurf.h>
#include <gemkor/qw_query_surf.h>
#include <gemkor_session.h>
#include <kernel/legacy/curve_convert.h>
#include <kora/error.h>
#include <qx_bsurface.h>
#include <qx_occurrences.h>
#include <qx_queries.h>

#include <vector>

namespace {

constexpr int kOffsetSurface = 4008;

// What one reading holds, process-wide as the legacy routine keeps it; cleared on entry and
// released on the way out, also after a failure.
struct ReadState {
  int poles_list = 0;
  int u_knots_list = 0;
  int v_knots_list = 0;
  int properties_list = 0;
  int n_properties = 0;
  double* u_knots = nullptr;
  double* v_knots = nullptr;
  double** rows = nullptr;
  double* block = nullptr;
  double* buffer = nullptr;
  int surface = 0;
  int copy_made = 0;
  int offset_base = 0;  // the standalone copy of an offset surface's underlying surface
  double to_model = 1.0;
};
ReadState g_state;

void Check(int ifail) {
  if (ifail != 0) ERROR_raise(__FILE__, __LINE__, 820000 + ifail, "B-surface data of a face: kernel failure %d", ifail);
}

void DeleteList(int& list) {
  if (list == 0) return;
  int ignored = 0;
  KI_delist(&list, &ignored);
  list = 0;
}

// Step 9: the kernel lists and copies go; the arrays, when still held, are freed.
void Release(bool free_arrays) {
  ReadState& s = g_state;
  DeleteList(s.poles_list);
  DeleteList(s.u_knots_list);
  DeleteList(s.v_knots_list);
  DeleteList(s.properties_list);
  Kora::QX::DeleteKernelEntity(s.offset_base);
  if (s.copy_made) Kora::QX::DeleteKernelEntity(s.surface);
  evfree(s.buffer, "get_control_vertices:2");
  if (free_arrays) {
    evfree(s.block, "error_cleanup:1");
    evfree(s.rows, "error_cleanup:2");
    evfree(s.v_knots, "error_cleanup:3");
    evfree(s.u_knots, "error_cleanup:4");
  }
  s = ReadState{};
}

double* Allocate(size_t count, const char* label) {
  void* p = evallo(count * sizeof(double), label);
  if (!p) ERROR_raise(__FILE__, __LINE__, ERROR_CODE_NO_MEMORY, "virtual memory exhausted");
  return static_cast<double*>(p);
}

// The knots of one direction, completed for a periodic one; the number of extra poles it needs.
double* ReadKnots(int list, int n, int k, bool periodic, int* extra) {
  double* knots = Allocate(periodic ? n + 2 * k : n + k, "get_knots");
  const int position = 1, count = periodic ? n + 1 : n + k;
  int ifail = 0;
  KI_gtrlli(&list, &position, &count, knots, &ifail);
  if (ifail != 0) {
    evfree(knots, "get_knots");
    Check(ifail);
  }
  *extra = 0;
  if (periodic) {
    h0910c(&n, &k, knots, extra);
  } else {
    h0910(&n, &k, knots);
  }
  return knots;
}

}  // namespace

BSURF_DATA* qxsubs(tag_t face, int* rational, int* status) {
  Release(true);
  ReadState& s = g_state;
  *status = 0;
  if (rational) *rational = 0;
  Kora::System::Gemkor::DisableErrorHandler codes;
  try {
    double to_kernel = 0.0;
    qxsfac_read_qgqk(&s.to_model, &to_kernel);
    int body = 0, kernel_face = 0;
    s.copy_made = QX_ask_tags_of_face(face, 1, &body, &kernel_face, &s.surface) != 0 ? 1 : 0;
    int surface = s.surface;
    if (QX_face_ask_type(face) == kOffsetSurface) {
      double offset = 0.0;
      int ifail = 0;
      KI_ouofsu(&s.surface, &s.offset_base, &offset, &ifail);
      Check(ifail);
      surface = s.offset_base;
    }
    int dim = 0, ku = 0, kv = 0, nu = 0, nv = 0, ifail = 0;
    KI_oubsps(&surface, &s.poles_list, &dim, &ku, &kv, &nu, &nv, &s.u_knots_list, &s.v_knots_list, &s.properties_list,
              &s.n_properties, &ifail);
    Check(ifail);
    if (rational) *rational = dim == 4 ? 1 : 0;
    bool up = false, vp = false;
    if (s.n_properties > 0) {
      std::vector<int> tokens(s.n_properties);
      const int position = 1;
      KI_gtinli(&s.properties_list, &position, &s.n_properties, tokens.data(), &ifail);
      Check(ifail);
      for (int t : tokens) {
        up = up || t == KI_BSURF_u_periodic;
        vp = vp || t == KI_BSURF_v_periodic;
      }
    }
    int eu = 0, ev = 0;
    s.u_knots = ReadKnots(s.u_knots_list, nu, ku, up, &eu);
    s.v_knots = ReadKnots(s.v_knots_list, nv, kv, vp, &ev);
    const int row_length = nu + eu, n_rows = nv + ev;
    s.rows = static_cast<double**>(evallo(sizeof(double*) * n_rows, "allocate_control_vertices:1"));
    if (!s.rows) ERROR_raise(__FILE__, __LINE__, ERROR_CODE_NO_MEMORY, "virtual memory exhausted");
    s.block = Allocate(4 * static_cast<size_t>(row_length) * n_rows, "allocate_control_vertices:2");
    for (int r = 0; r < n_rows; ++r) s.rows[r] = s.block + 4 * static_cast<size_t>(r) * row_length;
    s.buffer = Allocate(static_cast<size_t>(nu) * dim, "get_control_vertices:1");
    const double f = s.to_model;
    for (int r = 0; r < nv; ++r) {
      const int position = r * nu * dim + 1, count = nu * dim;
      KI_gtrlli(&s.poles_list, &position, &count, s.buffer, &ifail);
      Check(ifail);
      for (int i = 0; i < nu; ++i) {
        const double* p = s.buffer + i * dim;
        const double w = dim == 4 ? p[3] : 1.0;
        double* q = s.rows[r] + 4 * i;
        q[0] = f * w * p[0];
        q[1] = f * w * p[1];
        q[2] = f * w * p[2];
        q[3] = w;
      }
      // A periodic u direction: the row's first poles repeat after its last.
      for (int e = 0; e < eu; ++e) {
        for (int c = 0; c < 4; ++c) s.rows[r][4 * (nu + e) + c] = s.rows[r][4 * e + c];
      }
    }
    // A periodic v direction: the first rows repeat after the last.
    for (int e = 0; e < ev; ++e) {
      for (int c = 0; c < 4 * row_length; ++c) s.rows[nv + e][c] = s.rows[e][c];
    }
    const int header[6] = {row_length, n_rows, ku, kv, up ? 1 : 0, vp ? 1 : 0};
    BSURF_DATA* data = ev43p0(header, s.u_knots, s.v_knots, s.rows);
    if (!data) ERROR_raise(__FILE__, __LINE__, QX_BS_ERR_NO_DATA, "%s", "");
    // The record holds the arrays now.
    s.u_knots = s.v_knots = s.block = nullptr;
    s.rows = nullptr;
    Release(false);
    *status = 0;
    return data;
  } catch (Kora::Error::Exception& e) {
    e.AddSourcePlace(__FILE__, __LINE__);
    Release(true);
    *status = e.askCode();
    return nullptr;
  }
}
