// Arrangements and configurations of parts (objects of their part with a name and an active mark),
// the arrangement chosen by a part occurrence, and the change-configuration callbacks.
#include <kora/confg.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/om.h>
#include <kora/part.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

// kind 1 arrangement, 2 configuration.
class ConfigObject : public Kora::OM::TaggedObject {
 public:
  ConfigObject(Kora::OM::ClassIdentifier class_id, void* argument) : Kora::OM::TaggedObject(class_id, argument) {}
  char* name = nullptr;
  int32_t kind = 0;
  bool active = false;
  // Configurations only: shown apart from the rest of the assembly, under their display name.
  bool isolated = false;
  char* display_name = nullptr;
  static inline Kora::OM::AttributeId nameAttId, kindAttId, activeAttId, isolatedAttId, displayNameAttId;
};
Kora::OM::ClassIdentifier ConfigObjectClassId = 0;

// The arrangement a part occurrence uses: an object its occurrence owns (never filed).
class OccurrenceArrangement : public Kora::OM::TaggedObject {
 public:
  OccurrenceArrangement(Kora::OM::ClassIdentifier class_id, void* argument)
      : Kora::OM::TaggedObject(class_id, argument) {}
  tag_t occurrence = NULL_TAG;
  tag_t arrangement = NULL_TAG;
  static inline Kora::OM::AttributeId occurrenceAttId, arrangementAttId;
};
Kora::OM::ClassIdentifier OccurrenceArrangementClassId = 0;

constexpr int kArrangement = 1;
constexpr int kConfiguration = 2;

const Kora::OM::AttributeDescriptor kConfigAttributes[] = {
    {&ConfigObjectClassId, &ConfigObject::nameAttId, "name", nullptr, nullptr, 1, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0,
     Kora::OM::AccessMember<&ConfigObject::name>},
    {&ConfigObjectClassId, &ConfigObject::kindAttId, "kind", nullptr, nullptr, 2, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     Kora::OM::AccessMember<&ConfigObject::kind>},
    {&ConfigObjectClassId, &ConfigObject::activeAttId, "active", nullptr, nullptr, 3, OM_ATT_LOGICAL, OM_ELEMENTS_ONE,
     0, 0, Kora::OM::AccessMember<&ConfigObject::active>},
    {&ConfigObjectClassId, &ConfigObject::isolatedAttId, "isolated", nullptr, nullptr, 4, OM_ATT_LOGICAL,
     OM_ELEMENTS_ONE, 0, 0, Kora::OM::AccessMember<&ConfigObject::isolated>},
    {&ConfigObjectClassId, &ConfigObject::displayNameAttId, "display_name", nullptr, nullptr, 5, OM_ATT_TEXT,
     OM_ELEMENTS_ONE, 0, 0, Kora::OM::AccessMember<&ConfigObject::display_name>},
};
const Kora::OM::AttributeDescriptor kChoiceAttributes[] = {
    {&OccurrenceArrangementClassId, &OccurrenceArrangement::occurrenceAttId, "occurrence", nullptr, nullptr, 1,
     OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0, Kora::OM::AccessMember<&OccurrenceArrangement::occurrence>},
    {&OccurrenceArrangementClassId, &OccurrenceArrangement::arrangementAttId, "arrangement", nullptr, nullptr, 2,
     OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0, Kora::OM::AccessMember<&OccurrenceArrangement::arrangement>},
};

Kora::OM::ClassRegistration Registration(const char* name, Kora::OM::ClassIdentifier* id, unsigned flags, int count,
                                         const Kora::OM::AttributeDescriptor* attributes,
                                         Kora::OM::CreateCallback create, Kora::OM::SizeFunction size) {
  Kora::OM::ClassRegistration r;
  r.name = name;
  r.class_id = id;
  r.class_number = 1000;
  r.flags = flags;
  r.attribute_count = count;
  r.attributes = attributes;
  r.superclass = "Kora::OM::TaggedObject";
  r.schema_module = "Kora::CONFG";
  r.create = create;
  r.size = size;
  return r;
}
Kora::OM::ClassRegistrant g_config(Registration("Kora::CONFG_object", &ConfigObjectClassId, 0, 5, kConfigAttributes,
                                                Kora::OM::Object::CustomConstructObjectFunction<ConfigObject>,
                                                Kora::OM::Object::SizeOfObjectFunction<ConfigObject>));
Kora::OM::ClassRegistrant g_choice(Registration("Kora::CONFG_occurrence_arrangement", &OccurrenceArrangementClassId,
                                                OM_CLASS_FLAG_TRANSIENT, 2, kChoiceAttributes,
                                                Kora::OM::Object::CustomConstructObjectFunction<OccurrenceArrangement>,
                                                Kora::OM::Object::SizeOfObjectFunction<OccurrenceArrangement>));

