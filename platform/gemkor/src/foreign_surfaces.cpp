// Foreign geometry of the kernel stand-in: curves and surfaces made, evaluated and parameterised
// through the frustrum's foreign-geometry callbacks, and faces whose own surface is declared foreign.
#include <gemkor/qw_foreign.h>

#include <GeomAPI_PointsToBSpline.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <Standard_DomainError.hxx>
#include <Standard_Failure.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <array>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>
#include <string>
#include <vector>

#include "kernel_internal.h"

using namespace gemkor;

namespace {

// What the kernel keeps of a foreign curve or surface: its type key, the data it was made from,
// its data area and the tag through which the callbacks know it.
struct ForeignData {
  // Held by exact length, since the caller passes a key with a count rather than relying on a
  // terminator.
  std::string key;
  std::vector<int> ints;
  std::vector<double> reals;
  // Filled by the creation callback and handed back to it on every evaluation;
  // KI__ask_foreign_data exposes a pointer straight into it.
  std::array<double, QW_FG_data_size_c> area{};
  // Stays 0 until the record exists, so the parameterisation callback runs before there is a tag.
  int tag = 0;
};

// Any other form value, such as the initial 1, counts as open. Periodic implies closed in the
// tests below.
constexpr int kFormClosed = 2;
constexpr int kFormPeriodic = 3;

// Evaluation is reached from inside OCCT algorithms, so a failure travels as an OCCT exception
// here, while create_foreign reports through fail.
[[noreturn]] void callback_failed(const char* what) { throw Standard_Failure(what); }

// Vectors d^(i+j)/du^i dv^j of a surface at (u, v) for i <= nu, j <= nv, by the evaluation
// callback; the layout tells which the callback must fill.
std::vector<gp_Vec> eval_foreign(ForeignData& d, QW_FRU_foreign_f* evaluate, double u, double v, int nu, int nv,
                                 int layout) {
  // The callback is looked up at each evaluation, so geometry made earlier still needs it
  // registered now.
  if (!evaluate) callback_failed("no foreign-geometry evaluation callback");
  // Room is made for the full grid in either layout, so derivative (i, j) sits at i + j * (nu +
  // 1). For nu = nv = 2 that is 9 vectors or 27 doubles.
  const size_t n = static_cast<size_t>(nu + 1) * static_cast<size_t>(nv + 1);
  // The marker value lets the loop below tell an unanswered slot from a true zero.
  std::vector<double> results(3 * n, QW_FG_unset_c);
  const int key_length = static_cast<int>(d.key.size());
  // The arguments are pointers to locals and to the foreign data, valid only while the callback
  // runs.
  QW_FG_eval_args_s args{&d.tag, d.key.c_str(), &key_length, d.area.data(), &u, &v, &nu, &nv, &layout, results.data()};
  int status = 0;
  evaluate(&args, &status);
  if (status != 0) callback_failed("foreign geometry evaluation failed");
  // Vectors start at zero, so a slot whose x still holds the marker reads as a zero derivative.
  std::vector<gp_Vec> out(n);
  for (size_t i = 0; i < n; ++i) {
    // What the application did not answer is no value.
    if (results[3 * i] == QW_FG_unset_c) continue;
    out[i] = gp_Vec(results[3 * i], results[3 * i + 1], results[3 * i + 2]);
  }
  return out;
}

// The handle types must exist before the class bodies, because Copy and the helpers below use
// them.
class ForeignSurface;
class ForeignCurve;
DEFINE_STANDARD_HANDLE(ForeignSurface, Geom_Surface)
DEFINE_STANDARD_HANDLE(ForeignCurve, Geom_Curve)

// A surface whose points come from the application. Placements (Transform) are kept here and
// applied to what the callbacks answer, as the application knows only its own frame.
class ForeignSurface : public Geom_Surface {
 public:
  // Ranges are copied in the order u low, u high, v low, v high. The data is shared, so a tag its
  // creator sets later is seen here too.
  ForeignSurface(std::shared_ptr<ForeignData> data, const double ranges[4], const int forms[2])
      : data_(std::move(data)) {
    for (int i = 0; i < 4; ++i) ranges_[i] = ranges[i];
    forms_[0] = forms[0];
    forms_[1] = forms[1];
  }
  // Gives mutable access from a const surface; the reference lives as long as the shared data
  // does.
  ForeignData& data() const { return *data_; }
  const double* ranges() const { return ranges_; }
  // Identity until Transform is called; KI_oufgtf reports it to the application.
  const gp_Trsf& placement() const { return placement_; }

