// Transform copy of legacy faces and solid bodies, and small legacy utilities of the entity store:
// entity headers, text ends, record-480 counters, record-502 links and the line-width container.
#include <es_foreign_records.h>
#include <es_grid_counts.h>
#include <es_legacy_utils.h>
#include <es_records.h>
#include <es_solid_colors.h>
#include <es_solid_create.h>
#include <es_solids.h>
#include <es_translucency.h>
#include <gemkor/ki.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_session.h>
#include <gemkor_session.h>
#include <kora/change_part.h>
#include <kora/cm_modelling.h>
#include <kora/cm_qk_bodies.h>
#include <kora/datum_display.h>
#include <kora/device_entities.h>
#include <kora/error.h>
#include <kora/highlight.h>
#include <kora/legacy_errors.h>
#include <kora/part_state.h>
#include <kora/part_upgrade.h>
#include <kora/qk_body_strip.h>
#include <mattex.h>
#include <kora/rm_object_display.h>
#include <kora/sm.h>
#include <qx_queries.h>
#include <qx_table.h>
#include <qx_transforms.h>
#include <kora/rm_entity_header.h>
#include <es_curve_records.h>
#include <es_surface_records.h>
#include <kora/curve_entities.h>
#include <kora/es_geom_entities.h>
#include <kora/hgeom.h>
#include <kora/legacy_faces.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/trans_ops.h>
#include <qxerr.h>
#include <kora/context.h>
#include <kora/legacy_entity_data.h>
#include <kora/reference_entities.h>
#include <kora/matrix_entities.h>
#include <kora/obj_names.h>
#include <kora/syslog.h>
#include <kora/ustring.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <vector>

namespace {
constexpr int kOne = 1;
int Count(tag_t e, int key) { return rm503(&e, &key); }

// Reads one integer, the sixth of the given record-480 item; items and positions both count from
// 1. es1143 and es1144 build their sums from it.
int Position6(tag_t e, int item) {
  int value = 0;
  const int position = 6;
  rm422(&e, &ES_KEY_R480, &item, &position, &kOne, &value);
  return value;
}
}  // namespace

// Fills the 16-word header that eu62 and eu63 take back: they use word 0 for the type and word 15
// for the tag, so those two must stay where they are. The display words are split over 3 to 5 and
// 9 to 10; words 6 to 8 and 11 to 14 stay zero.
void eu42(const tag_t* entity, int header[16]) {
  for (int i = 0; i < 16; ++i) header[i] = 0;
  int type = 0, subtype = 0;
  rm515(entity, &type, &subtype);
  header[0] = type;
  header[1] = subtype;
  tag_t matrix = NULL_TAG;
  ES_ask_matrix_tag_of_entity(*entity, &matrix);
  header[2] = static_cast<int>(matrix);
  int words[5] = {0, 0, 0, 0, 0};
  rmrdsp(entity, words);
  header[3] = words[0];
  header[4] = words[1];
  header[5] = words[2];
  header[9] = words[3];
  header[10] = words[4];
  header[15] = static_cast<int>(*entity);
}

// Finds the 1-based position of the last character that is not a blank by scanning from the end:
// "AB  " with length 4 gives 2. Text of nothing but blanks gives 1, not 0, and a length under 1
// leaves the caller's position as it was.
void ep2529(const char* text, const int* length, int* position) {
  if (*length < 1) return;
  *position = 1;
  for (int i = *length; i >= 1; --i) {
    if (text[i - 1] != ' ') {
      *position = i;
      return;
    }
  }
}

int es1143(const tag_t* entity) {
  int sum = 0;
  const int n = Count(*entity, ES_KEY_R480);
  for (int item = 1; item <= n; ++item) sum += Position6(*entity, item);
  return sum;
}

// Counts the items at which the running sum of sixth integers stands exactly at n. With values 2,
// 0, 3 and n = 2 the sums are 2, 2, 5, so the answer is 2; with n = 4 no sum fits and the answer
// is 0.
int es1144(const tag_t* entity, const int* n) {
  int sum = 0, items = 0;
  const int count = Count(*entity, ES_KEY_R480);
  for (int item = 1; item <= count; ++item) {
    sum += Position6(*entity, item);
    // Leaving early gives the same answer as a full scan as long as no counter is negative,
    // because the sum then cannot come back to n.
    if (sum > *n) break;
    if (sum == *n) ++items;
  }
  return items;
}

// Reads the value and the tag of one record-502 item. The index counts from 1; outside the stored
// items the error is 1, and value and tag keep what the caller had in them.
void et0934(const tag_t* entity, const int* index, int* value, tag_t* tag, int* error) {
  *error = 0;
  if (*index < 1 || *index > Count(*entity, ES_KEY_R502)) {
    *error = 1;
    return;
  }
  const int position = 2;
  rm422(entity, &ES_KEY_R502, index, &position, &kOne, value);
  rm424(entity, &ES_KEY_R502, index, tag);
}

// Same index rule and error code as et0934, but over the back records, from which just a tag is
// read.
void et09b4(const tag_t* entity, const int* index, tag_t* tag, int* error) {
  *error = 0;
  if (*index < 1 || *index > Count(*entity, ES_KEY_R502_BACK)) {
    *error = 1;
    return;
  }
  rm424(entity, &ES_KEY_R502_BACK, index, tag);
}

