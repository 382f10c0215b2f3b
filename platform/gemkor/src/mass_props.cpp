// Mass properties at an asked accuracy: topols with their bodies' densities and their transforms
// evaluated by OCCT's integration about a point near each topol and summed, each quantity with its
// bound; the older interface's masspr over it; the debug report that records the evaluations; and the check of the
// session.
#include <gemkor/ki.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_debug.h>
#include <gemkor/qw_mass.h>
#include <gemkor/qw_session.h>
#include <kora/error.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <BRepGProp_Cinert.hxx>
#include <BRepGProp_Domain.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepGProp_Sinert.hxx>
#include <BRepGProp_Vinert.hxx>
#include <BRepGProp_VinertGK.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GProp_GProps.hxx>
#include <Geom_ElementarySurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "kernel_internal.h"

namespace gemkor {
namespace {

// The relative precision handed to the adaptive integration: what the accuracy asks, never coarser
// than 1e-3 (coarser requests make OCCT's adaptive integration stop short of what it reports) and
// never finer than 1e-9.
constexpr double kCoarsestPrecision = 1e-3;
constexpr double kFinestPrecision = 1e-9;
// The relative bound of the plain integration of faces on planes, cylinders, cones, spheres and
// tori, which their fixed Gauss orders integrate exactly up to rounding.
constexpr double kElementaryBound = 1e-12;
// Coordinates carry a rounding of about DBL_EPSILON times their size, so a body far from the origin
// is only known to within that much of its place: a bound allows this many times that rounding,
// spread over the body as its thinness (boundary over amount) spreads it.
constexpr double kPlaceRounding = 16.0 * std::numeric_limits<double>::epsilon();

constexpr int kDensityField = 0;
constexpr const char* kDensityDefinition = "KDL/ZOVA_DENSITY";

double clamped_precision(double accuracy) { return std::clamp(1.0 - accuracy, kFinestPrecision, kCoarsestPrecision); }

bool all_faces_elementary(const TopoDS_Shape& shape) {
  for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
    Handle(Geom_Surface) s = BRep_Tool::Surface(TopoDS::Face(ex.Current()));
    while (!s.IsNull() && s->IsKind(STANDARD_TYPE(Geom_RectangularTrimmedSurface))) {
      s = Handle(Geom_RectangularTrimmedSurface)::DownCast(s)->BasisSurface();
    }
    if (s.IsNull() || !s->IsKind(STANDARD_TYPE(Geom_ElementarySurface))) return false;
  }
  return true;
}

// A measure with its relative bound.
struct Measured {
  double value = 0.0;
  double relative = 0.0;
};

// The integrations of faces, each taken about `loc` and summed into `sum` (whose system location
// is `loc`), with the absolute error they estimate; negative when one of them failed. Every moment
// is integrated about a point near the body: moments about the origin lose their digits to
// cancellation when the body lies far from it.
template <class PerFace>
double sum_faces(const TopoDS_Shape& shape, bool use_spans, PerFace per_face) {
  BRepGProp_Face face(use_spans ? Standard_True : Standard_False);
  BRepGProp_Domain domain;
  double error = 0.0;
  for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
    const TopoDS_Face& f = TopoDS::Face(ex.Current());
    TopLoc_Location located;
    if (BRep_Tool::Surface(f, located).IsNull()) continue;
    face.Load(f);
    // A face without wires is bounded by its surface's own ranges.
    const bool natural = !TopoDS_Iterator(f).More();
    if (!natural) domain.Init(f);
    const double e = per_face(face, natural ? nullptr : &domain);
    if (e < 0.0) return e;
    error += e;
  }
  return error;
}

// The integration of the faces' volume (BRepGProp_Vinert) or area (BRepGProp_Sinert) about
// `loc`: plain (fixed orders) or, with `precision`, adaptive; answers the absolute error the
// adaptive integration estimates.
template <class Integrator>
double integrate(const TopoDS_Shape& shape, const gp_Pnt& loc, const double* precision, GProp_GProps& p) {
  p = GProp_GProps(loc);
  return sum_faces(shape, false, [&](BRepGProp_Face& f, BRepGProp_Domain* d) {
    Integrator g;
    g.SetLocation(loc);
    double e = 0.0;
    if (precision == nullptr) {
      d != nullptr ? g.Perform(f, *d) : g.Perform(f);
    } else {
      e = d != nullptr ? g.Perform(f, *d, *precision) : g.Perform(f, *precision);
    }
    p.Add(g);
    return std::fabs(e) * std::fabs(g.Mass());
  });
}

Measured with_bound(const GProp_GProps& p, double error) {
  const double relative = p.Mass() != 0.0 ? error / std::fabs(p.Mass()) : 0.0;
  return {p.Mass(), std::max(relative, kElementaryBound)};
}

// What an integration asks: the precision handed to the adaptive integrations and the relative
// error the moments may have (what the accuracy allows, at least the precision).
struct Precision {
  double precision = kCoarsestPrecision;
  double allowed = kCoarsestPrecision;
};

Precision precision_of(double accuracy) {
  return {clamped_precision(accuracy), std::max(1.0 - accuracy, clamped_precision(accuracy))};
}

