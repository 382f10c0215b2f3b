// Legacy faces and edges: their classes and type mappings, the face, loop, box and edge records,
// and the closure data of surface entities.
#include <kora/error.h>
#include <kora/legacy_faces.h>
#include <kora/om.h>
#include <kora/rm.h>
#include <kora/rm_records.h>

#include <algorithm>

namespace {

// Builds faces and edges as displayable entities whose data sit in keyed records. A face points to
// its surface through a link with a companion key, which lets es7116 count the faces from the
// surface's side. A loop is one item in each of two parallel records, its kind and its first edge,
// and edges are chained by a next link. NeedFace and NeedEdge refuse a wrong tag before its
// records are used; the box and closure calls make no such test.
Kora::OM::ClassIdentifier g_face = 0, g_edge = 0;

// Faces and edges have no C++ class of their own: both are built as RM_displayable_entity and
// differ by class identifier and entity type. The create and size functions have to name the same
// class.
Kora::OM::ClassRegistration Registration(const char* name, Kora::OM::ClassIdentifier* id, const char* superclass) {
  Kora::OM::ClassRegistration r;
  r.name = name;
  r.class_id = id;
  r.class_number = 1;
  r.superclass = superclass;
  r.schema_module = "Kora::LegacyFaces";
  r.create = Kora::OM::Object::CustomConstructObjectFunction<Kora::RM_displayable_entity>;
  r.size = Kora::OM::Object::SizeOfObjectFunction<Kora::RM_displayable_entity>;
  return r;
}
Kora::OM::ClassRegistrant g_face_r(Registration("Kora::ES_legacy_face", &g_face, "Kora::RM_displayable_entity"));
Kora::OM::ClassRegistrant g_edge_r(Registration("Kora::ES_legacy_edge", &g_edge, "Kora::RM_displayable_entity"));

// Called at the start of both CreateFace and es7200, so the mappings stand before a face or edge
// is made here; the local static runs them once.
void MapTypes() {
  static const bool mapped = [] {
    // A face's subtype varies, as es7100 takes it from its caller, so the class is mapped for the
    // type as a whole. Edges are mapped for subtype 0 alone.
    RM_set_ambiguous_subtype_mapping(LFACE_TYPE_FACE, "Kora::ES_legacy_face");
    RM_set_type_class_mapping(LFACE_TYPE_EDGE, 0, "Kora::ES_legacy_edge");
    return true;
  }();
  (void)mapped;
}

// The record routines take their integers by address, so the number 1 needs a variable of its own.
constexpr int kOne = 1;
int Count(tag_t e, int key) { return rm503(&e, &key); }

bool IsOfType(tag_t tag, int type) {
  // The entity type is asked only once the tag is known to be an entity.
  if (tag == NULL_TAG || !RM_is_entity(tag)) return false;
  return RM_ask_entity_type(tag) == type;
}

void NeedFace(tag_t face) {
  if (!IsOfType(face, LFACE_TYPE_FACE)) ERROR_raise(__FILE__, __LINE__, LFACE_ERR_NOT_FACE, "%u is no legacy face", face);
}
void NeedEdge(tag_t edge) {
  if (!IsOfType(edge, LFACE_TYPE_EDGE)) ERROR_raise(__FILE__, __LINE__, LFACE_ERR_NOT_EDGE, "%u is no legacy edge", edge);
}

tag_t CreateFace(tag_t surface, int subtype) {
  MapTypes();
  Kora::OM::Object* object = OM_create_object(g_face);
  // The face goes into the part that owns its surface, not into the work part.
  const tag_t part = OM_ask_owning_part(OM_ask_object_of_tag(surface));
  const tag_t face = RM_init_entity_with_subtype(object, part, subtype);
  // The companion key is the link's key with one more bit set. es7116 counts under this same value
  // on the surface, so the two have to match.
  const int companion = LFACE_KEY_SURFACE | RM_COMPANION_BIT;
  rm204(&face, &LFACE_KEY_SURFACE, &companion, &kOne, &surface);
  return face;
}

// The record item of loop `index` of the kind (0 when there is none).
int LoopItem(tag_t face, int kind, int index) {
  // Kinds 1 and 2 are the ones es7102 stores; 3 asks for loops of either kind.
  if (kind < 1 || kind > 3) ERROR_raise(__FILE__, __LINE__, LFACE_ERR_BAD_LOOP, "Loop kind %d", kind);
  const int n = Count(face, LFACE_KEY_LOOP_KIND);
  int seen = 0;
  for (int item = 1; item <= n; ++item) {
    int k = 0;
    rm402(&face, &LFACE_KEY_LOOP_KIND, &item, &kOne, &k);
    if (kind == 3 || k == kind) {
      // index counts from 1 among the matching loops. With the kinds 1, 2, 2 stored, kind 2 index
      // 2 gives item 3, kind 3 index 2 gives item 2 and kind 1 index 2 gives 0.
      if (++seen == index) return item;
    }
  }
  return 0;
}

}  // namespace

