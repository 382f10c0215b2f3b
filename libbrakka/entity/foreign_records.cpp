// Foreign-surface entity records and the kernel queries that find them by their six parameters;
// the legacy solid links, the facet-surface link, the three-integer table and the geometry link.
#include <es_foreign_records.h>
#include <es_records.h>
#include <es_sheets.h>
#include <es_solids.h>
#include <foreign_geometry.h>
#include <gemkor/ki.h>
#include <gemkor/qw_foreign.h>
#include <gemkor/qw_query_ki.h>
#include <kora/es_geom_entities.h>
#include <kora/occ.h>
#include <kora/rm.h>
#include <kora/rm_records.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Stores foreign-surface data in pools of integers, doubles, text and tags, with a directory whose
// entries give identifier, kind, count and first item. New data takes its start from the
// directory, not from the pool, so the two must grow together. Six integer parameters tie an
// entity to a kernel surface: they are read from the entity's record or from the face's surface
// and compared for equality, with a lookup table to spare repeated searches. The remaining
// functions keep tag links with back references, a packed facet link, and a table of integer
// triples whose first item is a header.
constexpr int kOne = 1;
constexpr int kForeignSurfaceClass = 4011;
constexpr int kTextElementWidth = ES_FS_TEXT_CHUNK + 1;

int Count(tag_t e, int key) { return rm503(&e, &key); }

// An item outside the record gives NULL_TAG, so callers can pass an index without checking the
// count first.
tag_t ReadTag(tag_t e, int key, int item) {
  if (item < 1 || item > Count(e, key)) return NULL_TAG;
  tag_t t = NULL_TAG;
  rm404(&e, &key, &item, &kOne, &t);
  return t;
}

// The companion key names the back-reference record on the linked entity, which lets the link be
// followed from either end.
void AppendTag(tag_t e, int key, int companion, tag_t t) { rm204(&e, &key, &companion, &kOne, &t); }

void Entry(tag_t e, int item, int entry[4]) { rm402(&e, &ES_KEY_FS_DIRECTORY, &item, &kOne, entry); }

void AppendEntry(tag_t e, int identifier, int kind, int count, int start) {
  const int entry[4] = {identifier, kind, count, start};
  rm202(&e, &ES_KEY_FS_DIRECTORY, &kOne, entry);
}

// With no entry of the kind, es6730 gives 0 and the first item is 1. After an entry with start 11
// and count 5 it gives 15, so the next data begins at 16.
int NextStart(tag_t e, int kind) { return es6730(&e, &kind) + 1; }

}  // namespace

// ---- Foreign-surface entity records -----------------------------------------------------------------

void es6700(const int* subtype, tag_t* entity) {
  *entity = ES_create_entity(Kora::ES_base_foreign_surfaceClassId, NULL_TAG, *subtype, true, true);
}

// The start is worked out before the directory entry is added; taken afterwards, it would already
// include this entry's own count. A count of zero or less leaves no entry at all.
void es6701(const tag_t* entity, const int* identifier, const int* count, const int* values) {
  if (*count <= 0) return;
  AppendEntry(*entity, *identifier, ES_FS_KIND_INTS, *count, NextStart(*entity, ES_FS_KIND_INTS));
  rm202(entity, &ES_KEY_FS_INTS, count, values);
}

void es6702(const tag_t* entity, const int* identifier, const int* count, const double* values) {
  if (*count <= 0) return;
  AppendEntry(*entity, *identifier, ES_FS_KIND_DOUBLES, *count, NextStart(*entity, ES_FS_KIND_DOUBLES));
  for (int done = 0; done < *count;) {
    // A long array is split to respect the limit per call, yet it keeps a single directory entry
    // because the pieces land in consecutive items.
    const int n = std::min(ES_FS_MAX_DOUBLES_PER_CALL, *count - done);
    rm203(entity, &ES_KEY_FS_DOUBLES, &n, values + done);
    done += n;
  }
}

