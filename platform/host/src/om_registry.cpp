// Class registry of the object manager: class registrants, lazy resolution of superclass chains,
// attribute identifiers bound at registration, and the class queries.
#include <kora/error.h>

#include <cstdarg>
#include <cstring>
#include <unordered_set>

#include "om_internal.h"

namespace Kora::OM::detail {

namespace {

std::string vformat(const char* format, va_list args) {
  char buffer[1024];
  std::vsnprintf(buffer, sizeof buffer, format, args);
  return buffer;
}

bool KnownKind(uint16_t kind) {
  switch (kind) {
    case OM_ATT_LOGICAL:
    case OM_ATT_BYTE:
    case OM_ATT_SHORT:
    case OM_ATT_INT:
    case OM_ATT_REFERENCE:
    case OM_ATT_REAL:
    case OM_ATT_TAG:
    case OM_ATT_STRING:
    case OM_ATT_POINTER:
    case OM_ATT_TEXT:
    case OM_ATT_KI_TAG:
    case OM_ATT_NON_UNDOABLE:
      return true;
    default:
      return kind >= OM_ATT_FIRST_CUSTOM;
  }
}

// Two registrations of one name describe the same class when their attributes agree.
bool SameSignature(const ClassDef& cls, const ClassRegistration& r) {
  if (static_cast<int>(cls.own.size()) != r.attribute_count) return false;
  for (int i = 0; i < r.attribute_count; ++i) {
    const AttributeDef& a = *cls.own[static_cast<size_t>(i)];
    const AttributeDescriptor& d = r.attributes[i];
    if (a.number != d.number || a.kind != d.kind || a.count != d.element_count) return false;
    if (a.name != (d.name ? d.name : "")) return false;
  }
  return true;
}

}  // namespace

void Raise(int code, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = vformat(format, args);
  va_end(args);
  ERROR_raise(__FILE__, __LINE__, code, "%s", message.c_str());
}

Manager& Manager::Get() {
  // Never destroyed: objects and registrants of other libraries may outlive every static here.
  static Manager* manager = new Manager();
  return *manager;
}

Manager::Manager() {
  tags_.push_back(nullptr);  // tag 0 is the null tag
  RegisterBuiltInClasses(*this);
  RegisterMessageTables();
}

ClassIdentifier Manager::Register(const ClassRegistration& r, ClassIdentifier fixed_id) {
  if (r.name == nullptr || r.name[0] == '\0') Raise(OM_ERR_BAD_REGISTRATION, "Class registration without a name");
  if (r.attribute_count < 0 || (r.attribute_count > 0 && r.attributes == nullptr)) {
    Raise(OM_ERR_BAD_REGISTRATION, "Class %s: bad attribute table", r.name);
  }
  if (ClassDef* existing = ClassByName(r.name)) {
    if (existing->name != r.name || !SameSignature(*existing, r)) {
      Raise(OM_ERR_BAD_REGISTRATION, "Class %s is already registered with other attributes", r.name);
    }
    // The same class registered again (a second copy of a library): keep the first definition.
    ERROR_note(__FILE__, __LINE__, "OM: class %s registered again; the first registration stays", r.name);
    existing->registrants++;
    existing->withdrawn = false;
    if (r.class_id != nullptr) *r.class_id = existing->id;
    for (int i = 0; i < r.attribute_count; ++i) {
      if (r.attributes[i].id != nullptr) Access::Bind(r.attributes[i].id, existing->own[static_cast<size_t>(i)].get());
    }
    return existing->id;
  }

  auto cls = std::make_unique<ClassDef>();
  cls->id = fixed_id != 0 ? fixed_id : next_id_++;
  cls->name = r.name;
  for (int i = 0; i < r.alias_count && r.aliases != nullptr; ++i) {
    if (r.aliases[i] != nullptr && r.aliases[i][0] != '\0') cls->aliases.emplace_back(r.aliases[i]);
  }
  cls->number = r.class_number;
  cls->flags = r.flags;
  cls->superclass_name = r.superclass ? r.superclass : "";
  cls->schema_module = r.schema_module ? r.schema_module : "";
  for (int i = 0; i < r.module_name_count && r.module_names != nullptr; ++i) {
    if (r.module_names[i] != nullptr) cls->module_names.emplace_back(r.module_names[i]);
  }
  cls->module_version = r.module_version;
  cls->create = r.create;
  cls->size = r.size;
  cls->checksum = r.checksum;
  cls->registrants = 1;

  std::unordered_set<std::string> names;
  std::unordered_set<unsigned> numbers;
  for (int i = 0; i < r.attribute_count; ++i) {
    const AttributeDescriptor& d = r.attributes[i];
    if (d.name == nullptr || d.name[0] == '\0')
      Raise(OM_ERR_BAD_REGISTRATION, "Class %s: attribute %d has no name", r.name, i);
    if (!KnownKind(d.kind))
      Raise(OM_ERR_BAD_REGISTRATION, "Class %s: attribute %s has unknown kind %u", r.name, d.name, d.kind);
    if (!names.insert(d.name).second || !numbers.insert(d.number).second) {
      Raise(OM_ERR_BAD_REGISTRATION, "Class %s: attribute %s (number %u) is declared twice", r.name, d.name, d.number);
    }
    auto def = std::make_unique<AttributeDef>();
    def->name = d.name;
    def->number = d.number;
    def->kind = d.kind;
    def->count = d.element_count;
    def->flags = d.flags;
    def->offset = d.offset;
    def->accessor = d.accessor;
    def->has_default = d.default_value != nullptr;
    if (def->has_default) std::memcpy(&def->default_bits, d.default_value, sizeof def->default_bits);
    if (d.element_class != nullptr && *d.element_class != nullptr) def->element_class = *d.element_class;
    def->owner = cls.get();
    def->element_size = d.kind >= OM_ATT_FIRST_CUSTOM ? 0 : ElementSize(d.kind);
    cls->own.push_back(std::move(def));
  }
  // Custom kinds may be registered after the class: their sizes are taken on resolution.

  ClassDef* raw = cls.get();
  if (by_id_.count(raw->id) != 0) Raise(OM_ERR_BAD_REGISTRATION, "Class identifier %d is in use", raw->id);
  by_id_[raw->id] = raw;
  by_name_[raw->name] = raw;
  for (const std::string& alias : raw->aliases) {
    if (by_name_.count(alias) == 0) by_name_[alias] = raw;
  }
  classes_.push_back(std::move(cls));
  if (r.class_id != nullptr) *r.class_id = raw->id;
  for (int i = 0; i < r.attribute_count; ++i) {
    if (r.attributes[i].id != nullptr) Access::Bind(r.attributes[i].id, raw->own[static_cast<size_t>(i)].get());
  }
  return raw->id;
}

void Manager::Withdraw(ClassIdentifier id) {
  ClassDef* cls = Class(id);
  if (cls == nullptr) return;
  if (--cls->registrants <= 0) {
    cls->registrants = 0;
    cls->withdrawn = true;
  }
}

ClassDef* Manager::Class(ClassIdentifier id) const {
  auto it = by_id_.find(id);
  return it == by_id_.end() ? nullptr : it->second;
}

ClassDef* Manager::ClassByName(const char* name) const {
  if (name == nullptr) return nullptr;
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second;
}

bool Manager::Resolve(ClassDef* cls) {
  if (cls->resolved) return true;
  std::vector<ClassDef*> chain;
  for (ClassDef* c = cls; c != nullptr && !c->resolved;) {
    for (ClassDef* seen : chain) {
      if (seen == c) Raise(OM_ERR_BAD_REGISTRATION, "Class %s derives from itself", c->name.c_str());
    }
    chain.push_back(c);
    if (c->superclass_name.empty()) break;
    ClassDef* super = ClassByName(c->superclass_name.c_str());
    if (super == nullptr) return false;
    c = super;
  }
  // Resolve from the root down.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    ClassDef* c = *it;
    ClassDef* super = c->superclass_name.empty() ? nullptr : ClassByName(c->superclass_name.c_str());
    std::vector<const AttributeDef*> all = super ? super->all : std::vector<const AttributeDef*>{};
    for (auto& def : c->own) {
      if (def->kind >= OM_ATT_FIRST_CUSTOM) {
        auto kind = custom_kinds.find(def->kind);
        if (kind == custom_kinds.end()) {
          Raise(OM_ERR_BAD_REGISTRATION, "Class %s: attribute %s has kind %u, which is not registered", c->name.c_str(),
                def->name.c_str(), def->kind);
        }
        def->element_size = kind->second.size;
      }
      // Numbers need only be unique within a class: filed data name an attribute by its class too.
      all.push_back(def.get());
    }
    c->super = super;
    c->all = std::move(all);
    c->all_flags = c->flags | (super ? (super->all_flags & OM_CLASS_FLAG_TRANSIENT) : 0u);
    c->resolved = true;
  }
  return true;
}