bool LFACE_is_face(tag_t tag) { return IsOfType(tag, LFACE_TYPE_FACE); }
bool LFACE_is_edge(tag_t tag) { return IsOfType(tag, LFACE_TYPE_EDGE); }

void es7100(const tag_t* surface, const int* type, const double box[4], const int* sense, const int* d1,
            const int* d2, const int* d3, const int* d4, tag_t* face) {
  if (*surface == NULL_TAG || !RM_is_entity(*surface)) {
    ERROR_raise(__FILE__, __LINE__, LFACE_ERR_NOT_FACE, "A face needs a surface entity, not %u", *surface);
  }
  const tag_t f = CreateFace(*surface, *type);
  // The sense has to come first: es7113 and es7123 reach it as position 1 of this record.
  const int data[5] = {*sense, *d1, *d2, *d3, *d4};
  rm202(&f, &LFACE_KEY_DATA, &kOne, data);
  rm203(&f, &LFACE_KEY_PARAM_BOX, &kOne, box);
  *face = f;
}

tag_t LFACE_ask_surface(tag_t face) {
  NeedFace(face);
  tag_t surface = NULL_TAG;
  rm404(&face, &LFACE_KEY_SURFACE, &kOne, &kOne, &surface);
  return surface;
}

void es7113(const tag_t* face, int* sense) {
  NeedFace(*face);
  *sense = 1;
  const int position = 1;
  // A face without a data record keeps the default sense of 1 set above.
  if (Count(*face, LFACE_KEY_DATA) > 0) rm422(face, &LFACE_KEY_DATA, &kOne, &position, &kOne, sense);
}

void es7123(const tag_t* face, const int* sense) {
  NeedFace(*face);
  // rm432 changes one value of an existing item, so a face without the record first gets one with
  // sense 1 and zeros.
  if (Count(*face, LFACE_KEY_DATA) == 0) {
    const int data[5] = {1, 0, 0, 0, 0};
    rm202(face, &LFACE_KEY_DATA, &kOne, data);
  }
  const int position = 1;
  rm432(face, &LFACE_KEY_DATA, &kOne, &position, &kOne, sense);
}

void es7121(const tag_t* face, const tag_t* surface) {
  NeedFace(*face);
  const int companion = LFACE_KEY_SURFACE | RM_COMPANION_BIT;
  // Replaces the link in item 1 instead of adding a second one, and passes the companion key again
  // because es7116 counts through it.
  rm414(face, &LFACE_KEY_SURFACE, &companion, &kOne, &kOne, surface);
}

void es7116(const tag_t* surface, int* n_faces) {
  *n_faces = 0;
  if (*surface == NULL_TAG || !RM_is_entity(*surface)) return;
  *n_faces = Count(*surface, LFACE_KEY_SURFACE | RM_COMPANION_BIT);
}