// Only the text pool is filled here. The directory entry comes from es6707, and without it the
// start of the next text would not allow for these chunks.
void es6703(const tag_t* entity, const int* length, const char* text) {
  // The pool keeps the text in chunks of 132 characters, so that a directory entry counts chunks.
  for (int done = 0; done < *length;) {
    const int n = std::min(ES_FS_TEXT_CHUNK, *length - done);
    RM_ftn_allocate_string_record(entity, &ES_KEY_FS_TEXT, &n, text + done);
    done += n;
  }
}

void es6704(const tag_t* entity, const tag_t* tag) { AppendTag(*entity, ES_KEY_FS_TAGS, ES_KEY_FS_TAGS_BACK, *tag); }

// The record holds one value: the first call creates the item and later calls overwrite it.
void es6706(const tag_t* entity, const int* value) {
  if (Count(*entity, ES_KEY_FS_INTEGER) >= 1) {
    rm412(entity, &ES_KEY_FS_INTEGER, &kOne, &kOne, value);
  } else {
    rm202(entity, &ES_KEY_FS_INTEGER, &kOne, value);
  }
}

void es6707(const tag_t* entity, const int* identifier, const int* kind, const int* count, const int* start) {
  int n = *count;
  // For text the count arrives in characters and is turned into chunks: 132 characters give 1, 133
  // give 2, and zero or less still gives 1.
  if (*kind == ES_FS_KIND_TEXT) n = n <= 1 ? 1 : (n - 1) / ES_FS_TEXT_CHUNK + 1;
  // A negative start asks for the next free place of this kind. An explicit start is stored as
  // given, and it also shifts where later data of the kind begins if this is the kind's last
  // entry.
  const int from = *start < 0 ? NextStart(*entity, *kind) : *start;
  AppendEntry(*entity, *identifier, *kind, n, from);
}

void es6708(const tag_t* entity, const int params[6]) {
  // A zero first parameter means there is no key, so no record is written and es6718 later reports
  // six zeros.
  if (params[0] == 0) return;
  double values[6];
  // The integers are stored as doubles, which hold every 32-bit integer exactly, so es6718 gets
  // the same values back.
  for (int i = 0; i < 6; ++i) values[i] = params[i];
  rm203(entity, &ES_KEY_FS_PARAMS, &kOne, values);
}

void es6711(const tag_t* entity, const int* identifier, int* count, int* values) {
  int entry[4];
  es6717(entity, identifier, entry);
  *count = entry[2];
  // An identifier that was not found comes back as an all-zero entry, so the count is 0 and the
  // caller's array stays untouched.
  if (entry[0] == 0 || entry[2] <= 0) return;
  rm402(entity, &ES_KEY_FS_INTS, &entry[3], &entry[2], values);
}

void es6712(const tag_t* entity, const int* identifier, int* count, double* values) {
  int entry[4];
  es6717(entity, identifier, entry);
  *count = entry[2];
  if (entry[0] == 0 || entry[2] <= 0) return;
  for (int done = 0; done < entry[2];) {
    const int n = std::min(ES_FS_MAX_DOUBLES_PER_CALL, entry[2] - done);
    // Pieces are read by the same limit as they were written. With a start of 21 and 50 values
    // already read, the next piece begins at item 71.
    const int first = entry[3] + done;
    rm403(entity, &ES_KEY_FS_DOUBLES, &first, &n, values + done);
    done += n;
  }
}

// The position is a chunk's item number in the text pool, not an identifier, and the buffer needs
// room for kTextElementWidth characters.
void es6713(const tag_t* entity, const int* position, int* length, char* text) {
  RM_ftn_read_string_record(entity, &ES_KEY_FS_TEXT, position, &kTextElementWidth, text, length);
}

void es6714(const tag_t* entity, const int* index, tag_t* tag) { *tag = ReadTag(*entity, ES_KEY_FS_TAGS, *index); }

void es6715(const tag_t* entity, const int* index, tag_t* tag) {
  *tag = ReadTag(*entity, ES_KEY_FS_TAGS_BACK, *index);
}

