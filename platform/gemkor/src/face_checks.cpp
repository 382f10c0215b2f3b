// Face-to-face coincidence by sampling each face (cell centres of a grid over its parameter box
// that lie inside it, and points along its edges) and ranging the samples to the other face, with
// the sense from the normals at the first inside sample; and the approximation flags of faces.
#include <gemkor/qw_face_checks.h>

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepTools.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec.hxx>
#include <limits>
#include <unordered_set>
#include <vector>

#include "kernel_internal.h"

using namespace gemkor;

namespace {

// Cell centres sit at (i + 0.5) / 6 of each side, so they run from 1/12 to 11/12 and never fall on
// the border of the box. At most 36 of them become samples of a face.
constexpr int kGrid = 6;         // cells per side of the parameter box
// The samples lie at k / 4 of the interval, that is at 1/4, 1/2 and 3/4; the ends of an edge are
// not sampled.
constexpr int kEdgeSamples = 3;  // points inside each edge's interval

// The parameters u and v mean something only when interior is true; samples taken from edges carry
// zeros there and must not be used to evaluate the surface.
struct Sample {
  gp_Pnt point;
  double u = 0.0, v = 0.0;
  bool interior = false;  // from the grid (has surface parameters)
};

TopoDS_Face FaceOf(int tag) {
  // The index in a TopolRef counts from zero while the indexed map of faces counts from one, hence
  // the + 1. A tag of another kind does not get past need_topol.
  TopolRef t = need_topol(tag, Kind::face);
  return TopoDS::Face(t.data->faces(t.index + 1));
}

std::vector<Sample> SamplesOf(const TopoDS_Face& f) {
  std::vector<Sample> out;
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  BRepTools::UVBounds(f, u0, u1, v0, v1);
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(f);
  // The box of a trimmed face also covers its holes and the corners outside its outline, so every
  // centre is classified against the trimming loops.
  BRepTopAdaptor_FClass2d classifier(f, Precision::PConfusion());
  for (int i = 0; i < kGrid; ++i) {
    for (int j = 0; j < kGrid; ++j) {
      const double u = u0 + (u1 - u0) * (i + 0.5) / kGrid;
      const double v = v0 + (v1 - v0) * (j + 0.5) / kGrid;
      // A centre on the boundary (TopAbs_ON) is dropped as well, which keeps the interior samples
      // strictly inside.
      if (classifier.Perform(gp_Pnt2d(u, v)) != TopAbs_IN) continue;
      out.push_back(Sample{surface->Value(u, v), u, v, true});
    }
  }
  for (TopExp_Explorer e(f, TopAbs_EDGE); e.More(); e.Next()) {
    double first = 0, last = 0;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(TopoDS::Edge(e.Current()), first, last);
    // A degenerate edge, such as the pole of a sphere, has no curve in space and gives no samples.
    if (curve.IsNull()) continue;
    for (int k = 1; k <= kEdgeSamples; ++k) {
      out.push_back(Sample{curve->Value(first + (last - first) * k / (kEdgeSamples + 1)), 0.0, 0.0, false});
    }
  }
  return out;
}

// Distance of the point to the face (its boundary included).
double DistanceTo(const TopoDS_Face& f, const gp_Pnt& p) {
  BRepExtrema_DistShapeShape dist(BRepBuilderAPI_MakeVertex(p).Vertex(), f);
  // A measurement that fails reads as an immense distance, so the callers take the point as out of
  // reach instead of as touching.
  if (!dist.IsDone() || dist.NbSolution() == 0) return std::numeric_limits<double>::max();
  return dist.Value();
}

// The face's normal (its sense applied) at surface parameters.
bool NormalAt(const TopoDS_Face& f, double u, double v, gp_Vec& normal) {
  // The false leaves the adaptor unrestricted to the face's own bounds; only the surface is
  // evaluated here.
  BRepAdaptor_Surface adaptor(f, false);
  BRepLProp_SLProps props(adaptor, u, v, 1, Precision::Confusion());
  if (!props.IsNormalDefined()) return false;
  normal = gp_Vec(props.Normal());
  // The surface's normal ignores the orientation of the face, so a reversed face needs it turned.
  if (f.Orientation() == TopAbs_REVERSED) normal.Reverse();
  return true;
}

// The face's normal at the surface place nearest the point.
bool NormalNear(const TopoDS_Face& f, const gp_Pnt& p, gp_Vec& normal) {
  // The projection goes to the whole underlying surface, not to the trimmed face, and the nearest
  // of its solutions is used.
  GeomAPI_ProjectPointOnSurf project(p, BRep_Tool::Surface(f));
  if (project.NbPoints() == 0) return false;
  double u = 0, v = 0;
  project.LowerDistanceParameters(u, v);
  return NormalAt(f, u, v, normal);
}

// The flags live outside the bodies, as a set of face tags shared by the set, unset and has calls
// below.
std::unordered_set<int>& Approximated() {
  static std::unordered_set<int> faces;  // kernel tags are never given twice
  return faces;
}

}  // namespace