// Makes a face on another surface with the subtype, data and parameter box of the given one. Loops
// and the twelve-value box are not carried over.
void es7161(const tag_t* face, tag_t* new_face, const tag_t* surface) {
  NeedFace(*face);
  const tag_t f = CreateFace(*surface, RM_ask_entity_subtype(*face));
  // These defaults apply where the source face has no record, so the new face has both records in
  // any case: sense 1 and the parameter box 0 to 1 both ways.
  int data[5] = {1, 0, 0, 0, 0};
  double box[4] = {0, 1, 0, 1};
  if (Count(*face, LFACE_KEY_DATA) > 0) rm402(face, &LFACE_KEY_DATA, &kOne, &kOne, data);
  if (Count(*face, LFACE_KEY_PARAM_BOX) > 0) rm403(face, &LFACE_KEY_PARAM_BOX, &kOne, &kOne, box);
  rm202(&f, &LFACE_KEY_DATA, &kOne, data);
  rm203(&f, &LFACE_KEY_PARAM_BOX, &kOne, box);
  *new_face = f;
}

void es7117(const tag_t* entity, double box[12], int* present) {
  *present = Count(*entity, LFACE_KEY_BOX) > 0 ? 1 : 0;
  // box is left untouched when the entity has none, so callers have to look at present first.
  if (*present) rm403(entity, &LFACE_KEY_BOX, &kOne, &kOne, box);
}

void es7107(const tag_t* entity, const double box[12]) { rm203(entity, &LFACE_KEY_BOX, &kOne, box); }

// Rewrites item 1, so the entity needs a box from es7107 beforehand.
void es7127(const tag_t* entity, const double box[12]) { rm413(entity, &LFACE_KEY_BOX, &kOne, &kOne, box); }

void es7114(const tag_t* surface, int* u_code, double* u_period, int* v_code, double* v_period) {
  // The codes share one record of doubles with the periods, in the order u code, u period, v code,
  // v period. An int survives the way through double exactly, and a surface without the record
  // answers zeros.
  double values[4] = {0, 0, 0, 0};
  if (Count(*surface, LFACE_KEY_CLOSURE) > 0) rm403(surface, &LFACE_KEY_CLOSURE, &kOne, &kOne, values);
  *u_code = static_cast<int>(values[0]);
  *u_period = values[1];
  *v_code = static_cast<int>(values[2]);
  *v_period = values[3];
}

void es7104(const tag_t* surface, const int* u_code, const double* u_period, const int* v_code,
            const double* v_period) {
  const double values[4] = {static_cast<double>(*u_code), *u_period, static_cast<double>(*v_code), *v_period};
  // Rewrites the item when there is one, so a surface keeps a single closure item and es7114,
  // which reads item 1, gets the latest values.
  if (Count(*surface, LFACE_KEY_CLOSURE) > 0) {
    rm413(surface, &LFACE_KEY_CLOSURE, &kOne, &kOne, values);
  } else {
    rm203(surface, &LFACE_KEY_CLOSURE, &kOne, values);
  }
}

void es7102(const tag_t* face, const int* kind, const tag_t* first_edge) {
  NeedFace(*face);
  // The edge and the kind are checked before anything is written, so a refused call adds to
  // neither loop record.
  NeedEdge(*first_edge);
  if (*kind != 1 && *kind != 2) ERROR_raise(__FILE__, __LINE__, LFACE_ERR_BAD_LOOP, "Loop kind %d", *kind);
  const int companion = LFACE_KEY_LOOP_EDGE | RM_COMPANION_BIT;
  // The two records grow together: item i of the kinds belongs to item i of the first edges.
  // Adding to just one would give later loops the wrong edge.
  rm202(face, &LFACE_KEY_LOOP_KIND, &kOne, kind);
  rm204(face, &LFACE_KEY_LOOP_EDGE, &companion, &kOne, first_edge);
}

// Counts by asking LoopItem for loop 1, 2 and so on until it answers 0. Each question scans the
// kinds again, and a kind outside 1 to 3 raises an error there.
void es7130(const tag_t* face, const int* kind, int* n_loops) {
  NeedFace(*face);
  *n_loops = 0;
  while (LoopItem(*face, *kind, *n_loops + 1) != 0) ++*n_loops;
}

