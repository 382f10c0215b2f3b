// Evaluations of bodies and their topology: boxes and the body check (mass properties are in
// mass_props.cpp).
#include <gemkor/qw_body.h>

#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_ListOfStatus.hxx>
#include <BRepCheck_Result.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS.hxx>
#include <cmath>
#include <unordered_map>

#include "kernel_internal.h"

namespace gemkor {
namespace {

// Answers box queries for topology and runs the body check, which turns the findings of the Open
// CASCADE shape checker into the kernel's own fault codes. QW_BODY_check analyses the whole shape
// once, then asks the analyzer about the body's vertices, edges, faces, shells, regions and loops;
// failing ones go through first_fault and fault_of. A solid that passes is still tested for
// negative volume, and identifiers are compared whatever the analyzer said. In dimension_of and
// shape_of, a reference whose kind equals kTopolKinds stands for the body itself.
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
      // These statuses can be raised at several levels, so the type of the failing shape decides:
      // NotClosed on a shell or solid blames the shells, the same status on a wire or face blames
      // the loops.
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

// Takes the first status that is not NoError, so an entity with several faults is reported once.
// With no result, or nothing but NoError, it still returns a code, because callers have already
// learnt that the shape is invalid.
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

QW_ERROR_code_t QW_TOPOL_find_box(int topol, QW_BOX_s* box) {
  return call(
      "QW_TOPOL_find_box", "ENBXEN",
      [&] {
        if (!box) fail(QW_ERROR_bad_value);
        TopolRef t = need_any_topol(topol);
        Bnd_Box b;
        // A fin is a use of an edge, so its box is that of the edge. Fins hold zero-based edge
        // indices while the shape map counts from 1.
        if (t.kind == kFin) {
          BRepBndLib::AddOptimal(t.data->edges(t.data->fins[t.index].edge + 1), b, false, false);
        } else {
          BRepBndLib::AddOptimal(shape_of(t), b, false, false);
        }
        // Bnd_Box::Get throws on a void box, so topology without extent is turned into a bad-value
        // error on its tag first.
        if (b.IsVoid()) fail(QW_ERROR_bad_value, topol);
        b.Get(box->coord[0], box->coord[1], box->coord[2], box->coord[3], box->coord[4], box->coord[5]);
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_BODY_check(int body, const QW_BODY_check_o_s* options, int* n_faults,
                              QW_BODY_check_fault_s** faults) {
  return call(
      "QW_BODY_check", "CHCKBY",
      [&] {
        // Both outputs are optional and are cleared before anything can fail, so a failed call
        // leaves zero and null.
        if (n_faults) *n_faults = 0;
        if (faults) *faults = nullptr;
        const QW_BODY_check_o_s defaults;
        const QW_BODY_check_o_s& opt = options ? *options : defaults;
        if (opt.o_t_version != 5 || opt.max_faults < 0) fail(QW_ERROR_bad_option);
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
          // Loops are asked about separately because their wires are held in the loop table.
          for (int i = 0; i < d.count(kLoop); ++i) {
            if (!analyzer.IsValid(d.loops[i].wire)) {
              found.push_back({first_fault(analyzer, d.loops[i].wire), d.tags[kLoop][i], 0});
            }
          }
          // The analyzer can reject the body without rejecting any entity asked about; the body
          // itself then carries the fault, so an invalid shape is not reported as faultless.
          if (found.empty()) found.push_back({QW_CHECK_corrupt_c, body, 0});
        } else if (d.type == QW_BODY_type_solid_c) {
          // A negative volume means that the faces point into the material.
          GProp_GProps p;
          BRepGProp::VolumeProperties(d.shape, p);
          if (p.Mass() < 0.0) found.push_back({QW_CHECK_inside_out_c, body, 0});
        }
        // Identifiers must be non-zero and unique across all kinds. If tags 40 and 52 both carry
        // identifier 7, the fault is put on 52 and names 40 as the earlier holder.
        std::unordered_map<int, int> holders;
        for (int k = 0; k < kTopolKinds; ++k) {
          for (int t : d.tags[k]) {
            int id = need(t).identifier;
            auto [it, inserted] = holders.emplace(id, t);
            if (!inserted || id == 0) found.push_back({QW_CHECK_bad_identifiers_c, t, inserted ? 0 : it->second});
          }
        }
        // Zero means no limit. The count returned is the one after the cut, so it matches the
        // array.
        if (opt.max_faults > 0 && found.size() > static_cast<size_t>(opt.max_faults)) {
          found.resize(static_cast<size_t>(opt.max_faults));
        }
        QW_BODY_check_fault_s* array = faults ? kernel_array(found) : nullptr;
        if (n_faults) *n_faults = static_cast<int>(found.size());
        if (faults) *faults = array;
      },
      kNeedsSession | kNoJournal);
}

}  // extern "C"
