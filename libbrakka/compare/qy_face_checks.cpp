// The face and point checks of the comparison (stored checksums, coincidence, containment, range to
// topology, reversed normals of sheet faces) and the marks they leave: numbered marker points and
// colours.
#include "compare/qy_face_checks.h"

#include <gemkor/qw_face_checks.h>
#include <gemkor/qw_range.h>
#include <gemkor/qw_range_local.h>
#include <gemkor/qw_session.h>
#include <gemkor/qw_topol.h>
#include <kora/context.h>
#include <kora/legacy_commons.h>
#include <kora/obj_names.h>
#include <kora/reference_entities.h>
#include <kora/rm_object_display.h>
#include <kora/sm.h>
#include <kora/str.h>
#include <part_compare.h>
#include <qx_table.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "compare/compare_kernel.h"
#include "compare/qy_compare_common.h"

namespace Kora::QY {
namespace {

// The checks ask the kernel through QY_GUARD_KERNEL and turn a failed call into a negative answer:
// no coincidence, not near, not reversed, not inside. The marks go to host objects instead: a
// kernel tag is looked up with qxlook and the host object is then named or coloured. Work on a
// given part runs inside a RootPartScope, so the session's root part is switched only for that
// step. The PART_COMPARE functions at the end pass on to these checks, apart from the containment
// test, which does its own work. This slack absorbs rounding in the distance and normal tests.
constexpr double kSlack = 1e-10;

// Numbers the marker points of the library's whole life; never reset.
int g_marker_count = 0;

// A raw array from SM_alloc, released with SM_free when it leaves scope. The elements are not
// constructed or cleared, so it suits plain kernel structs that the user fills first. Copying is
// deleted because two owners would free the same block.
template <class T>
struct SmArray {
  explicit SmArray(size_t n) : data(static_cast<T*>(SM_alloc(n * sizeof(T)))) {}
  ~SmArray() { SM_free(data); }
  SmArray(const SmArray&) = delete;
  SmArray& operator=(const SmArray&) = delete;
  T* data;
};

// Puts the former root part back as root and work part when the scope ends.
class RootPartScope {
 public:
  explicit RootPartScope(tag_t part) : former_(MakePartRootAndWork(part)) {}
  ~RootPartScope() {
    // Null means there was no root part to go back to, or that no switch was made.
    if (former_ != NULL_TAG) MakePartRootAndWork(former_);
  }
  RootPartScope(const RootPartScope&) = delete;
  RootPartScope& operator=(const RootPartScope&) = delete;

 private:
  tag_t former_;
};

unsigned int HostTag(int kernel) {
  unsigned int host = 0;
  qxlook(&kernel, &host);
  return host;
}

// 1 when the face's normal is its surface's, -1 when the face is turned against its surface; a face
// the kernel cannot answer for counts as its surface.
double FaceSense(int face) {
  // The flag starts as true and any kernel failure answers 1.0, so an unanswered face leaves the
  // sign of the normal test unchanged.
  int surf = 0;
  QW_LOGICAL_t same = QW_LOGICAL_true;
  if (face == 0 || QY_GUARD_KERNEL(QW_FACE_ask_oriented_surf(face, &surf, &same)) != 0) return 1.0;
  return same ? 1.0 : -1.0;
}

}  // namespace

std::string ReadStoredGeometryChecksum(int entity) {
  // Entity 0 has no checksum, so its text is what the reader gives for "none stored". It is read
  // once and kept, and any entity with the same text is reported as empty.
  static const std::string none = QX_TOPOL_read_geometry_checksum(0);
  std::string text = QX_TOPOL_read_geometry_checksum(entity);
  return text == none ? std::string() : text;
}

bool IsPointWithinToleranceOfTopology(int entity, const QW_VECTOR_s& position, double tolerance) {
  QW_TOPOL_range_local_vector_o_s options;
  options.o_t_version = 4;
  options.accuracy = QW_range_accuracy_default_c;
  options.sign_kind = QW_range_unsigned_c;
  options.end_kind = QW_range_end_approx_c;
  int n = 0;
  QW_TOPOL_range_result_s* results = nullptr;
  const int code = QY_GUARD_KERNEL(QW_TOPOL_range_local_vector(entity, &position, &options, &n, &results));
  if (code != 0 || n <= 0 || results == nullptr) {
    // The result array is the kernel's memory and must be released on this path as well as after
    // the distances are read.
    if (results != nullptr) QW_MEMORY_free(results);
    return false;
  }
  double nearest = std::numeric_limits<double>::max();
  for (int i = 0; i < n; ++i) nearest = std::min(nearest, std::fabs(results[i].distance));
  QW_MEMORY_free(results);
  // The comparison is strict, but the slack lets an exact hit pass at zero tolerance: 0 + 1e-10 >
  // 0.
  return tolerance + kSlack > nearest;
}

bool CheckFlippedNormal(int targetFace, Kora::QY::Body body, const Kora::SampleData& entry, bool mark) {
  (void)body;
  if (targetFace == 0) return false;
  QW_UV_s uv = entry.uv;
  QW_VECTOR_s normal{};
  if (Body::GetFaceNormal(targetFace, uv, normal) != 0) return false;
  // The surface normals say nothing of a face turned round on its surface: both senses count.
  const int source = entry.mappedFace != 0 ? entry.mappedFace : entry.faceTag;
  double dot = 0.0;
  for (int i = 0; i < 3; ++i) dot += entry.normal.coord[i] * normal.coord[i];
  // Each turned face flips the sign once. Equal surface normals give a dot of 1; with senses 1 and
  // -1 it becomes -1 and the face is reversed, while with -1 and -1 it stays 1.
  dot *= FaceSense(source) * FaceSense(targetFace);
  // Nearly perpendicular normals give a dot around zero and are not reported as reversed.
  if (dot >= -kSlack) return false;
  MarkFlippedNormal(targetFace, mark);
  return true;
}

void MarkFlippedNormal(int targetFace, bool mark) {
  const unsigned int host = targetFace != 0 ? HostTag(targetFace) : 0;
  if (host == 0) return;
  std::string name = "Flipped Normal";
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
  // The name is given whether or not marking is on; only the colour depends on `mark`.
  Kora::Attr::UserName::Set(host, Kora::UString(name));
  if (mark) BASE_OBJECT_set_color(host, kFlippedNormalColour);
}

Coincidence FaceCoincidence(int face1, int face2, double tolerance) {
  if (face1 == 0 || face2 == 0) return Coincidence::None;
  QW_FACE_is_coincident_o_s options;
  options.o_t_version = 2;
  int result = QW_FACE_coi_no_c;
  QW_VECTOR_s position{};
  const int code = QY_GUARD_KERNEL(QW_FACE_is_coincident(face1, face2, tolerance, &options, &result, &position));
  if (code != 0) return Coincidence::None;
  // Any answer other than the two coincident ones falls through to None. The position the kernel
  // may fill in is not passed on.
  if (result == QW_FACE_coi_yes_c) return Coincidence::Same;
  return result == QW_FACE_coi_yes_reversed_c ? Coincidence::Reversed : Coincidence::None;
}

void CreateMarkerPointInPart(tag_t part, int colour, const double position[3], const char* prefix) {
  if (part == NULL_TAG) return;
  // The point is in the model units of the part it goes into, which need not be those the
  // comparison measures in.
  const double f = ModelScaleOfPart(part).model_to_kernel;
  const double model[3] = {position[0] / f, position[1] / f, position[2] / f};
  // The switch comes before the point is created and lasts through its naming; every return below
  // it restores the former part.
  RootPartScope scope(part);
  const tag_t point = ES_create_point(model);
  if (point == NULL_TAG) return;
  BASE_OBJECT_set_color(point, colour);
  // The number advances only once a point exists, so a failed creation leaves no gap. With prefix
  // "P" the seventh marker is named P7, and a null prefix leaves the bare number.
  ++g_marker_count;
  char name[128];
  std::snprintf(name, sizeof name, "%s%d", prefix != nullptr ? prefix : "", g_marker_count);
  Kora::Attr::UserName::Set(point, Kora::UString(name));
}

void ColourObjectInPart(tag_t part, tag_t object, int colour) {
  if (part == NULL_TAG || object == NULL_TAG) return;
  RootPartScope scope(part);
  BASE_OBJECT_set_color(object, colour);
}

tag_t MakePartRootAndWork(tag_t part) {
  if (part == NULL_TAG) return NULL_TAG;
  // The former root must be read before the switch, since the caller hands it back later to undo
  // the change.
  const tag_t former = CONTEXT_ask_root_part();
  CONTEXT_set_root_part_quiet(part);
  CONTEXT_set_work_part_quiet(part);
  return former;
}

}  // namespace Kora::QY

