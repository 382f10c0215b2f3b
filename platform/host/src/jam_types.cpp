// Descriptions of automation classes, template classes, enumerations and structures; builder
// initialisation, traversal of builder sub-objects and named attribute values.
#include <kora/context.h>
#include <kora/error.h>
#include <kora/jax_builder.h>
#include <kora/property.h>
#include <kora/sm.h>

#include <algorithm>
#include <memory>

#include "jam_internal.h"

namespace Kora::JAM::detail {

namespace {

// The host's base classes, described before any library class is.
struct BaseClass {
  const char* name;
  const char* superclass;
};
constexpr BaseClass kBaseClasses[] = {
    {"QVOpen.Object", ""},
    {"QVOpen.TaggedObject", "QVOpen.Object"},
    {"QVOpen.TransientObject", "QVOpen.Object"},
    {"QVOpen.QVObject", "QVOpen.TaggedObject"},
    {"QVOpen.DisplayableObject", "QVOpen.QVObject"},
    {"QVOpen.BasePart", "QVOpen.DisplayableObject"},
    {"QVOpen.PropertiesManager", "QVOpen.Object"},
    {"QVOpen.TaggedObjectCollection", "QVOpen.Object"},
};

void DescribeBaseClasses(Runtime& state) {
  for (const BaseClass& base : kBaseClasses) {
    auto type = std::make_unique<JAM_type_class_s>();
    type->description.name = base.name;
    type->description.superclass = base.superclass;
    type->description.defined = true;
    state.classes[base.name] = std::move(type);
  }
}

}  // namespace

JAM_type_class_s* ClassNamed(const std::string& name) {
  auto& classes = State().classes;
  if (classes.empty()) DescribeBaseClasses(State());
  auto& slot = classes[name];
  if (!slot) {
    slot = std::make_unique<JAM_type_class_s>();
    slot->description.name = name;
  }
  return slot.get();
}

void NoteDescription(const std::string& line) { State().description_log.push_back(line); }

std::string AutomationClassOfObject(const Kora::OM::Object* object) {
  auto* tagged = dynamic_cast<const Kora::OM::TaggedObject*>(object);
  if (tagged == nullptr) return std::string();
  char* name = const_cast<Kora::OM::TaggedObject*>(tagged)->ask_journal_class_name();
  std::string text = name != nullptr ? name : "";
  SM_free(name);
  return text;
}

void InitialiseCreatedBuilders(const JournalRecord& record) {
  if (record.method_type != 0) return;
  const ClassDescription* creator = Types::FindClass(record.class_name.c_str());
  if (creator == nullptr) return;
  const auto& methods = creator->creator_methods;
  if (std::find(methods.begin(), methods.end(), record.method) == methods.end()) return;
  for (const JournalOperand& operand : record.operands) {
    if (operand.role != OperandRole::Result || !operand.has_value || operand.integer == 0) continue;
    if (operand.kind != OperandKind::Tag && operand.kind != OperandKind::Object) continue;
    // The creation succeeded; a failing initialisation is reported and does not undo it.
    try {
      InitialiseBuilder(static_cast<tag_t>(operand.integer), false);
    } catch (const Kora::Error::Exception& error) {
      error.Report();
    }
  }
}

}  // namespace Kora::JAM::detail

using Kora::JAM::detail::ClassNamed;
using Kora::JAM::detail::NoteDescription;
using Kora::JAM::detail::State;

JAM_type_class_s* JAM_lookup_or_create_class(const char* name) {
  NoteDescription(std::string("lookup_or_create_class ") + (name ? name : ""));
  return ClassNamed(name != nullptr ? name : "");
}

JAM_type_class_s* JAM_lookup_or_create_template_class(const char* name, const char* generic_class,
                                                      const char* element_class) {
  NoteDescription(std::string("lookup_or_create_template_class ") + (name ? name : "") + " " +
                  (generic_class ? generic_class : "") + " " + (element_class ? element_class : ""));
  JAM_type_class_s* type = ClassNamed(name != nullptr ? name : "");
  auto& d = type->description;
  d.is_template = true;
  d.generic_class = generic_class != nullptr ? generic_class : "";
  d.element_class = element_class != nullptr ? element_class : "";
  d.superclass = d.generic_class;
  d.defined = true;
  ClassNamed(d.generic_class);
  ClassNamed(d.element_class);
  return type;
}