  // The callbacks have no notion of direction, so reversal is refused. The base class builds its
  // reversed copies through these methods, and those requests throw as well.
  void UReverse() override { throw Standard_DomainError("a foreign surface cannot be reversed"); }
  // With no reversal possible, a parameter maps to itself.
  Standard_Real UReversedParameter(const Standard_Real u) const override { return u; }
  void VReverse() override { throw Standard_DomainError("a foreign surface cannot be reversed"); }
  Standard_Real VReversedParameter(const Standard_Real v) const override { return v; }
  void Bounds(Standard_Real& u1, Standard_Real& u2, Standard_Real& v1, Standard_Real& v2) const override {
    u1 = ranges_[0];
    u2 = ranges_[1];
    v1 = ranges_[2];
    v2 = ranges_[3];
  }
  Standard_Boolean IsUClosed() const override { return forms_[0] == kFormClosed || forms_[0] == kFormPeriodic; }
  Standard_Boolean IsVClosed() const override { return forms_[1] == kFormClosed || forms_[1] == kFormPeriodic; }
  // The base class takes the period from Bounds, so the range of a periodic surface must span
  // exactly one period.
  Standard_Boolean IsUPeriodic() const override { return forms_[0] == kFormPeriodic; }
  Standard_Boolean IsVPeriodic() const override { return forms_[1] == kFormPeriodic; }
  Handle(Geom_Curve) UIso(const Standard_Real u) const override { return iso(true, u); }
  Handle(Geom_Curve) VIso(const Standard_Real v) const override { return iso(false, v); }
  // C2 is claimed for every foreign surface without asking the application, so its evaluation must
  // supply sound second derivatives. Higher orders are still passed on by D3 and DN.
  GeomAbs_Shape Continuity() const override { return GeomAbs_C2; }
  Standard_Boolean IsCNu(const Standard_Integer n) const override { return n <= 2; }
  Standard_Boolean IsCNv(const Standard_Integer n) const override { return n <= 2; }

  void D0(const Standard_Real u, const Standard_Real v, gp_Pnt& p) const override { p = point(eval(u, v, 0, 0)[0]); }
  void D1(const Standard_Real u, const Standard_Real v, gp_Pnt& p, gp_Vec& du, gp_Vec& dv) const override {
    // The grid is 2 by 2: slot 1 is (1,0), slot 2 is (0,1), and the mixed slot 3 is not read.
    auto r = eval(u, v, 1, 1);
    p = point(r[0]);
    du = vec(r[1]);
    dv = vec(r[2]);
  }
  void D2(const Standard_Real u, const Standard_Real v, gp_Pnt& p, gp_Vec& du, gp_Vec& dv, gp_Vec& duu, gp_Vec& dvv,
          gp_Vec& duv) const override {
    // Each v order starts a new row of three slots, so duv is 1 + 1 * 3 = 4 and dvv is 0 + 2 * 3 =
    // 6. Slots with a total order above 2 are not read.
    auto r = eval(u, v, 2, 2);
    p = point(r[0]);
    du = vec(r[1]);
    duu = vec(r[2]);
    dv = vec(r[3]);
    duv = vec(r[4]);
    dvv = vec(r[6]);
  }
  void D3(const Standard_Real u, const Standard_Real v, gp_Pnt& p, gp_Vec& du, gp_Vec& dv, gp_Vec& duu, gp_Vec& dvv,
          gp_Vec& duv, gp_Vec& duuu, gp_Vec& dvvv, gp_Vec& duuv, gp_Vec& duvv) const override {
    // Rows are four slots long here: duuv is 2 + 1 * 4 = 6, duvv is 1 + 2 * 4 = 9 and dvvv is 0 +
    // 3 * 4 = 12.
    auto r = eval(u, v, 3, 3);
    p = point(r[0]);
    du = vec(r[1]);
    duu = vec(r[2]);
    duuu = vec(r[3]);
    dv = vec(r[4]);
    duv = vec(r[5]);
    duuv = vec(r[6]);
    dvv = vec(r[8]);
    duvv = vec(r[9]);
    dvvv = vec(r[12]);
  }
  gp_Vec DN(const Standard_Real u, const Standard_Real v, const Standard_Integer nu,
            const Standard_Integer nv) const override {
    // The wanted derivative is the far corner of the grid, so the rectangular layout is requested.
    // For nu = 1, nv = 2 the index is 1 + 2 * 2 = 5, the last of 6 slots.
    auto r = eval(u, v, nu, nv, QW_FG_layout_rectangular_c);
    return vec(r[static_cast<size_t>(nu + nv * (nu + 1))]);
  }
  // The new transform is applied after the earlier ones, hence the multiplication from the left.
  // The foreign data is untouched.
  void Transform(const gp_Trsf& t) override { placement_ = t * placement_; }
  Handle(Geom_Geometry) Copy() const override {
    // The copy gets its own data, so later changes to one do not reach the other. The tag is
    // copied along, so the callbacks know the copy by the tag of its source.
    auto d = std::make_shared<ForeignData>(*data_);
    Handle(ForeignSurface) copy = new ForeignSurface(d, ranges_, forms_);
    // The constructor leaves the placement at identity, so it has to be carried over by hand.
    copy->placement_ = placement_;
    return copy;
  }

