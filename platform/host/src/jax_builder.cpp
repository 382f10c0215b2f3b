// The builder base classes and the host automation class "QVOpen.Builder" with its entry
// points, replay functions, interfaces and property owner.
#include "jam_host_binding.h"

#include <kora/error.h>
#include <kora/jax_builder.h>
#include <kora/part.h>
#include <kora/property.h>
#include <kora/sm.h>

namespace Kora {

void IGenericObserver::NotifyGenericChange(int, void*) {}
void IChildOfObservable::SetParentHasObservers(bool has) { parent_has_observers_ = has; }

OM::ClassIdentifier JAX_BASE_BUILDERClassId = 0;
OM::ClassIdentifier JAX_BUILDERClassId = 0;
OM::AttributeId JAX_BASE_BUILDER::m_owningPartAttId, JAX_BASE_BUILDER::m_initialisingAttId,
    JAX_BASE_BUILDER::m_defaultsAppliedAttId, JAX_BASE_BUILDER::m_noOwningPartAttId;
OM::AttributeId JAX_BUILDER::m_objectAttId;

void JAX_BASE_BUILDER::init_object(PART_part* part) {
  if (part == nullptr) return;
  OM::TaggedObject::init_object(part);
  OM_set_tag(this, m_owningPartAttId, part->askTag());
}

PART_part* JAX_BASE_BUILDER::ask_owning_part() const {
  OM::Object* part = TAG_ask_pointer_of_tag(m_owningPart);
  return part != nullptr && part->IsOfClass(PART_partClassId) ? static_cast<PART_part*>(part) : nullptr;
}

char* JAX_BASE_BUILDER::ask_journal_class_name() { return SM_string_copy("QVOpen.Builder"); }

int JAX_BASE_BUILDER::validate_nothrow() { return 0; }

void JAX_BASE_BUILDER::validate() {
  const int code = validate_nothrow();
  if (code != 0) ERROR_raise(__FILE__, __LINE__, code, "%s", ERROR_decode(code).c_str());
}

unsigned JAX_BASE_BUILDER::commit() { return NULL_TAG; }

bool JAX_BASE_BUILDER::needs_defaults() { return !m_defaultsApplied; }

void JAX_BASE_BUILDER::MarkDefaultsApplied() {
  if (!m_defaultsApplied) OM_set_logical(this, m_defaultsAppliedAttId, true);
}

void JAX_BASE_BUILDER::SetInitialising(bool initialising) {
  if (m_initialising != initialising) OM_set_logical(this, m_initialisingAttId, initialising);
}

void JAX_BASE_BUILDER::MarkNoOwningPart() {
  if (!m_noOwningPart) OM_set_logical(this, m_noOwningPartAttId, true);
}

bool JAX_BASE_BUILDER::IsObjectReferencedByUIOnly(const OM::Object* item, const OM::Object* object) const {
  for (const OM::Object* holder : OM_ask_referencing_objects(object)) {
    // What the object owns (its optional attributes) goes with it and keeps it alive no more.
    if (holder == item || holder == this || OM_ask_owner(holder) == object) continue;
    return false;
  }
  return true;
}

void JAX_BUILDER::SetObject(OM::Object* object) {
  if (m_object != object) OM::SetReferencedObject(this, m_objectAttId, object);
}

OM::Object* JAX_BUILDER::GetObject() const {
  return m_object != nullptr && OM_is_valid_pointer(m_object) ? m_object : nullptr;
}

JAX_BASE_BUILDER* JAX_ask_builder_of_tag(tag_t tag) {
  auto* builder = dynamic_cast<JAX_BASE_BUILDER*>(TAG_ask_pointer_of_tag(tag));
  if (builder == nullptr) ERROR_raise(__FILE__, __LINE__, JAX_ERR_NOT_BUILDER, "Tag %u names no builder", tag);
  return builder;
}

namespace {

const OM::AttributeDescriptor kBaseAttributes[] = {
    {&JAX_BASE_BUILDERClassId, &JAX_BASE_BUILDER::m_owningPartAttId, "m_owningPart", nullptr, nullptr, 1, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&JAX_BASE_BUILDER::m_owningPart>},
    {&JAX_BASE_BUILDERClassId, &JAX_BASE_BUILDER::m_initialisingAttId, "m_initialising", nullptr, nullptr, 2,
     OM_ATT_LOGICAL, OM_ELEMENTS_ONE, OM_ATT_FLAG_TRANSIENT, 0, OM::AccessMember<&JAX_BASE_BUILDER::m_initialising>},
    {&JAX_BASE_BUILDERClassId, &JAX_BASE_BUILDER::m_defaultsAppliedAttId, "m_defaultsApplied", nullptr, nullptr, 3,
     OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&JAX_BASE_BUILDER::m_defaultsApplied>},
    {&JAX_BASE_BUILDERClassId, &JAX_BASE_BUILDER::m_noOwningPartAttId, "m_noOwningPart", nullptr, nullptr, 4,
     OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&JAX_BASE_BUILDER::m_noOwningPart>},
};

OM::ClassRegistration BaseRegistration() {
  OM::ClassRegistration r;
  r.name = "Kora::JAX_BASE_BUILDER";
  r.class_id = &JAX_BASE_BUILDERClassId;
  r.class_number = 0x80000004;
  r.flags = OM_CLASS_FLAG_ABSTRACT | OM_CLASS_FLAG_TRANSIENT;
  r.attribute_count = 4;
  r.attributes = kBaseAttributes;
  r.superclass = "Kora::OM::TaggedObject";
  r.schema_module = "Kora::JAX_BASE_BUILDER";
  return r;
}

const OM::AttributeDescriptor kBuilderAttributes[] = {
    {&JAX_BUILDERClassId, &JAX_BUILDER::m_objectAttId, "m_object", nullptr, nullptr, 1, OM_ATT_REFERENCE,
     OM_ELEMENTS_ONE, OM_ATT_FLAG_TRANSIENT, 0, OM::AccessMember<&JAX_BUILDER::m_object>},
};

OM::ClassRegistration BuilderRegistration() {
  OM::ClassRegistration r;
  r.name = "Kora::JAX_BUILDER";
  r.class_id = &JAX_BUILDERClassId;
  r.class_number = 0x80000001;
  r.flags = OM_CLASS_FLAG_ABSTRACT | OM_CLASS_FLAG_TRANSIENT;
  r.attribute_count = 1;
  r.attributes = kBuilderAttributes;
  r.superclass = "Kora::JAX_BASE_BUILDER";
  r.schema_module = "Kora::JAX_BUILDER";
  return r;
}

OM::ClassRegistrant g_base_registrant(BaseRegistration());
OM::ClassRegistrant g_builder_registrant(BuilderRegistration());

// ---- "QVOpen.Builder" ----------------------------------------------------------------------------

JAM_type_class_s* g_tagged_object_type = nullptr;

void DescribeBuilder(JAM::host::HostClass&) { g_tagged_object_type = JAM_lookup_or_create_class("QVOpen.TaggedObject"); }

JAM::host::HostClass g_builder_class{"QVOpen.Builder", "QVOpen.TaggedObject", DescribeBuilder};

JAX_BASE_BUILDER* Checked(JAX_BASE_BUILDER* builder) {
  if (builder == nullptr) ERROR_raise(__FILE__, __LINE__, JAX_ERR_NOT_BUILDER, "No builder given");
  return builder;
}

int JaxCommit(JAX_BASE_BUILDER* builder, tag_t* object) {
  Checked(builder)->validate();
  *object = builder->commit();
  return 0;
}

int JaxValidate(JAX_BASE_BUILDER* builder, bool* valid) {
  Checked(builder)->validate();
  *valid = true;
  return 0;
}

int JaxDestroy(JAX_BASE_BUILDER* builder) {
  OM_delete_object(Checked(builder));
  return 0;
}

void ReplayCommit(JAM::Call& call);
void ReplayValidate(JAM::Call& call);
void ReplayDestroy(JAM::Call& call);

int JournalledCommit(JAX_BASE_BUILDER* builder, tag_t* object) {
  return JAM::host::Journalled(
      g_builder_class, __FILE__, __LINE__,
      [&](JAM_type_class_s* type) {
        JAM_start_call(type, "Commit", ReplayCommit);
        JAM_this_ptr(builder);
        JAM_result_tag(g_tagged_object_type, object, "object");
      },
      [&] { return JaxCommit(builder, object); });
}

int JournalledValidate(JAX_BASE_BUILDER* builder, bool* valid) {
  return JAM::host::Journalled(
      g_builder_class, __FILE__, __LINE__,
      [&](JAM_type_class_s* type) {
        JAM_start_call(type, "Validate", ReplayValidate);
        JAM_this_ptr(builder);
        JAM_result_logical(valid, "valid");
      },
      [&] { return JaxValidate(builder, valid); });
}

int JournalledDestroy(JAX_BASE_BUILDER* builder) {
  return JAM::host::Journalled(
      g_builder_class, __FILE__, __LINE__,
      [&](JAM_type_class_s* type) {
        JAM_start_call(type, "Destroy", ReplayDestroy);
        JAM_this_ptr(builder);
      },
      [&] { return JaxDestroy(builder); });
}

void ReplayCommit(JAM::Call& call) {
  call.SetStatus(JournalledCommit(call.ThisPtr<JAX_BASE_BUILDER>(), call.ResultCell<tag_t>(0)));
}
void ReplayValidate(JAM::Call& call) {
  call.SetStatus(JournalledValidate(call.ThisPtr<JAX_BASE_BUILDER>(), call.ResultCell<bool>(0)));
}
void ReplayDestroy(JAM::Call& call) { call.SetStatus(JournalledDestroy(call.ThisPtr<JAX_BASE_BUILDER>())); }

class BuilderJournalled : public Builder_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return BUILDER_INTERFACE_CODE; }
  int Commit(JAX_BASE_BUILDER* builder, tag_t* object) override { return JournalledCommit(builder, object); }
  int Validate(JAX_BASE_BUILDER* builder, bool* valid) override { return JournalledValidate(builder, valid); }
  int Destroy(JAX_BASE_BUILDER* builder) override { return JournalledDestroy(builder); }
};