JAM_type_enum_s* JAM_lookup_or_create_enum(const char* enum_name, int value_size) {
  const std::string name = enum_name != nullptr ? enum_name : "";
  NoteDescription("lookup_or_create_enum " + name + " " + std::to_string(value_size));
  auto& slot = State().enums[name];
  if (!slot) {
    slot = std::make_unique<JAM_type_enum_s>();
    slot->description.name = name;
    slot->description.value_size = value_size;
  } else if (slot->description.value_size != value_size) {
    ERROR_raise(__FILE__, __LINE__, JAM_ERR_BAD_CLASS, "Enumeration %s has values of %d bytes, not %d", name.c_str(),
                slot->description.value_size, value_size);
  }
  return slot.get();
}

JAM_type_struct_s* JAM_lookup_struct(const char* name) {
  const std::string key = name != nullptr ? name : "";
  NoteDescription("lookup_struct " + key);
  auto& slot = State().structs[key];
  if (!slot) {
    slot = std::make_unique<JAM_type_struct_s>();
    slot->description.name = key;
  }
  return slot.get();
}

JAM_type_struct_s* JAM_create_struct(const char* name, int size, const std::vector<JAM_struct_field_s>& fields) {
  const std::string key = name != nullptr ? name : "";
  std::vector<std::pair<std::string, int>> described;
  std::string line = "create_struct " + key + " " + std::to_string(size);
  for (const JAM_struct_field_s& field : fields) {
    if (field.offset < 0 || field.offset + static_cast<int>(sizeof(double)) > size) {
      ERROR_raise(__FILE__, __LINE__, JAM_ERR_BAD_CLASS, "Field %s of structure %s lies outside its %d bytes",
                  field.name != nullptr ? field.name : "", key.c_str(), size);
    }
    described.emplace_back(field.name != nullptr ? field.name : "", field.offset);
    line += " " + described.back().first + "@" + std::to_string(field.offset);
  }
  NoteDescription(line);
  auto& slot = State().structs[key];
  if (!slot) {
    slot = std::make_unique<JAM_type_struct_s>();
    slot->description.name = key;
  }
  Kora::JAM::StructDescription& description = slot->description;
  if (description.size != 0 && (description.size != size || description.fields != described)) {
    ERROR_raise(__FILE__, __LINE__, JAM_ERR_BAD_CLASS, "Structure %s is already described otherwise", key.c_str());
  }
  description.size = size;
  description.fields = std::move(described);
  return slot.get();
}

namespace {

JAM_type_class_s* Create(const char* name, const char* superclass, bool interface) {
  const std::string key = name != nullptr ? name : "";
  const std::string super = superclass != nullptr ? superclass : "";
  NoteDescription(std::string(interface ? "create_interface " : "create_class ") + key + " " + super);
  JAM_type_class_s* type = ClassNamed(key);
  auto& d = type->description;
  if (d.defined && d.superclass != super) {
    ERROR_raise(__FILE__, __LINE__, JAM_ERR_BAD_CLASS, "Class %s is described on %s, not %s", key.c_str(),
                d.superclass.c_str(), super.c_str());
  }
  d.defined = true;
  d.interface = interface;
  d.superclass = super;
  if (!super.empty()) ClassNamed(super);
  return type;
}

void Destroy(const char* name, const char* superclass, bool interface) {
  const std::string key = name != nullptr ? name : "";
  NoteDescription(std::string(interface ? "destroy_interface " : "destroy_class ") + key + " " +
                  (superclass ? superclass : ""));
  auto& classes = State().classes;
  auto it = classes.find(key);
  if (it == classes.end()) return;
  // The handle stays valid for the bindings that hold it; the description goes.
  auto& d = it->second->description;
  const std::string kept = d.name;
  d = Kora::JAM::ClassDescription();
  d.name = kept;
}

}  // namespace