void es6716(const tag_t* entity, int* value, int* count) {
  *count = Count(*entity, ES_KEY_FS_INTEGER);
  *value = 0;
  if (*count > 0) rm402(entity, &ES_KEY_FS_INTEGER, &kOne, &kOne, value);
}

void es6717(const tag_t* entity, const int* identifier, int entry[4]) {
  std::fill(entry, entry + 4, 0);
  const int n = Count(*entity, ES_KEY_FS_DIRECTORY);
  const int d = *identifier;
  // An identifier usually sits at its own item number, so the search starts there.
  std::vector<int> order;
  // For identifier 3 among 5 entries the order is 3, 2, 1, 4, 5, so a displaced entry is still
  // found.
  if (d >= 1 && d <= n) {
    for (int i = d; i >= 1; --i) order.push_back(i);
    for (int i = d + 1; i <= n; ++i) order.push_back(i);
  } else {
    for (int i = 1; i <= n; ++i) order.push_back(i);
  }
  for (int item : order) {
    int found[4];
    Entry(*entity, item, found);
    if (found[0] == d) {
      std::copy(found, found + 4, entry);
      return;
    }
  }
}

void es6718(const tag_t* entity, int params[6]) {
  std::fill(params, params + 6, 0);
  // An entity without the record yields zeros, the same result as having no key.
  if (*entity == NULL_TAG || Count(*entity, ES_KEY_FS_PARAMS) < 1) return;
  double values[6];
  rm403(entity, &ES_KEY_FS_PARAMS, &kOne, &kOne, values);
  for (int i = 0; i < 6; ++i) params[i] = ftisql(&values[i]);
}

void es6719(const int params[6], tag_t* entity) {
  *entity = NULL_TAG;
  const tag_t part = RM_ask_current_part();
  const int type = ES_TYPE_FOREIGN_SURFACE;
  tag_t e = NULL_TAG;
  // The cycle starts from NULL_TAG and returns to it after the last entity, so e must be passed on
  // unchanged between calls. The first match in this order wins.
  for (es0064(&part, &type, &e); e != NULL_TAG; es0064(&part, &type, &e)) {
    int own[6];
    es6718(&e, own);
    if (std::equal(own, own + 6, params)) {
      *entity = e;
      return;
    }
  }
}

int es6730(const tag_t* entity, const int* kind) {
  // The latest entry of the kind decides, which is why the search runs backwards. Its last item is
  // start plus count minus one.
  for (int item = Count(*entity, ES_KEY_FS_DIRECTORY); item >= 1; --item) {
    int entry[4];
    Entry(*entity, item, entry);
    if (entry[1] == *kind) return entry[3] + entry[2] - 1;
  }
  return 0;
}

int es6732(const tag_t* entity) { return Count(*entity, ES_KEY_FS_TAGS); }
int es6733(const tag_t* entity) { return Count(*entity, ES_KEY_FS_TAGS_BACK); }

void es6734(const tag_t* entity, const int* index) {
  const tag_t removed = ReadTag(*entity, ES_KEY_FS_TAGS, *index);
  if (removed == NULL_TAG) return;
  bool dispose = false;
  if (RM_is_entity(removed) && es0001(&removed) == ES_TYPE_FOREIGN_SURFACE) {
    int status = 0;
    // An entity that is already condemned only loses its reference here and is not disposed of a
    // second time.
    rm510(&removed, &status);
    dispose = status != RM_STATUS_CONDEMNED;
  }
  // The item goes first so that disposing of the entity finds no reference left to it here.
  rm311(entity, &ES_KEY_FS_TAGS, index);
  if (dispose) es0131(&removed);
}