// The factor by which the moments about the centre carry more than the amount's relative error
// when they were integrated about `about`: the moments about that point are larger by m d^2.
double moment_factor(const GProp_GProps& p, const gp_Pnt& about) {
  const gp_Mat inertia = p.MatrixOfInertia();
  double largest = 0.0;
  for (int r = 1; r <= 3; ++r) {
    for (int c = 1; c <= 3; ++c) largest = std::max(largest, std::fabs(inertia(r, c)));
  }
  return largest > 0.0 ? 1.0 + std::fabs(p.Mass()) * p.CentreOfMass().SquareDistance(about) / largest : 1.0;
}

// An adaptive integration about `loc` that answers its absolute error (negative: it failed); run
// again about the centre it found when the moments would carry more error than allowed.
// `moments` receives the relative bound of the moments.
template <class Run>
bool adaptive(Run run, const gp_Pnt& loc, const Precision& asked, GProp_GProps& p, Measured* amount, double* moments) {
  double error = run(loc, p);
  if (error < 0.0 || p.Mass() == 0.0) return false;
  *amount = with_bound(p, error);
  double factor = moment_factor(p, loc);
  if (factor * amount->relative > asked.allowed) {
    const gp_Pnt centre = p.CentreOfMass();
    GProp_GProps about_centre;
    error = run(centre, about_centre);
    if (error >= 0.0 && about_centre.Mass() != 0.0) {
      p = about_centre;
      *amount = with_bound(p, error);
      factor = moment_factor(p, centre);
    }
  }
  *moments = factor * amount->relative;
  return true;
}

Measured volume_of(const TopoDS_Shape& shape, const Precision& asked, const gp_Pnt& loc, GProp_GProps& p,
                   double* moments) {
  *moments = kElementaryBound;
  if (all_faces_elementary(shape)) {
    integrate<BRepGProp_Vinert>(shape, loc, nullptr, p);
    return {p.Mass(), kElementaryBound};
  }
  const double precision = asked.precision;
  Measured amount;
  if (precision < kCoarsestPrecision) {
    // Finer than the plain integration: OCCT's adaptive Gauss integration stalls a few parts in a
    // million from the exact values on B-spline faces while it reports errors far below that; the
    // Gauss-Kronrod integration (over the knot spans, with the centre and inertia asked, which it
    // leaves out by default) reaches the precision and estimates its error honestly.
    auto kronrod = [&](const gp_Pnt& about, GProp_GProps& out) {
      out = GProp_GProps(about);
      return sum_faces(shape, true, [&](BRepGProp_Face& f, BRepGProp_Domain* d) {
        BRepGProp_VinertGK g;
        g.SetLocation(about);
        const double e = d != nullptr ? g.Perform(f, *d, precision, Standard_True, Standard_True)
                                      : g.Perform(f, precision, Standard_True, Standard_True);
        if (e < 0.0) return e;
        out.Add(g);
        return g.GetErrorReached() * std::fabs(g.Mass());
      });
    };
    if (adaptive(kronrod, loc, asked, p, &amount, moments)) return amount;
  }
  auto gauss = [&](const gp_Pnt& about, GProp_GProps& out) {
    return integrate<BRepGProp_Vinert>(shape, about, &precision, out);
  };
  if (adaptive(gauss, loc, asked, p, &amount, moments)) return amount;
  return with_bound(p, 0.0);
}

// The area of faces; `moments` (null: not asked) receives the relative bound of the centre's and
// the inertia's moments (the amount of a sheet).
Measured area_of(const TopoDS_Shape& shape, const Precision& asked, const gp_Pnt& loc, GProp_GProps& p,
                 double* moments) {
  if (moments != nullptr) *moments = kElementaryBound;
  if (all_faces_elementary(shape)) {
    integrate<BRepGProp_Sinert>(shape, loc, nullptr, p);
    return {p.Mass(), kElementaryBound};
  }
  auto gauss = [&](const gp_Pnt& about, GProp_GProps& out) {
    return integrate<BRepGProp_Sinert>(shape, about, &asked.precision, out);
  };
  Measured amount;
  if (moments != nullptr && adaptive(gauss, loc, asked, p, &amount, moments)) return amount;
  return with_bound(p, gauss(loc, p));
}