namespace {

void CheckDevice(tag_t device) {
  if (MACH__checking_level < 1) return;
  // The type is asked for only once the tag is known to be an entity; anything else is reported as
  // type 0.
  const int type = RM_is_entity(device) ? RM_ask_entity_type(device) : 0;
  if (type != DEVICE_ENTITY_TYPE) {
    ERROR_internal(__FILE__, __LINE__, "Device entity routine sent non-device %u, type %d", device, type);
  }
}

}  // namespace

// Reads both records from their first item. The caller's arrays must have room for DEVICE_N_INTS
// integers and DEVICE_N_DOUBLES doubles, whatever part of them it wants.
void ES_read_device_data(tag_t device, int ints[8], double doubles[14]) {
  CheckDevice(device);
  const int first = 1, n_ints = DEVICE_N_INTS, n_doubles = DEVICE_N_DOUBLES;
  rm402(&device, &DEVICE_KEY_INTS, &first, &n_ints, ints);
  rm403(&device, &DEVICE_KEY_DOUBLES, &first, &n_doubles, doubles);
}

// Writes both records while the owning part is flagged as transiently modified, then puts the flag
// back as it was found. A caller that had already set the flag therefore still has it set
// afterwards, on success and on failure.
void ES_set_device_data(tag_t device, const int ints[8], const double doubles[14]) {
  CheckDevice(device);
  const tag_t part = OM_ask_owning_part(TAG_ask_pointer_of_tag(device));
  const bool was_marked = PART_ask_transient_modification(part);
  PART_set_transient_modification(part, true);
  try {
    const int first = 1, n_ints = DEVICE_N_INTS, n_doubles = DEVICE_N_DOUBLES;
    rm412(&device, &DEVICE_KEY_INTS, &first, &n_ints, ints);
    rm413(&device, &DEVICE_KEY_DOUBLES, &first, &n_doubles, doubles);
  } catch (const std::exception& error) {
    Kora::Error::Severe severe = Kora::Error::Severe::Convert(error);
    severe.AddSourcePlace(__FILE__, __LINE__);
    // The flag is put back before the rethrow, since control does not reach the restore at the end
    // of the function on this path.
    if (!was_marked) PART_set_transient_modification(part, false);
    severe.Rethrow();
  }
  if (!was_marked) PART_set_transient_modification(part, false);
}

// ---- Transform copy of legacy faces ------------------------------------------------------------

