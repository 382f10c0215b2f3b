// Body ids of kernel bodies as kernel attributes, their numbering within a part and the switch that
// allows making them.
#include <gemkor/gemkor.h>
#include <kora/error.h>
#include <kora/monikers.h>
#include <kora/part_files.h>
#include <kora/undo.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Stores body ids, body GUIDs and face ids as kernel attributes on bodies and faces, under
// definitions that are made when first needed. Numbering a body scans the ids in the part's
// partition, adds the next one and registers an undo record that can remove it again. Stripping
// recognises the attributes by the common prefix of their definition names, so a new kind of
// moniker needs that prefix to be stripped too. The switches are globals that hold for all parts
// alike.
bool g_allowed = true;

constexpr const char* kBodyIdName = "MONIKER/BODY_ID_ATTRIB";

void Kernel(QW_ERROR_code_t code, const char* what, int body) {
  if (code != 0) ERROR_raise(__FILE__, __LINE__, MONIKER_ERR_KERNEL, "%s of body %d: kernel code %d", what, body, code);
}

// The attribute definition of that name for entities of the owner class with its fields, made when
// the session has none.
int Definition(const char* name, int owner, std::initializer_list<int> fields) {
  int attdef = 0;
  // A definition found by name is taken as it is; the owner and fields given count only when it is
  // made here.
  if (QW_ATTDEF_find(name, &attdef) == 0 && attdef != 0) return attdef;
  const int owners[] = {owner};
  const std::vector<int> types(fields);
  QW_ATTDEF_sf_s sf;
  sf.name = name;
  sf.attdef_class = QW_ATTDEF_class_01_c;
  sf.n_owner_types = 1;
  sf.owner_types = owners;
  sf.n_fields = static_cast<int>(types.size());
  // The form only points at the local arrays, so both must live until the create call below has
  // returned.
  sf.field_types = types.data();
  Kernel(QW_ATTDEF_create(&sf, &attdef), name, 0);
  return attdef;
}

int BodyDefinition(const char* name, std::initializer_list<int> fields) { return Definition(name, QW_CLASS_body, fields); }

// The order fixes the field numbers used below: field 0 is the id as a real, field 1 the
// application text.
int BodyIdDefinition() { return BodyDefinition(kBodyIdName, {QW_ATTRIB_field_real_c, QW_ATTRIB_field_string_c}); }

bool IsBody(int tag) {
  int cls = 0;
  return tag != 0 && QW_ENTITY_ask_class(tag, &cls) == 0 && cls == QW_CLASS_body;
}

std::vector<int> Attribs(int body) {
  // Anything but a body answers an empty list instead of raising, so the callers see it as having
  // no ids.
  if (!IsBody(body)) return {};
  int n = 0;
  int* attribs = nullptr;
  Kernel(QW_PART_ask_all_attribs(body, BodyIdDefinition(), &n, &attribs), "Body ids", body);
  std::vector<int> out(attribs, attribs + n);
  QW_MEMORY_free(attribs);
  return out;
}

// A moniker made in a part's model: an undo to a mark set before takes it off its body again.
struct MadeMoniker {
  int body;
  int attrib;
};

// The undo record is owned from the first line, so it is freed on both ways out.
// ForgetMonikerRecord frees it too but leaves the attribute, so only one of the two may run for a
// record.
void TakeMonikerBack(void* record) {
  const std::unique_ptr<MadeMoniker> made(static_cast<MadeMoniker*>(record));
  const std::vector<int> attribs = Attribs(made->body);
  if (std::find(attribs.begin(), attribs.end(), made->attrib) == attribs.end()) return;  // gone with its body
  int attrib = made->attrib;
  QW_ENTITY_delete(1, &attrib);
}

void ForgetMonikerRecord(void* record) { delete static_cast<MadeMoniker*>(record); }

int BodyGuidDefinition() { return BodyDefinition("MONIKER/BODY_GUID", {QW_ATTRIB_field_string_c}); }

