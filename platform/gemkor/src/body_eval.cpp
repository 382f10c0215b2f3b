// Evaluations of bodies and their topology: mass properties, boxes and the body check.
#include <gemkor/qw_body.h>

#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_ListOfStatus.hxx>
#include <BRepCheck_Result.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <cmath>
#include <unordered_map>

#include "kernel_internal.h"

namespace gemkor {
namespace {

double edge_length(const TopoDS_Shape& edge) {
  GProp_GProps p;
  BRepGProp::LinearProperties(edge, p);
  return p.Mass();
}

// Length of the boundary of faces: edges used once (seams and edges between two of the faces
// run inside the sheet).
double boundary_length(const std::vector<TopoDS_Shape>& faces) {
  TopTools_IndexedMapOfShape edges;
  std::vector<int> uses;
  for (const TopoDS_Shape& f : faces) {
    for (TopExp_Explorer ex(f, TopAbs_EDGE); ex.More(); ex.Next()) {
      if (BRep_Tool::Degenerated(TopoDS::Edge(ex.Current()))) continue;
      int i = edges.Add(ex.Current());
      if (i > static_cast<int>(uses.size())) uses.push_back(0);
      ++uses[i - 1];
    }
  }
  double length = 0.0;
  for (int i = 1; i <= edges.Extent(); ++i) {
    if (uses[i - 1] == 1) length += edge_length(edges(i));
  }
  return length;
}

int fault_of(BRepCheck_Status status, TopAbs_ShapeEnum type) {
  switch (status) {
    case BRepCheck_InvalidPointOnCurve:
    case BRepCheck_InvalidPointOnCurveOnSurface:
      return QW_CHECK_vertex_not_on_curve_c;
    case BRepCheck_InvalidPointOnSurface:
      return QW_CHECK_vertex_not_on_surf_c;
    case BRepCheck_No3DCurve:
    case BRepCheck_NoCurveOnSurface:
    case BRepCheck_NoSurface:
      return QW_CHECK_missing_geom_c;
    case BRepCheck_InvalidCurveOnSurface:
    case BRepCheck_InvalidCurveOnClosedSurface:
    case BRepCheck_InvalidSameRangeFlag:
    case BRepCheck_InvalidSameParameterFlag:
      return QW_CHECK_edge_not_on_surf_c;
    case BRepCheck_InvalidDegeneratedFlag:
      return QW_CHECK_degenerate_c;
    case BRepCheck_SelfIntersectingWire:
      return QW_CHECK_self_int_c;
    case BRepCheck_InvalidToleranceValue:
    case BRepCheck_InvalidPolygonOnTriangulation:
      return QW_CHECK_bad_geom_c;
    case BRepCheck_IntersectingWires:
    case BRepCheck_InvalidImbricationOfWires:
    case BRepCheck_BadOrientationOfSubshape:
    case BRepCheck_BadOrientation:
    case BRepCheck_NotClosed:
    case BRepCheck_UnorientableShape:
    case BRepCheck_FreeEdge:
    case BRepCheck_InvalidMultiConnexity:
      return type == TopAbs_SHELL || type == TopAbs_SOLID ? QW_CHECK_shells_inconsistent_c
                                                          : QW_CHECK_loops_inconsistent_c;
    case BRepCheck_NotConnected:
    case BRepCheck_EmptyWire:
    case BRepCheck_EmptyShell:
    case BRepCheck_RedundantEdge:
    case BRepCheck_RedundantWire:
    case BRepCheck_RedundantFace:
      return QW_CHECK_corrupt_c;
    default:
      return QW_CHECK_check_failed_c;
  }
}

int first_fault(const BRepCheck_Analyzer& analyzer, const TopoDS_Shape& shape) {
  const Handle(BRepCheck_Result)& result = analyzer.Result(shape);
  if (result.IsNull()) return QW_CHECK_check_failed_c;
  for (BRepCheck_ListOfStatus::Iterator it(result->Status()); it.More(); it.Next()) {
    if (it.Value() != BRepCheck_NoError) return fault_of(it.Value(), shape.ShapeType());
  }
  return QW_CHECK_check_failed_c;
}

}  // namespace

int dimension_of(const TopolRef& t) {
  if (t.kind == kTopolKinds) {
    switch (t.data->type) {
      case QW_BODY_type_solid_c:
        return 3;
      case QW_BODY_type_sheet_c:
        return 2;
      case QW_BODY_type_wire_c:
        return 1;
      default:
        return 0;
    }
  }
  switch (t.kind) {
    case kRegion:
      return 3;
    case kFace:
    case kShell:
      return 2;
    case kEdge:
      return 1;
    default:
      return 0;
  }
}

const TopoDS_Shape& shape_of(const TopolRef& t) {
  return t.kind == kTopolKinds ? t.data->shape : t.data->shape_of(t.kind, t.index);
}

}  // namespace gemkor

using namespace gemkor;