namespace {

// `copy` copies the surface; `moving` tells that the face itself moves (its surface may still be
// copied, when faces outside the operation use it).
tag_t TransformSurfaceOfFace(tag_t face, tag_t surface, const int* kind, const double* t, bool copy, bool moving) {
  // The type that picks the transform routine is normally the face's subtype. A face of the
  // parametric face type does not tell its surface's type that way, so there the surface itself is
  // asked.
  int type = 0, subtype = 0;
  rm515(&face, &type, &subtype);
  if (subtype == ES_SURF_PARAM_FACE_TYPE) rm515(&surface, &type, &subtype);
  else type = subtype;
  // The em2xx routines take the opposite sense of `copy`: 0 makes a new entity, 1 changes the
  // given one. The result starts as the surface itself, which is the right answer for a move in
  // place.
  const int flag = copy ? 0 : 1;
  tag_t result = surface;
  switch (type) {
    case 43:
      // What the moved face keeps of its place on the B-surface goes with the move.
      if (moving && Count(face, ES_KEY_R523) > 0) {
        const int first = 1;
        rm222(&face, &ES_KEY_R523, &first, &kOne);
      }
      em243(&surface, kind, t, &flag, &result);
      break;
    case 66: em266(&surface, kind, t, &flag, &result); break;
    case 17: em217(&surface, kind, t, &flag, &result); break;
    case 18: em218(&surface, kind, t, &flag, &result); break;
    case 19: em219(&surface, kind, t, &flag, &result); break;
    case 20: em220(&surface, kind, t, &flag, &result); break;
    case 22: em222(&surface, kind, t, &flag, &result); break;
    case 23: em223(&surface, kind, t, &flag, &result); break;
    case 24: em224(&surface, kind, t, &flag, &result); break;
    case 21: {
      // A ruled surface is its two curves: a copy is a new ruled surface between the new curves.
      const int one = 1, two = 2;
      tag_t a = NULL_TAG, b = NULL_TAG, new_a = NULL_TAG, new_b = NULL_TAG;
      es1640(&surface, &one, &a);
      es1640(&surface, &two, &b);
      em200c(&a, kind, t, &flag, &new_a);
      em200c(&b, kind, t, &flag, &new_b);
      // On a move the two curves have been transformed in place, so the ruled surface that refers
      // to them needs no new entity and the result stays the old tag.
      if (copy) {
        int i = 0;
        es1617(&surface, &i);
        es2100(&new_a, &new_b, &i, &result);
      }
      break;
    }
    default: em216(&surface, kind, t, &flag, &result); break;
  }
  // A new surface gets the u and v codes and periods of its source. A surface moved in place keeps
  // its own.
  if (copy) {
    int u_code = 0, v_code = 0;
    double u_period = 0.0, v_period = 0.0;
    es7114(&surface, &u_code, &u_period, &v_code, &v_period);
    es7104(&result, &u_code, &u_period, &v_code, &v_period);
  }
  return result;
}

// How many faces of the operation share the surface first used at `first`.
int FacesOfOperationOn(tag_t first) {
  int n = 0;
  // Entry i of the operation's table holds the index of the first face that uses the same surface
  // as face i. With entries 1, 2, 1 the surface first used at 1 has two faces in the operation.
  for (int i = 1; i <= trnsrf.n_entries; ++i) {
    if (trans_ask_stored_entity(&i) == first) ++n;
  }
  return n;
}

// Walks the edges of the loops of kinds 1 and 2. A copy builds new edges and chains them into a
// ring under the new face; a move transforms the edges' curves where they are and leaves edges and
// links alone, so `new_face` plays no part in it.
void CopyOrMoveBoundary(tag_t face, tag_t new_face, const int* kind, const double* t, bool copying) {
  for (int loop_kind = 1; loop_kind <= 2; ++loop_kind) {
    int n_loops = 0;
    es7130(&face, &loop_kind, &n_loops);
    for (int l = 1; l <= n_loops; ++l) {
      tag_t first = NULL_TAG;
      es7112(&face, &loop_kind, &l, &first);
      tag_t edge = first, new_first = NULL_TAG, previous = NULL_TAG;
      do {
        tag_t curve = NULL_TAG;
        double range[2];
        es7214(&edge, &curve, range);
        if (copying) {
          tag_t sp = NULL_TAG, new_sp = NULL_TAG;
          double sp_range[2];
          int sense = 1;
          es7212(&edge, &sp, sp_range);
          // The points of this curve are carried over unchanged, without the transform, unlike the
          // edge's other curve, which goes through em200c below.
          if (sp != NULL_TAG) copy_spcurve_points(&sp, &new_sp);
          es7213(&edge, &sense);
          tag_t new_curve = NULL_TAG;
          const int copy_flag = 0;
          if (curve != NULL_TAG) em200c(&curve, kind, t, &copy_flag, &new_curve);
          tag_t new_edge = NULL_TAG;
          es7200(&new_curve, range, &new_sp, sp_range, &sense, &new_edge);
          // The first new edge is hung on the face as the start of the loop; later ones are linked
          // behind the one before. `new_first` is kept to close the ring.
          if (new_first == NULL_TAG) {
            new_first = new_edge;
            es7102(&new_face, &loop_kind, &new_edge);
          } else {
            es7206(&previous, &new_edge);
          }
          previous = new_edge;
        } else if (curve != NULL_TAG) {
          const int move_flag = 1;
          tag_t same = NULL_TAG;
          em200c(&curve, kind, t, &move_flag, &same);
        }
        // The edge variable is both input and output, so everything wanted from the current edge
        // has to be read before this step. The walk ends back at the first edge, or at a null tag
        // for a loop that is not closed.
        es7216(&edge, &edge);
      } while (edge != first && edge != NULL_TAG);
      // Closes the ring by linking the last new edge to the first. A loop of one edge is linked to
      // itself.
      if (copying && previous != NULL_TAG) es7206(&previous, &new_first);
    }
  }
}

}  // namespace