// The properties of edges about `loc`.
void edges_props(const TopoDS_Shape& shape, const gp_Pnt& loc, GProp_GProps& p) {
  p = GProp_GProps(loc);
  for (TopExp_Explorer ex(shape, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
    if (!BRep_Tool::IsGeometric(e)) continue;
    BRepGProp_Cinert g;
    g.SetLocation(loc);
    g.Perform(BRepAdaptor_Curve(e));
    p.Add(g);
  }
}

// Length of edges with its relative bound: the plain integration against one far finer.
Measured edges_length(const std::vector<TopoDS_Shape>& edges, double precision) {
  double length = 0.0, bound = 0.0;
  for (const TopoDS_Shape& edge : edges) {
    const TopoDS_Edge& e = TopoDS::Edge(edge);
    if (BRep_Tool::Degenerated(e)) continue;
    GProp_GProps p;
    BRepGProp::LinearProperties(e, p);
    BRepAdaptor_Curve c(e);
    const double fine = GCPnts_AbscissaPoint::Length(c, c.FirstParameter(), c.LastParameter(), 1e-3 * precision);
    length += p.Mass();
    bound += std::fabs(fine - p.Mass()) + kElementaryBound * fine;
  }
  return {length, length > 0.0 ? bound / length : kElementaryBound};
}

std::vector<TopoDS_Shape> edges_of(const TopoDS_Shape& shape) {
  std::vector<TopoDS_Shape> out;
  TopTools_IndexedMapOfShape map;
  for (TopExp_Explorer ex(shape, TopAbs_EDGE); ex.More(); ex.Next()) {
    if (map.Add(ex.Current()) > static_cast<int>(out.size())) out.push_back(ex.Current());
  }
  return out;
}

// The edges that bound faces: those used once (seams and edges between two of the faces run
// inside the sheet).
std::vector<TopoDS_Shape> boundary_edges(const TopoDS_Shape& shape) {
  TopTools_IndexedMapOfShape edges;
  std::vector<int> uses;
  for (TopExp_Explorer ex(shape, TopAbs_EDGE); ex.More(); ex.Next()) {
    if (BRep_Tool::Degenerated(TopoDS::Edge(ex.Current()))) continue;
    const int i = edges.Add(ex.Current());
    if (i > static_cast<int>(uses.size())) uses.push_back(0);
    ++uses[i - 1];
  }
  std::vector<TopoDS_Shape> out;
  for (int i = 1; i <= edges.Extent(); ++i) {
    if (uses[i - 1] == 1) out.push_back(edges(i));
  }
  return out;
}

using Mat3 = std::array<double, 9>;
using Vec3 = std::array<double, 3>;

// One topol measured in its own place with density 1: the amount, its centre, the second moments
// about the centre (the integral of d d^T), the periphery, the box and the thinness (the boundary
// over the amount: how far a small shift of the boundary changes the amount, relatively).
struct TopolMeasure {
  int dimension = 0;
  Measured amount;
  Vec3 centre{};
  Mat3 second{};
  Measured periphery;
  Bnd_Box box;
  double thinness = 0.0;
  double moments_relative = 0.0;  // the relative bound of the centre and the second moments
};

// The middle of a box, the point about which a topol is integrated.
gp_Pnt middle_of(const Bnd_Box& box) {
  if (box.IsVoid()) return gp_Pnt(0.0, 0.0, 0.0);
  double b[6];
  box.Get(b[0], b[1], b[2], b[3], b[4], b[5]);
  return gp_Pnt(0.5 * (b[0] + b[3]), 0.5 * (b[1] + b[4]), 0.5 * (b[2] + b[5]));
}

// The largest coordinate of a box: the size of the rounding its place carries.
double reach_of(const Bnd_Box& box) {
  if (box.IsVoid()) return 0.0;
  double b[6];
  box.Get(b[0], b[1], b[2], b[3], b[4], b[5]);
  double reach = 0.0;
  for (double v : b) reach = std::max(reach, std::fabs(v));
  return reach;
}

// The box of a topol. A whole body's is kept with the body data it was found on: the kernel gives
// a changed body new data, so an unchanged body has the same box.
Bnd_Box box_of(const TopolRef& t, int tag) {
  Bnd_Box box;
  if (t.kind != kTopolKinds || t.record == nullptr || t.record->body_data == nullptr) {
    BRepBndLib::Add(shape_of(t), box, false);
    return box;
  }
  struct Kept {
    std::weak_ptr<const BodyData> data;
    Bnd_Box box;
  };
  static std::unordered_map<int, Kept> kept;
  auto found = kept.find(tag);
  if (found != kept.end() && found->second.data.lock() == t.record->body_data) return found->second.box;
  // Boxes of bodies that are gone are dropped now and then.
  if (kept.size() >= 4096) std::erase_if(kept, [](const auto& k) { return k.second.data.expired(); });
  BRepBndLib::Add(shape_of(t), box, false);
  kept[tag] = Kept{t.record->body_data, box};
  return box;
}

TopolMeasure measure_topol(const TopolRef& t, int tag, const Precision& asked, bool want_periphery, bool want_bounds) {
  TopolMeasure m;
  m.dimension = dimension_of(t);
  if (m.dimension == 0) fail(QW_ERROR_wrong_class, tag);
  const TopoDS_Shape& shape = shape_of(t);
  m.box = box_of(t, tag);
  const gp_Pnt loc = middle_of(m.box);
  GProp_GProps p;
  double boundary = 0.0;
  if (m.dimension == 3) {
    m.amount = volume_of(shape, asked, loc, p, &m.moments_relative);
    if (want_periphery || want_bounds) {
      GProp_GProps s;
      const Measured area = area_of(shape, asked, loc, s, nullptr);
      if (want_periphery) m.periphery = area;
      boundary = area.value;
    }
  } else if (m.dimension == 2) {
    m.amount = area_of(shape, asked, loc, p, &m.moments_relative);
    if (want_periphery || want_bounds) {
      const Measured length = edges_length(boundary_edges(shape), asked.precision);
      if (want_periphery) m.periphery = length;
      boundary = length.value;
    }
  } else {
    edges_props(shape, loc, p);
    m.amount = edges_length(edges_of(shape), asked.precision);
    m.amount.value = p.Mass();
    m.moments_relative = m.amount.relative;
    boundary = 2.0;  // the two ends of a length
  }
  if (std::fabs(m.amount.value) > 0.0) {
    m.thinness = std::fabs(boundary / m.amount.value);
    const gp_Pnt c = p.CentreOfMass();
    m.centre = {c.X(), c.Y(), c.Z()};
    // OCCT's matrix is the inertia tensor about the centre; the second moments are tr(I)/2 - I.
    const gp_Mat inertia = p.MatrixOfInertia();
    const double half_trace = 0.5 * (inertia(1, 1) + inertia(2, 2) + inertia(3, 3));
    for (int r = 0; r < 3; ++r) {
      for (int col = 0; col < 3; ++col) {
        m.second[r * 3 + col] = (r == col ? half_trace : 0.0) - inertia(r + 1, col + 1);
      }
    }
  }
  return m;
}

// A transform as its linear part and translation, with the factor by which it scales lengths.
struct Motion {
  Mat3 linear{};
  Vec3 translation{};
  double scale = 1.0;
};

Motion motion_of(int transf) {
  const std::array<double, 16>& t = need(transf, Kind::transf).matrix;
  Motion m;
  const double w = t[15];
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) m.linear[r * 3 + c] = t[r * 4 + c] / w;
    m.translation[r] = t[r * 4 + 3] / w;
  }
  // Shapes stay similar only when L L^T is a multiple of the identity.
  Mat3 g{};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      for (int i = 0; i < 3; ++i) g[r * 3 + c] += m.linear[r * 3 + i] * m.linear[c * 3 + i];
    }
  }
  const double k2 = (g[0] + g[4] + g[8]) / 3.0;
  if (!(k2 > 0.0)) fail(QW_ERROR_bad_value, transf);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      if (std::fabs(g[r * 3 + c] - (r == c ? k2 : 0.0)) > 1e-9 * k2) fail(QW_ERROR_bad_value, transf);
    }
  }
  m.scale = std::sqrt(k2);
  return m;
}

