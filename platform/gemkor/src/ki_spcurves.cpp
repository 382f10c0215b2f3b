// The older interface's read of a curve embedded in a surface (ouspcu): the parameter-space
// B-spline the curve keeps, by poles and knots in real lists.
#include <gemkor/ki_spcurves.h>

#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <cmath>

#include "kernel_internal.h"

using namespace gemkor;

namespace {

// The surface entity that holds the geometry: the surface of the fin's face for a fin's curve,
// else a surface record sharing it (the one the curve was embedded in); 0 when there is none.
int surface_entity(const Record& r) {
  if (r.owner != 0) {
    const Record* owner = find(r.owner);
    if (owner != nullptr && owner->kind == Kind::fin) {
      TopolRef fin = need_topol(r.owner, Kind::fin);
      return attached_geometry(fin.data->tags[kFace][fin.data->loops[fin.data->fins[fin.index].loop].face]);
    }
  }
  int found = 0;
  for (const auto& [tag, other] : K().records) {
    if (other.kind != Kind::surf || !other.geom || other.geom->surface != r.geom->embedding_surface) continue;
    if (found == 0 || tag < found) found = tag;
  }
  return found;
}

}  // namespace

void KI_ouspcu(const int* spcurve, int* surf, int* dimension, int* order, int* n_poles, int* n_knots, int* form,
               int* poles, int* knots, int* ifail) {
  int pole_list = 0, knot_list = 0;
  legacy("KI_ouspcu", "OUSPCU", ifail, kNeedsSession | kLegacy | kNoJournal, [&] {
    must(spcurve);
    const Record& r = need(*spcurve, Kind::curve);
    if (r.cls != QW_CLASS_spcurve || !r.geom || r.geom->parameter_curve.IsNull()) fail(QW_ERROR_wrong_class, *spcurve);
    Handle(Geom_BSplineCurve) pc = Handle(Geom_BSplineCurve)::DownCast(r.geom->parameter_curve);
    if (pc.IsNull()) fail(QW_ERROR_wrong_class, *spcurve);
    const int n = pc->NbPoles(), k = pc->Degree() + 1;
    const bool rational = pc->IsRational();
    const int dim = rational ? 3 : 2;
    std::vector<double> pole_values;
    for (int i = 1; i <= n; ++i) {
      const gp_Pnt p = pc->Pole(i);
      pole_values.push_back(p.X());
      pole_values.push_back(p.Y());
      if (rational) pole_values.push_back(pc->Weight(i));
    }
    std::vector<double> knot_values;
    const bool periodic = pc->IsPeriodic();
    if (periodic) {
      // One period: every knot but the last as often as it counts, then the period's end.
      for (int i = 1; i < pc->NbKnots(); ++i) {
        for (int m = 0; m < pc->Multiplicity(i); ++m) knot_values.push_back(pc->Knot(i));
      }
      knot_values.push_back(pc->Knot(pc->NbKnots()));
    } else {
      TColStd_Array1OfReal flat(1, pc->NbPoles() + k);
      pc->KnotSequence(flat);
      for (int i = flat.Lower(); i <= flat.Upper(); ++i) knot_values.push_back(flat(i));
    }
    if (surf) *surf = surface_entity(r);
    if (dimension) *dimension = dim;
    if (order) *order = k;
    if (n_poles) *n_poles = n;
    if (n_knots) *n_knots = static_cast<int>(knot_values.size());
    if (form) *form = periodic ? KI_SPCURVE_periodic_c : KI_SPCURVE_open_c;
    pole_list = new_list(QW_CLASS_real_list, {}, std::move(pole_values));
    knot_list = new_list(QW_CLASS_real_list, {}, std::move(knot_values));
  });
  if (poles) *poles = pole_list;
  if (knots) *knots = knot_list;
}

void ouspcu(const int* spcurve, int* surf, int* dimension, int* order, int* n_poles, int* n_knots, int* form,
            int* poles, int* knots, int* ifail) {
  KI_ouspcu(spcurve, surf, dimension, order, n_poles, n_knots, form, poles, knots, ifail);
}