ClassDef* Manager::ResolvedClass(ClassIdentifier id) {
  ClassDef* cls = Class(id);
  if (cls == nullptr) Raise(OM_ERR_UNKNOWN_CLASS, "No class with identifier %d is registered", id);
  if (!Resolve(cls)) {
    Raise(OM_ERR_UNKNOWN_CLASS, "Class %s derives from %s, which is not registered", cls->name.c_str(),
          cls->superclass_name.c_str());
  }
  return cls;
}

bool Manager::IsSubclass(ClassDef* sub, ClassIdentifier super) {
  // Bounded: an unresolved chain may hold a cycle that resolution has not refused yet.
  int depth = 0;
  for (ClassDef* c = sub; c != nullptr && depth++ < 1000;) {
    if (c->id == super) return true;
    if (c->superclass_name.empty()) return false;
    c = c->resolved ? c->super : ClassByName(c->superclass_name.c_str());
  }
  return false;
}

}  // namespace Kora::OM::detail

using Kora::OM::detail::Access;
using Kora::OM::detail::Manager;

namespace Kora::OM {

ClassRegistrant::ClassRegistrant(const ClassRegistration& registration) {
  class_id_ = Manager::Get().Register(registration, 0);
}

ClassRegistrant::ClassRegistrant(const char* name, int alias_count, const char* const* aliases,
                                 ClassIdentifier* class_id, unsigned class_number, unsigned flags,
                                 const void* custom_properties, int attribute_count,
                                 const AttributeDescriptor* attributes, const char* superclass,
                                 const char* schema_module, int module_name_count, const char* const* module_names,
                                 int module_version, CreateCallback create, SizeFunction size,
                                 AllocationFunction allocate, unsigned checksum) {
  ClassRegistration r;
  r.name = name;
  r.alias_count = alias_count;
  r.aliases = aliases;
  r.class_id = class_id;
  r.class_number = class_number;
  r.flags = flags;
  r.custom_properties = custom_properties;
  r.attribute_count = attribute_count;
  r.attributes = attributes;
  r.superclass = superclass;
  r.schema_module = schema_module;
  r.module_name_count = module_name_count;
  r.module_names = module_names;
  r.module_version = module_version;
  r.create = create;
  r.size = size;
  r.allocate = allocate;
  r.checksum = checksum;
  class_id_ = Manager::Get().Register(r, 0);
}

ClassRegistrant::~ClassRegistrant() { Manager::Get().Withdraw(class_id_); }

void ClassRegistrant::Destroy(ClassRegistrant* registrant) { delete registrant; }
void* ClassRegistrant::operator new(size_t bytes) { return ::operator new(bytes); }
void ClassRegistrant::operator delete(void* memory) { ::operator delete(memory); }

unsigned AttributeId::askNumber() const { return def_ ? def_->number : 0; }
const char* AttributeId::askName() const { return def_ ? def_->name.c_str() : ""; }
uint16_t AttributeId::askKind() const { return def_ ? def_->kind : 0; }
uint16_t AttributeId::askElementCount() const { return def_ ? def_->count : 0; }
ClassIdentifier AttributeId::askClass() const { return def_ ? def_->owner->id : 0; }

AttributeId LookupAttribute(ClassIdentifier class_id, const char* name) {
  Manager& m = Manager::Get();
  detail::ClassDef* cls = m.Class(class_id);
  if (cls == nullptr || name == nullptr || !m.Resolve(cls)) return AttributeId();
  for (auto it = cls->all.rbegin(); it != cls->all.rend(); ++it) {
    if ((*it)->name == name) return Access::IdOf(*it);
  }
  return AttributeId();
}

}  // namespace Kora::OM