void move_measure(TopolMeasure& m, const Motion& motion) {
  const Mat3& l = motion.linear;
  Vec3 c{};
  for (int r = 0; r < 3; ++r) {
    c[r] = motion.translation[r];
    for (int i = 0; i < 3; ++i) c[r] += l[r * 3 + i] * m.centre[i];
  }
  m.centre = c;
  const double measure_scale = std::pow(motion.scale, m.dimension);
  Mat3 ls{}, second{};
  for (int r = 0; r < 3; ++r) {
    for (int col = 0; col < 3; ++col) {
      for (int i = 0; i < 3; ++i) ls[r * 3 + col] += l[r * 3 + i] * m.second[i * 3 + col];
    }
  }
  for (int r = 0; r < 3; ++r) {
    for (int col = 0; col < 3; ++col) {
      for (int i = 0; i < 3; ++i) second[r * 3 + col] += ls[r * 3 + i] * l[col * 3 + i];
      second[r * 3 + col] *= measure_scale;
    }
  }
  m.second = second;
  m.amount.value *= measure_scale;
  m.periphery.value *= std::pow(motion.scale, m.dimension - 1);
  m.thinness /= motion.scale;
  if (!m.box.IsVoid()) {
    double b[6];
    m.box.Get(b[0], b[1], b[2], b[3], b[4], b[5]);
    Bnd_Box moved;
    for (int corner = 0; corner < 8; ++corner) {
      const Vec3 p{b[(corner & 1) ? 3 : 0], b[(corner & 2) ? 4 : 1], b[(corner & 4) ? 5 : 2]};
      Vec3 q{};
      for (int r = 0; r < 3; ++r) {
        q[r] = motion.translation[r];
        for (int i = 0; i < 3; ++i) q[r] += l[r * 3 + i] * p[i];
      }
      moved.Update(q[0], q[1], q[2]);
    }
    m.box = moved;
  }
}

// The density attribute of a region or body: its first real, when there is one.
bool density_attribute(const Record& owner, int definition, double* density) {
  if (definition == 0) return false;
  for (int a : owner.attribs) {
    const Record* attrib = find(a);
    if (attrib == nullptr || attrib->attdef != definition) continue;
    if (static_cast<int>(attrib->fields.size()) <= kDensityField || attrib->fields[kDensityField].reals.empty()) {
      return false;
    }
    *density = attrib->fields[kDensityField].reals[0];
    return true;
  }
  return false;
}

double density_of(const TopolRef& t) {
  const int definition = find_attdef(kDensityDefinition);
  double density = 1.0;
  if (t.kind == kRegion && density_attribute(*t.record, definition, &density)) return density;
  const Record* body = t.kind == kTopolKinds ? t.record : find(t.record->body);
  if (body != nullptr) density_attribute(*body, definition, &density);
  return density;
}