extern "C" {

QW_ERROR_code_t QW_TOPOL_eval_mass_props(int n_topols, const int* topols, double accuracy,
                                         const QW_TOPOL_eval_mass_props_o_s* options, QW_TOPOL_mass_props_s* props) {
  return call(
      "QW_TOPOL_eval_mass_props", "MASSPR",
      [&] {
        if (!props || n_topols < 1 || !topols || !(accuracy >= 0.0)) fail(QW_ERROR_bad_value);
        QW_TOPOL_eval_mass_props_o_s defaults;
        const QW_TOPOL_eval_mass_props_o_s& o = options ? *options : defaults;
        if (o.o_t_version != 1) fail(QW_ERROR_bad_option);
        if (!std::isfinite(o.density)) fail(QW_ERROR_bad_value);
        int dimension = -1;
        GProp_GProps all;
        double periphery = 0.0;
        std::vector<TopoDS_Shape> faces;
        for (int i = 0; i < n_topols; ++i) {
          TopolRef t = need_any_topol(topols[i]);
          int d = dimension_of(t);
          if (d == 0) fail(QW_ERROR_wrong_class, topols[i]);
          if (dimension >= 0 && d != dimension) fail(QW_ERROR_bad_value, topols[i]);
          dimension = d;
          const TopoDS_Shape& shape = shape_of(t);
          GProp_GProps p;
          if (d == 3) {
            BRepGProp::VolumeProperties(shape, p);
            if (o.want_periphery) {
              GProp_GProps s;
              BRepGProp::SurfaceProperties(shape, s);
              periphery += s.Mass();
            }
          } else if (d == 2) {
            BRepGProp::SurfaceProperties(shape, p);
            for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) faces.push_back(ex.Current());
          } else {
            BRepGProp::LinearProperties(shape, p);
          }
          all.Add(p);
        }
        if (dimension == 2 && o.want_periphery) periphery = boundary_length(faces);
        QW_TOPOL_mass_props_s out{};
        out.amount = all.Mass();
        out.mass = out.amount * o.density;
        if (std::fabs(out.amount) > 0.0) {
          gp_Pnt c = all.CentreOfMass();
          out.c_of_g[0] = c.X();
          out.c_of_g[1] = c.Y();
          out.c_of_g[2] = c.Z();
          if (o.want_inertia) {
            gp_Mat m = all.MatrixOfInertia();
            for (int r = 0; r < 3; ++r) {
              for (int col = 0; col < 3; ++col) out.m_of_i[r * 3 + col] = m.Value(r + 1, col + 1) * o.density;
            }
          }
        } else if (dimension == 3) {
          fail(QW_ERROR_mass_props_failed);
        }
        out.periphery = o.want_periphery ? periphery : 0.0;
        *props = out;
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_TOPOL_find_box(int topol, QW_BOX_s* box) {
  return call(
      "QW_TOPOL_find_box", "ENBXEN",
      [&] {
        if (!box) fail(QW_ERROR_bad_value);
        TopolRef t = need_any_topol(topol);
        Bnd_Box b;
        if (t.kind == kFin) {
          BRepBndLib::AddOptimal(t.data->edges(t.data->fins[t.index].edge + 1), b, false, false);
        } else {
          BRepBndLib::AddOptimal(shape_of(t), b, false, false);
        }
        if (b.IsVoid()) fail(QW_ERROR_bad_value, topol);
        b.Get(box->coord[0], box->coord[1], box->coord[2], box->coord[3], box->coord[4], box->coord[5]);
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_BODY_check(int body, int* n_faults, QW_BODY_check_fault_s** faults) {
  return call(
      "QW_BODY_check", "CHCKBY",
      [&] {
        if (n_faults) *n_faults = 0;
        if (faults) *faults = nullptr;
        const Record& b = need_body(body);
        const BodyData& d = *b.body_data;
        std::vector<QW_BODY_check_fault_s> found;
        BRepCheck_Analyzer analyzer(d.shape);
        if (!analyzer.IsValid()) {
          static const TopolKind kKinds[] = {kVertex, kEdge, kFace, kShell, kRegion};
          for (TopolKind k : kKinds) {
            for (int i = 0; i < d.count(k); ++i) {
              const TopoDS_Shape& s = d.shape_of(k, i);
              if (!analyzer.IsValid(s)) found.push_back({first_fault(analyzer, s), d.tags[k][i], 0});
            }
          }
          for (int i = 0; i < d.count(kLoop); ++i) {
            if (!analyzer.IsValid(d.loops[i].wire)) {
              found.push_back({first_fault(analyzer, d.loops[i].wire), d.tags[kLoop][i], 0});
            }
          }
          if (found.empty()) found.push_back({QW_CHECK_corrupt_c, body, 0});
        } else if (d.type == QW_BODY_type_solid_c) {
          GProp_GProps p;
          BRepGProp::VolumeProperties(d.shape, p);
          if (p.Mass() < 0.0) found.push_back({QW_CHECK_inside_out_c, body, 0});
        }
        std::unordered_map<int, int> holders;
        for (int k = 0; k < kTopolKinds; ++k) {
          for (int t : d.tags[k]) {
            int id = need(t).identifier;
            auto [it, inserted] = holders.emplace(id, t);
            if (!inserted || id == 0) found.push_back({QW_CHECK_bad_identifiers_c, t, inserted ? 0 : it->second});
          }
        }
        QW_BODY_check_fault_s* array = faults ? kernel_array(found) : nullptr;
        if (n_faults) *n_faults = static_cast<int>(found.size());
        if (faults) *faults = array;
      },
      kNeedsSession | kNoJournal);
}

}  // extern "C"