// Transforms one face: surface first, then the face's own value, its box and its boundary. A
// `move` of 0 makes a new face; any other value changes the given one and returns it. The calls
// share the counters in trnsrf, so the faces must come in the order of the operation's table, one
// call for each entry.
void em271(const tag_t* face, const int* kind, const double transform[13], const int* move, tag_t* new_face) {
  *new_face = NULL_TAG;
  const bool copying = *move == 0;
  const double scale = transform[12];
  trnsrf.running += 1;
  const int index = trnsrf.running;
  const tag_t first = trans_ask_stored_entity(&index);
  tag_t surface = NULL_TAG;
  es7111(face, &surface);

  tag_t new_surface = surface;
  bool surface_copied = copying;
  // An index above the highest so far means a surface not met before. With entries 1, 2, 1 and the
  // counters starting at 0, faces 1 and 2 transform their surfaces and face 3 takes over what was
  // done for face 1. Without this test a shared surface would be transformed twice.
  if (static_cast<int>(first) > trnsrf.highest) {
    trnsrf.highest = static_cast<int>(first);
    if (!copying) {
      int users = 0;
      es7116(&surface, &users);
      // More users than the operation has faces on this surface means that some face outside also
      // lies on it. With 3 users and 2 faces in the operation, moving the surface in place would
      // drag the third face's surface along, so the moved faces get a copy.
      if (users > FacesOfOperationOn(first)) surface_copied = true;
    }
    new_surface = TransformSurfaceOfFace(*face, surface, kind, transform, surface_copied, !copying);
  } else {
    const int selector = 4;
    const int at = static_cast<int>(first);
    new_surface = trans_retr_ent(&selector, &at);
    // Nothing is stored for a surface that was moved in place, so a null answer means that the
    // face's present surface is already the transformed one.
    if (new_surface == NULL_TAG) new_surface = surface;
    surface_copied = true;
  }
  // Stored under this face's index, where later faces on the same surface look it up through their
  // table entry.
  if (new_surface != surface) {
    const int selector = 4;
    TRANS_STORE_ENT(&selector, &index, &new_surface);
  }

  tag_t target = *face;
  if (copying) {
    es7161(face, &target, &new_surface);
  } else if (surface_copied && new_surface != surface) {
    // A moved face keeps its tag and is pointed at the new surface. A face whose surface moved in
    // place needs no change here.
    es7121(face, &new_surface);
  }

  int type = 0, subtype = 0;
  rm515(face, &type, &subtype);
  if (subtype == ES_SURF_PARAM_FACE_TYPE) {
    // The value kept with a parametric face grows with the scale: 2.5 under a scale of 2 becomes
    // 5. At scale 1 a copy still has to be given the value, while a move has nothing to write.
    const double less_one = scale - 1.0;
    const bool scaled = eqz(&less_one) == 0;
    if (scaled || copying) {
      double value = 0.0;
      int found = 0;
      es6511(face, &value, &found);
      if (found) {
        if (scaled) value *= scale;
        if (copying) {
          es6501(&target, &value);
        } else if (scaled) {
          es6521(face, &value);
        }
      }
    }
  }

  double box[12];
  int present = 0;
  // A stored box is transformed and written to the target: es7107 gives a new face its box, es7127
  // replaces the one a moved face already has.
  es7117(face, box, &present);
  if (present) {
    double moved[12];
    em2box(box, transform, moved);
    if (copying) {
      es7107(&target, moved);
    } else {
      es7127(face, moved);
    }
  } else {
    // With no stored box to transform, one is worked out from the target's surface. This has to
    // come after the surface step above, or the box would describe the old place.
    k7100(&target);
    if (copying) {
      // One more try; a second failure has been reported and the face stays without a box.
      es7117(&target, box, &present);
      if (!present) k7100(&target);
    }
  }

  CopyOrMoveBoundary(*face, target, kind, transform, copying);
  *new_face = target;
}

// ---- Boxes and curves on surfaces ----------------------------------------------------------------

namespace {

// Widens the box to take in p. The corners must start out inverted, low at plus and high at minus
// infinity as in k7100, so that the first point sets both.
void Grow(double low[3], double high[3], const double p[3]) {
  for (int i = 0; i < 3; ++i) {
    low[i] = std::min(low[i], p[i]);
    high[i] = std::max(high[i], p[i]);
  }
}

// The points whose hull bounds the curve (a line's ends, a spline's poles); false for none.
bool CurveHull(tag_t curve, double low[3], double high[3]) {
  if (curve == NULL_TAG || !CURVE_is_curve(curve)) return false;
  const Kora::CurveEntity& c = CURVE_ask_entity(curve);
  const int type = RM_ask_entity_type(curve);
  if (type == CURVE_TYPE_LINE) {
    Grow(low, high, c.start);
    Grow(low, high, c.end);
    return true;
  }
  if (type == CURVE_TYPE_SPLINE || type == CURVE_TYPE_BCURVE) {
    // Poles are stored as four doubles, the coordinates multiplied by the weight and then the
    // weight: 2, 4, 6, 2 is the point 1, 2, 3. An incomplete group at the end is not read.
    for (size_t i = 0; i + 3 < c.bcurve.poles.size(); i += 4) {
      const double w = c.bcurve.poles[i + 3];
      const double p[3] = {c.bcurve.poles[i] / w, c.bcurve.poles[i + 1] / w, c.bcurve.poles[i + 2] / w};
      Grow(low, high, p);
    }
    return true;
  }
  return false;
}

bool SurfaceHull(tag_t surface, double low[3], double high[3]) {
  const int type = RM_ask_entity_type(surface);
  if (type == 43) {
    const int n = Count(surface, ES_KEY_POLES);
    if (n == 0) return false;
    std::vector<double> poles(static_cast<size_t>(4 * n));
    const int first = 1;
    rm403(&surface, &ES_KEY_POLES, &first, &n, poles.data());
    for (size_t i = 0; i < poles.size(); i += 4) {
      // A pole of zero weight has no finite point, so the surface is given up. The corners may
      // have been widened by then; a false answer means they are not to be used.
      if (poles[i + 3] == 0.0) return false;
      const double p[3] = {poles[i] / poles[i + 3], poles[i + 1] / poles[i + 3], poles[i + 2] / poles[i + 3]};
      Grow(low, high, p);
    }
    return true;
  }
  // Points of a ruled surface lie on segments between its two curves, so a box around both curves
  // holds the surface too. If either curve has no hull, neither has the surface.
  if (type == 21) {
    const int one = 1, two = 2;
    tag_t a = NULL_TAG, b = NULL_TAG;
    es1640(&surface, &one, &a);
    es1640(&surface, &two, &b);
    return CurveHull(a, low, high) && CurveHull(b, low, high);
  }
  return false;
}

}  // namespace