struct Request {
  int n = 0;
  const int* topols = nullptr;
  const int* transfs = nullptr;  // null: none
  Precision precision;
  bool own_density = true;
  int mass_level = QW_mass_m_of_i_c;
  bool want_periphery = true;
  bool want_bounds = true;
  bool zero_fails = true;  // false: topols without amount answer zeros
};

struct Answer {
  int dimension = 0;
  double amount[2] = {0, 0};
  double mass[2] = {0, 0};
  double c_of_g[4] = {0, 0, 0, 0};
  double m_of_i[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  double periphery[2] = {0, 0};
};

struct Weighted {
  TopolMeasure measure;
  double density = 1.0;
};

Answer evaluate(const Request& q) {
  std::vector<Weighted> parts;
  parts.reserve(static_cast<size_t>(q.n));
  int dimension = -1;
  for (int i = 0; i < q.n; ++i) {
    const TopolRef t = need_any_topol(q.topols[i]);
    Weighted w;
    w.measure = measure_topol(t, q.topols[i], q.precision, q.want_periphery, q.want_bounds);
    if (dimension >= 0 && w.measure.dimension != dimension) fail(QW_ERROR_bad_value, q.topols[i]);
    dimension = w.measure.dimension;
    if (q.transfs != nullptr && q.transfs[i] != 0) move_measure(w.measure, motion_of(q.transfs[i]));
    w.density = q.own_density ? density_of(t) : 1.0;
    parts.push_back(std::move(w));
  }
  Answer a;
  a.dimension = dimension;
  double mass = 0.0, mass_bound = 0.0, amount_bound = 0.0, worst = 0.0, worst_moments = 0.0, periphery_bound = 0.0;
  Vec3 first{};
  Bnd_Box box;
  for (const Weighted& w : parts) {
    const TopolMeasure& m = w.measure;
    // The integration's own bound and the rounding of the place where the topol lies.
    const double placed = kPlaceRounding * reach_of(m.box) * m.thinness;
    const double relative = m.amount.relative + placed;
    a.amount[0] += m.amount.value;
    amount_bound += relative * std::fabs(m.amount.value);
    mass += w.density * m.amount.value;
    mass_bound += std::fabs(w.density) * relative * std::fabs(m.amount.value);
    worst = std::max(worst, relative);
    worst_moments = std::max(worst_moments, std::max(m.moments_relative + placed, relative));
    for (int k = 0; k < 3; ++k) first[k] += w.density * m.amount.value * m.centre[k];
    a.periphery[0] += m.periphery.value;
    periphery_bound += (m.periphery.relative + placed) * std::fabs(m.periphery.value);
    box.Add(m.box);
  }
  if (a.amount[0] == 0.0 || (q.mass_level >= QW_mass_mass_c && mass == 0.0)) {
    if (q.zero_fails) fail(QW_ERROR_zero_mass);
    Answer zero;
    zero.dimension = dimension;
    return zero;
  }
  if (q.want_bounds) a.amount[1] = amount_bound;
  if (q.mass_level >= QW_mass_mass_c) {
    a.mass[0] = mass;
    if (q.want_bounds) a.mass[1] = mass_bound;
  }
  if (q.mass_level >= QW_mass_c_of_g_c) {
    // Without mass (amount only) the centre is the centre of the amount.
    const Vec3 c{first[0] / mass, first[1] / mass, first[2] / mass};
    for (int k = 0; k < 3; ++k) a.c_of_g[k] = c[k];
    if (q.want_bounds && !box.IsVoid()) {
      a.c_of_g[3] = worst_moments * std::sqrt(box.SquareExtent()) + kPlaceRounding * reach_of(box);
    }
    if (q.mass_level >= QW_mass_m_of_i_c) {
      Mat3 second{};
      for (const Weighted& w : parts) {
        const TopolMeasure& m = w.measure;
        const Vec3 d{m.centre[0] - c[0], m.centre[1] - c[1], m.centre[2] - c[2]};
        for (int r = 0; r < 3; ++r) {
          for (int col = 0; col < 3; ++col) {
            second[r * 3 + col] += w.density * (m.second[r * 3 + col] + m.amount.value * d[r] * d[col]);
          }
        }
      }
      const double trace = second[0] + second[4] + second[8];
      double largest = 0.0;
      for (int r = 0; r < 3; ++r) {
        for (int col = 0; col < 3; ++col) {
          a.m_of_i[r * 3 + col] = (r == col ? trace : 0.0) - second[r * 3 + col];
          largest = std::max(largest, std::fabs(a.m_of_i[r * 3 + col]));
        }
      }
      if (q.want_bounds) a.m_of_i[9] = worst_moments * largest;
    }
  }
  if (!q.want_periphery) a.periphery[0] = 0.0;
  if (q.want_bounds && q.want_periphery) a.periphery[1] = periphery_bound;
  return a;
}

// ---- The debug report ------------------------------------------------------------------------

struct DebugReport {
  bool open = false;
  int channel = 0;
};

DebugReport& report() {
  static DebugReport r;
  return r;
}

void report_line(const std::string& line) {
  Kernel& k = K();
  DebugReport& r = report();
  if (!r.open || !k.fru.ffwrit) return;
  std::string text = line + '\n';
  int guise = QW_FRU_guise_debug;
  int count = static_cast<int>(text.size());
  int ifail = 0;
  k.fru.ffwrit(&guise, &r.channel, &count, text.data(), &ifail);
  if (ifail != 0) {
    ERROR_lprintf("Gemkor: debug report write failed with status %d; the report stops\n", ifail);
    int action = QW_FRU_close_abort;
    int close_fail = 0;
    if (k.fru.ffclos) k.fru.ffclos(&guise, &r.channel, &action, &close_fail);
    r = DebugReport{};
  }
}

std::string numbers(const char* label, const double* values, int n) {
  std::string line = label;
  char buffer[32];
  for (int i = 0; i < n; ++i) {
    std::snprintf(buffer, sizeof buffer, " %.17g", values[i]);
    line += buffer;
  }
  return line;
}

void report_evaluation(const Request& q, double accuracy, const Answer& a) {
  if (!report().open) return;
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "QW_TOPOL_eval_mass_props %d topols, accuracy %.17g, precision %.3g", q.n,
                accuracy, q.precision.precision);
  report_line(buffer);
  for (int i = 0; i < q.n; ++i) {
    std::snprintf(buffer, sizeof buffer, "  topol %d transform %d", q.topols[i], q.transfs ? q.transfs[i] : 0);
    report_line(buffer);
  }
  report_line(numbers("  amount", a.amount, 2));
  report_line(numbers("  mass", a.mass, 2));
  report_line(numbers("  c_of_g", a.c_of_g, 4));
  report_line(numbers("  m_of_i", a.m_of_i, 10));
  report_line(numbers("  periphery", a.periphery, 2));
}