void es7112(const tag_t* face, const int* kind, const int* index, tag_t* first_edge) {
  NeedFace(*face);
  // The item number found among the kinds also selects the first edge, which works because es7102
  // fills both records in step.
  const int item = LoopItem(*face, *kind, *index);
  if (item == 0) ERROR_raise(__FILE__, __LINE__, LFACE_ERR_BAD_LOOP, "No loop %d of kind %d", *index, *kind);
  rm404(face, &LFACE_KEY_LOOP_EDGE, &item, &kOne, first_edge);
}

void es7200(const tag_t* curve, const double range[2], const tag_t* sp_curve, const double sp_range[2],
            const int* sense, tag_t* edge) {
  MapTypes();
  // The edge goes into the part of the sp_curve, or of the curve when there is no sp_curve. With
  // neither, the part is NULL_TAG.
  const tag_t owner = *sp_curve != NULL_TAG ? *sp_curve : *curve;
  const tag_t part = owner != NULL_TAG ? OM_ask_owning_part(OM_ask_object_of_tag(owner)) : NULL_TAG;
  const tag_t e = RM_init_entity(OM_create_object(g_edge), part);
  // The order matters to the readers: es7214 takes the first tag and the first two range values,
  // es7212 the second tag and the last two.
  const tag_t curves[2] = {*curve, *sp_curve};
  const int companion = LFACE_KEY_EDGE_CURVES | RM_COMPANION_BIT;
  rm204(&e, &LFACE_KEY_EDGE_CURVES, &companion, &kOne, curves);
  const double ranges[4] = {range[0], range[1], sp_range[0], sp_range[1]};
  rm203(&e, &LFACE_KEY_EDGE_RANGES, &kOne, ranges);
  rm202(&e, &LFACE_KEY_EDGE_SENSE, &kOne, sense);
  const int next_companion = LFACE_KEY_EDGE_NEXT | RM_COMPANION_BIT;
  // A new edge is its own next, so a loop of one edge is closed from the start. es7206 from A to B
  // and again from B to A turns two such edges into one ring.
  rm204(&e, &LFACE_KEY_EDGE_NEXT, &next_companion, &kOne, &e);
  *edge = e;
}

void es7206(const tag_t* edge, const tag_t* next) {
  NeedEdge(*edge);
  NeedEdge(*next);
  const int companion = LFACE_KEY_EDGE_NEXT | RM_COMPANION_BIT;
  rm414(edge, &LFACE_KEY_EDGE_NEXT, &companion, &kOne, &kOne, next);
}

namespace {
// Reads both curves and all four range values at once; es7212 and es7214 each pass on their half.
void Curves(tag_t edge, tag_t curves[2], double ranges[4]) {
  NeedEdge(edge);
  rm404(&edge, &LFACE_KEY_EDGE_CURVES, &kOne, &kOne, curves);
  rm403(&edge, &LFACE_KEY_EDGE_RANGES, &kOne, &kOne, ranges);
}
}  // namespace

void es7212(const tag_t* edge, tag_t* sp_curve, double sp_range[2]) {
  tag_t curves[2];
  double ranges[4];
  Curves(*edge, curves, ranges);
  *sp_curve = curves[1];
  sp_range[0] = ranges[2];
  sp_range[1] = ranges[3];
}

void es7213(const tag_t* edge, int* sense) {
  NeedEdge(*edge);
  rm402(edge, &LFACE_KEY_EDGE_SENSE, &kOne, &kOne, sense);
}

void es7214(const tag_t* edge, tag_t* curve, double range[2]) {
  tag_t curves[2];
  double ranges[4];
  Curves(*edge, curves, ranges);
  *curve = curves[0];
  range[0] = ranges[0];
  range[1] = ranges[1];
}

// A walk along a ring has to stop when it meets its first edge again, as a closed ring gives no
// NULL_TAG.
void es7216(const tag_t* edge, tag_t* next) {
  NeedEdge(*edge);
  rm404(edge, &LFACE_KEY_EDGE_NEXT, &kOne, &kOne, next);
}
