// Making and changing bodies: primitive solids, booleans, transforms, moves between
// partitions, and the body topology lists.
#include <gemkor/qw_body.h>
#include <gemkor/qw_session.h>

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <cmath>
#include <gp_Ax2.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Trsf.hxx>
#include <memory>

#include "kernel_internal.h"

namespace gemkor {

// Transforms are kept as matrices; these turn one into what OCCT applies. A rotation (or
// reflection) times a uniform scale is a gp_Trsf; any other invertible linear map a gp_GTrsf.
bool transf_as_trsf(const std::array<double, 16>& m, gp_Trsf& trsf);
gp_GTrsf transf_as_gtrsf(const std::array<double, 16>& m);

namespace {

bool finite_positive(double v) { return std::isfinite(v) && v > 0.0; }

gp_Ax2 frame_of(const QW_AXIS2_sf_s* basis) {
  if (!basis) return gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0));
  const double* l = basis->location.coord;
  const double* a = basis->axis.coord;
  const double* r = basis->ref_direction.coord;
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(l[i]) || !std::isfinite(a[i]) || !std::isfinite(r[i])) fail(QW_ERROR_bad_value);
  }
  gp_Vec axis(a[0], a[1], a[2]);
  if (axis.Magnitude() < 1e-12) fail(QW_ERROR_bad_value);
  gp_Dir z(axis);
  gp_Vec ref(r[0], r[1], r[2]);
  gp_Vec x = ref - gp_Vec(z) * ref.Dot(gp_Vec(z));
  if (x.Magnitude() < 1e-12) fail(QW_ERROR_bad_value);
  return gp_Ax2(gp_Pnt(l[0], l[1], l[2]), z, gp_Dir(x));
}

int new_solid(const TopoDS_Shape& shape, int* body) {
  check_size_box(shape);
  int tag = make_body(shape, K().current_partition);
  *body = tag;
  return tag;
}

std::vector<int> body_list(int body, TopolKind k) { return need_body(body).body_data->tags[k]; }

bool has_faces(const TopoDS_Shape& shape) { return TopExp_Explorer(shape, TopAbs_FACE).More(); }

// A compound holding a single shape stands for that shape.
TopoDS_Shape simplify(const TopoDS_Shape& shape) {
  TopoDS_Shape s = shape;
  while (!s.IsNull() && s.ShapeType() == TopAbs_COMPOUND) {
    TopoDS_Iterator it(s);
    if (!it.More()) break;
    TopoDS_Shape first = it.Value();
    it.Next();
    if (it.More()) break;
    s = first;
  }
  return s;
}

}  // namespace
}  // namespace gemkor

using namespace gemkor;