class BuilderUnjournalled : public Builder_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return BUILDER_INTERFACE_CODE; }
  int Commit(JAX_BASE_BUILDER* builder, tag_t* object) override { return JaxCommit(builder, object); }
  int Validate(JAX_BASE_BUILDER* builder, bool* valid) override { return JaxValidate(builder, valid); }
  int Destroy(JAX_BASE_BUILDER* builder) override { return JaxDestroy(builder); }
};

BuilderJournalled g_journalled;
BuilderUnjournalled g_unjournalled;
const JAM::MemberReplay kMembers[] = {
    {0, "Commit", ReplayCommit}, {0, "Validate", ReplayValidate}, {0, "Destroy", ReplayDestroy}};
JAM::ClassInitializer g_class_initializer("QVOpen.Builder", &g_journalled, &g_unjournalled, kMembers, 3);
JAM::FileInitializer g_file_initializer(
    "QVOpen.Builder", [] { JAM::host::EnsureDescribed(g_builder_class); },
    [] { JAM_destroy_class("QVOpen.Builder", "QVOpen.TaggedObject"); });

// The owner of "QVOpen.Builder": no properties of its own.
JAM::ForwardingPropertyOwner g_builder_owner("QVOpen.Builder", "QVOpen.TaggedObject");

}  // namespace

}  // namespace Kora

extern "C" int XJA_BUILDER_Commit(Kora::JAX_BASE_BUILDER* builder, tag_t* object) {
  return JAM_wnt_guard([&] { return Kora::JournalledCommit(builder, object); });
}

extern "C" int XJA_BUILDER_Validate(Kora::JAX_BASE_BUILDER* builder, bool* valid) {
  return JAM_wnt_guard([&] { return Kora::JournalledValidate(builder, valid); });
}

extern "C" int XJA_BUILDER_Destroy(Kora::JAX_BASE_BUILDER* builder) {
  return JAM_wnt_guard([&] { return Kora::JournalledDestroy(builder); });
}