int FaceIdDefinition() {
  return Definition("MONIKER/FACE_ID", QW_CLASS_face,
                    {QW_ATTRIB_field_integer_c, QW_ATTRIB_field_integer_c, QW_ATTRIB_field_string_c});
}

}  // namespace

bool MONIKER_body_has_body_guid(int body) {
  if (!IsBody(body)) return false;
  int attrib = 0;
  return QW_ENTITY_ask_first_attrib(body, BodyGuidDefinition(), &attrib) == 0 && attrib != 0;
}

void MONIKER_body_set_body_guid(int body, const char* guid) {
  int attrib = 0;
  Kernel(QW_ATTRIB_create_empty(body, BodyGuidDefinition(), &attrib), "Body GUID", body);
  Kernel(QW_ATTRIB_set_string(attrib, 0, guid), "Body GUID text", body);
}

namespace {

bool g_jt_moniker_cache = true;

bool IsMonikerDefinition(int attdef) {
  char* name = nullptr;
  int cls = 0, n_fields = 0;
  int* types = nullptr;
  if (QW_ATTDEF_ask(attdef, &name, &cls, &n_fields, &types) != 0) return false;
  // Searching from position 0 only matches a prefix: "MONIKER/FACE_ID" passes, a name with the
  // word further in does not.
  const bool moniker = name != nullptr && std::string(name).rfind("MONIKER/", 0) == 0;
  QW_MEMORY_free(name);
  QW_MEMORY_free(types);
  return moniker;
}

void StripMonikers(int owner) {
  int n = 0;
  int* attribs = nullptr;
  if (QW_ENTITY_ask_attribs(owner, 0, &n, &attribs) != 0) return;
  // Gathered first and deleted in one call afterwards, so the list being walked does not lose
  // entries on the way.
  std::vector<int> doomed;
  for (int i = 0; i < n; ++i) {
    int attdef = 0;
    if (QW_ATTRIB_ask_attdef(attribs[i], &attdef) == 0 && IsMonikerDefinition(attdef)) doomed.push_back(attribs[i]);
  }
  QW_MEMORY_free(attribs);
  if (!doomed.empty()) QW_ENTITY_delete(static_cast<int>(doomed.size()), doomed.data());
}

}  // namespace

// Takes the monikers off the body and then off each of its faces; other attributes stay, and edges
// are not visited. If the faces cannot be asked for, the body itself is already stripped.
void MONIKER_strip_body(int body) {
  if (!IsBody(body)) return;
  StripMonikers(body);
  int n = 0;
  int* faces = nullptr;
  if (QW_BODY_ask_faces(body, &n, &faces) != 0) return;
  const std::vector<int> all(faces, faces + n);
  QW_MEMORY_free(faces);
  for (int face : all) StripMonikers(face);
}

bool Kora::OM::IsCreateJtMonikerRefCacheEnabled() { return g_jt_moniker_cache; }
void Kora::OM::SetCreateJtMonikerRefCacheEnabled(bool enabled) { g_jt_moniker_cache = enabled; }

bool MONIKER_ask_moniker_allowed() { return g_allowed; }
void MONIKER_set_moniker_allowed(bool allowed) { g_allowed = allowed; }

bool MONIKER_body_has_body_id_attrib(int body) { return !Attribs(body).empty(); }

std::vector<MONIKER_body_id_s> MONIKER_body_ask_body_id_attrib(int body) {
  std::vector<MONIKER_body_id_s> out;
  for (int attrib : Attribs(body)) {
    MONIKER_body_id_s id;
    int n = 0;
    double* values = nullptr;
    Kernel(QW_ATTRIB_ask_doubles(attrib, 0, &n, &values), "Body id", body);
    // The id is kept as a real, which holds any 32-bit integer exactly, so the cast gives back the
    // number stored.
    if (n > 0) id.id = static_cast<int>(values[0]);
    QW_MEMORY_free(values);
    char* text = nullptr;
    Kernel(QW_ATTRIB_ask_string(attrib, 1, &text), "Body id application", body);
    id.application = text != nullptr ? text : "";
    QW_MEMORY_free(text);
    out.push_back(std::move(id));
  }
  return out;
}

