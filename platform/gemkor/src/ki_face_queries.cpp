// The older interface's integer-list search, ray firing at bodies and point positions, and the
// lower-case twins of the enquiries the legacy face, edge and body queries call.
#include <gemkor/ki_face_queries.h>
#include <gemkor/ki_repair.h>
#include <gemkor/qw_intersect.h>
#include <gemkor/qw_query_ki.h>

#include <IntCurvesFace_ShapeIntersector.hxx>
#include <Precision.hxx>
#include <gp_Lin.hxx>
#include <gp_Trsf.hxx>
#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel_internal.h"

namespace gemkor {

// Declared outside the unnamed namespace on purpose: inside it, this would name a different
// function, local to this file.
bool transf_as_trsf(const std::array<double, 16>& m, gp_Trsf& trsf);

namespace {

const unsigned kKiAsk = kNeedsSession | kLegacy | kNoJournal;

// Checks the pointer, the record's kind and then the list's class, so callers can read the
// matching array directly. The result refers to the stored record; it is not a copy.
const Record& need_list_of(const int* list, int cls) {
  must(list);
  const Record& r = need(*list, Kind::list);
  if (r.cls != cls) fail(QW_ERROR_wrong_class, *list);
  return r;
}

struct Hit {
  int face;
  gp_Pnt position;  // in the body's own frame
  double distance;
};

}  // namespace
}  // namespace gemkor

using namespace gemkor;