void es6735(const tag_t* entity, const int* identifier, int* kind, int* length) {
  *kind = 0;
  *length = 0;
  // Searching from the end means that the last entry counts when an identifier occurs more than
  // once.
  for (int item = Count(*entity, ES_KEY_FS_DIRECTORY); item >= 1; --item) {
    int entry[4];
    Entry(*entity, item, entry);
    if (entry[0] != *identifier) continue;
    *kind = entry[1];
    *length = entry[2];
    if (entry[1] == ES_FS_KIND_TEXT && entry[2] > 0) {
      // The directory knows only the number of chunks, so the last one is read for its real size.
      // Three chunks ending in one of 10 characters give 2 * 132 + 10 = 274.
      const int last = entry[3] + entry[2] - 1;
      const std::string chunk = RM_read_string_element(*entity, ES_KEY_FS_TEXT, last);
      *length = (entry[2] - 1) * ES_FS_TEXT_CHUNK + static_cast<int>(chunk.size());
    }
    return;
  }
}

// Items are appended, so whatever the destination already holds stays in front of the copies.
void es6741(const tag_t* source, const tag_t* destination) {
  const int n578 = Count(*source, ES_KEY_R578);
  for (int item = 1; item <= n578; ++item) {
    int values[2];
    // Two integers from position 7 onwards are copied into a newly added item. The other positions
    // are not carried over.
    const int position = 7, two = 2;
    rm422(source, &ES_KEY_R578, &item, &position, &two, values);
    int added = 0;
    rm206(destination, &ES_KEY_R578, &added);
    rm432(destination, &ES_KEY_R578, &added, &position, &two, values);
  }
  if (RM_ask_string_element_count(*source, ES_KEY_R578) >= 1) {
    RM_append_string_element(*destination, ES_KEY_R578, RM_read_string_element(*source, ES_KEY_R578, 1).c_str());
  }
  const int n581 = Count(*source, ES_KEY_R581);
  for (int item = 1; item <= n581; ++item) {
    int values[2];
    rm402(source, &ES_KEY_R581, &item, &kOne, values);
    rm202(destination, &ES_KEY_R581, &kOne, values);
  }
  // The first item alone is copied, as one set of six doubles.
  if (Count(*source, ES_KEY_R579) >= 1) {
    double values[6];
    rm403(source, &ES_KEY_R579, &kOne, &kOne, values);
    rm203(destination, &ES_KEY_R579, &kOne, values);
  }
}

// ---- Kernel queries for foreign surfaces -------------------------------------------------------------

void es6736(const tag_t* entity, int params[6]) {
  // The zeros stand for every early return below, so callers recognise a face without usable
  // parameters by params[0] being 0.
  std::fill(params, params + 6, 0);
  unsigned int body = *entity;
  unsigned int face = NULL_TAG;
  int flag = 0;
  es7034(&body, &face, &flag);
  if (face == NULL_TAG) return;
  int kernel_face = 0;
  es7010_occ(&face, &kernel_face);
  if (kernel_face == 0) return;
  int surf = 0, reversed = 0, ifail = 0;
  KI_idsoff(&kernel_face, &surf, &reversed, &ifail);
  if (ifail != 0 || surf == 0) return;
  int hierarchy[3] = {0, 0, 0};
  const int item = KI_ENENTY_hierarchy;
  KI_enenty(&surf, &item, hierarchy, &ifail);
  // Surfaces of other classes are turned away before their foreign data is requested.
  if (ifail != 0 || hierarchy[2] != kForeignSurfaceClass) return;
  char key[ES_FS_TEXT_CHUNK + 1] = {0};
  int key_length = static_cast<int>(sizeof key);
  int ints = 0, reals = 0;
  const int what = KI_OUFGSU_key_and_data;
  KI_oufgsu(&surf, &what, key, &key_length, &ints, &reals, &ifail);
  if (ifail != 0) return;
  int members = 0, list_fail = 0;
  KI_colist(&reals, &members, &list_fail);
  // A list of more than one real marks a surface that no entity carries, so its integers are not
  // reported.
  if (list_fail == 0 && members <= 1) {
    int values[6] = {0, 0, 0, 0, 0, 0};
    const int first = 1, six = 6;
    // The values are read into a local array first, so a failed read cannot leave params half
    // filled.
    KI_gtinli(&ints, &first, &six, values, &list_fail);
    if (list_fail == 0) std::copy(values, values + 6, params);
  }
  int delete_fail = 0;
  // The query handed over two kernel lists. They are deleted on the rejected path as well, because
  // nothing else here keeps their tags.
  KI_delent(&ints, &delete_fail);
  KI_delent(&reals, &delete_fail);
}