const char* OM_ask_class_name(Kora::OM::ClassIdentifier class_id) {
  Kora::OM::detail::ClassDef* cls = Manager::Get().Class(class_id);
  return cls ? cls->name.c_str() : nullptr;
}

Kora::OM::ClassIdentifier OM_lookup_class(const char* name) {
  Kora::OM::detail::ClassDef* cls = Manager::Get().ClassByName(name);
  return cls ? cls->id : 0;
}

Kora::OM::ClassIdentifier OM_ask_superclass(Kora::OM::ClassIdentifier class_id) {
  Manager& m = Manager::Get();
  Kora::OM::detail::ClassDef* cls = m.Class(class_id);
  if (cls == nullptr || cls->superclass_name.empty()) return 0;
  Kora::OM::detail::ClassDef* super = m.ClassByName(cls->superclass_name.c_str());
  return super ? super->id : 0;
}

bool OM_is_subclass(Kora::OM::ClassIdentifier sub, Kora::OM::ClassIdentifier super) {
  Manager& m = Manager::Get();
  Kora::OM::detail::ClassDef* cls = m.Class(sub);
  return cls != nullptr && m.IsSubclass(cls, super);
}

unsigned OM_ask_class_checksum(Kora::OM::ClassIdentifier class_id) {
  Kora::OM::detail::ClassDef* cls = Manager::Get().Class(class_id);
  return cls ? cls->checksum : 0;
}