JAM_type_class_s* JAM_create_class(const char* name, const char* superclass) { return Create(name, superclass, false); }
JAM_type_class_s* JAM_create_interface(const char* name, const char* superclass) {
  return Create(name, superclass, true);
}
JAM_type_class_s* JAM_create_idclass(const char* name, Kora::JAM::IdClassObjectCreator* creator) {
  JAM_type_class_s* type = Create(name, "QVOpen.Object", false);
  NoteDescription(std::string("create_idclass ") + (name ? name : "") + (creator != nullptr ? "" : " without creator"));
  type->description.id_creator = creator;
  return type;
}
void JAM_destroy_class(const char* name, const char* superclass) { Destroy(name, superclass, false); }
void JAM_destroy_interface(const char* name, const char* superclass) { Destroy(name, superclass, true); }

void JAM_add_enum_member(JAM_type_enum_s* enum_type, const char* member, int value) {
  if (enum_type == nullptr) ERROR_internal(__FILE__, __LINE__, "Enumeration member %s of no enumeration", member);
  auto& d = enum_type->description;
  const std::string name = member != nullptr ? member : "";
  NoteDescription("add_enum_member " + d.name + " " + name + " " + std::to_string(value));
  for (const auto& [held, number] : d.members) {
    if (held == name) {
      if (number != value) {
        ERROR_raise(__FILE__, __LINE__, JAM_ERR_BAD_CLASS, "Member %s of %s is %d, not %d", name.c_str(),
                    d.name.c_str(), number, value);
      }
      return;
    }
  }
  d.members.emplace_back(name, value);
}

void JAM_add_interface(JAM_type_class_s* class_type, const char* interface_name) {
  NoteDescription("add_interface " + class_type->description.name + " " + (interface_name ? interface_name : ""));
  auto& list = class_type->description.interfaces;
  if (std::find(list.begin(), list.end(), interface_name) == list.end()) list.emplace_back(interface_name);
}

void JAM_set_class_attribute(JAM_type_class_s* class_type, JAM_class_attribute_t attribute) {
  NoteDescription("set_class_attribute " + class_type->description.name + " " + std::to_string(attribute));
  class_type->description.class_attribute = attribute;
}

namespace {

void DeclareAccessor(JAM_type_class_s* class_type, const char* property, JAM_replay_fn_t getter, int attribute,
                     bool flag, bool tag) {
  const std::string name = property != nullptr ? property : "";
  NoteDescription(std::string(tag ? "declare_tag_property_accessor " : "declare_ptr_property_accessor ") +
                  class_type->description.name + " " + name + " " + std::to_string(attribute) + " " +
                  (flag ? "1" : "0"));
  auto& accessors = class_type->description.accessors;
  for (auto& held : accessors) {
    if (held.property == name) {
      held = {name, getter, attribute, flag, tag};
      return;
    }
  }
  accessors.push_back({name, getter, attribute, flag, tag});
  if (getter != nullptr) {
    State().replays[class_type->description.name][Kora::JAM::detail::MemberKey(1, name)] = getter;
  }
}

}  // namespace

void JAM_declare_ptr_property_accessor(JAM_type_class_s* class_type, const char* property, JAM_replay_fn_t getter,
                                       JAM_method_attribute_t attribute, bool flag) {
  DeclareAccessor(class_type, property, getter, attribute, flag, false);
}

void JAM_declare_tag_property_accessor(JAM_type_class_s* class_type, const char* property, JAM_replay_fn_t getter,
                                       JAM_method_attribute_t attribute, bool flag) {
  DeclareAccessor(class_type, property, getter, attribute, flag, true);
}

void JAM_declare_ownership(JAM_type_class_s* class_type, JAM_type_class_s* owned, const char* name) {
  NoteDescription("declare_ownership " + class_type->description.name + " " + owned->description.name + " " +
                  (name ? name : ""));
  class_type->description.ownerships.emplace_back(owned->description.name, name != nullptr ? name : "");
}

void JAM_register_initialisation_function(const char* class_name, JAM_builder_init_fn_t function) {
  NoteDescription(std::string("register_initialisation_function ") + (class_name ? class_name : ""));
  ClassNamed(class_name != nullptr ? class_name : "")->description.initialise_builder = function;
}

void JAM_register_creator_method_name(const char* creator_class, const char* method) {
  // Registered at load, before any description: kept without a description line.
  Kora::JAM::detail::NoteRegistration(std::string("creator_method ") + (creator_class != nullptr ? creator_class : "") +
                                      " " + (method != nullptr ? method : ""));
  auto& methods = ClassNamed(creator_class != nullptr ? creator_class : "")->description.creator_methods;
  const std::string name = method != nullptr ? method : "";
  if (std::find(methods.begin(), methods.end(), name) == methods.end()) methods.push_back(name);
}