namespace {
// Whether the foreign-data table was built since the library was loaded.
bool g_table_built = false;

// The seven integers of the loader foreign surface under a solid face; false when there is none.
bool FaceSurfaceIntegers(tag_t entity, int values[7]) {
  unsigned int body = entity;
  unsigned int face = NULL_TAG;
  int flag = 0;
  es7034(&body, &face, &flag);
  if (face == NULL_TAG) return false;
  int kernel_face = 0;
  es7010_occ(&face, &kernel_face);
  if (kernel_face == 0) return false;
  int surf = 0, reversed = 0, ifail = 0;
  KI_idsoff(&kernel_face, &surf, &reversed, &ifail);
  if (ifail != 0 || surf == 0) return false;
  char key[ES_FS_TEXT_CHUNK + 1] = {0};
  int key_length = static_cast<int>(sizeof key);
  int ints = 0, reals = 0;
  const int what = KI_OUFGSU_key_and_data;
  KI_oufgsu(&surf, &what, key, &key_length, &ints, &reals, &ifail);
  if (ifail != 0) return false;
  // More than one real is a surface of the foreign-geometry module, which no entity carries.
  int members = 0, list_fail = 0;
  KI_colist(&reals, &members, &list_fail);
  bool found = false;
  if (list_fail == 0 && members <= 1) {
    const int first = 1, seven = 7;
    KI_gtinli(&ints, &first, &seven, values, &list_fail);
    found = list_fail == 0 && values[0] != 0;
  }
  // Both lists are released before returning, whether or not the integers were accepted.
  int delete_fail = 0;
  KI_delent(&ints, &delete_fail);
  KI_delent(&reals, &delete_fail);
  return found;
}
}  // namespace

void es6729(const tag_t* entity, tag_t* foreign) {
  *foreign = NULL_TAG;
  if (*entity == NULL_TAG || !RM_is_entity(*entity)) return;
  // A legacy face needs no kernel query: its surface entity lists the foreign entity as its first
  // tag.
  if (es0001(entity) == ES_TYPE_LEGACY_FACE) {
    tag_t surface = NULL_TAG;
    es7111(entity, &surface);
    if (surface != NULL_TAG && es6732(&surface) >= 1) es6714(&surface, &kOne, foreign);
    return;
  }
  int values[7] = {0, 0, 0, 0, 0, 0, 0};
  if (!FaceSurfaceIntegers(*entity, values)) return;
  // The table is built at the first face that needs it. If building fails, the marker stays false
  // and the next call tries again.
  if (!g_table_built) {
    int built = 0;
    fdrgtb(&built);
    if (built == 0) return;
    g_table_built = true;
  }
  // The table is keyed by the six key integers; the seventh travels with them to the kernel.
  unsigned int found = NULL_TAG;
  // The lookup comes first because the fallback walks all foreign-surface entities of the current
  // part. A match found that way is added to the table, so the next face with the same key avoids
  // the walk.
  fdlook(values, &found);
  if (found != NULL_TAG) {
    *foreign = found;
    return;
  }
  es6719(values, &found);
  if (found == NULL_TAG) return;
  fdadtb(values, &found);
  *foreign = found;
}

void es6737(const tag_t* entity, tag_t* foreign) {
  *foreign = NULL_TAG;
  int params[6];
  es6736(entity, params);
  // Entities without a parameter record also read as six zeros, so searching with an empty key
  // could return an unrelated one.
  if (params[0] == 0) return;
  es6719(params, foreign);
}