extern "C" {

QW_ERROR_code_t QW_BODY_create_solid_block(double x, double y, double z, const QW_AXIS2_sf_s* basis_set, int* body) {
  return call("QW_BODY_create_solid_block", "CRBXSO", [&] {
    if (!body) fail(QW_ERROR_bad_value);
    *body = 0;
    if (!finite_positive(x) || !finite_positive(y) || !finite_positive(z)) fail(QW_ERROR_bad_value);
    gp_Ax2 f = frame_of(basis_set);
    gp_Pnt corner = f.Location().Translated(gp_Vec(f.XDirection()) * (-x / 2) + gp_Vec(f.YDirection()) * (-y / 2));
    new_solid(BRepPrimAPI_MakeBox(gp_Ax2(corner, f.Direction(), f.XDirection()), x, y, z).Shape(), body);
  });
}

QW_ERROR_code_t QW_BODY_create_solid_cyl(double radius, double height, const QW_AXIS2_sf_s* basis_set, int* body) {
  return call("QW_BODY_create_solid_cyl", "CRCYSO", [&] {
    if (!body) fail(QW_ERROR_bad_value);
    *body = 0;
    if (!finite_positive(radius) || !finite_positive(height)) fail(QW_ERROR_bad_value);
    new_solid(BRepPrimAPI_MakeCylinder(frame_of(basis_set), radius, height).Shape(), body);
  });
}

QW_ERROR_code_t QW_BODY_create_solid_sphere(double radius, const QW_AXIS2_sf_s* basis_set, int* body) {
  return call("QW_BODY_create_solid_sphere", "CRSPSO", [&] {
    if (!body) fail(QW_ERROR_bad_value);
    *body = 0;
    if (!finite_positive(radius)) fail(QW_ERROR_bad_value);
    new_solid(BRepPrimAPI_MakeSphere(frame_of(basis_set), radius).Shape(), body);
  });
}

QW_ERROR_code_t QW_BODY_create_solid_cone(double radius, double height, double semi_angle,
                                          const QW_AXIS2_sf_s* basis_set, int* body) {
  return call("QW_BODY_create_solid_cone", "CRCOSO", [&] {
    if (!body) fail(QW_ERROR_bad_value);
    *body = 0;
    if (!finite_positive(radius) || !finite_positive(height) || !std::isfinite(semi_angle) ||
        std::fabs(semi_angle) >= M_PI / 2) {
      fail(QW_ERROR_bad_value);
    }
    double top = radius - height * std::tan(semi_angle);
    if (top < -1e-12) fail(QW_ERROR_bad_value);
    if (std::fabs(top - radius) < 1e-12) fail(QW_ERROR_bad_value);
    new_solid(BRepPrimAPI_MakeCone(frame_of(basis_set), radius, top < 0 ? 0.0 : top, height).Shape(), body);
  });
}

QW_ERROR_code_t QW_BODY_create_solid_torus(double major_radius, double minor_radius, const QW_AXIS2_sf_s* basis_set,
                                           int* body) {
  return call("QW_BODY_create_solid_torus", "CRTOSO", [&] {
    if (!body) fail(QW_ERROR_bad_value);
    *body = 0;
    if (!finite_positive(major_radius) || !finite_positive(minor_radius) || minor_radius >= major_radius) {
      fail(QW_ERROR_bad_value);
    }
    new_solid(BRepPrimAPI_MakeTorus(frame_of(basis_set), major_radius, minor_radius).Shape(), body);
  });
}

QW_ERROR_code_t QW_BODY_boolean(int target, int n_tools, const int* tools, const QW_BODY_boolean_o_s* options,
                                int* n_bodies, int** bodies) {
  const char* routine = "BOOLBY";
  int function = options ? options->function : QW_boolean_unite_c;
  if (function == QW_boolean_unite_c) routine = "UNIBYS";
  if (function == QW_boolean_subtract_c) routine = "SUBBYS";
  if (function == QW_boolean_intersect_c) routine = "INTBYS";
  return call("QW_BODY_boolean", routine, [&] {
    if (n_bodies) *n_bodies = 0;
    if (bodies) *bodies = nullptr;
    if (options && options->o_t_version != 1) fail(QW_ERROR_bad_option);
    if (n_tools < 1 || !tools) fail(QW_ERROR_bad_value);
    const Record& t = need_body(target);
    std::vector<int> sources{target};
    TopTools_ListOfShape arguments, tool_shapes;
    arguments.Append(t.body_data->shape);
    for (int i = 0; i < n_tools; ++i) {
      const Record& tool = need_body(tools[i]);
      if (std::find(sources.begin(), sources.end(), tools[i]) != sources.end()) fail(QW_ERROR_bad_value, tools[i]);
      if (tool.partition != t.partition) fail(QW_ERROR_not_in_same_partition, tools[i]);
      sources.push_back(tools[i]);
      tool_shapes.Append(tool.body_data->shape);
    }
    std::unique_ptr<BRepAlgoAPI_BooleanOperation> op;
    switch (function) {
      case QW_boolean_unite_c:
        op = std::make_unique<BRepAlgoAPI_Fuse>();
        break;
      case QW_boolean_subtract_c:
        op = std::make_unique<BRepAlgoAPI_Cut>();
        break;
      case QW_boolean_intersect_c:
        op = std::make_unique<BRepAlgoAPI_Common>();
        break;
      default:
        fail(QW_ERROR_bad_option);
    }
    op->SetArguments(arguments);
    op->SetTools(tool_shapes);
    op->SetRunParallel(K().smp_mode != QW_SESSION_smp_off_c);
    op->Build();
    if (!op->IsDone() || op->HasErrors()) fail(QW_ERROR_boolean_failed, target);
    TopoDS_Shape result = simplify(op->Shape());
    if (result.IsNull() || !has_faces(result)) fail(QW_ERROR_boolean_empty, target);
    BRepAlgoAPI_BooleanOperation& algo = *op;
    replace_body_shape(target, result, sources, [&](const TopoDS_Shape& s, std::vector<TopoDS_Shape>& images) {
      TopAbs_ShapeEnum type = s.ShapeType();
      bool tracked = type == TopAbs_VERTEX || type == TopAbs_EDGE || type == TopAbs_FACE || type == TopAbs_SOLID;
      if (tracked) {
        const TopTools_ListOfShape& modified = algo.Modified(s);
        if (!modified.IsEmpty()) {
          for (const TopoDS_Shape& m : modified) images.push_back(m);
          return;
        }
        if (algo.IsDeleted(s)) return;
      }
      images.push_back(s);
    });
    std::vector<int> out{target};
    answer_tags(out, n_bodies, bodies);
  });
}

QW_ERROR_code_t QW_BODY_transform(int body, int transf) {
  return call("QW_BODY_transform", "APPTRA", [&] {
    const Record& b = need_body(body);
    const Record& t = need(transf, Kind::transf);
    TopoDS_Shape shape = b.body_data->shape;
    gp_Trsf trsf;
    if (transf_as_trsf(t.matrix, trsf)) {
      BRepBuilderAPI_Transform op(shape, trsf, true);
      if (!op.IsDone()) fail(QW_ERROR_internal, body);
      check_size_box(op.Shape());
      replace_body_shape(body, op.Shape(), {body}, [&](const TopoDS_Shape& s, std::vector<TopoDS_Shape>& images) {
        images.push_back(op.ModifiedShape(s));
      });
    } else {
      BRepBuilderAPI_GTransform op(shape, transf_as_gtrsf(t.matrix), true);
      if (!op.IsDone()) fail(QW_ERROR_internal, body);
      check_size_box(op.Shape());
      replace_body_shape(body, op.Shape(), {body}, [&](const TopoDS_Shape& s, std::vector<TopoDS_Shape>& images) {
        for (const TopoDS_Shape& m : op.Modified(s)) images.push_back(m);
        if (images.empty()) images.push_back(op.ModifiedShape(s));
      });
    }
  });
}

QW_ERROR_code_t QW_BODY_change_partition(int body, int partition) {
  return call("QW_BODY_change_partition", "CHPART", [&] {
    Record& b = need_body(body);
    Record& p = partition_record(partition);
    int from = b.partition;
    if (from == partition) return;
    Record& old_p = partition_record(from);
    std::vector<int> moved;
    for (int tag : old_p.partition_data->members) {
      if (need(tag).body == body) moved.push_back(tag);
    }
    for (int tag : moved) {
      need(tag).partition = partition;
      old_p.partition_data->members.erase(tag);
      p.partition_data->members.insert(tag);
    }
    auto& bodies = old_p.partition_data->bodies;
    bodies.erase(std::remove(bodies.begin(), bodies.end(), body), bodies.end());
    p.partition_data->bodies.push_back(body);
    old_p.partition_data->at_pmark = false;
    p.partition_data->at_pmark = false;
  });
}

QW_ERROR_code_t QW_BODY_ask_type(int body, int* body_type) {
  return call(
      "QW_BODY_ask_type", "OUBYTY",
      [&] {
        if (!body_type) fail(QW_ERROR_bad_value);
        *body_type = need_body(body).body_data->type;
      },
      kNeedsSession | kNoJournal);
}

#define GEMKOR_BODY_LIST(NAME, ROUTINE, KIND)                                                              \
  QW_ERROR_code_t NAME(int body, int* n, int** tags) {                                                     \
    return call(                                                                                           \
        #NAME, ROUTINE, [&] { answer_tags(body_list(body, KIND), n, tags); }, kNeedsSession | kNoJournal); \
  }

GEMKOR_BODY_LIST(QW_BODY_ask_faces, "IDCOFA", kFace)
GEMKOR_BODY_LIST(QW_BODY_ask_edges, "IDCOED", kEdge)
GEMKOR_BODY_LIST(QW_BODY_ask_vertices, "IDCOVX", kVertex)
GEMKOR_BODY_LIST(QW_BODY_ask_shells, "IDCOSH", kShell)
GEMKOR_BODY_LIST(QW_BODY_ask_loops, "IDCOLO", kLoop)
GEMKOR_BODY_LIST(QW_BODY_ask_fins, "IDCOFI", kFin)
GEMKOR_BODY_LIST(QW_BODY_ask_regions, "IDCORE", kRegion)

#undef GEMKOR_BODY_LIST

QW_ERROR_code_t QW_BODY_ask_first_edge(int body, int* edge) {
  return call(
      "QW_BODY_ask_first_edge", "IDFIED",
      [&] {
        if (!edge) fail(QW_ERROR_bad_value);
        const auto& edges = need_body(body).body_data->tags[kEdge];
        *edge = edges.empty() ? 0 : edges.front();
      },
      kNeedsSession | kNoJournal);
}

}  // extern "C"