// Gives the face a box along the model axes from the hull of its whole surface, so it can be
// larger than the trimmed face. When there is no surface, or one without a hull, code 999 is
// reported and no box is written; em271 finds that out by reading the box back.
void k7100(const tag_t* entity) {
  tag_t surface = NULL_TAG;
  es7111(entity, &surface);
  double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  if (surface == NULL_TAG || !SurfaceHull(surface, low, high)) {
    const int no_result = 999;
    qxerr(&no_result);
    return;
  }
  // The layout is the low corner followed by three edge vectors. Corners 0, 0, 0 and 2, 3, 4 give
  // 0, 0, 0, then 2, 0, 0, then 0, 3, 0, then 0, 0, 4.
  const double box[12] = {low[0], low[1], low[2], high[0] - low[0], 0, 0, 0, high[1] - low[1], 0,
                          0, 0, high[2] - low[2]};
  if (Count(*entity, LFACE_KEY_BOX) == 0) {
    es7107(entity, box);
  } else {
    es7127(entity, box);
  }
}

// Makes a new curve of the source's subtype and adds the points one at a time in their stored
// order, with their values unchanged. A source without points gives a curve without points.
void copy_spcurve_points(const tag_t* source, tag_t* copy) {
  int subtype = 0, type = 0;
  rm515(source, &type, &subtype);
  es0700(&subtype, copy);
  const int n = es0730(source);
  for (int i = 1; i <= n; ++i) {
    double t = 0.0, uv[2], pair[2];
    es0710(source, &i, &t, uv, pair);
    es0701(copy, &t, uv, pair);
  }
}

// ---- Transform copy of solid bodies ----------------------------------------------------------------