struct Callback {
  int id;
  CONFG_change_config_cb_t fn;
  void* client;
};
std::vector<Callback>& Callbacks() {
  static std::vector<Callback> callbacks;
  return callbacks;
}
int g_next_callback = 1;
int g_next_key = 1;
std::map<std::pair<tag_t, int>, std::vector<tag_t>>& Changes() {
  static std::map<std::pair<tag_t, int>, std::vector<tag_t>> changes;
  return changes;
}

std::vector<ConfigObject*> ObjectsOf(tag_t part, int kind) {
  std::vector<ConfigObject*> out;
  if (!PART_is_part(part)) return out;
  for (Kora::OM::Object* o : OM_ask_objects_of_part(part)) {
    if (o->IsOfClass(ConfigObjectClassId) && static_cast<ConfigObject*>(o)->kind == kind) {
      out.push_back(static_cast<ConfigObject*>(o));
    }
  }
  return out;
}

ConfigObject* Object(tag_t part, tag_t object, int kind) {
  for (ConfigObject* c : ObjectsOf(part, kind)) {
    if (c->GetTag() == object) return c;
  }
  ERROR_raise(__FILE__, __LINE__, CONFG_ERR_BAD_OBJECT, "Tag %u is no %s of part %u", object,
              kind == kArrangement ? "arrangement" : "configuration", part);
}

ConfigObject* AnyObject(tag_t object) {
  auto* c = Kora::OM::TagToTypedPointer<ConfigObject>(object, ConfigObjectClassId);
  if (c == nullptr) ERROR_raise(__FILE__, __LINE__, CONFG_ERR_BAD_OBJECT, "Tag %u is no configuration", object);
  return c;
}

tag_t Create(tag_t part, const char* name, int kind) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  if (name == nullptr || name[0] == '\0') ERROR_raise(__FILE__, __LINE__, CONFG_ERR_BAD_NAME, "A name is needed");
  for (ConfigObject* c : ObjectsOf(part, kind)) {
    if (std::string(c->name ? c->name : "") == name) {
      ERROR_raise(__FILE__, __LINE__, CONFG_ERR_BAD_NAME, "Part %u has \"%s\" already", part, name);
    }
  }
  auto* c = static_cast<ConfigObject*>(OM_create_object(ConfigObjectClassId));
  OM_set_owning_part(c, part);
  OM_set_text(c, ConfigObject::nameAttId, name);
  OM_set_int(c, ConfigObject::kindAttId, kind);
  return c->GetTag();
}

tag_t Active(tag_t part, int kind) {
  for (ConfigObject* c : ObjectsOf(part, kind)) {
    if (c->active) return c->GetTag();
  }
  return NULL_TAG;
}

void SetActive(tag_t part, tag_t object, int kind) {
  if (object != NULL_TAG) Object(part, object, kind);
  for (ConfigObject* c : ObjectsOf(part, kind)) {
    const bool on = c->GetTag() == object;
    if (c->active != on) OM_set_logical(c, ConfigObject::activeAttId, on);
  }
}

OccurrenceArrangement* ChoiceOf(tag_t part_occ) {
  Kora::OM::Object* o = TAG_ask_pointer_of_tag(part_occ);
  if (o == nullptr) return nullptr;
  for (Kora::OM::Object* r : OM_ask_referencing_objects(o)) {
    if (r->IsOfClass(OccurrenceArrangementClassId) && static_cast<OccurrenceArrangement*>(r)->occurrence == part_occ) {
      return static_cast<OccurrenceArrangement*>(r);
    }
  }
  return nullptr;
}

void Notify(const CONFG_change_s& change) {
  const std::vector<Callback> callbacks = Callbacks();
  for (const Callback& c : callbacks) c.fn(&change, c.client);
}

// Every part occurrence under the part's root occurrence, depth first.
void Descendants(tag_t part_occ, std::vector<tag_t>* out) {
  for (tag_t child : OCC_ask_children_of_part_occ(part_occ)) {
    out->push_back(child);
    Descendants(child, out);
  }
}

}  // namespace

tag_t CONFG_create_arrangement(tag_t part, const char* name) { return Create(part, name, kArrangement); }

std::vector<tag_t> CONFG_ask_arrangements_of_part(tag_t part) {
  std::vector<tag_t> out;
  for (ConfigObject* c : ObjectsOf(part, kArrangement)) out.push_back(c->GetTag());
  return out;
}

void CONFG_set_active_arrangement(tag_t part, tag_t arrangement) { SetActive(part, arrangement, kArrangement); }
tag_t CONFG_ask_active_arrangement(tag_t part) { return Active(part, kArrangement); }

int CONFG_ask_number_of_arrangements(tag_t part_occ) {
  if (!OCC_is_part_occurrence(part_occ)) return 0;
  return static_cast<int>(ObjectsOf(OCC_ask_part_of_part_occ(part_occ), kArrangement).size());
}