namespace Kora {

bool PART_COMPARE_CheckFaceToFaceCoincidence(int face1, int face2, double tolerance) {
  // Opposed normals count as coincident here; a caller that needs the direction has to use
  // FaceCoincidence.
  return QY::FaceCoincidence(face1, face2, tolerance) != QY::Coincidence::None;
}

void PART_COMPARE_CheckMultiplePointsInFace(int face, const std::vector<QW_VECTOR_s>& positions,
                                            std::vector<bool>& inside) {
  // Sized and cleared first, so every early return still leaves one false answer per position.
  inside.assign(positions.size(), false);
  QW_LOGICAL_t uvbox = QW_LOGICAL_false;
  if (QY_GUARD_KERNEL(QW_FACE_is_uvbox(face, &uvbox, nullptr)) != 0) uvbox = QW_LOGICAL_false;
  // A trimmed face with holes is left to the distance checks.
  if (!uvbox && QY::detail::AskTags(QW_FACE_ask_loops, face).size() > 1) return;
  if (positions.empty()) return;
  QY::SmArray<QW_VECTOR_s> vectors(positions.size());
  QY::SmArray<int> topols(positions.size());
  std::copy(positions.begin(), positions.end(), vectors.data);
  // Zeroed so that an entry the kernel does not fill cannot equal the face's tag.
  std::fill(topols.data, topols.data + positions.size(), 0);
  const bool approximated = QY_GUARD_KERNEL(QW_FACE_set_approx(1, &face)) == 0;
  QW_FACE_contains_vectors_o_s options;
  options.n_vectors = static_cast<int>(positions.size());
  options.vectors = vectors.data;
  if (QY_GUARD_KERNEL(QW_FACE_contains_vectors(face, &options, topols.data)) == 0) {
    // Only the face itself counts as inside; a point answered with another entity, or with 0,
    // stays false.
    for (size_t i = 0; i < positions.size(); ++i) inside[i] = topols.data[i] == face;
  }
  // Undone only if it was set here, so the face does not keep the approximation after the query.
  if (approximated) QY_GUARD_KERNEL(QW_FACE_unset_approx(1, &face));
}

bool PART_COMPARE_IsPointLocalToBody(int entity, const QW_VECTOR_s& position, double tolerance) {
  return QY::IsPointWithinToleranceOfTopology(entity, position, tolerance);
}

void PART_COMPARE_DisplayPoint(tag_t part, int colour, const double position[3], const char* prefix) {
  QY::CreateMarkerPointInPart(part, colour, position, prefix);
}

}  // namespace Kora
