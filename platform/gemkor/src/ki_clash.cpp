// Clash and intersection of bodies on OCCT: the common of a target with tools as new bodies, the
// boolean with a result record, and the older interface's clash test of two placed solids.
#include <gemkor/ki.h>
#include <gemkor/qw_clash.h>
#include <gemkor/qw_imprint.h>
#include <gemkor/qw_session.h>

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <algorithm>
#include <cmath>
#include <gp_GTrsf.hxx>
#include <gp_Trsf.hxx>
#include <memory>

#include "kernel_internal.h"

namespace gemkor {

// A true result means the matrix could be expressed as a gp_Trsf. placed() takes the general
// gp_GTrsf form when it is false.
bool transf_as_trsf(const std::array<double, 16>& m, gp_Trsf& trsf);
gp_GTrsf transf_as_gtrsf(const std::array<double, 16>& m);

namespace {

// Volumes and areas below these count as nothing in common (metres).
constexpr double kNoVolume = 1e-15;
// For scale, the volume limit equals a cube with edges of 0.01 mm, and this area limit a square
// with sides of 0.001 mm.
constexpr double kNoArea = 1e-12;

bool has(const TopoDS_Shape& shape, TopAbs_ShapeEnum type) { return TopExp_Explorer(shape, type).More(); }

// Mass at unit density is the volume. It is negative for a shape turned inside out, so the
// absolute value is taken.
double volume_of(const TopoDS_Shape& shape) {
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  return std::fabs(props.Mass());
}

double area_of(const TopoDS_Shape& shape) {
  GProp_GProps props;
  BRepGProp::SurfaceProperties(shape, props);
  return std::fabs(props.Mass());
}

// The disjoint pieces of a result: its solids, or (for a sheet result) its shells and free faces.
std::vector<TopoDS_Shape> pieces_of(const TopoDS_Shape& result, bool solid) {
  std::vector<TopoDS_Shape> pieces;
  if (result.IsNull()) return pieces;
  // For a solid target only solids count; loose shells or faces in the result are ignored. Pieces
  // at or below the volume limit are dropped as slivers.
  if (solid) {
    for (TopExp_Explorer e(result, TopAbs_SOLID); e.More(); e.Next()) {
      if (volume_of(e.Current()) > kNoVolume) pieces.push_back(e.Current());
    }
    return pieces;
  }
  for (TopExp_Explorer e(result, TopAbs_SHELL); e.More(); e.Next()) {
    if (area_of(e.Current()) > kNoArea) pieces.push_back(e.Current());
  }
  // The third argument makes the explorer skip faces that lie inside a shell. Without it those
  // faces would be listed again next to the shell that already holds them.
  for (TopExp_Explorer e(result, TopAbs_FACE, TopAbs_SHELL); e.More(); e.Next()) {
    if (area_of(e.Current()) > kNoArea) pieces.push_back(e.Current());
  }
  return pieces;
}

// A single shape is returned as it is, so a one-piece result stays a plain solid, shell or face
// and is not wrapped in a compound.
TopoDS_Shape compound_of(const std::vector<TopoDS_Shape>& shapes) {
  if (shapes.size() == 1) return shapes[0];
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  for (const TopoDS_Shape& s : shapes) builder.Add(compound, s);
  return compound;
}

}  // namespace

// Checks the bodies and gathers them for run_boolean. In sources the target comes first and the
// tools follow in the order given; QW_BODY_boolean_2 depends on this when it treats everything
// after the first entry as a tool.
BooleanOperands boolean_operands(int target, int n_tools, const int* tools) {
  if (n_tools < 1 || !tools) fail(QW_ERROR_bad_value);
  const Record& t = need_body(target);
  BooleanOperands o;
  o.sources.push_back(target);
  o.partition = t.partition;
  o.target_type = t.body_data->type;
  o.arguments.Append(t.body_data->shape);
  for (int i = 0; i < n_tools; ++i) {
    const Record& tool = need_body(tools[i]);
    // The target is already in sources, so this refuses both a tool given twice and the target
    // used as its own tool.
    if (std::find(o.sources.begin(), o.sources.end(), tools[i]) != o.sources.end()) fail(QW_ERROR_bad_value, tools[i]);
    if (tool.partition != t.partition) fail(QW_ERROR_not_in_same_partition, tools[i]);
    o.sources.push_back(tools[i]);
    o.tools.Append(tool.body_data->shape);
  }
  return o;
}

// Builds the operation but does not judge it: callers must test IsDone and HasErrors before they
// use the shape. The operation object is returned whole because its history is needed later to map
// old faces to new ones.
std::unique_ptr<BRepAlgoAPI_BooleanOperation> run_boolean(int function, const BooleanOperands& o, double fuzz) {
  std::unique_ptr<BRepAlgoAPI_BooleanOperation> op;
  switch (function) {
    case QW_boolean_intersect_c:
      op = std::make_unique<BRepAlgoAPI_Common>();
      break;
    case QW_boolean_subtract_c:
      op = std::make_unique<BRepAlgoAPI_Cut>();
      break;
    case QW_boolean_unite_c:
      op = std::make_unique<BRepAlgoAPI_Fuse>();
      break;
    default:
      fail(QW_ERROR_bad_option);
  }
  op->SetArguments(o.arguments);
  op->SetTools(o.tools);
  // A fuzz of 0 leaves the tolerance setting of OCCT untouched.
  if (fuzz > 0.0) op->SetFuzzyValue(fuzz);
  op->SetRunParallel(K().smp_mode != QW_SESSION_smp_off_c);
  // The operation was default constructed, so nothing is computed until Build is called, and
  // arguments, tools and options must be set before that.
  op->Build();
  return op;
}

namespace {

void delete_bodies(const std::vector<int>& bodies) {
  for (int body : bodies) {
    // A tag that no longer has a record is skipped, so a body that is already gone does not stop
    // the others from being deleted.
    if (find(body)) kill_body(body);
  }
}

// Gives the shape as the transform places it, with 0 meaning unplaced. The copy flag is set in
// both branches, so the geometry is duplicated and the body's own shape is not moved. The general
// branch is the fallback because OCCT turns the geometry into B-spline form there.
TopoDS_Shape placed(const TopoDS_Shape& shape, int transf) {
  if (transf == 0) return shape;
  const Record& t = need(transf, Kind::transf);
  gp_Trsf trsf;
  if (transf_as_trsf(t.matrix, trsf)) return BRepBuilderAPI_Transform(shape, trsf, true).Shape();
  return BRepBuilderAPI_GTransform(shape, transf_as_gtrsf(t.matrix), true).Shape();
}

bool faces_meet(const TopoDS_Shape& a, const TopoDS_Shape& b) {
  // The false argument delays the computation until Build. Only an edge in the section counts as
  // meeting; faces that touch in a single point do not.
  BRepAlgoAPI_Section section(a, b, false);
  section.Build();
  return section.IsDone() && has(section.Shape(), TopAbs_EDGE);
}

}  // namespace
}  // namespace gemkor