void check_options(const QW_TOPOL_eval_mass_props_o_t& o, int n_topols) {
  if (o.o_t_version != 5) fail(QW_ERROR_bad_option);
  if (o.mass < QW_mass_amount_c || o.mass > QW_mass_m_of_i_c) fail(QW_ERROR_bad_option);
  if (o.periphery != QW_mass_periphery_no_c && o.periphery != QW_mass_periphery_yes_c) fail(QW_ERROR_bad_option);
  if (o.bound != QW_mass_bound_no_c && o.bound != QW_mass_bound_yes_c) fail(QW_ERROR_bad_option);
  if (o.bound_kind != QW_mass_bound_absolute_c || o.periphery_bound_kind != QW_mass_bound_absolute_c) {
    fail(QW_ERROR_bad_option);
  }
  if (o.topols == QW_mass_topols_one_c) {
    if (n_topols != 1) fail(QW_ERROR_bad_option);
  } else if (o.topols != QW_mass_topols_several_c) {
    fail(QW_ERROR_bad_option);
  }
  if (o.n_transfs != 0 && (o.n_transfs != n_topols || o.transfs == nullptr)) fail(QW_ERROR_bad_option);
}

template <size_t N>
void put(double* out, const double (&values)[N]) {
  if (out) std::copy(values, values + N, out);
}

const unsigned kKi = kNeedsSession | kLegacy;

std::vector<int> tags_of_list(const int* list) {
  if (!list) fail(QW_ERROR_bad_value);
  const Record& r = need(*list, Kind::list);
  if (r.cls != QW_CLASS_tag_list) fail(QW_ERROR_wrong_class, *list);
  return r.ints;
}

int new_real_list(std::vector<double> values) {
  Record r;
  r.kind = Kind::list;
  r.cls = QW_CLASS_real_list;
  r.reals = std::move(values);
  const int tag = new_tag();
  add_record(tag, std::move(r));
  return tag;
}

}  // namespace

void debug_report_close() {
  Kernel& k = K();
  DebugReport& r = report();
  if (!r.open) return;
  report_line("# end of debug report");
  if (!r.open) return;  // the last write failed and closed it
  int guise = QW_FRU_guise_debug;
  int action = QW_FRU_close_normal;
  int ifail = 0;
  if (k.fru.ffclos) k.fru.ffclos(&guise, &r.channel, &action, &ifail);
  if (ifail != 0) ERROR_lprintf("Gemkor: debug report close failed with status %d\n", ifail);
  r = DebugReport{};
}

}  // namespace gemkor

using namespace gemkor;

QW_ERROR_code_t QW_TOPOL_eval_mass_props(int n_topols, const int* topols, double accuracy,
                                         const QW_TOPOL_eval_mass_props_o_t* options, double amount[2], double mass[2],
                                         double c_of_g[4], double m_of_i[10], double periphery[2]) {
  const Answer zero;
  put(amount, zero.amount);
  put(mass, zero.mass);
  put(c_of_g, zero.c_of_g);
  put(m_of_i, zero.m_of_i);
  put(periphery, zero.periphery);
  return call(
      "QW_TOPOL_eval_mass_props", "MASSPR",
      [&] {
        if (n_topols < 1 || !topols || !(accuracy >= 0.0 && accuracy <= 1.0)) fail(QW_ERROR_bad_value);
        const QW_TOPOL_eval_mass_props_o_t defaults;
        const QW_TOPOL_eval_mass_props_o_t& o = options ? *options : defaults;
        check_options(o, n_topols);
        Request q;
        q.n = n_topols;
        q.topols = topols;
        q.transfs = o.n_transfs != 0 ? o.transfs : nullptr;
        q.precision = precision_of(accuracy);
        q.own_density = o.unit_density == 0;
        q.mass_level = o.mass;
        q.want_periphery = o.periphery == QW_mass_periphery_yes_c;
        q.want_bounds = o.bound == QW_mass_bound_yes_c;
        const Answer a = evaluate(q);
        report_evaluation(q, accuracy, a);
        put(amount, a.amount);
        put(mass, a.mass);
        put(c_of_g, a.c_of_g);
        put(m_of_i, a.m_of_i);
        put(periphery, a.periphery);
      },
      kNeedsSession | kNoJournal);
}