  DEFINE_STANDARD_RTTI_INLINE(ForeignSurface, Geom_Surface)

 private:
  std::vector<gp_Vec> eval(double u, double v, int nu, int nv, int layout = QW_FG_layout_triangular_c) const {
    return eval_foreign(*data_, K().fru.fgevsu, u, v, nu, nv, layout);
  }
  // Points take the whole placement, while vectors take only its rotation and scale, as a
  // translation must not shift a derivative.
  gp_Pnt point(const gp_Vec& v) const { return gp_Pnt(v.XYZ()).Transformed(placement_); }
  gp_Vec vec(const gp_Vec& v) const { return v.Transformed(placement_); }
  // Builds an iso-curve by fitting a B-spline to samples. The result approximates the surface and
  // no longer calls the application, and its parameter need not match the surface's.
  Handle(Geom_Curve) iso(bool constant_u, double value) const {
    const int n = 33;
    TColgp_Array1OfPnt points(1, n);
    // Holding u constant means walking along v, so the limits come from the other direction's
    // range.
    const double lo = constant_u ? ranges_[2] : ranges_[0];
    const double hi = constant_u ? ranges_[3] : ranges_[1];
    for (int i = 0; i < n; ++i) {
      // Both ends are included: with a range of 0 to 1, i = 16 gives 16 / 32 = 0.5 and i = 32
      // gives 1. D0 has already applied the placement.
      const double t = lo + (hi - lo) * i / (n - 1);
      gp_Pnt p;
      if (constant_u)
        D0(value, t, p);
      else
        D0(t, value, p);
      points(i + 1) = p;
    }
    GeomAPI_PointsToBSpline fit(points);
    if (!fit.IsDone()) throw Standard_Failure("iso-curve of a foreign surface");
    const Handle(Geom_BSplineCurve)& fitted = fit.Curve();
    Handle(Geom_Curve) curve = fitted.get();
    return curve;
  }

  std::shared_ptr<ForeignData> data_;
  double ranges_[4];
  int forms_[2];
  gp_Trsf placement_;
};

// The curve counterpart of ForeignSurface, with the same sharing of data, placement and refusal to
// reverse.
class ForeignCurve : public Geom_Curve {
 public:
  ForeignCurve(std::shared_ptr<ForeignData> data, double first, double last, int form)
      : data_(std::move(data)), first_(first), last_(last), form_(form) {}
  ForeignData& data() const { return *data_; }