using namespace gemkor;

extern "C" {

QW_ERROR_code_t QW_BODY_intersect_bodies(int target, int n_tools, const int* tools,
                                         const QW_BODY_intersect_bodies_o_s* options, int* n_bodies, int** bodies) {
  return call("QW_BODY_intersect_bodies", "INTBYS", [&] {
    if (n_bodies) *n_bodies = 0;
    if (bodies) *bodies = nullptr;
    if (options && options->o_t_version != 1) fail(QW_ERROR_bad_option);
    const BooleanOperands o = boolean_operands(target, n_tools, tools);
    auto op = run_boolean(QW_boolean_intersect_c, o, 0.0);
    // Checked before any body is made or deleted, so a failed operation leaves target and tools as
    // they were.
    if (!op->IsDone() || op->HasErrors()) fail(QW_ERROR_boolean_failed, target);
    const bool solid = o.target_type == QW_BODY_type_solid_c;
    std::vector<int> out;
    // Each piece becomes a body of its own, so a common in two separate parts gives two tags. The
    // new bodies are made before the sources are deleted. Target and tools are used up even when
    // nothing is in common and the answer is empty.
    for (const TopoDS_Shape& piece : pieces_of(op->Shape(), solid)) out.push_back(make_body(piece, o.partition));
    delete_bodies(o.sources);
    answer_tags(out, n_bodies, bodies);
  });
}

QW_ERROR_code_t QW_BODY_boolean_2(int target, int n_tools, const int* tools, const QW_BODY_boolean_o2_s* options,
                                  QW_TOPOL_track_r_s* tracking, QW_boolean_r_s* results) {
  // Read outside the call because the routine name passed to it depends on the function. Without
  // options the operation is an intersection.
  const int function = options ? options->function : QW_boolean_intersect_c;
  const char* routine = function == QW_boolean_unite_c      ? "UNIBYS"
                        : function == QW_boolean_subtract_c ? "SUBBYS"
                                                            : "INTBYS";
  return call("QW_BODY_boolean_2", routine, [&] {
    must(results);
    *results = QW_boolean_r_s{};
    if (tracking) *tracking = QW_TOPOL_track_r_s{0, nullptr};
    const QW_BODY_boolean_o2_s defaults;
    const QW_BODY_boolean_o2_s& opt = options ? *options : defaults;
    if (opt.o_t_version != 18) fail(QW_ERROR_bad_option);
    if (opt.merge != QW_boolean_merge_c && opt.merge != QW_boolean_no_merge_c) fail(QW_ERROR_bad_option);
    if (opt.update != 0 && opt.update < 24330) fail(QW_ERROR_bad_option);
    if (!std::isfinite(opt.tolerance) || opt.tolerance <= 0.0) fail(QW_ERROR_bad_value);
    const BooleanOperands o = boolean_operands(target, n_tools, tools);
    // Gaps up to the tolerance close; the default is the kernel's own precision.
    const double fuzz = opt.tolerance > defaults.tolerance ? opt.tolerance : 0.0;
    std::unique_ptr<BRepAlgoAPI_BooleanOperation> op;
    // An exception from OCCT is turned into the general failure result below. The caller then sees
    // a call without an error code, so results->result has to be tested as well.
    try {
      op = run_boolean(function, o, fuzz);
    } catch (const Standard_Failure&) {
      op.reset();
    }
    if (!op || !op->IsDone() || op->HasErrors()) {
      results->result = QW_boolean_result_general_failure_c;
      return;
    }
    const bool solid = o.target_type == QW_BODY_type_solid_c;
    std::vector<TopoDS_Shape> pieces = pieces_of(op->Shape(), solid);
    // Two sheets that cross meet in curves only: the common of the two is no sheet, which the
    // operation cannot answer as a body of the target's kind. (Solids that only touch have
    // nothing in common: an empty result.)
    bool lower = false;
    if (pieces.empty() && function == QW_boolean_intersect_c && o.target_type == QW_BODY_type_sheet_c) {
      bool tools_sheets = true;
      // Starts at 1 because sources[0] is the target.
      for (size_t i = 1; i < o.sources.size(); ++i) {
        if (need_body(o.sources[i]).body_data->type != QW_BODY_type_sheet_c) tools_sheets = false;
      }
      if (tools_sheets) {
        for (const TopoDS_Shape& tool : o.tools) {
          // One tool crossing the target in a curve is enough to report the failed result. This
          // happens before any change, so all the operands survive.
          if (faces_meet(o.arguments.First(), tool)) lower = true;
        }
      }
    }
    if (lower) {
      results->result = QW_boolean_result_failed_c;
      return;
    }
    std::vector<int> out;
    // The tools are always used up. The target joins them only if no piece is left; otherwise it
    // lives on under its own tag with the new shape.
    std::vector<int> gone(o.sources.begin() + 1, o.sources.end());
    if (pieces.empty()) {
      gone.push_back(target);
    } else {
      // With separate_pieces the target keeps the first piece and the others become new bodies:
      // three pieces give the target and two new tags. Without it all pieces go into the target as
      // one compound, and one tag is answered.
      std::vector<TopoDS_Shape> first{pieces[0]};
      if (!opt.separate_pieces) first = pieces;
      BRepAlgoAPI_BooleanOperation& algo = *op;
      // The callback tells which new shapes an old one turned into. Modified faces, edges and
      // vertices give their images, a deleted one gives none, and an untouched one stands for
      // itself. Modified is asked before IsDeleted, so a shape with images is never treated as
      // gone. Other shape types, such as shells, are passed through unchanged.
      replace_body_shape(target, compound_of(first), o.sources,
                         [&](const TopoDS_Shape& s, std::vector<TopoDS_Shape>& images) {
                           const TopAbs_ShapeEnum type = s.ShapeType();
                           if (type == TopAbs_VERTEX || type == TopAbs_EDGE || type == TopAbs_FACE) {
                             const TopTools_ListOfShape& modified = algo.Modified(s);
                             if (!modified.IsEmpty()) {
                               for (const TopoDS_Shape& m : modified) images.push_back(m);
                               return;
                             }
                             if (algo.IsDeleted(s)) return;
                           }
                           images.push_back(s);
                         });
      out.push_back(target);
      if (opt.separate_pieces) {
        for (size_t i = 1; i < pieces.size(); ++i) out.push_back(make_body(pieces[i], o.partition));
      }
    }
    // The tools are deleted only now because replace_body_shape above is still given all the
    // sources.
    delete_bodies(gone);
    results->result = QW_boolean_result_success_c;
    answer_tags(out, &results->n_bodies, &results->bodies);
    if (tracking && !out.empty()) {
      // One record is written for each resulting body, and it names all the operands as origins
      // without saying which of them contributed. Each record receives its own array of sources.
      std::vector<QW_TOPOL_track_one_r_s> records;
      for (int body : out) {
        records.push_back({QW_TOPOL_track_create_c, static_cast<int>(o.sources.size()), kernel_array(o.sources), 1,
                           kernel_array(std::vector<int>{body})});
      }
      tracking->track_records = kernel_array(records);
      tracking->n_track_records = static_cast<int>(records.size());
    }
  });
}

void QW_boolean_r_f(QW_boolean_r_s* results) {
  if (!results) return;
  if (results->bodies) QW_MEMORY_free(results->bodies);
  // The status is saved and put back, so it can still be read after the arrays have been released.
  const int result = results->result;
  *results = QW_boolean_r_s{};
  results->result = result;
}

void KI_clabys(const int* body_1, const int* transf_1, const int* body_2, const int* transf_2, const int* all_pairs,
               int* first, int* second, int* count, int* ifail) {
  legacy("KI_clabys", "CLABYS", ifail, kNeedsSession | kLegacy, [&] {
    must(body_1);
    must(body_2);
    must(all_pairs);
    must(first);
    must(second);
    must(count);
    *first = 0;
    *second = 0;
    *count = 0;
    const Record& a = need_body(*body_1);
    const Record& b = need_body(*body_2);
    if (a.body_data->type != QW_BODY_type_solid_c) fail(1015, *body_1);
    if (b.body_data->type != QW_BODY_type_solid_c) fail(1015, *body_2);
    // A null transform pointer means the same as tag 0. Only the placed copies are compared; the
    // bodies are not changed.
    const TopoDS_Shape shape_a = placed(a.body_data->shape, transf_1 ? *transf_1 : 0);
    const TopoDS_Shape shape_b = placed(b.body_data->shape, transf_2 ? *transf_2 : 0);
    BRepAlgoAPI_Common common(shape_a, shape_b);
    if (!common.IsDone() || common.HasErrors()) fail(QW_ERROR_boolean_failed, *body_1);
    // Solids that merely touch have no common volume, so they count as no clash: the call succeeds
    // with a count of 0.
    if (volume_of(common.Shape()) <= kNoVolume) return;
    // Faces of the placed shapes keep the order of the bodies' own faces.
    TopTools_IndexedMapOfShape faces_a, faces_b;
    for (TopExp_Explorer e(shape_a, TopAbs_FACE); e.More(); e.Next()) faces_a.Add(e.Current());
    for (TopExp_Explorer e(shape_b, TopAbs_FACE); e.More(); e.Next()) faces_b.Add(e.Current());
    std::vector<int> firsts, seconds;
    const bool every = *all_pairs != 0;
    // Tests each face of one body against each face of the other, up to 36 sections for two boxes.
    // If only one pair is wanted, both loop conditions stop the search at the first hit. Map
    // indices start at 1 and the tag arrays at 0, hence the i - 1 and j - 1.
    for (int i = 1; i <= faces_a.Extent() && (every || firsts.empty()); ++i) {
      for (int j = 1; j <= faces_b.Extent() && (every || firsts.empty()); ++j) {
        if (!faces_meet(faces_a(i), faces_b(j))) continue;
        firsts.push_back(a.body_data->tags[kFace][static_cast<size_t>(i - 1)]);
        seconds.push_back(b.body_data->tags[kFace][static_cast<size_t>(j - 1)]);
      }
    }
    // Common volume without meeting faces arises when one solid lies wholly inside the other. The
    // bodies themselves are then reported as the single pair.
    if (firsts.empty()) {
      firsts.push_back(*body_1);
      seconds.push_back(*body_2);
    }
    *count = static_cast<int>(firsts.size());
    // A single pair is answered as the two tags. For all pairs, first and second become lists of
    // equal length in which entries at the same position belong together, so a face that meets two
    // others appears twice.
    if (!every) {
      *first = firsts[0];
      *second = seconds[0];
      return;
    }
    *first = new_list(QW_CLASS_tag_list, firsts, {});
    *second = new_list(QW_CLASS_tag_list, seconds, {});
  });
}

void clabys(const int* body_1, const int* transf_1, const int* body_2, const int* transf_2, const int* all_pairs,
            int* first, int* second, int* count, int* ifail) {
  KI_clabys(body_1, transf_1, body_2, transf_2, all_pairs, first, second, count, ifail);
}

}  // extern "C"