namespace {
// The solid faces of the work part whose foreign surfaces carry the parameters, in cycle order.
std::vector<tag_t> FacesWith(const int params[6], bool first_only) {
  std::vector<tag_t> faces;
  const tag_t part = RM_ask_current_part();
  const int type = ES_SOLID_ENTITY_TYPE;
  tag_t e = NULL_TAG;
  for (es0064(&part, &type, &e); e != NULL_TAG; es0064(&part, &type, &e)) {
    if (es0002(&e) != ES_SOLID_SUBTYPE_FACE) continue;
    int own[6];
    es6736(&e, own);
    // The test for zero keeps faces without a foreign surface from matching an all-zero request.
    if (own[0] != 0 && std::equal(own, own + 6, params)) {
      faces.push_back(e);
      if (first_only) break;
    }
  }
  return faces;
}
}  // namespace

void es6738(const int params[6], tag_t* face) {
  const std::vector<tag_t> faces = FacesWith(params, true);
  *face = faces.empty() ? NULL_TAG : faces.front();
}

// Counting runs the full walk with its kernel queries for each face, and es6740 repeats it.
void es6739(const int params[6], int* count) { *count = static_cast<int>(FacesWith(params, false).size()); }

// The array must hold the number of faces es6739 gives for the same parameters, as no size is
// passed in.
void es6740(const int params[6], tag_t* faces) {
  const std::vector<tag_t> found = FacesWith(params, false);
  std::copy(found.begin(), found.end(), faces);
}

// ---- Legacy solid links --------------------------------------------------------------------------------

void es7050(const tag_t* entity, const tag_t* tag) {
  AppendTag(*entity, ES_KEY_LINK_519, ES_KEY_LINK_519_BACK, *tag);
}
void es7053(const tag_t* entity, int* count) { *count = Count(*entity, ES_KEY_LINK_518); }
void es7054(const tag_t* entity, const int* index, tag_t* tag) { *tag = ReadTag(*entity, ES_KEY_LINK_518, *index); }
void es7055(const tag_t* entity, int* count) { *count = Count(*entity, ES_KEY_LINK_519); }
void es7056(const tag_t* entity, const int* index, tag_t* tag) { *tag = ReadTag(*entity, ES_KEY_LINK_519, *index); }
void es7057(const tag_t* entity, int* count) { *count = Count(*entity, ES_KEY_LINK_519_BACK); }

// Only the first item with this tag is removed; a duplicate further on stays linked. A tag that is
// not listed changes nothing.
void es7063(const tag_t* entity, const tag_t* tag) {
  const int n = Count(*entity, ES_KEY_LINK_524);
  for (int item = 1; item <= n; ++item) {
    if (ReadTag(*entity, ES_KEY_LINK_524, item) == *tag) {
      rm310(entity, &ES_KEY_LINK_524, &item);
      return;
    }
  }
}

// The argument order is the reverse of es7050: the tag to be linked comes first, then the entity
// that receives the link.
void es7064(const tag_t* tag, const tag_t* entity) {
  AppendTag(*entity, ES_KEY_LINK_526, ES_KEY_LINK_526_BACK, *tag);
}
void es7066(const tag_t* entity, int* count) { *count = Count(*entity, ES_KEY_LINK_524); }
void es7067(const tag_t* entity, const int* index, tag_t* tag) { *tag = ReadTag(*entity, ES_KEY_LINK_524, *index); }
void es7068(const tag_t* entity, int* count) { *count = Count(*entity, ES_KEY_LINK_524_BACK); }
void es7069(const tag_t* entity, const int* index, tag_t* tag) {
  *tag = ReadTag(*entity, ES_KEY_LINK_524_BACK, *index);
}

void es7070(const tag_t* entity) {
  if (Count(*entity, ES_KEY_LINK_526) >= 1) rm310(entity, &ES_KEY_LINK_526, &kOne);
  es7075(entity);
}