  void Reverse() override { throw Standard_DomainError("a foreign curve cannot be reversed"); }
  Standard_Real ReversedParameter(const Standard_Real t) const override { return t; }
  Standard_Real FirstParameter() const override { return first_; }
  Standard_Real LastParameter() const override { return last_; }
  // A periodic curve is also closed; other form values count as open.
  Standard_Boolean IsClosed() const override { return form_ == kFormClosed || form_ == kFormPeriodic; }
  Standard_Boolean IsPeriodic() const override { return form_ == kFormPeriodic; }
  GeomAbs_Shape Continuity() const override { return GeomAbs_C2; }
  Standard_Boolean IsCN(const Standard_Integer n) const override { return n <= 2; }
  void D0(const Standard_Real t, gp_Pnt& p) const override { p = point(eval(t, 0)[0]); }
  void D1(const Standard_Real t, gp_Pnt& p, gp_Vec& d1) const override {
    auto r = eval(t, 1);
    p = point(r[0]);
    d1 = vec(r[1]);
  }
  void D2(const Standard_Real t, gp_Pnt& p, gp_Vec& d1, gp_Vec& d2) const override {
    auto r = eval(t, 2);
    p = point(r[0]);
    d1 = vec(r[1]);
    d2 = vec(r[2]);
  }
  void D3(const Standard_Real t, gp_Pnt& p, gp_Vec& d1, gp_Vec& d2, gp_Vec& d3) const override {
    auto r = eval(t, 3);
    p = point(r[0]);
    d1 = vec(r[1]);
    d2 = vec(r[2]);
    d3 = vec(r[3]);
  }
  gp_Vec DN(const Standard_Real t, const Standard_Integer n) const override {
    // Only the last slot is wanted, though the callback is asked for all orders up to n.
    return vec(eval(t, n)[static_cast<size_t>(n)]);
  }
  void Transform(const gp_Trsf& t) override { placement_ = t * placement_; }
  // As with the surface, data and placement are duplicated and the tag stays that of the source.
  Handle(Geom_Geometry) Copy() const override {
    Handle(ForeignCurve) copy = new ForeignCurve(std::make_shared<ForeignData>(*data_), first_, last_, form_);
    copy->placement_ = placement_;
    return copy;
  }

  DEFINE_STANDARD_RTTI_INLINE(ForeignCurve, Geom_Curve)

 private:
  std::vector<gp_Vec> eval(double t, int n) const {
    // A curve is evaluated as a surface of one parameter: v is 0 and nv is 0, so slot i is simply
    // the i-th derivative.
    return eval_foreign(*data_, K().fru.fgevcu, t, 0.0, n, 0, QW_FG_layout_rectangular_c);
  }
  gp_Pnt point(const gp_Vec& v) const { return gp_Pnt(v.XYZ()).Transformed(placement_); }
  gp_Vec vec(const gp_Vec& v) const { return v.Transformed(placement_); }

  std::shared_ptr<ForeignData> data_;
  double first_, last_;
  int form_;
  gp_Trsf placement_;
};

// Asks the creation and parameterisation callbacks for new foreign geometry; fails 1080 when
// either is missing or answers a failure.
std::shared_ptr<ForeignData> create_foreign(QW_FRU_foreign_f* create, QW_FRU_foreign_f* parameterise, const char* key,
                                            const int* key_length, const int* n_ints, const int* ints,
                                            const int* n_reals, const double* reals, int n_params, double ranges[4],
                                            int forms[2]) {
  if (!key || !key_length || *key_length < 0 || !n_ints || !n_reals) fail(QW_ERROR_bad_value);
  // A null array is accepted when its count is 0; a negative count is not.
  if ((*n_ints > 0 && !ints) || (*n_reals > 0 && !reals) || *n_ints < 0 || *n_reals < 0) fail(QW_ERROR_bad_value);
  // Checked before anything is allocated or called, so a missing callback leaves no half-made
  // geometry.
  if (!create || !parameterise) fail(QW_ERROR_fg_failure);
  auto d = std::make_shared<ForeignData>();
  d->key.assign(key, static_cast<size_t>(*key_length));
  d->ints.assign(ints, ints + *n_ints);
  d->reals.assign(reals, reals + *n_reals);
  const int n_data = QW_FG_data_size_c;
  // The creation callback gets the caller's own arrays, plus the size of the data area it may
  // fill.
  QW_FG_create_args_s cargs{key, key_length, n_ints, ints, n_reals, reals, &n_data, d->area.data()};
  int status = 0;
  create(&cargs, &status);
  if (status != 0) fail(QW_ERROR_fg_failure);
  const int no_tag = 0;
  // Ranges and forms come in with the caller's defaults, so whatever the callback leaves alone
  // keeps its default.
  QW_FG_param_args_s pargs{&no_tag, d->key.c_str(), key_length, d->area.data(), ranges, forms};
  parameterise(&pargs, &status);
  if (status != 0) fail(QW_ERROR_fg_failure);
  // Walks the low and high pairs: two for a surface, (0,1) and (2,3), and one for a curve. The
  // negated test refuses empty ranges and NaN alike.
  for (int i = 0; i < 2 * n_params; i += 2) {
    if (!(ranges[i] < ranges[i + 1])) fail(QW_ERROR_fg_failure);
  }
  return d;
}

// Files the geometry under a new tag in the current partition. The record is complete before it is
// added, as it is moved into place.
int new_geometry(Kind kind, int cls, std::shared_ptr<GeomData> g) {
  Record r;
  r.kind = kind;
  r.cls = cls;
  r.partition = K().current_partition;
  r.geom = std::move(g);
  const int tag = new_tag();
  add_record(tag, std::move(r));
  touch(K().current_partition);
  return tag;
}

const unsigned kKi = kNeedsSession | kLegacy;

// Goes by the actual geometry type, not the record's class. A surface merely declared foreign by
// QW_FACE__make_surf_foreign therefore yields null. The pointer belongs to the geometry, so the
// caller must not free it.
ForeignData* foreign_of(const Record& r) {
  if (!r.geom) return nullptr;
  if (r.kind == Kind::surf && !r.geom->surface.IsNull()) {
    Handle(ForeignSurface) f = Handle(ForeignSurface)::DownCast(r.geom->surface);
    if (!f.IsNull()) return &f->data();
  }
  if (r.kind == Kind::curve && !r.geom->curve.IsNull()) {
    Handle(ForeignCurve) f = Handle(ForeignCurve)::DownCast(r.geom->curve);
    if (!f.IsNull()) return &f->data();
  }
  return nullptr;
}

}  // namespace

