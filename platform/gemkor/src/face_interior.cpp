// Points inside faces: the middle of the face's parameter box when the face's 2-d classifier
// puts it inside, else the first inside cell centre of grids of 4, 16 and 64 cells per side.
#include <gemkor/qw_face_interior.h>

#include <BRepTools.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Surface.hxx>
#include <Precision.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pnt2d.hxx>

#include "kernel_internal.h"

using namespace gemkor;

extern "C" {

QW_ERROR_code_t QW_FACE_find_interior_vec(int face, const QW_FACE_find_interior_vec_o_s* options, QW_UV_s* uv,
                                          QW_VECTOR_s* position) {
  return call(
      "QW_FACE_find_interior_vec", "ENFAIN",
      [&] {
        // Null options are accepted; only a given structure has its version checked.
        if (options != nullptr && options->o_t_version != 1) fail(QW_ERROR_bad_option);
        TopolRef t = need_topol(face, Kind::face);
        const TopoDS_Face f = TopoDS::Face(t.data->faces(t.index + 1));
        double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        BRepTools::UVBounds(f, u0, u1, v0, v1);
        BRepTopAdaptor_FClass2d classifier(f, Precision::PConfusion());
        auto inside = [&](double u, double v) { return classifier.Perform(gp_Pnt2d(u, v)) == TopAbs_IN; };
        // The middle of the box is tried first, as it is cheap and often enough. It fails, for
        // example, on a flat ring, where it falls in the hole.
        double bu = 0.5 * (u0 + u1), bv = 0.5 * (v0 + v1);
        bool found = inside(bu, bv);
        // Each pass is four times finer per side, with 16, 256 and then 4096 centres; the next n,
        // 256, ends the loop. The tests of found in all three loops stop the search at the first
        // hit.
        for (int n = 4; !found && n <= 64; n *= 4) {
          for (int i = 0; i < n && !found; ++i) {
            for (int j = 0; j < n && !found; ++j) {
              // For n = 4 the centres lie at 1/8, 3/8, 5/8 and 7/8 of the side. As n is even, none
              // repeats the middle already tried.
              const double u = u0 + (u1 - u0) * (i + 0.5) / n;
              const double v = v0 + (v1 - v0) * (j + 0.5) / n;
              if (inside(u, v)) {
                bu = u;
                bv = v;
                found = true;
              }
            }
          }
        }
        if (!found) fail(QW_ERROR_internal, face);
        // Either output may be null, and the position is evaluated only when asked for.
        if (uv != nullptr) {
          uv->param[0] = bu;
          uv->param[1] = bv;
        }
        if (position != nullptr) {
          const gp_Pnt p = BRep_Tool::Surface(f)->Value(bu, bv);
          *position = QW_VECTOR_s{{p.X(), p.Y(), p.Z()}};
        }
      },
      kNeedsSession | kNoJournal);
}

}  // extern "C"