// At most one 519 link is dropped, but the 518 and 524 links are cleared completely. Taking item 1
// until the count reaches zero works because the remaining items move down.
void es7075(const tag_t* entity) {
  if (Count(*entity, ES_KEY_LINK_519) >= 1) rm310(entity, &ES_KEY_LINK_519, &kOne);
  while (Count(*entity, ES_KEY_LINK_518) >= 1) rm310(entity, &ES_KEY_LINK_518, &kOne);
  while (Count(*entity, ES_KEY_LINK_524) >= 1) rm310(entity, &ES_KEY_LINK_524, &kOne);
}

void es7076(const tag_t* entity) {
  if (Count(*entity, ES_KEY_LINK_520) >= 1) rm312(entity, &ES_KEY_LINK_520, &kOne);
}

// Turns the link round. If A and B each list this entity, both drop it, and the entity then lists
// A, its first lister.
void es7077(const tag_t* entity) {
  const int n = Count(*entity, ES_KEY_LINK_526_BACK);
  if (n < 1) return;
  // Taken before the loop, since the back references it is read from disappear as the listers drop
  // their links.
  const tag_t first = ReadTag(*entity, ES_KEY_LINK_526_BACK, 1);
  // Each lister drops its link to this entity; the back references go with those items.
  for (int item = n; item >= 1; --item) {
    const tag_t lister = ReadTag(*entity, ES_KEY_LINK_526_BACK, item);
    const int on_lister = Count(lister, ES_KEY_LINK_526);
    // One link is dropped for each back reference, so a lister that names the entity twice is
    // dealt with in two passes.
    for (int j = on_lister; j >= 1; --j) {
      if (ReadTag(lister, ES_KEY_LINK_526, j) == *entity) {
        rm310(&lister, &ES_KEY_LINK_526, &j);
        break;
      }
    }
  }
  es7064(&first, entity);
}

// ---- Facet-surface link -------------------------------------------------------------------------------

void es70sf1(const tag_t* entity, const tag_t* linked, const double* value, const int* flag1, const int* flag2,
             const int* flag3) {
  // The item mixes a tag with other values, so the tag goes in at its own position (with its
  // back reference) rather than as a whole item of tags.
  int item = 1;
  // An existing item is reused, so an entity keeps a single facet link; otherwise the call sets
  // item to the number of the one it adds.
  if (Count(*entity, ES_KEY_FACSRF) < 1) rm206(entity, &ES_KEY_FACSRF, &item);
  const int at_tag = 1;
  rm434(entity, &ES_KEY_FACSRF, &ES_KEY_FACSRF_BACK, &item, &at_tag, &kOne, linked);
  // The tag takes position 1 and the double positions 2 to 5, which puts the flag word at 6.
  // es70sf2 must use the same layout.
  const int at_double = 2, at_flags = 6;
  rm433(entity, &ES_KEY_FACSRF, &item, &at_double, &kOne, value);
  // Only the value 1 switches a flag on. Flags 1, 0, 1 are stored as 1 + 4 = 5, and es70sf2
  // unpacks them as 1, 0, 1.
  const int word = (*flag1 == 1 ? 1 : 0) | (*flag2 == 1 ? 2 : 0) | (*flag3 == 1 ? 4 : 0);
  rm432(entity, &ES_KEY_FACSRF, &item, &at_flags, &kOne, &word);
}

void es70sf2(const tag_t* entity, tag_t* linked, double* value, int* flag1, int* flag2, int* flag3) {
  *linked = NULL_TAG;
  *value = 0.0;
  *flag1 = *flag2 = *flag3 = 0;
  if (Count(*entity, ES_KEY_FACSRF) < 1) return;
  rm424(entity, &ES_KEY_FACSRF, &kOne, linked);
  // Without a linked tag the value and flags stay zero, even if the item still holds some.
  if (*linked == NULL_TAG) return;
  const int at_double = 2, at_flags = 6;
  rm423(entity, &ES_KEY_FACSRF, &kOne, &at_double, &kOne, value);
  int word = 0;
  rm422(entity, &ES_KEY_FACSRF, &kOne, &at_flags, &kOne, &word);
  *flag1 = word & 1;
  *flag2 = (word >> 1) & 1;
  *flag3 = (word >> 2) & 1;
}