namespace {

// Runs one of the kernel's list enquiries on the body, takes a copy of the answer and frees the
// kernel's array. A failed enquiry gives an empty list, which the caller cannot tell from a body
// that has none.
std::vector<int> KernelList(QW_ERROR_code_t (*ask)(int, int*, int**), int body) {
  int n = 0;
  int* tags = nullptr;
  std::vector<int> out;
  if (ask(body, &n, &tags) == 0) out.assign(tags, tags + n);
  QW_MEMORY_free(tags);
  return out;
}

// The topology of the copy by identifier (the copy keeps the identifiers of its original).
std::map<int, int> ByIdentifier(const std::vector<int>& topology) {
  std::map<int, int> out;
  for (int entity : topology) {
    int identifier = 0;
    // An entity whose identifier cannot be read is left out, and of two with the same identifier
    // the first one stays.
    if (QW_ENTITY_ask_identifier(entity, &identifier) == 0) out.emplace(identifier, entity);
  }
  return out;
}

tag_t HostOf(int kernel_tag) {
  tag_t host = NULL_TAG;
  qxlook(&kernel_tag, &host);
  return host;
}

// The copy of a source entity of the given kind among the copy's topology; null when none.
int Image(int source, const std::map<int, int>& copies) {
  int identifier = 0;
  if (QW_ENTITY_ask_identifier(source, &identifier) != 0) return 0;
  auto it = copies.find(identifier);
  return it == copies.end() ? 0 : it->second;
}

// Puts the display data of one face on its copy. Colour, translucency, shading and analysis
// settings are read with inheritance and written on the face itself, so a setting the source
// merely inherits becomes the copy's own.
void CarryFaceData(tag_t from, tag_t to) {
  if (QX_face_ask_type(from) > 0) {
    int counts[2] = {0, 0};
    if (ES_read_grid_counts(from, counts) == ES_DISP_ATTR_SUCCESS) {
      // The hatching goes before the new grid counts are written. If the source's counts cannot be
      // read, the copy's hatching and counts are both left alone.
      ES_remove_hatching(to);
      ES_write_grid_counts(to, counts);
    }
    if (QX_face_ask_type(from) == QW_CLASS_fsurf) es6741(&from, &to);
  }
  es_link_materials(&from, &to);
  es_link_textures(&from, &to);
  ES_write_face_color(to, ES_ask_color_with_inheritance(from));
  int translucency = 0;
  if (ES_ask_translucency_with_inheritance(from, &translucency) == ES_DISP_ATTR_SUCCESS) {
    ES_write_translucency(to, translucency);
  }
  ES_set_partial_shading_with_inheritance(to, ES_ask_partial_shading_with_inheritance(from));
  ES_set_face_analysis_with_inheritance(to, ES_ask_face_analysis_with_inheritance(from));
}

// Face and edge data of the source body onto the copy, each pair recorded with the transform
// operation. Answers 0, or the code of a failure (reported).
int CarryTopologyData(int source, int copy) {
  SM_scoped_mark mark;
  try {
    Kora::System::Gemkor::DisableErrorHandler quiet;
    const std::map<int, int> copy_faces = ByIdentifier(KernelList(QW_BODY_ask_faces, copy));
    for (int face : KernelList(QW_BODY_ask_faces, source)) {
      const tag_t from = HostOf(face);
      const int image = Image(face, copy_faces);
      const tag_t to = image != 0 ? HostOf(image) : NULL_TAG;
      // A face without a host tag on either side, or without a counterpart in the copy, is passed
      // over; that is not counted as a failure.
      if (from == NULL_TAG || to == NULL_TAG) continue;
      CarryFaceData(from, to);
      xform_add_copy(from, to);
      lm_mkdone(from);
    }
    const std::map<int, int> copy_edges = ByIdentifier(KernelList(QW_BODY_ask_edges, copy));
    for (int edge : KernelList(QW_BODY_ask_edges, source)) {
      const tag_t from = HostOf(edge);
      const int image = Image(edge, copy_edges);
      const tag_t to = image != 0 ? HostOf(image) : NULL_TAG;
      if (from == NULL_TAG || to == NULL_TAG) continue;
      xform_add_copy(from, to);
      lm_mkdone(from);
    }
  } catch (const std::exception& error) {
    Kora::Error::Severe severe = Kora::Error::Severe::Convert(error);
    severe.AddSourcePlace("em277c", __LINE__);
    severe.Report();
    // Some errors may not be swallowed and go on to the caller; for the others the code is
    // returned. Pairs carried over before the failure are not taken back here.
    if (severe.ShouldRethrow()) severe.Rethrow();
    return severe.askCode();
  }
  return 0;
}

// Applies the kernel transform to the body. A transform the body cannot take is shown against the
// highlighted solid and raised; any other kernel failure goes to qxerr. For a new copy the host's
// modelling data follow.
// The class of a kernel entity; the enquiry's failure in `ifail`.
int KernelClassOf(int entity, int* ifail) {
  int values[3] = {0, 0, 0};
  const int item = KI_ENENTY_class;
  KI_enenty(&entity, &item, values, ifail);
  return values[0];
}

// The steps run in order while `ifail` is 0: both classes are checked, then the body is
// transformed, and modelling data are added for a new copy alone. A failure that goes to qxerr
// returns normally, so the caller carries on.
void ApplyToBody(tag_t solid, int body, int transform, bool new_copy, int link) {
  int ifail = 0;
  // Only a body and a transform: the transform would move a curve or surface under a solid's tag
  // as readily as a body.
  if (KernelClassOf(body, &ifail) != QW_CLASS_body && ifail == 0) ifail = QW_ERROR_wrong_class;
  // The last test of `ifail` comes after the enquiry, so that a failed enquiry keeps its own code
  // and is not turned into a wrong class.
  if (ifail == 0 && KernelClassOf(transform, &ifail) != QW_CLASS_transf && ifail == 0) ifail = QW_ERROR_wrong_class;
  if (ifail == 0) apptra(&body, &transform, &ifail);
  if (ifail == KI_ERROR_transform_unsuitable) {
    DISP_highlight_object(solid);
    static const char kText[] = "Transformation type is unsuitable for highlighted object";
    const int severity = 1, length = static_cast<int>(sizeof kText - 1), mode = 1;
    tserr(&severity, &length, kText, &mode);
    ERROR_raise(__FILE__, __LINE__, 820000 + ifail, "\napptra(): Transformation is unsuitable for operation\n");
  }
  if (ifail != 0) {
    qxerr(&ifail);
    return;
  }
  if (!new_copy) return;
  bool made = false;
  // A linked copy first tries to get modelling data and a solid feature. If either step fails, or
  // no link was asked for, the body gets an unparametrized record instead.
  if (link != 0) made = ui_add_cmod_data(body) == 0 && cm_qk_solid(body);
  if (!made) {
    int status = 0;
    CM__create_unparametrized_frec(link != 0, &body, &status);
    if (status != 0) ERROR_raise(__FILE__, __LINE__, ES_ERR_ADD_CMOD, "\nAdd cmod data failure in QK transform copy\n");
  }
}

// Deletes the kernel transform when the scope ends, however it ends.
struct TransformGuard {
  // Zero means that there is nothing to delete. qxform writes its tag straight into this field, so
  // the transform is covered from the moment it exists, also when ApplyToBody raises.
  int transform = 0;
  ~TransformGuard() {
    if (transform == 0) return;
    Kora::System::Gemkor::DisableErrorHandler quiet;
    int ifail = 0;
    KI_delent(&transform, &ifail);
  }
};

}  // namespace