extern "C" {

// Positions count from 1, and 0 means absent. In the list 7, 4, 4 the value 4 gives 2, its first
// place, and 9 gives 0.
void KI_srchil(const int* list, const int* value, int* position, int* ifail) {
  legacy("KI_srchil", "SRCHIL", ifail, kKiAsk, [&] {
    must(value);
    must(position);
    *position = 0;
    const Record& r = need_list_of(list, QW_CLASS_int_list);
    const auto found = std::find(r.ints.begin(), r.ints.end(), *value);
    if (found != r.ints.end()) *position = static_cast<int>(found - r.ints.begin()) + 1;
  });
}

// Collects the hits of all bodies before sorting and cutting, because the nearest may lie in the
// last body. Each body stays where it is: the ray is carried into its frame by the inverse
// placement.
void KI_rayfir(const int* bodies, const int* transforms, const double* origin, const double* direction,
               const int* max_hits, int* n_hits, int* faces, int* points, int* ifail) {
  legacy("KI_rayfir", "RAYFIR", ifail, kNeedsSession | kLegacy, [&] {
    must(origin);
    must(direction);
    must(max_hits);
    must(n_hits);
    must(faces);
    must(points);
    *n_hits = 0;
    *faces = 0;
    *points = 0;
    // Zero is accepted: the bodies are still searched, but the cut leaves no hits.
    if (*max_hits < 0) fail(QW_ERROR_bad_value);
    const gp_Vec d(direction[0], direction[1], direction[2]);
    // Written as a negated comparison so that a NaN is refused as well. A null vector must not
    // reach gp_Dir, which throws on it.
    if (!(d.Magnitude() > 1e-12)) fail(QW_ERROR_bad_value);
    const std::vector<int> body_tags = need_list_of(bodies, QW_CLASS_tag_list).ints;
    // Placements match bodies by position in the list, and 0 means unplaced. Without a transforms
    // list all of them stay 0.
    std::vector<int> placements(body_tags.size(), 0);
    if (transforms && *transforms != 0) {
      const std::vector<int>& given = need_list_of(transforms, QW_CLASS_tag_list).ints;
      if (given.size() != body_tags.size()) fail(QW_ERROR_bad_value, *transforms);
      placements = given;
    }
    const gp_Pnt o(origin[0], origin[1], origin[2]);
    // gp_Dir scales to unit length, so distances do not depend on how long the given direction is:
    // (0, 0, 5) gives the same hits as (0, 0, 1).
    const gp_Dir dir(d);
    std::vector<Hit> hits;
    for (size_t i = 0; i < body_tags.size(); ++i) {
      const BodyData& data = *need_body(body_tags[i]).body_data;
      // Starts as the identity, so an unplaced body meets the ray as given.
      gp_Trsf t;
      if (placements[i] != 0 && !transf_as_trsf(need(placements[i], Kind::transf).matrix, t)) {
        fail(QW_ERROR_bad_value, placements[i]);
      }
      // Placements are rigid, so the line parameter in the body's frame is the distance.
      const gp_Trsf inverse = t.Inverted();
      IntCurvesFace_ShapeIntersector ix;
      ix.Load(data.shape, 1e-7);
      // For a body shifted by 10 along x, a ray from the origin along x starts at -10 in its
      // frame. A face at x = 2 there is hit at distance 12, with position (2, 0, 0). The limit
      // just below 0 keeps a hit on a face the origin lies on, despite rounding.
      ix.Perform(gp_Lin(o.Transformed(inverse), dir.Transformed(inverse)), -1e-9, RealLast());
      if (!ix.IsDone()) continue;
      for (int j = 1; j <= ix.NbPnt(); ++j) {
        const int f = data.faces.FindIndex(ix.Face(j));
        // FindIndex counts from 1 and gives 0 for a face outside the map, while the tags count
        // from 0.
        if (f == 0) continue;
        const int face = data.tags[kFace][f - 1];
        const double distance = ix.WParameter(j);
        // Only the same face at the same distance is a repeat. A ray through an edge may still
        // give one hit for each face that meets there.
        const bool seen = std::any_of(hits.begin(), hits.end(), [&](const Hit& h) {
          return h.face == face && std::fabs(h.distance - distance) < 1e-9;
        });
        if (!seen) hits.push_back(Hit{face, ix.Pnt(j), distance});
      }
    }
    // Being stable, the sort leaves hits at equal distance in the order of the body list.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.distance < b.distance; });
    // Must follow the sort, so that the farthest hits are the ones dropped.
    if (static_cast<int>(hits.size()) > *max_hits) hits.resize(static_cast<size_t>(*max_hits));
    std::vector<int> hit_faces;
    std::vector<double> hit_points;
    // The two lists run in step: the hit at index k, from 0, has its face at k and its coordinates
    // at 3k to 3k + 2. Two hits give 2 tags and 6 reals.
    for (const Hit& h : hits) {
      hit_faces.push_back(h.face);
      hit_points.insert(hit_points.end(), {h.position.X(), h.position.Y(), h.position.Z()});
    }
    *n_hits = static_cast<int>(hits.size());
    *faces = new_list(QW_CLASS_tag_list, std::move(hit_faces), {});
    *points = new_list(QW_CLASS_real_list, {}, std::move(hit_points));
  });
}

// The caller's position array needs room for three doubles.
void KI_outpoi(const int* point, double* position, int* ifail) {
  legacy("KI_outpoi", "OUTPOI", ifail, kKiAsk, [&] {
    must(point);
    must(position);
    const Record& r = need(*point, Kind::point);
    if (!r.geom) fail(QW_ERROR_wrong_class, *point);
    position[0] = r.geom->point.X();
    position[1] = r.geom->point.Y();
    position[2] = r.geom->point.Z();
  });
}

void srchil(const int* list, const int* value, int* position, int* ifail) { KI_srchil(list, value, position, ifail); }
void rayfir(const int* bodies, const int* transforms, const double* origin, const double* direction,
            const int* max_hits, int* n_hits, int* faces, int* points, int* ifail) {
  KI_rayfir(bodies, transforms, origin, direction, max_hits, n_hits, faces, points, ifail);
}
void outpoi(const int* point, double* position, int* ifail) { KI_outpoi(point, position, ifail); }
void ougeef(const int* entity, const int* option, int* curve, int* curve_type, double* start, double* end,
            double* params, int* sense, int* ifail) {
  KI_ougeef(entity, option, curve, curve_type, start, end, params, sense, ifail);
}
void encupa(const int* curve, double* range, int* bound_kinds, int* ifail) {
  KI_encupa(curve, range, bound_kinds, ifail);
}
void enpaps(const int* surf, const double* point, double* uv, int* ifail) { KI_enpaps(surf, point, uv, ifail); }
void idpofv(const int* vertex, int* point, int* ifail) { KI_idpofv(vertex, point, ifail); }
void enexen(const int* entity, const double* directions, double* point, int* ifail) {
  KI_enexen(entity, directions, point, ifail);
}

}  // extern "C"