void ES_delete_facsrf_link(tag_t entity, bool remove) {
  if (Count(entity, ES_KEY_FACSRF) < 1) return;
  if (remove) {
    rm310(&entity, &ES_KEY_FACSRF, &kOne);
  } else {
    rm311(&entity, &ES_KEY_FACSRF, &kOne);
  }
}

void es70sf3(const tag_t* entity) { ES_delete_facsrf_link(*entity, true); }

void es70sf5(const tag_t* entity, tag_t* linked) {
  *linked = NULL_TAG;
  if (Count(*entity, ES_KEY_FACSRF) >= 1) rm424(entity, &ES_KEY_FACSRF, &kOne, linked);
}

// ---- Three-integer table -------------------------------------------------------------------------------

void es7401(const tag_t* entity, const int* index) {
  const int header[3] = {*index, 0, 0};
  rm412(entity, &ES_KEY_TRIPLES, &kOne, &kOne, header);
}

void es7402(const tag_t* entity, const int values[3]) { rm202(entity, &ES_KEY_TRIPLES, &kOne, values); }

void es7403(const tag_t* entity, const int values[3]) {
  // Item 1 is the index header: a table that has none gets it before its first entry, so that
  // the entry lands at item 2 and is not overwritten by the header.
  if (Count(*entity, ES_KEY_TRIPLES) < 1) {
    const int header[3] = {0, 0, 0};
    rm202(entity, &ES_KEY_TRIPLES, &kOne, header);
  }
  int m = 0;
  es7410(entity, &m);
  // A triple that is already present is not added again; the header just points to it.
  for (int i = 1; i <= m; ++i) {
    int entry[3];
    es7412(entity, &i, entry);
    if (std::equal(entry, entry + 3, values)) {
      es7401(entity, &i);
      return;
    }
  }
  es7402(entity, values);
  // Entries are counted without the header. With two entries in items 2 and 3, a new one lands in
  // item 4 and gets index 3.
  const int added = m + 1;
  es7401(entity, &added);
}

// The header does not count as an entry, and a table that does not exist gives 0 instead of -1.
void es7410(const tag_t* entity, int* count) { *count = std::max(0, Count(*entity, ES_KEY_TRIPLES) - 1); }

void es7411(const tag_t* entity, int* index) {
  int header[3] = {0, 0, 0};
  ES_read_optional_ints(*entity, ES_KEY_TRIPLES, 1, header);
  *index = header[0];
}

void es7412(const tag_t* entity, const int* index, int values[3]) {
  // Index 1 is item 2, behind the header. The range is not checked here, so the caller keeps the
  // index between 1 and the count from es7410.
  const int item = *index + 1;
  rm402(entity, &ES_KEY_TRIPLES, &item, &kOne, values);
}

// ---- Geometry link --------------------------------------------------------------------------------------

void eswgeo(const tag_t* entity, const tag_t* geometry) {
  OCC_delete_occurrences(*geometry);
  int item = 0;
  rm241(entity, &ES_KEY_GEOMETRY, &ES_KEY_GEOMETRY_BACK, &kOne, geometry, &item);
}

// Direction 1 looks up the geometry of an entity and -1 the entity of a geometry through the back
// reference. Only the first item is read, and any other direction leaves both tags as they were.
void esrgeo(tag_t* entity, tag_t* geometry, const int* direction) {
  if (*direction == 1) {
    *geometry = *entity == NULL_TAG ? NULL_TAG : ReadTag(*entity, ES_KEY_GEOMETRY, 1);
  } else if (*direction == -1) {
    *entity = *geometry == NULL_TAG ? NULL_TAG : ReadTag(*geometry, ES_KEY_GEOMETRY_BACK, 1);
  }
}