// Moves a solid or makes a transformed copy. The transform holds a 3 by 3 matrix in 0 to 8, the
// translation in 9 to 11 and the scale in 12. The answer is 0 or the code from carrying face and
// edge data; a solid with a subtype above 0 and a failed kernel copy also answer 0, with
// `new_solid` null, so callers have to look at the tag as well.
int em_transform_solid_body(tag_t solid, const double transform[13], int move, int link, tag_t* new_solid) {
  *new_solid = NULL_TAG;
  int type = 0, subtype = 0;
  RM_ask_entity_type_and_subtype(solid, &type, &subtype);
  if (subtype > 0) return 0;

  const double scale = part_ftn_is_upgrade_in_progress() ? 1.0 : transform[12];
  double matrix[9];
  std::memcpy(matrix, transform, sizeof matrix);
  // A similarity's rows carry its scale, which the kernel transform takes apart: they go to unit
  // length. Any other matrix is handed on as it is, for the kernel to judge.
  int similar = 0;
  h750(matrix, &similar);
  if (similar != 0) {
    for (int r = 0; r < 3; ++r) {
      const double length = std::sqrt(matrix[3 * r] * matrix[3 * r] + matrix[3 * r + 1] * matrix[3 * r + 1] +
                                      matrix[3 * r + 2] * matrix[3 * r + 2]);
      // A row 0, 2, 0 becomes 0, 1, 0, while the factor 2 reaches the kernel through `scale`; left
      // in both places it would count twice. A row of zeros has no direction and is left as it is.
      if (length > 0.0) {
        for (int c = 0; c < 3; ++c) matrix[3 * r + c] /= length;
      }
    }
  }

  int status = 0;
  int pmark = 0;
  // The undo partition is made before the first change to a kernel body, and the operation does
  // not start without it.
  if (int code = UNDO_QG_cre_partition(&pmark); code != 0) {
    ERROR_raise(__FILE__, __LINE__, code, "Failure Creating Undo Partition");
  }
  const int source = ES_solid_ask_gemkor_tag(solid);
  int body = source;
  tag_t result = solid;
  if (move == 0) {
    int copy = 0;
    int code = 0;
    {
      // The handler is silenced for the copy alone, so that a failure comes back as a code and is
      // reported once, by qxerr below.
      Kora::System::Gemkor::DisableErrorHandler quiet;
      code = QW_ENTITY_copy(source, &copy);
    }
    if (code != 0) {
      qxerr(&code);
      DATUM_display_all_datums(false);
      return 0;
    }
    strip_qk_body(copy);
    // The copy gets its host solid here, before the face and edge data are carried:
    // CarryTopologyData looks up host tags for the copy's faces and skips those that have none.
    es7000(&copy, &result);
    status = CarryTopologyData(source, copy);
    if (link != 0) {
      es_link_materials(&solid, &result);
      es_link_textures(&solid, &result);
      ES_copy_physical_material(solid, result);
    }
    body = copy;
  }
  // A move transforms the solid's own body, which stays the result.
  TransformGuard kernel_transform;
  int code = 0;
  qxform(matrix, transform + 9, &scale, &kernel_transform.transform, &code);
  if (code != 0) {
    qxerr(&code);
  } else {
    ApplyToBody(result, body, kernel_transform.transform, move == 0, link);
  }
  *new_solid = result;
  DATUM_display_all_datums(false);
  return status;
}

// ---- Drawing views by name ----------------------------------------------------------------------

tag_t ES_find_drawing_view_from_name(const Kora::UString& name) {
  const tag_t root = CONTEXT_ask_root_part();
  if (root == NULL_TAG) {
    ERROR_raise(__FILE__, __LINE__, ES_ERR_NO_ROOT_PART, "ES_find_drawing_view_from_name called with no root part set");
  }
  const Kora::UViewNameString wanted(name);
  // A blank name would match views without a name, so it is answered with null before the search.
  // Otherwise the first match in the part's cycling order is returned; both names are compared in
  // the same view-name form.
  if (wanted.IsEmpty()) return NULL_TAG;
  for (tag_t v = RM_cycle_entities_by_type(root, DRAWING_VIEW_ENTITY_TYPE); v != NULL_TAG; v = RM_next_entity_of_type(v)) {
    if (Kora::UViewNameString(Kora::OM::UserObjectName::Get(TAG_ask_pointer_of_tag(v))) == wanted) return v;
  }
  return NULL_TAG;
}

// ---- Curve end matching ---------------------------------------------------------------------------

namespace {

// The start and end point of a curve in model space. Each curve is mapped by its own matrix: the
// evaluator answers a curve other than a line in the frame of that curve's matrix, and the three
// curves need not share one (lines meeting an arc in a turned frame are the usual case).
void EndsOf(tag_t curve, double ends[2][3]) {
  double limits[2];
  e7009(&curve, limits);
  const bool line = RM_ask_entity_type(curve) == CURVE_TYPE_LINE;
  double matrix[9];
  if (!line) es0016(&curve, matrix);
  for (int e = 0; e < 2; ++e) {
    double p[3];
    e7000(&curve, &limits[e], p);
    if (line) {
      std::copy(p, p + 3, ends[e]);
    } else {
      h100(matrix, p, ends[e]);
    }
  }
}

// The first pair of ends (start-start, start-end, end-start, end-end) closer than 1e-10.
bool MatchEnds(const double a[2][3], const double b[2][3], int* end_a, int* end_b) {
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      double d = 0.0;
      h200(a[i], b[j], &d);
      // The ends are numbered 1 for start and 2 for end. When no pair is this close the two
      // outputs are not written, which lets du550 keep its preset value.
      if (d < 1e-10) {
        *end_a = i + 1;
        *end_b = j + 1;
        return true;
      }
    }
  }
  return false;
}

}  // namespace