void MONIKER_body_add_body_id_attrib(int body, int id, const char* application) {
  int attrib = 0;
  Kernel(QW_ATTRIB_create_empty(body, BodyIdDefinition(), &attrib), "New body id", body);
  const double value = id;
  Kernel(QW_ATTRIB_set_doubles(attrib, 0, 1, &value), "Body id", body);
  Kernel(QW_ATTRIB_set_string(attrib, 1, application != nullptr ? application : ""), "Body id application", body);
}

int MONIKER_CM_create_moniker_of_body(tag_t part, int body) {
  // With the switch off the answer is 0 even for a body that already has an id.
  if (!g_allowed) return 0;
  const std::vector<MONIKER_body_id_s> own = MONIKER_body_ask_body_id_attrib(body);
  // An existing id is answered unchanged, whatever its application, and no undo record is made.
  // This keeps repeated calls from renumbering the body.
  if (!own.empty()) return own.front().id;
  int largest = 0;
  if (const int partition = PART_find_kernel_partition(part); partition != 0) {
    int n = 0;
    int* bodies = nullptr;
    Kernel(QW_PARTITION_ask_bodies(partition, &n, &bodies), "Bodies of the partition", body);
    const std::vector<int> all(bodies, bodies + n);
    QW_MEMORY_free(bodies);
    for (int other : all) {
      // Ids of all applications count, and gaps are not filled: with 1, 4 and 7 in the partition
      // the new id is 8. A part without a partition, or one with no ids yet, starts at 1.
      for (const MONIKER_body_id_s& id : MONIKER_body_ask_body_id_attrib(other)) largest = std::max(largest, id.id);
    }
  }
  MONIKER_body_add_body_id_attrib(body, largest + 1, "");
  // The body had no ids before this call, so the last attribute listed is the one just added. The
  // record is allocated here and passes to the undo handlers.
  UNDO_set_handler(TakeMonikerBack, ForgetMonikerRecord, new MadeMoniker{body, Attribs(body).back()});
  return largest + 1;
}

bool MONIKER_face_ask_face_id(int face, MONIKER_face_id_s* id) {
  int attrib = 0;
  // A face without an id answers false and leaves the caller's record untouched.
  if (face == 0 || QW_ENTITY_ask_first_attrib(face, FaceIdDefinition(), &attrib) != 0 || attrib == 0) return false;
  Kernel(QW_ATTRIB_ask_nth_int(attrib, 0, 0, &id->first), "Face id", face);
  Kernel(QW_ATTRIB_ask_nth_int(attrib, 1, 0, &id->second), "Face id", face);
  char* text = nullptr;
  Kernel(QW_ATTRIB_ask_string(attrib, 2, &text), "Face id text", face);
  id->text = text != nullptr ? text : "";
  QW_MEMORY_free(text);
  return true;
}

void MONIKER_face_set_face_id(int face, int first, int second, const char* text) {
  int attrib = 0;
  // An attribute already there is reused and its three fields overwritten, so setting again does
  // not add a second face id. When none is found, attrib stays 0 and one is made.
  QW_ENTITY_ask_first_attrib(face, FaceIdDefinition(), &attrib);
  if (attrib == 0) Kernel(QW_ATTRIB_create_empty(face, FaceIdDefinition(), &attrib), "New face id", face);
  Kernel(QW_ATTRIB_set_ints(attrib, 0, 1, &first), "Face id", face);
  Kernel(QW_ATTRIB_set_ints(attrib, 1, 1, &second), "Face id", face);
  Kernel(QW_ATTRIB_set_string(attrib, 2, text != nullptr ? text : ""), "Face id text", face);
}