extern "C" {

// The vector, when wanted, depends on the answer: for faces that do not coincide it is the first
// sample found out of tolerance, otherwise the inside sample of face1 where the normals were
// compared.
QW_ERROR_code_t QW_FACE_is_coincident(int face1, int face2, double tolerance, const QW_FACE_is_coincident_o_s* options,
                                      int* result, QW_VECTOR_s* vector) {
  return call(
      "QW_FACE_is_coincident", "ENFACO",
      [&] {
        must(result);
        must(options);
        if (options->o_t_version != 2 || options->reserved[0] != 0 || options->reserved[1] != 0 ||
            options->reserved[2] != 0) {
          fail(QW_ERROR_bad_option);
        }
        // Written as a negation so that NaN is refused along with negative values; zero is
        // accepted.
        if (!(tolerance >= 0.0)) fail(QW_ERROR_bad_value);
        const TopoDS_Face f1 = FaceOf(face1), f2 = FaceOf(face2);
        *result = QW_FACE_coi_no_c;
        const std::vector<Sample> s1 = SamplesOf(f1), s2 = SamplesOf(f2);
        auto report = [&](const gp_Pnt& p) {
          if (vector != nullptr) *vector = QW_VECTOR_s{{p.X(), p.Y(), p.Z()}};
        };
        // Both directions are needed. A small face lying within a large one passes this loop,
        // since all its samples touch the large face, and is told apart only by the samples of the
        // large face in the next loop.
        for (const Sample& s : s1) {
          // Leaving here keeps the answer already stored, that the faces do not coincide.
          if (DistanceTo(f2, s.point) > tolerance) return report(s.point);
        }
        for (const Sample& s : s2) {
          if (DistanceTo(f1, s.point) > tolerance) return report(s.point);
        }
        // The sense needs surface parameters, so only a grid sample will do; s1 must stay
        // unchanged while this pointer into it is in use.
        const Sample* first = nullptr;
        for (const Sample& s : s1) {
          if (s.interior) {
            first = &s;
            break;
          }
        }
        if (first == nullptr) fail(QW_ERROR_internal, face1);
        gp_Vec n1, n2;
        if (!NormalAt(f1, first->u, first->v, n1) || !NormalNear(f2, first->point, n2)) fail(QW_ERROR_internal, face1);
        // Only the sign of the dot product below matters: normals (0, 0, 1) and (0, 0, -1) give
        // -1, hence reversed.
        report(first->point);
        *result = n1.Dot(n2) >= 0.0 ? QW_FACE_coi_yes_c : QW_FACE_coi_yes_reversed_c;
      },
      kNeedsSession | kNoJournal);
}

QW_ERROR_code_t QW_FACE_set_approx(int n_faces, const int* faces) {
  return call("QW_FACE_set_approx", "ENFASA", [&] {
    if (n_faces < 0 || (n_faces > 0 && faces == nullptr)) fail(QW_ERROR_bad_value);
    // All tags are resolved before the first insertion, so a tag that is not a face leaves the
    // flags untouched.
    for (int i = 0; i < n_faces; ++i) need_topol(faces[i], Kind::face);
    for (int i = 0; i < n_faces; ++i) {
      // The second member is false when the tag was already in the set, which also happens when
      // one call lists a face twice.
      if (!Approximated().insert(faces[i]).second) fail(QW_ERROR_has_approx, faces[i]);
    }
  });
}

QW_ERROR_code_t QW_FACE_unset_approx(int n_faces, const int* faces) {
  return call("QW_FACE_unset_approx", "ENFAUA", [&] {
    if (n_faces < 0 || (n_faces > 0 && faces == nullptr)) fail(QW_ERROR_bad_value);
    for (int i = 0; i < n_faces; ++i) need_topol(faces[i], Kind::face);
    for (int i = 0; i < n_faces; ++i) {
      // The erase count is 0 when the face carried no flag.
      if (Approximated().erase(faces[i]) == 0) fail(QW_ERROR_no_approx, faces[i]);
    }
  });
}

QW_ERROR_code_t QW_FACE_has_approx(int face, QW_LOGICAL_t* has_approx) {
  return call(
      "QW_FACE_has_approx", "ENFAHA",
      [&] {
        must(has_approx);
        need_topol(face, Kind::face);
        *has_approx = Approximated().count(face) != 0 ? QW_LOGICAL_true : QW_LOGICAL_false;
      },
      kNeedsSession | kNoJournal);
}

}  // extern "C"