// Tells at which ends curves 1 and 2 meet curve 3; 4 means no meeting. If curve 1's end meets
// curve 3's start, and curve 2's start meets curve 3's end, the answers are 2, 1 and 2. The second
// match writes `end3` again, so it holds curve 1's meeting only when curve 2 has none.
void du550(const tag_t* curve1, const tag_t* curve2, const tag_t* curve3, int* end1, int* end2, int* end3) {
  *end1 = *end2 = *end3 = 4;
  double ends1[2][3], ends2[2][3], ends3[2][3];
  EndsOf(*curve1, ends1);
  EndsOf(*curve2, ends2);
  EndsOf(*curve3, ends3);
  MatchEnds(ends1, ends3, end1, end3);
  MatchEnds(ends2, ends3, end2, end3);
}

// ---- Deprecated readers and writers ------------------------------------------------------------

namespace {

void NoteDeprecatedCall(const char* routine, int type) {
  if (MACH__checking_level < 1) return;
  const Kora::UString note =
      Kora::UString::Format("Please stop using %s calls\nUse appropriate ES routine for entity type %d\n", routine, type);
  SYSLOG_write(note.c_str());
  std::printf("%s call - please see syslog\n", routine);
  std::fflush(stdout);
}

bool IsMatrix(tag_t entity, int type) { return type == MATRIX_ENTITY_TYPE && ES_is_matrix(entity); }

// The number of doubles in the full data of the legacy types that have it; 0 for the others.
int FullDataSize(tag_t entity, int type) {
  switch (type) {
    case POINT_ENTITY_TYPE: return 3;
    case CURVE_TYPE_LINE:
    case CURVE_TYPE_ARC: return 6;
    default: return IsMatrix(entity, type) ? 9 : 0;
  }
}

// The default branch takes the entity for a matrix, so callers must first have a size above 0 from
// FullDataSize. The buffer needs 9 doubles for a matrix, 6 for a line or arc and 3 for a point.
void ReadFullData(tag_t entity, int type, double* data) {
  switch (type) {
    case POINT_ENTITY_TYPE: ES_ask_coordinates_of_point(entity, data); break;
    case CURVE_TYPE_LINE: ES_ask_coordinates_of_line(entity, data); break;
    case CURVE_TYPE_ARC: ES_ask_data_of_arc(entity, data); break;
    default: ES_ask_elements_of_matrix(entity, data); break;
  }
}

// `first` counts from 0. For a line's 6 doubles, first 3 with count 3 is accepted, while first 4
// with count 3 would end at 7 and raises an error.
void CheckSpan(int first, int count, int size) {
  if (first < 0 || first + count > size) {
    ERROR_raise(__FILE__, __LINE__, RM_ERR_BAD_ITEM, "Doubles %d to %d are outside the entity's %d", first,
                first + count - 1, size);
  }
}

}  // namespace

// Reads a span of doubles for an entity described by an eu42 header. Points, lines, arcs and
// matrices are read whole and the span is cut out of the buffer; other types are read straight
// from their record. A count of 0 or less writes nothing.
void eu62(const int header[16], const int* first, const int* count, double* doubles) {
  const int type = header[0];
  const tag_t entity = static_cast<tag_t>(header[15]);
  NoteDeprecatedCall("EU62", type);
  if (*count <= 0) return;
  if (const int size = FullDataSize(entity, type); size > 0) {
    CheckSpan(*first, *count, size);
    double data[9];
    ReadFullData(entity, type, data);
    std::copy(data + *first, data + *first + *count, doubles);
    return;
  }
  // The caller counts from 0 and the record's items from 1.
  const int item = *first + 1;
  rm403(&entity, &ES_KEY_R1, &item, count, doubles);
}

void eu63(const int header[16], const int* first, const int* count, const double* doubles) {
  const int type = header[0];
  const tag_t entity = static_cast<tag_t>(header[15]);
  NoteDeprecatedCall("EU63", type);
  if (*count <= 0) return;
  if (type == POINT_ENTITY_TYPE || type == CURVE_TYPE_LINE || type == CURVE_TYPE_ARC) {
    const int size = FullDataSize(entity, type);
    CheckSpan(*first, *count, size);
    // Six doubles are enough, as matrices do not come into this branch. The present data are read
    // first so that the values outside the span are written back unchanged.
    double data[6];
    ReadFullData(entity, type, data);
    std::copy(doubles, doubles + *count, data + *first);
    if (type == POINT_ENTITY_TYPE) {
      POINT_set_coordinates(entity, data);
    } else if (type == CURVE_TYPE_LINE) {
      LINE_set_end_points(entity, data, data + 3);
    } else {
      ARC_set_data(entity, data);
    }
    return;
  }
  const int n = Count(entity, ES_KEY_R1);
  // A start at or past the end of the record adds all the doubles behind the present ones; a start
  // further on leaves no gap.
  if (*first >= n) {
    rm203(&entity, &ES_KEY_R1, count, doubles);
    return;
  }
  const int item = *first + 1;
  // The span may run over the end of the record. With 5 doubles stored, first 3 and count 4, items
  // 4 and 5 are rewritten and the remaining 2 values are added behind them.
  const int rewrite = std::min(*count, n - *first);
  rm413(&entity, &ES_KEY_R1, &item, &rewrite, doubles);
  if (rewrite < *count) {
    const int rest = *count - rewrite;
    rm203(&entity, &ES_KEY_R1, &rest, doubles + rewrite);
  }
}