namespace gemkor {

// True only when the surface itself is callback-driven; a trimmed surface wrapped around one, or a
// null handle, gives false.
bool is_callback_geometry(const Handle(Geom_Surface) & surface) {
  return !Handle(ForeignSurface)::DownCast(surface).IsNull();
}
bool is_callback_geometry(const Handle(Geom_Curve) & curve) { return !Handle(ForeignCurve)::DownCast(curve).IsNull(); }

}  // namespace gemkor

extern "C" {

void KI_crfgsu(const char* key, const int* key_length, const int* n_ints, const int* ints, const int* n_reals,
               const double* reals, int* surf, int* ifail) {
  int code = call(
      "KI_crfgsu", "CRFGSU",
      [&] {
        if (!surf) fail(QW_ERROR_bad_value);
        *surf = 0;
        // Defaults for a callback that sets nothing: the unit square, open both ways.
        double ranges[4] = {0, 1, 0, 1};
        int forms[2] = {1, 1};
        auto d = create_foreign(K().fru.fgcrsu, K().fru.fgprsu, key, key_length, n_ints, ints, n_reals, reals, 2,
                                ranges, forms);
        auto g = std::make_shared<GeomData>();
        Handle(ForeignSurface) s = new ForeignSurface(d, ranges, forms);
        g->surface = s;
        for (int i = 0; i < 4; ++i) g->uvbox[i] = ranges[i];
        const int tag = new_geometry(Kind::surf, QW_CLASS_fsurf, g);
        // The surface shares this data, so setting the tag here is what makes later evaluations
        // pass the real tag instead of 0.
        d->tag = tag;
        *surf = tag;
      },
      kKi);
  // The code is also lost to nobody but a caller passing null, which is allowed here.
  if (ifail) *ifail = code;
}

void KI_crfgcu(const char* key, const int* key_length, const int* n_ints, const int* ints, const int* n_reals,
               const double* reals, int* curve, int* ifail) {
  int code = call(
      "KI_crfgcu", "CRFGCU",
      [&] {
        if (!curve) fail(QW_ERROR_bad_value);
        *curve = 0;
        // A curve uses only the first pair and the first form, but the callback arguments have the
        // same shape as for a surface.
        double ranges[4] = {0, 1, 0, 1};
        int forms[2] = {1, 1};
        auto d = create_foreign(K().fru.fgcrcu, K().fru.fgprcu, key, key_length, n_ints, ints, n_reals, reals, 1,
                                ranges, forms);
        auto g = std::make_shared<GeomData>();
        g->curve = new ForeignCurve(d, ranges[0], ranges[1], forms[0]);
        // The record keeps its own copy of the range, which QW_CURVE_ask_interval reads without
        // touching the curve.
        g->first = ranges[0];
        g->last = ranges[1];
        const int tag = new_geometry(Kind::curve, QW_CLASS_fcurve, g);
        d->tag = tag;
        *curve = tag;
      },
      kKi);
  if (ifail) *ifail = code;
}

void KI_oufgsu(const int* surf, const int* item, char* key, int* key_length, int* int_list, int* real_list,
               int* ifail) {
  int code = call(
      "KI_oufgsu", "OUFGSU",
      [&] {
        if (!surf || !item || !key || !key_length || !int_list || !real_list) fail(QW_ERROR_bad_value);
        *int_list = 0;
        *real_list = 0;
        if (*item != KI_OUFGSU_key_and_data) fail(QW_ERROR_bad_value);
        const Record& r = need(*surf);
        // Both the class and real callback data are required, so a surface only declared foreign
        // is refused as the wrong class.
        const ForeignData* d = r.kind == Kind::surf && r.cls == QW_CLASS_fsurf ? foreign_of(r) : nullptr;
        if (!d) fail(QW_ERROR_wrong_class, *surf);
        // On entry the length is the size of the key buffer, terminator included; on return it is
        // the number of characters written.
        if (*key_length <= 0) fail(QW_ERROR_bad_value);
        // A longer key is cut short: with a buffer of 8 and a key of 10 characters, 7 are copied
        // and the eighth byte is the terminator.
        const size_t n = std::min(d->key.size(), static_cast<size_t>(*key_length - 1));
        std::memcpy(key, d->key.data(), n);
        key[n] = '\0';
        *key_length = static_cast<int>(n);
        // The lists hold copies of the creation data, so they do not depend on the surface
        // afterwards. Both are filled before either is added.
        Record ints;
        ints.kind = Kind::list;
        ints.cls = QW_CLASS_int_list;
        ints.ints = d->ints;
        Record reals;
        reals.kind = Kind::list;
        reals.cls = QW_CLASS_real_list;
        reals.reals = d->reals;
        const int it = new_tag();
        add_record(it, std::move(ints));
        const int rt = new_tag();
        add_record(rt, std::move(reals));
        *int_list = it;
        *real_list = rt;
      },
      kKi);
  if (ifail) *ifail = code;
}

void KI_oufgtf(const int* surf, double* matrix, int* ifail) {
  int code = call(
      "KI_oufgtf", "OUFGTF",
      [&] {
        if (!surf || !matrix) fail(QW_ERROR_bad_value);
        const Record& r = need(*surf);
        Handle(ForeignSurface) f;
        // Anything that is not a callback surface leaves the handle null, so one test below covers
        // every wrong kind of input.
        if (r.kind == Kind::surf && r.cls == QW_CLASS_fsurf && r.geom) f = Handle(ForeignSurface)::DownCast(r.geom->surface);
        if (f.IsNull()) fail(QW_ERROR_wrong_class, *surf);
        const gp_Trsf& t = f->placement();
        for (int row = 0; row < 3; ++row) {
          // The matrix is row by row with the translation in elements 3, 7 and 11. OCCT counts
          // from 1, and Value already includes the scale.
          for (int col = 0; col < 4; ++col) matrix[4 * row + col] = t.Value(row + 1, col + 1);
        }
        matrix[12] = matrix[13] = matrix[14] = 0.0;
        matrix[15] = 1.0;
      },
      kKi);
  if (ifail) *ifail = code;
}

// Runs outside call and reports trouble only as null, for an unknown tag as well as for other
// geometry. The pointer leads into live data and is valid only while that geometry exists.
const double* KI__ask_foreign_data(int geometry) {
  const Record* r = find(geometry);
  if (!r) return nullptr;
  const ForeignData* d = foreign_of(*r);
  return d ? d->area.data() : nullptr;
}

}  // extern "C"

// Changes only the class on the surface's record; the geometry and its tag stay. Afterwards
// queries that check the class, such as QW_PLANE_ask, refuse the surface, while QW_SURF_eval still
// works.
QW_ERROR_code_t QW_FACE__make_surf_foreign(int face, int* surf) {
  return call("QW_FACE__make_surf_foreign", "DFFSFA", [&] {
    if (surf == nullptr) fail(QW_ERROR_bad_value);
    need_topol(face, Kind::face);
    const int geometry = attached_geometry(face);
    // A face with no surface attached has nothing to declare foreign.
    if (geometry == 0) fail(QW_ERROR_wrong_class, face);
    need(geometry).cls = QW_CLASS_fsurf;
    *surf = geometry;
  });
}