void JAM_test_register_print_fn(const char* class_name, JAM_print_fn_t function) {
  NoteDescription(std::string("test_register_print_fn ") + (class_name ? class_name : ""));
  ClassNamed(class_name != nullptr ? class_name : "")->description.print = function;
}

void JAM_declare_find_object_fn(JAM_type_class_s* class_type, JAM_find_object_fn_t function) {
  if (class_type == nullptr) ERROR_internal(__FILE__, __LINE__, "A find-object function declared for no class");
  NoteDescription("declare_find_object_fn " + class_type->description.name);
  class_type->description.find_object = function;
}

int JAM_find_object(const char* collection_class, tag_t collection, const char* identifier, tag_t* found) {
  *found = NULL_TAG;
  const Kora::JAM::ClassDescription* described = Kora::JAM::Types::FindClass(collection_class);
  if (described == nullptr || described->find_object == nullptr) return JAM_ERR_NO_FIND_OBJECT;
  return described->find_object(collection, identifier, found);
}

Kora::OM::SidContext JAM_create_naming_context(tag_t part, const Kora::UString& name) {
  return Kora::OM::SidContext{part, name};
}

tag_t JAM_get_canned_tag(JAM_canned_tag_t canned) {
  switch (canned) {
    case JAM_CANNED_TAG_DISPLAY_PART:
      return CONTEXT_ask_display_part();
    case JAM_CANNED_TAG_WORK_PART:
      return CONTEXT_ask_work_part();
  }
  ERROR_raise(__FILE__, __LINE__, JAM_ERR_CANNED_TAG, "%d is no canned tag", static_cast<int>(canned));
}

const char* JAM_ask_class_name(const JAM_type_class_s* class_type) {
  return class_type != nullptr ? class_type->description.name.c_str() : "";
}

const char* JAM_ask_enum_name(const JAM_type_enum_s* enum_type) {
  return enum_type != nullptr ? enum_type->description.name.c_str() : "";
}

const char* JAM_ask_enum_member_name(const JAM_type_enum_s* enum_type, int value) {
  if (enum_type == nullptr) return nullptr;
  for (const auto& [name, number] : enum_type->description.members) {
    if (number == value) return name.c_str();
  }
  return nullptr;
}

bool JAM_ask_enum_member_value(const JAM_type_enum_s* enum_type, const char* member, int* value) {
  if (enum_type == nullptr || member == nullptr) return false;
  for (const auto& [name, number] : enum_type->description.members) {
    if (name == member) {
      *value = number;
      return true;
    }
  }
  return false;
}

namespace Kora::JAM {

const StructDescription* Types::FindStruct(const char* name) {
  auto& structs = detail::State().structs;
  auto it = structs.find(name != nullptr ? name : "");
  return it != structs.end() ? &it->second->description : nullptr;
}

const ClassDescription* Types::FindClass(const char* name) {
  auto& classes = detail::State().classes;
  if (classes.empty()) ClassNamed("QVOpen.Object");
  auto it = classes.find(name != nullptr ? name : "");
  return it != classes.end() ? &it->second->description : nullptr;
}

const EnumDescription* Types::FindEnum(const char* name) {
  auto& enums = detail::State().enums;
  auto it = enums.find(name != nullptr ? name : "");
  return it != enums.end() ? &it->second->description : nullptr;
}

const std::vector<std::string>& Types::DescriptionLog() { return detail::State().description_log; }

void Types::ClearDescriptionLog() { detail::State().description_log.clear(); }

bool Types::IsKindOf(const char* name, const char* ancestor) {
  std::string current = name != nullptr ? name : "";
  const std::string target = ancestor != nullptr ? ancestor : "";
  for (int guard = 0; !current.empty() && guard < 64; ++guard) {
    if (current == target) return true;
    const ClassDescription* d = FindClass(current.c_str());
    current = d != nullptr ? d->superclass : std::string();
  }
  return false;
}

void InitialiseBuilder(tag_t builder, bool defaults) {
  OM::Object* object = TAG_ask_pointer_of_tag(builder);
  std::string class_name = detail::AutomationClassOfObject(object);
  // A class not described yet is described by its binding file first.
  const ClassDescription* own = Types::FindClass(class_name.c_str());
  if (!class_name.empty() && (own == nullptr || !own->defined)) FileInitializer::Initialize(class_name.c_str());
  // The nearest described class with an initialisation function.
  for (int guard = 0; !class_name.empty() && guard < 64; ++guard) {
    const ClassDescription* d = Types::FindClass(class_name.c_str());
    if (d == nullptr) return;
    if (d->initialise_builder != nullptr) {
      d->initialise_builder(builder, defaults);
      if (auto* base = dynamic_cast<JAX_BASE_BUILDER*>(TAG_ask_pointer_of_tag(builder))) base->MarkDefaultsApplied();
      return;
    }
    class_name = d->superclass;
  }
}

}  // namespace Kora::JAM