unsigned OM_ask_class_number(Kora::OM::ClassIdentifier class_id) {
  Kora::OM::detail::ClassDef* cls = Manager::Get().Class(class_id);
  return cls ? cls->number : 0;
}

const char* OM_ask_class_schema(Kora::OM::ClassIdentifier class_id, int* argument) {
  Kora::OM::detail::ClassDef* cls = Manager::Get().Class(class_id);
  if (argument != nullptr) *argument = cls ? cls->module_version : 0;
  return cls && !cls->schema_module.empty() ? cls->schema_module.c_str() : nullptr;
}

size_t OM_ask_class_instance_size(Kora::OM::ClassIdentifier class_id) {
  Kora::OM::detail::ClassDef* cls = Manager::Get().Class(class_id);
  return cls && cls->size ? cls->size() : 0;
}

bool OM_ask_class_facts(Kora::OM::ClassIdentifier class_id, OM_class_facts_s* facts) {
  Kora::OM::detail::ClassDef* cls = Manager::Get().Class(class_id);
  if (cls == nullptr || facts == nullptr) return false;
  facts->name = cls->name;
  facts->aliases = cls->aliases;
  facts->number = cls->number;
  facts->flags = cls->flags;
  facts->superclass = cls->superclass_name;
  facts->schema_module = cls->schema_module;
  facts->module_names = cls->module_names;
  facts->module_version = cls->module_version;
  facts->checksum = cls->checksum;
  facts->has_create = cls->create != nullptr;
  facts->has_size = cls->size != nullptr;
  return true;
}

std::vector<OM_attribute_facts_s> OM_ask_class_own_attributes(Kora::OM::ClassIdentifier class_id) {
  std::vector<OM_attribute_facts_s> out;
  Kora::OM::detail::ClassDef* cls = Manager::Get().Class(class_id);
  if (cls == nullptr) return out;
  for (const auto& def : cls->own) {
    OM_attribute_facts_s facts;
    facts.name = def->name;
    facts.number = def->number;
    facts.kind = def->kind;
    facts.element_count = def->count;
    facts.flags = def->flags;
    facts.element_class = def->element_class;
    facts.has_default = def->has_default;
    facts.default_bits = def->default_bits;
    out.push_back(facts);
  }
  return out;
}

unsigned OM_ask_class_flags(Kora::OM::ClassIdentifier class_id) {
  Manager& m = Manager::Get();
  Kora::OM::detail::ClassDef* cls = m.Class(class_id);
  if (cls == nullptr) return 0;
  unsigned flags = cls->flags;
  int depth = 0;
  for (Kora::OM::detail::ClassDef* c = cls; c != nullptr && !c->superclass_name.empty() && depth++ < 1000;) {
    c = m.ClassByName(c->superclass_name.c_str());
    if (c != nullptr) flags |= c->flags & OM_CLASS_FLAG_TRANSIENT;
  }
  return flags;
}