extern "C" {

// The interface that asks its options in a structure and answers no bounds: the same evaluation,
// with unit density scaled by the density asked; accuracies above 1 are taken as 1. Topols without
// amount answer zeros, except solids, which cannot be evaluated then.
QW_ERROR_code_t QW_TOPOL_eval_mass_props(int n_topols, const int* topols, double accuracy,
                                         const QW_TOPOL_eval_mass_props_o_s* options, QW_TOPOL_mass_props_s* props) {
  return call(
      "QW_TOPOL_eval_mass_props", "MASSPR",
      [&] {
        if (!props || n_topols < 1 || !topols || !(accuracy >= 0.0)) fail(QW_ERROR_bad_value);
        const QW_TOPOL_eval_mass_props_o_s defaults;
        const QW_TOPOL_eval_mass_props_o_s& o = options ? *options : defaults;
        if (o.o_t_version != 1) fail(QW_ERROR_bad_option);
        if (!std::isfinite(o.density)) fail(QW_ERROR_bad_value);
        Request q;
        q.n = n_topols;
        q.topols = topols;
        q.precision = precision_of(std::min(accuracy, 1.0));
        q.own_density = false;
        q.mass_level = o.want_inertia ? QW_mass_m_of_i_c : QW_mass_c_of_g_c;
        q.want_periphery = o.want_periphery != QW_LOGICAL_false;
        q.want_bounds = false;
        q.zero_fails = false;
        const Answer a = evaluate(q);
        if (a.amount[0] == 0.0 && a.dimension == 3) fail(QW_ERROR_mass_props_failed);
        QW_TOPOL_mass_props_s out{};
        out.amount = a.amount[0];
        out.mass = a.amount[0] * o.density;
        for (int k = 0; k < 3; ++k) out.c_of_g[k] = a.c_of_g[k];
        if (o.want_inertia) {
          for (int k = 0; k < 9; ++k) out.m_of_i[k] = a.m_of_i[k] * o.density;
        }
        out.periphery = q.want_periphery ? a.periphery[0] : 0.0;
        *props = out;
      },
      kNeedsSession | kNoJournal);
}

void KI_masspr(const int* topol_list, const int* n_options, const int* options, const double* accuracy, int* mass_list,
               int* periphery_list, int* ifail) {
  if (mass_list) *mass_list = 0;
  if (periphery_list) *periphery_list = 0;
  const int code = call(
      "KI_masspr", "MASSPR",
      [&] {
        if (!n_options || *n_options < 0 || (*n_options > 0 && !options) || !accuracy || !mass_list ||
            !periphery_list) {
          fail(QW_ERROR_bad_value);
        }
        if (!(*accuracy >= 0.0 && *accuracy <= 1.0)) fail(QW_ERROR_bad_value);
        const std::vector<int> tags = tags_of_list(topol_list);
        if (tags.empty()) fail(QW_ERROR_empty_list, *topol_list);
        Request q;
        q.n = static_cast<int>(tags.size());
        q.topols = tags.data();
        q.precision = precision_of(*accuracy);
        q.mass_level = QW_mass_amount_c;
        q.want_periphery = false;
        q.want_bounds = false;
        for (int i = 0; i < *n_options; ++i) {
          const int token = options[i];
          if (token >= QW_mass_amount_c && token <= QW_mass_m_of_i_c) {
            q.mass_level = token;
          } else if (token == QW_mass_periphery_no_c || token == QW_mass_periphery_yes_c) {
            q.want_periphery = token == QW_mass_periphery_yes_c;
          } else if (token == QW_mass_bound_no_c || token == QW_mass_bound_yes_c) {
            q.want_bounds = token == QW_mass_bound_yes_c;
          } else {
            fail(QW_ERROR_bad_option);
          }
        }
        const Answer a = evaluate(q);
        report_evaluation(q, *accuracy, a);
        std::vector<double> values;
        auto add = [&](const double* group, int n, double bound) {
          values.insert(values.end(), group, group + n);
          if (q.want_bounds) values.push_back(bound);
        };
        add(a.amount, 1, a.amount[1]);
        if (q.mass_level >= QW_mass_mass_c) add(a.mass, 1, a.mass[1]);
        if (q.mass_level >= QW_mass_c_of_g_c) add(a.c_of_g, 3, a.c_of_g[3]);
        if (q.mass_level >= QW_mass_m_of_i_c) add(a.m_of_i, 9, a.m_of_i[9]);
        const int first = new_real_list(std::move(values));
        int second = 0;
        if (q.want_periphery) {
          std::vector<double> p{a.periphery[0]};
          if (q.want_bounds) p.push_back(a.periphery[1]);
          second = new_real_list(std::move(p));
        }
        *mass_list = first;
        *periphery_list = second;
      },
      kKi);
  if (ifail) *ifail = code;
}

void masspr(const int* topol_list, const int* n_options, const int* options, const double* accuracy, int* mass_list,
            int* periphery_list, int* ifail) {
  KI_masspr(topol_list, n_options, options, accuracy, mass_list, periphery_list, ifail);
}

QW_ERROR_code_t QW_DEBUG_report_start(const char* key) {
  return call(
      "QW_DEBUG_report_start", "DBGRPT",
      [&] {
        if (!key || !*key || report().open) fail(QW_ERROR_bad_value);
        Kernel& k = K();
        if (!k.fru.ffopwr || !k.fru.ffwrit || !k.fru.ffclos) fail(QW_ERROR_fru_missing);
        int guise = QW_FRU_guise_debug;
        int format = QW_FRU_format_text;
        int name_length = static_cast<int>(std::strlen(key));
        static const char kPart2[] = "REPORT=gemkor_1;";
        int part2_length = static_cast<int>(sizeof(kPart2) - 1);
        int indexed = 0;
        int channel = 0;
        int ifail = 0;
        k.fru.ffopwr(&guise, &format, key, &name_length, kPart2, &part2_length, &indexed, &channel, &ifail);
        if (ifail != 0) fail(ifail == QW_FRU_disk_full ? QW_ERROR_disk_full : QW_ERROR_fru_error);
        report().open = true;
        report().channel = channel;
        report_line(std::string("# Gemkor debug report ") + key);
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_DEBUG_report_stop() {
  return call(
      "QW_DEBUG_report_stop", "DBGRPT", [] { debug_report_close(); }, kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_DEBUG_report_is_open(QW_LOGICAL_t* open) {
  if (!open) return QW_ERROR_bad_value;
  *open = report().open ? QW_LOGICAL_true : QW_LOGICAL_false;
  return 0;
}

QW_ERROR_code_t QW_DEBUG_SESSION_check(int* n_faults, QW_DEBUG_SESSION_fault_s** faults) {
  return call(
      "QW_DEBUG_SESSION_check", "CHCKSN",
      [&] {
        if (!n_faults || !faults) fail(QW_ERROR_bad_value);
        *n_faults = 0;
        *faults = nullptr;
        Kernel& k = K();
        std::vector<QW_DEBUG_SESSION_fault_s> found;
        for (int partition : k.partitions) {
          const Record* p = find(partition);
          if (p == nullptr || !p->partition_data) {
            found.push_back({QW_DEBUG_fault_missing_member_c, partition});
            continue;
          }
          std::vector<int> members(p->partition_data->members.begin(), p->partition_data->members.end());
          std::sort(members.begin(), members.end());
          for (int tag : members) {
            const Record* r = find(tag);
            if (r == nullptr) {
              found.push_back({QW_DEBUG_fault_missing_member_c, tag});
            } else if (r->partition != partition) {
              found.push_back({QW_DEBUG_fault_misplaced_member_c, tag});
            }
          }
          for (int body : p->partition_data->bodies) {
            const Record* b = find(body);
            if (b == nullptr || b->kind != Kind::body || !b->body_data) {
              found.push_back({QW_DEBUG_fault_missing_member_c, body});
              continue;
            }
            for (const std::vector<int>& tags : b->body_data->tags) {
              for (int t : tags) {
                const Record* r = find(t);
                if (r == nullptr) {
                  found.push_back({QW_DEBUG_fault_missing_topol_c, t});
                } else if (r->body != body) {
                  found.push_back({QW_DEBUG_fault_foreign_topol_c, t});
                }
              }
            }
          }
        }
        std::vector<int> attribs;
        for (const auto& [tag, r] : k.records) {
          if (r.kind == Kind::attrib) attribs.push_back(tag);
        }
        std::sort(attribs.begin(), attribs.end());
        for (int a : attribs) {
          const Record* owner = find(find(a)->owner);
          if (owner == nullptr || std::find(owner->attribs.begin(), owner->attribs.end(), a) == owner->attribs.end()) {
            found.push_back({QW_DEBUG_fault_orphan_attrib_c, a});
          }
        }
        *faults = kernel_array(found);
        *n_faults = static_cast<int>(found.size());
      },
      kNeedsSession | kNoJournal);
}

void QW_DEBUG__unlist_attrib_for_tests(int attrib) {
  Record* a = find(attrib);
  if (a == nullptr) return;
  Record* owner = find(a->owner);
  if (owner == nullptr) return;
  owner->attribs.erase(std::remove(owner->attribs.begin(), owner->attribs.end(), attrib), owner->attribs.end());
}

void QW_DEBUG__fail_next_call(const char* function, int code) {
  Kernel& k = K();
  k.fail_next_function = function != nullptr ? function : "";
  k.fail_next_code = code;
}

}  // extern "C"