void JAM_traverse_builder_objects(JAM_type_class_s* class_type, tag_t builder, bool defaults) {
  if (class_type == nullptr) return;
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(builder);
  if (object == nullptr) return;
  Kora::JAM::JournalPauser pauser;
  pauser.Pause();
  std::string current = class_type->description.name;
  for (int guard = 0; !current.empty() && guard < 64; ++guard) {
    const Kora::JAM::ClassDescription* d = Kora::JAM::Types::FindClass(current.c_str());
    if (d == nullptr) break;
    const auto accessors = d->accessors;
    for (const auto& accessor : accessors) {
      if (accessor.getter == nullptr) continue;
      Kora::JAM::Call call;
      call.SetThisTag(builder);
      call.AddResult(accessor.tag ? Kora::JAM::OperandKind::Tag : Kora::JAM::OperandKind::Object);
      accessor.getter(call);
      if (call.AskStatus() != 0) continue;
      const tag_t sub = call.ResultTag(0);
      if (sub != NULL_TAG && sub != builder) Kora::JAM::InitialiseBuilder(sub, defaults);
    }
    current = d->superclass;
  }
}

void JAM_set_named_attribute_value(tag_t object, const char* name, const char* value) {
  Kora::OM::Object* target = TAG_ask_pointer_of_tag(object);
  if (target == nullptr) ERROR_raise(__FILE__, __LINE__, OM_ERR_STALE_TAG, "Tag %u names no object", object);
  std::string path = name != nullptr ? name : "";
  std::string class_name = Kora::JAM::detail::AutomationClassOfObject(target);
  void* holder = target;
  // "Mass.Value": the object property Mass holds, then its property Value.
  for (size_t point = path.find('.'); point != std::string::npos; point = path.find('.')) {
    const std::string head = path.substr(0, point);
    Kora::Property::Owner* owner = Kora::JAM::PropertyMapper::GetPropertyOwner(class_name.c_str());
    std::unique_ptr<Kora::Property::Value> held(owner->GetPropertyValue(holder, head.c_str()));
    auto* sub = dynamic_cast<Kora::Property::Subobject*>(held.get());
    if (sub == nullptr || sub->GetSubobject() == nullptr) {
      ERROR_raise(__FILE__, __LINE__, JAM_ERR_NAMED_ATTRIBUTE, "%s of %s holds no object", head.c_str(),
                  class_name.c_str());
    }
    holder = sub->GetSubobject();
    class_name = sub->GetClassName();
    path = path.substr(point + 1);
  }
  Kora::Property::Owner* owner = Kora::JAM::PropertyMapper::GetPropertyOwner(class_name.c_str());
  std::unique_ptr<Kora::Property::Value> current(owner->GetPropertyValue(holder, path.c_str()));
  if (!current) {
    ERROR_raise(__FILE__, __LINE__, JAM_ERR_NO_OWNER, "No owner of %s knows the attribute %s", class_name.c_str(),
                path.c_str());
  }
  std::unique_ptr<Kora::Property::Value> given = current->FromText(value);
  const int status = owner->SetPropertyValue(holder, path.c_str(), given.get());
  if (status != 0) {
    ERROR_raise(__FILE__, __LINE__, status, "The attribute %s of %s was not set", path.c_str(), class_name.c_str());
  }
}