tag_t CONFG_ask_arrangement_info_of_partocc(tag_t part_occ, Kora::UString* name) {
  if (name != nullptr) *name = Kora::UString();
  if (!OCC_is_part_occurrence(part_occ)) return NULL_TAG;
  const tag_t part = OCC_ask_part_of_part_occ(part_occ);
  tag_t arrangement = NULL_TAG;
  if (const OccurrenceArrangement* choice = ChoiceOf(part_occ)) arrangement = choice->arrangement;
  if (arrangement == NULL_TAG || TAG_ask_pointer_of_tag(arrangement) == nullptr)
    arrangement = Active(part, kArrangement);
  if (arrangement == NULL_TAG) {
    const std::vector<ConfigObject*> all = ObjectsOf(part, kArrangement);
    if (!all.empty()) arrangement = all.front()->GetTag();
  }
  if (arrangement != NULL_TAG && name != nullptr) *name = Kora::UString(AnyObject(arrangement)->name);
  return arrangement;
}

void CONFG_set_arrangement_of_partocc(tag_t part_occ, tag_t arrangement) {
  if (!OCC_is_part_occurrence(part_occ)) {
    ERROR_raise(__FILE__, __LINE__, CONFG_ERR_BAD_OBJECT, "Tag %u is not a part occurrence", part_occ);
  }
  Object(OCC_ask_part_of_part_occ(part_occ), arrangement, kArrangement);
  OccurrenceArrangement* choice = ChoiceOf(part_occ);
  if (choice == nullptr) {
    Kora::OM::Object* o = OM_ask_object_of_tag(part_occ);
    choice = static_cast<OccurrenceArrangement*>(OM_create_object(OccurrenceArrangementClassId));
    OM_set_owning_part(choice, OM_ask_owning_part(o));
    OM_set_object_owner(choice, o);
    OM_set_tag(choice, OccurrenceArrangement::occurrenceAttId, part_occ);
  }
  OM_set_tag(choice, OccurrenceArrangement::arrangementAttId, arrangement);
}

tag_t CONFG_create_configuration(tag_t part, const char* name) { return Create(part, name, kConfiguration); }
tag_t CONFG_ask_active_configuration(tag_t occ_part) { return Active(occ_part, kConfiguration); }

void CONFG_set_active_configuration(tag_t part, tag_t configuration) {
  SetActive(part, configuration, kConfiguration);
  if (configuration == NULL_TAG) {
    CONFG_notify_context_change(part);
    return;
  }
  const CONFG_change_s change{configuration, g_next_key++, part};
  std::vector<tag_t> changed;
  Descendants(OCC_ask_root_part_occ(part), &changed);
  Changes()[{configuration, change.key}] = changed;
  Notify(change);
}

Kora::UString CONFG_ask_configuration_name(tag_t configuration) {
  return Kora::UString(AnyObject(configuration)->name);
}

bool CONFG_is_config(tag_t object) {
  const auto* c = Kora::OM::TagToTypedPointer<ConfigObject>(object, ConfigObjectClassId);
  return c != nullptr && c->kind == kConfiguration;
}

bool CONFG_is_isolated(tag_t configuration) { return CONFG_is_config(configuration) && AnyObject(configuration)->isolated; }

void CONFG_set_isolated(tag_t configuration, bool isolated, const char* display_name) {
  if (!CONFG_is_config(configuration)) {
    ERROR_raise(__FILE__, __LINE__, CONFG_ERR_BAD_OBJECT, "Tag %u is no configuration", configuration);
  }
  ConfigObject* c = AnyObject(configuration);
  if (c->isolated != isolated) OM_set_logical(c, ConfigObject::isolatedAttId, isolated);
  OM_set_text(c, ConfigObject::displayNameAttId, isolated && display_name != nullptr ? display_name : "");
}

Kora::UString CONFG_ask_configuration_display_name(tag_t configuration) {
  if (!CONFG_is_config(configuration)) return Kora::UString();
  const ConfigObject* c = AnyObject(configuration);
  return Kora::UString(c->display_name != nullptr && c->display_name[0] != '\0' ? c->display_name : c->name);
}

std::vector<tag_t> CONFG_ask_changed_part_occs(tag_t configuration, int key) {
  auto it = Changes().find({configuration, key});
  if (it == Changes().end()) return {};
  std::vector<tag_t> live;
  for (tag_t po : it->second) {
    if (TAG_ask_pointer_of_tag(po) != nullptr) live.push_back(po);
  }
  return live;
}

int CONFG_add_change_config_cb(CONFG_change_config_cb_t callback, void* client_data) {
  const int id = g_next_callback++;
  Callbacks().push_back(Callback{id, callback, client_data});
  return id;
}

void CONFG_remove_change_config_cb(int id) {
  std::erase_if(Callbacks(), [id](const Callback& c) { return c.id == id; });
}

void CONFG_notify_context_change(tag_t assembly_context) { Notify(CONFG_change_s{NULL_TAG, 0, assembly_context}); }
