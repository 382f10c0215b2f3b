// The sample builder class, its implementation functions, the binding units of
// "QVOpen.Test.SampleCollection" and "QVOpen.Test.SampleBuilder" and the builder's property
// owner, written on the library's call frame.
#include "sample_automation.h"

#include <kora/error.h>
#include <kora/sm.h>

#include <csignal>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

namespace sample {

using namespace Kora::Automation;

// ---- The builder class ---------------------------------------------------------------------------

Kora::OM::ClassIdentifier SampleBuilderClassId = 0;
Kora::OM::AttributeId SampleBuilder::m_objectsAttId, SampleBuilder::m_nameAttId, SampleBuilder::m_modeAttId,
    SampleBuilder::m_countAttId, SampleBuilder::m_scaleAttId, SampleBuilder::m_enabledAttId,
    SampleBuilder::m_commitsAttId;

namespace {

const char* const kListClass = "Kora::SELECT_OBJECT_list";
const double kScaleDefault = 1.0;

const Kora::OM::AttributeDescriptor kAttributes[] = {
    {&SampleBuilderClassId, &SampleBuilder::m_objectsAttId, "m_objects", nullptr, &kListClass, 0, OM_ATT_REFERENCE,
     OM_ELEMENTS_ONE, OM_ATT_FLAG_OWNED, 0, Kora::OM::AccessMember<&SampleBuilder::m_objects>},
    {&SampleBuilderClassId, &SampleBuilder::m_nameAttId, "m_name", nullptr, nullptr, 1, OM_ATT_TEXT, OM_ELEMENTS_ONE,
     0, 0, Kora::OM::AccessMember<&SampleBuilder::m_name>},
    {&SampleBuilderClassId, &SampleBuilder::m_modeAttId, "m_mode", nullptr, nullptr, 2, OM_ATT_INT, OM_ELEMENTS_ONE, 0,
     0, Kora::OM::AccessMember<&SampleBuilder::m_mode>},
    {&SampleBuilderClassId, &SampleBuilder::m_countAttId, "m_count", nullptr, nullptr, 3, OM_ATT_INT, OM_ELEMENTS_ONE,
     0, 0, Kora::OM::AccessMember<&SampleBuilder::m_count>},
    {&SampleBuilderClassId, &SampleBuilder::m_scaleAttId, "m_scale", &kScaleDefault, nullptr, 4, OM_ATT_REAL,
     OM_ELEMENTS_ONE, 0, 0, Kora::OM::AccessMember<&SampleBuilder::m_scale>},
    {&SampleBuilderClassId, &SampleBuilder::m_enabledAttId, "m_enabled", nullptr, nullptr, 5, OM_ATT_LOGICAL,
     OM_ELEMENTS_ONE, 0, 0, Kora::OM::AccessMember<&SampleBuilder::m_enabled>},
    {&SampleBuilderClassId, &SampleBuilder::m_commitsAttId, "m_commits", nullptr, nullptr, 6, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, Kora::OM::AccessMember<&SampleBuilder::m_commits>},
};

Kora::OM::ClassRegistration Registration() {
  Kora::OM::ClassRegistration r;
  r.name = "Sample::SampleBuilder";
  r.class_id = &SampleBuilderClassId;
  r.class_number = 0x80000007;
  r.flags = 0x1000;
  r.attribute_count = static_cast<int>(sizeof kAttributes / sizeof kAttributes[0]);
  r.attributes = kAttributes;
  r.superclass = "Kora::JAX_BUILDER";
  r.schema_module = "Sample::SampleBuilder";
  r.create = Kora::OM::Object::CustomConstructObjectFunction<SampleBuilder>;
  r.size = Kora::OM::Object::SizeOfObjectFunction<SampleBuilder>;
  return r;
}
Kora::OM::ClassRegistrant g_registrant(Registration());

}  // namespace

void SampleBuilder::InitCreate(Kora::PART_part* part, int count, const tag_t* tags) {
  init_object(part);
  Kora::SELECT_OBJECT_list* list = Kora::SELECT_OBJECT_listFactory::Create(ask_owning_part(), false);
  OM_set_pointer(this, m_objectsAttId, list);
  auto* objects = UnjournalledInterface<Kora::SelectObjectList_Interface>("QVOpen.SelectObjectList");
  for (int i = 0; i < count; ++i) {
    if (tags[i] == NULL_TAG) continue;
    bool added = false;
    objects->Add(list, tags[i], &added);
  }
}

char* SampleBuilder::ask_journal_class_name() { return SM_string_copy("QVOpen.Test.SampleBuilder"); }

int SampleBuilder::validate_nothrow() { return m_count < 0 ? kSampleInvalidCount : 0; }

unsigned SampleBuilder::commit() {
  OM_set_int(this, m_commitsAttId, m_commits + 1);
  return NULL_TAG;
}

// ---- Implementation functions ----------------------------------------------------------------------

int JAX_SAMPLE_COLLECTION_create_sample_builder(tag_t part, int count, const tag_t* tags, tag_t* builder) {
  if (part == NULL_TAG) ERROR_raise(__FILE__, __LINE__, 3520011, "Part is NULL, cannot do operation");
  *builder = NULL_TAG;
  auto* part_object = Kora::OM::TagToTypedPointer<Kora::PART_part>(part, Kora::PART_partClassId);
  SampleBuilder* made = Kora::JAX_create_builder<SampleBuilder>(SampleBuilderClassId, part_object, count, tags);
  if (made != nullptr) *builder = made->askTag();
  return 0;
}

int JAX_SAMPLE_BUILDER_get_Objects(SampleBuilder* builder, Kora::SELECT_OBJECT_list** objects) {
  *objects = static_cast<Kora::SELECT_OBJECT_list*>(builder->m_objects);
  return 0;
}

int JAX_SAMPLE_BUILDER_get_Name(SampleBuilder* builder, char** name) {
  *name = SM_string_copy(builder->m_name != nullptr ? builder->m_name : "");
  return 0;
}

int JAX_SAMPLE_BUILDER_set_Name(SampleBuilder* builder, const char* name) {
  OM_set_text(builder, SampleBuilder::m_nameAttId, name);
  return 0;
}

int JAX_SAMPLE_BUILDER_get_DisplayMode(SampleBuilder* builder, JA_SAMPLE_BUILDER_Modes* mode) {
  *mode = static_cast<JA_SAMPLE_BUILDER_Modes>(builder->m_mode);
  return 0;
}

int JAX_SAMPLE_BUILDER_set_DisplayMode(SampleBuilder* builder, JA_SAMPLE_BUILDER_Modes mode) {
  OM_set_int(builder, SampleBuilder::m_modeAttId, mode);
  return 0;
}

int JAX_SAMPLE_BUILDER_get_Count(SampleBuilder* builder, int* count) {
  *count = builder->m_count;
  return 0;
}

int JAX_SAMPLE_BUILDER_set_Count(SampleBuilder* builder, int count) {
  OM_set_int(builder, SampleBuilder::m_countAttId, count);
  return 0;
}

int JAX_SAMPLE_BUILDER_get_Scale(SampleBuilder* builder, double* scale) {
  *scale = builder->m_scale;
  return 0;
}

int JAX_SAMPLE_BUILDER_set_Scale(SampleBuilder* builder, double scale) {
  OM_set_real(builder, SampleBuilder::m_scaleAttId, scale);
  return 0;
}

int JAX_SAMPLE_BUILDER_get_Enabled(SampleBuilder* builder, bool* enabled) {
  *enabled = builder->m_enabled;
  return 0;
}

int JAX_SAMPLE_BUILDER_set_Enabled(SampleBuilder* builder, bool enabled) {
  OM_set_logical(builder, SampleBuilder::m_enabledAttId, enabled);
  return 0;
}

int JAX_SAMPLE_BUILDER_Fail(SampleBuilder*, int code) {
  if (code == -1) throw std::runtime_error("a standard failure");
  if (code == -2) std::raise(SIGSEGV);  // a machine fault
  if (code != 0) ERROR_raise(__FILE__, __LINE__, code, "Sample failure %d", code);
  return 0;
}

// ---- Binding unit of "QVOpen.Test.SampleBuilder" ---------------------------------------------------

namespace {

JAM_type_class_s* g_list_type = nullptr;
JAM_type_enum_s* g_modes_enum = nullptr;

void ja_test_sample_builder_initialise_class();
void ja_test_sample_builder_destroy_class() { JAM_destroy_class("QVOpen.Test.SampleBuilder", "QVOpen.Builder"); }

}  // namespace

Binding g_sample_builder_binding{.class_name = "QVOpen.Test.SampleBuilder",
                                 .superclass = "QVOpen.Builder",
                                 .unit = "ja_test_sample_builder_jam",
                                 .initialise = ja_test_sample_builder_initialise_class,
                                 .added_interface = "QVOpen.GeometricUtilities.IComponentBuilder"};
int g_sample_builder_descriptions = 0;

namespace {

const Member kGetObjects = Getter("Objects", ResultTemplateList("objects", &g_list_type));
const Member kGetName = Getter("Name", ResultString("name"));
const Member kSetName = Setter("Name", InString("name"));
const Member kGetDisplayMode = Getter("DisplayMode", ResultEnum("displaymode", &g_modes_enum));
const Member kSetDisplayMode = Setter("DisplayMode", InEnum("displaymode", &g_modes_enum));
const Member kGetCount = Getter("Count", ResultInt("count"));
const Member kSetCount = Setter("Count", InInt("count"));
const Member kGetScale = Getter("Scale", ResultDouble("scale"));
const Member kSetScale = Setter("Scale", InDouble("scale"));
const Member kGetEnabled = Getter("Enabled", ResultLogical("enabled"));
const Member kSetEnabled = Setter("Enabled", InLogical("enabled"));
const Member kFail = Method("Fail", {InInt("code")});

// Journalling wrapper and replay function of each member.
#define SAMPLE_MEMBER(member, described, impl, ...)                                                    \
  void ja_test_sample_builder_replay_##member(Kora::JAM::Call& call);                                  \
  int ja_test_sample_builder_journalled_##member(__VA_ARGS__);                                         \
  void ja_test_sample_builder_replay_##member(Kora::JAM::Call& call) {                                 \
    Replay(&ja_test_sample_builder_journalled_##member, call);                                         \
  }

SAMPLE_MEMBER(get_Objects, kGetObjects, JAX_SAMPLE_BUILDER_get_Objects, SampleBuilder*, Kora::SELECT_OBJECT_list**)
SAMPLE_MEMBER(get_Name, kGetName, JAX_SAMPLE_BUILDER_get_Name, SampleBuilder*, char**)
SAMPLE_MEMBER(set_Name, kSetName, JAX_SAMPLE_BUILDER_set_Name, SampleBuilder*, const char*)
SAMPLE_MEMBER(get_DisplayMode, kGetDisplayMode, JAX_SAMPLE_BUILDER_get_DisplayMode, SampleBuilder*,
              JA_SAMPLE_BUILDER_Modes*)
SAMPLE_MEMBER(set_DisplayMode, kSetDisplayMode, JAX_SAMPLE_BUILDER_set_DisplayMode, SampleBuilder*,
              JA_SAMPLE_BUILDER_Modes)
SAMPLE_MEMBER(get_Count, kGetCount, JAX_SAMPLE_BUILDER_get_Count, SampleBuilder*, int*)
SAMPLE_MEMBER(set_Count, kSetCount, JAX_SAMPLE_BUILDER_set_Count, SampleBuilder*, int)
SAMPLE_MEMBER(get_Scale, kGetScale, JAX_SAMPLE_BUILDER_get_Scale, SampleBuilder*, double*)
SAMPLE_MEMBER(set_Scale, kSetScale, JAX_SAMPLE_BUILDER_set_Scale, SampleBuilder*, double)
SAMPLE_MEMBER(get_Enabled, kGetEnabled, JAX_SAMPLE_BUILDER_get_Enabled, SampleBuilder*, bool*)
SAMPLE_MEMBER(set_Enabled, kSetEnabled, JAX_SAMPLE_BUILDER_set_Enabled, SampleBuilder*, bool)
SAMPLE_MEMBER(Fail, kFail, JAX_SAMPLE_BUILDER_Fail, SampleBuilder*, int)
#undef SAMPLE_MEMBER

int ja_test_sample_builder_journalled_get_Objects(SampleBuilder* b, Kora::SELECT_OBJECT_list** v) {
  return Journal<&JAX_SAMPLE_BUILDER_get_Objects>(g_sample_builder_binding, kGetObjects, __LINE__,
                                                  ja_test_sample_builder_replay_get_Objects, b, v);
}
int ja_test_sample_builder_journalled_get_Name(SampleBuilder* b, char** v) {
  return Journal<&JAX_SAMPLE_BUILDER_get_Name>(g_sample_builder_binding, kGetName, __LINE__,
                                               ja_test_sample_builder_replay_get_Name, b, v);
}
int ja_test_sample_builder_journalled_set_Name(SampleBuilder* b, const char* v) {
  return Journal<&JAX_SAMPLE_BUILDER_set_Name>(g_sample_builder_binding, kSetName, __LINE__,
                                               ja_test_sample_builder_replay_set_Name, b, v);
}
int ja_test_sample_builder_journalled_get_DisplayMode(SampleBuilder* b, JA_SAMPLE_BUILDER_Modes* v) {
  return Journal<&JAX_SAMPLE_BUILDER_get_DisplayMode>(g_sample_builder_binding, kGetDisplayMode, __LINE__,
                                                      ja_test_sample_builder_replay_get_DisplayMode, b, v);
}
int ja_test_sample_builder_journalled_set_DisplayMode(SampleBuilder* b, JA_SAMPLE_BUILDER_Modes v) {
  return Journal<&JAX_SAMPLE_BUILDER_set_DisplayMode>(g_sample_builder_binding, kSetDisplayMode, __LINE__,
                                                      ja_test_sample_builder_replay_set_DisplayMode, b, v);
}
int ja_test_sample_builder_journalled_get_Count(SampleBuilder* b, int* v) {
  return Journal<&JAX_SAMPLE_BUILDER_get_Count>(g_sample_builder_binding, kGetCount, __LINE__,
                                                ja_test_sample_builder_replay_get_Count, b, v);
}
int ja_test_sample_builder_journalled_set_Count(SampleBuilder* b, int v) {
  return Journal<&JAX_SAMPLE_BUILDER_set_Count>(g_sample_builder_binding, kSetCount, __LINE__,
                                                ja_test_sample_builder_replay_set_Count, b, v);
}
int ja_test_sample_builder_journalled_get_Scale(SampleBuilder* b, double* v) {
  return Journal<&JAX_SAMPLE_BUILDER_get_Scale>(g_sample_builder_binding, kGetScale, __LINE__,
                                                ja_test_sample_builder_replay_get_Scale, b, v);
}
int ja_test_sample_builder_journalled_set_Scale(SampleBuilder* b, double v) {
  return Journal<&JAX_SAMPLE_BUILDER_set_Scale>(g_sample_builder_binding, kSetScale, __LINE__,
                                                ja_test_sample_builder_replay_set_Scale, b, v);
}
int ja_test_sample_builder_journalled_get_Enabled(SampleBuilder* b, bool* v) {
  return Journal<&JAX_SAMPLE_BUILDER_get_Enabled>(g_sample_builder_binding, kGetEnabled, __LINE__,
                                                  ja_test_sample_builder_replay_get_Enabled, b, v);
}
int ja_test_sample_builder_journalled_set_Enabled(SampleBuilder* b, bool v) {
  return Journal<&JAX_SAMPLE_BUILDER_set_Enabled>(g_sample_builder_binding, kSetEnabled, __LINE__,
                                                  ja_test_sample_builder_replay_set_Enabled, b, v);
}
int ja_test_sample_builder_journalled_Fail(SampleBuilder* b, int code) {
  return Journal<&JAX_SAMPLE_BUILDER_Fail>(g_sample_builder_binding, kFail, __LINE__,
                                           ja_test_sample_builder_replay_Fail, b, code);
}

void ja_test_sample_builder_initialise_builder(tag_t builder, bool defaults) {
  InitialiseBuilder(g_sample_builder_binding, builder, defaults, __LINE__, [](tag_t made) {
    JAM_set_named_attribute_value(made, "Count", "3");
    JAM_set_named_attribute_value(made, "DisplayMode", "Wide");
  });
}

// The name as a TEXT_s, as getters of texts answer it.
int SampleNameText(SampleBuilder* builder, TEXT_s* text) {
  TEXT_init_string(text, builder->m_name != nullptr ? builder->m_name : "");
  return 0;
}

void ja_test_sample_builder_print_test_data(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_sample_builder_binding, tag_address, label, flag, [](tag_t tag) {
    JAM_test_print_object_prop("GetObjects", tag, JAX_SAMPLE_BUILDER_get_Objects, "objects",
                               "QVOpen.SelectQVObjectList");
    JAM_test_print_string_prop("GetName", tag, JAX_SAMPLE_BUILDER_get_Name, "name");
    JAM_test_print_text_prop("GetNameText", tag, SampleNameText, "name");
    JAM_test_print_enum_prop("GetDisplayMode", tag, g_modes_enum, JAX_SAMPLE_BUILDER_get_DisplayMode, "displayMode",
                             "Modes");
    JAM_test_print_int_prop("GetCount", tag, JAX_SAMPLE_BUILDER_get_Count, "count");
    JAM_test_print_double_prop("GetScale", tag, JAX_SAMPLE_BUILDER_get_Scale, "scale");
    JAM_test_print_logical_prop("GetEnabled", tag, JAX_SAMPLE_BUILDER_get_Enabled, "enabled");
  });
}

void ja_test_sample_builder_initialise_class() {
  if (!BeginClassInitialisation(g_sample_builder_binding)) return;
  ++g_sample_builder_descriptions;
  JAM_lookup_or_create_class("QVOpen.Builder");
  g_list_type =
      JAM_lookup_or_create_template_class("QVOpen.SelectQVObjectList", "QVOpen.SelectObjectList", "QVOpen.QVObject");
  g_modes_enum = JAM_lookup_or_create_enum("QVOpen.Test.SampleBuilder.Modes", 4);
  g_sample_builder_binding.type = JAM_create_class("QVOpen.Test.SampleBuilder", "QVOpen.Builder");
  JAM_add_enum_member(g_modes_enum, "Narrow", 0);
  JAM_add_enum_member(g_modes_enum, "Wide", 1);
  JAM_add_enum_member(g_modes_enum, "Full", 2);
  JAM_test_register_print_fn("QVOpen.Test.SampleBuilder", ja_test_sample_builder_print_test_data);
  JAM_register_initialisation_function("QVOpen.Test.SampleBuilder", ja_test_sample_builder_initialise_builder);
  JAM_declare_ptr_property_accessor(g_sample_builder_binding.type, "Objects", ja_test_sample_builder_replay_get_Objects,
                                    0, true);
  JAM_add_interface(g_sample_builder_binding.type, "QVOpen.GeometricUtilities.IComponentBuilder");
}

// The two stateless implementations of the interface.
class TestSampleBuilder_JournalledImpl : public TestSampleBuilder_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return kSampleBuilderInterfaceCode; }
  int get_Objects(SampleBuilder* b, Kora::SELECT_OBJECT_list** v) override {
    return ja_test_sample_builder_journalled_get_Objects(b, v);
  }
  int get_Name(SampleBuilder* b, char** v) override { return ja_test_sample_builder_journalled_get_Name(b, v); }
  int set_Name(SampleBuilder* b, const char* v) override { return ja_test_sample_builder_journalled_set_Name(b, v); }
  int get_DisplayMode(SampleBuilder* b, JA_SAMPLE_BUILDER_Modes* v) override {
    return ja_test_sample_builder_journalled_get_DisplayMode(b, v);
  }
  int set_DisplayMode(SampleBuilder* b, JA_SAMPLE_BUILDER_Modes v) override {
    return ja_test_sample_builder_journalled_set_DisplayMode(b, v);
  }
  int get_Count(SampleBuilder* b, int* v) override { return ja_test_sample_builder_journalled_get_Count(b, v); }
  int set_Count(SampleBuilder* b, int v) override { return ja_test_sample_builder_journalled_set_Count(b, v); }
  int get_Scale(SampleBuilder* b, double* v) override { return ja_test_sample_builder_journalled_get_Scale(b, v); }
  int set_Scale(SampleBuilder* b, double v) override { return ja_test_sample_builder_journalled_set_Scale(b, v); }
  int get_Enabled(SampleBuilder* b, bool* v) override { return ja_test_sample_builder_journalled_get_Enabled(b, v); }
  int set_Enabled(SampleBuilder* b, bool v) override { return ja_test_sample_builder_journalled_set_Enabled(b, v); }
  int Fail(SampleBuilder* b, int code) override { return ja_test_sample_builder_journalled_Fail(b, code); }
};

class TestSampleBuilder_UnjournalledImpl : public TestSampleBuilder_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return kSampleBuilderInterfaceCode; }
  int get_Objects(SampleBuilder* b, Kora::SELECT_OBJECT_list** v) override { return JAX_SAMPLE_BUILDER_get_Objects(b, v); }
  int get_Name(SampleBuilder* b, char** v) override { return JAX_SAMPLE_BUILDER_get_Name(b, v); }
  int set_Name(SampleBuilder* b, const char* v) override { return JAX_SAMPLE_BUILDER_set_Name(b, v); }
  int get_DisplayMode(SampleBuilder* b, JA_SAMPLE_BUILDER_Modes* v) override {
    return JAX_SAMPLE_BUILDER_get_DisplayMode(b, v);
  }
  int set_DisplayMode(SampleBuilder* b, JA_SAMPLE_BUILDER_Modes v) override {
    return JAX_SAMPLE_BUILDER_set_DisplayMode(b, v);
  }
  int get_Count(SampleBuilder* b, int* v) override { return JAX_SAMPLE_BUILDER_get_Count(b, v); }
  int set_Count(SampleBuilder* b, int v) override { return JAX_SAMPLE_BUILDER_set_Count(b, v); }
  int get_Scale(SampleBuilder* b, double* v) override { return JAX_SAMPLE_BUILDER_get_Scale(b, v); }
  int set_Scale(SampleBuilder* b, double v) override { return JAX_SAMPLE_BUILDER_set_Scale(b, v); }
  int get_Enabled(SampleBuilder* b, bool* v) override { return JAX_SAMPLE_BUILDER_get_Enabled(b, v); }
  int set_Enabled(SampleBuilder* b, bool v) override { return JAX_SAMPLE_BUILDER_set_Enabled(b, v); }
  int Fail(SampleBuilder* b, int code) override { return JAX_SAMPLE_BUILDER_Fail(b, code); }
};

TestSampleBuilder_JournalledImpl g_builder_journalled;
TestSampleBuilder_UnjournalledImpl g_builder_unjournalled;

BindingRegistration g_builder_registration(
    "QVOpen.Test.SampleBuilder", &g_builder_journalled, &g_builder_unjournalled,
    {{1, "Objects", ja_test_sample_builder_replay_get_Objects},
     {1, "Name", ja_test_sample_builder_replay_get_Name},
     {2, "Name", ja_test_sample_builder_replay_set_Name},
     {1, "DisplayMode", ja_test_sample_builder_replay_get_DisplayMode},
     {2, "DisplayMode", ja_test_sample_builder_replay_set_DisplayMode},
     {1, "Count", ja_test_sample_builder_replay_get_Count},
     {2, "Count", ja_test_sample_builder_replay_set_Count},
     {1, "Scale", ja_test_sample_builder_replay_get_Scale},
     {2, "Scale", ja_test_sample_builder_replay_set_Scale},
     {1, "Enabled", ja_test_sample_builder_replay_get_Enabled},
     {2, "Enabled", ja_test_sample_builder_replay_set_Enabled},
     {0, "Fail", ja_test_sample_builder_replay_Fail}},
    ja_test_sample_builder_initialise_class, ja_test_sample_builder_destroy_class, "QVOpen.Test.SampleCollection",
    "CreateSampleBuilder");

// ---- Binding unit of "QVOpen.Test.SampleCollection" -------------------------------------------------

JAM_type_class_s* g_qvobject_type = nullptr;
JAM_type_class_s* g_builder_type = nullptr;

void ja_test_sample_collection_initialise_class();

}  // namespace

Binding g_sample_collection_binding{"QVOpen.Test.SampleCollection",
                                    "QVOpen.Object",
                                    "ja_test_sample_collection_jam",
                                    ja_test_sample_collection_initialise_class,
                                    "Test_SampleAutomationLegacy",
                                    "Off"};

namespace {

const Member kCreate = Method("CreateSampleBuilder", {InTagArray("componenttags", &g_qvobject_type),
                                                      ResultTag("builder", &g_builder_type)});

void ja_test_sample_collection_replay_create_sample_builder(Kora::JAM::Call& call);
int ja_test_sample_collection_journalled_create_sample_builder(tag_t part, int count, const tag_t* tags,
                                                               tag_t* builder) {
  return Journal<&JAX_SAMPLE_COLLECTION_create_sample_builder>(
      g_sample_collection_binding, kCreate, __LINE__, ja_test_sample_collection_replay_create_sample_builder, part,
      count, tags, builder);
}
void ja_test_sample_collection_replay_create_sample_builder(Kora::JAM::Call& call) {
  Replay(&ja_test_sample_collection_journalled_create_sample_builder, call);
}

JAM_type_class_s* g_reference_type = nullptr;
JAM_type_class_s* g_shade_type = nullptr;

const Member kGetReferences = Method("GetSampleReferences", {OutPtrArray("references", &g_reference_type)});
const Member kShadeOf = Method("ShadeOf", {InIdClass("shade", &g_shade_type), ResultIdClass("next", &g_shade_type)});
using GetReferencesMember =
    Wrapped<&JAX_SAMPLE_COLLECTION_GetSampleReferences, g_sample_collection_binding, kGetReferences, __LINE__>;
using ShadeOfMember = Wrapped<&JAX_SAMPLE_COLLECTION_ShadeOf, g_sample_collection_binding, kShadeOf, __LINE__>;

// Shades are plain numbers; a journal finds one again by its name through the work part.
class SampleShadeCreator : public Kora::JAM::IdClassObjectCreator {
 public:
  const char* GetCreatorMethod() const override { return "Shades.Find"; }
  char* GetCreatorMethodArgs(int value) const override { return SM_sprintf("\"shade %d\"", value); }
  tag_t GetCreatorOwningObject() const override { return JAM_get_canned_tag(JAM_CANNED_TAG_WORK_PART); }
  const char* GetCreatorClassName() const override { return "QVOpen.Test.ShadeManager"; }
};
SampleShadeCreator g_shade_creator;
Kora::JAM::FileInitializer g_shade_initializer(
    "QVOpen.Test.SampleShade", [] { JAM_create_idclass("QVOpen.Test.SampleShade", &g_shade_creator); },
    [] { JAM_destroy_class("QVOpen.Test.SampleShade", "QVOpen.Object"); });

void ja_test_sample_collection_print_test_data(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_sample_collection_binding, tag_address, label, flag, {});
}

void ja_test_sample_collection_initialise_class() {
  if (!BeginClassInitialisation(g_sample_collection_binding)) return;
  Kora::JAM::FileInitializer::Initialize("QVOpen.PropertiesManager");
  JAM_lookup_or_create_class("QVOpen.Object");
  g_builder_type = JAM_lookup_or_create_class("QVOpen.Test.SampleBuilder");
  g_qvobject_type = JAM_lookup_or_create_class("QVOpen.QVObject");
  g_reference_type = JAM_lookup_or_create_class("QVOpen.Test.SampleReference");
  Kora::JAM::FileInitializer::Initialize("QVOpen.Test.SampleShade");
  g_shade_type = JAM_lookup_or_create_class("QVOpen.Test.SampleShade");
  g_sample_collection_binding.type = JAM_create_class("QVOpen.Test.SampleCollection", "QVOpen.Object");
  JAM_test_register_print_fn("QVOpen.Test.SampleCollection", ja_test_sample_collection_print_test_data);
}

class TestSampleCollection_JournalledImpl : public TestSampleCollection_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return 0x0A5A3B02; }
  int create_sample_builder(tag_t part, int count, const tag_t* tags, tag_t* builder) override {
    return ja_test_sample_collection_journalled_create_sample_builder(part, count, tags, builder);
  }
  int GetSampleReferences(tag_t part, int* count, SampleReference*** references) override {
    return GetReferencesMember::Forward(part, count, references);
  }
  int ShadeOf(tag_t part, int shade, int* next) override { return ShadeOfMember::Forward(part, shade, next); }
};
class TestSampleCollection_UnjournalledImpl : public TestSampleCollection_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return 0x0A5A3B02; }
  int create_sample_builder(tag_t part, int count, const tag_t* tags, tag_t* builder) override {
    return JAX_SAMPLE_COLLECTION_create_sample_builder(part, count, tags, builder);
  }
  int GetSampleReferences(tag_t part, int* count, SampleReference*** references) override {
    return JAX_SAMPLE_COLLECTION_GetSampleReferences(part, count, references);
  }
  int ShadeOf(tag_t part, int shade, int* next) override { return JAX_SAMPLE_COLLECTION_ShadeOf(part, shade, next); }
};
TestSampleCollection_JournalledImpl g_collection_journalled;
TestSampleCollection_UnjournalledImpl g_collection_unjournalled;

BindingRegistration g_collection_registration(
    "QVOpen.Test.SampleCollection", &g_collection_journalled, &g_collection_unjournalled,
    {{0, "CreateSampleBuilder", ja_test_sample_collection_replay_create_sample_builder},
     {0, "GetSampleReferences", GetReferencesMember::Replay},
     {0, "ShadeOf", ShadeOfMember::Replay}},
    ja_test_sample_collection_initialise_class,
    [] { JAM_destroy_class("QVOpen.Test.SampleCollection", "QVOpen.Object"); });

// ---- Binding unit of "QVOpen.Test.SampleReference" -------------------------------------------------

void ja_test_sample_reference_initialise_class();

}  // namespace

int SampleReference::live = 0;

namespace {

// References live in places that a disposed reference gives back and the next one made takes
// again, most recently freed first, as an allocator may do.
struct Places {
  std::vector<SampleReference*> free;
  ~Places() {
    for (SampleReference* place : free) ::operator delete(place);
  }
};
std::vector<SampleReference*>& FreePlaces() {
  static Places places;
  return places.free;
}

SampleReference* MakeReference(const char* name) {
  SampleReference* made = nullptr;
  if (FreePlaces().empty()) {
    made = new SampleReference{name};
  } else {
    made = new (FreePlaces().back()) SampleReference{name};
    FreePlaces().pop_back();
  }
  JAM_new_ptr(made);
  ++SampleReference::live;
  return made;
}

}  // namespace

int JAX_SAMPLE_COLLECTION_GetSampleReferences(tag_t part, int* count, SampleReference*** references) {
  if (part == NULL_TAG) ERROR_raise(__FILE__, __LINE__, 3520011, "Part is NULL, cannot do operation");
  *count = 2;
  *references = static_cast<SampleReference**>(SM_alloc(2 * sizeof(SampleReference*)));
  (*references)[0] = MakeReference("first");
  (*references)[1] = MakeReference("second");
  return 0;
}

int JAX_SAMPLE_COLLECTION_ShadeOf(tag_t, int shade, int* next) {
  *next = shade + 1;
  return 0;
}

int JAX_SAMPLE_REFERENCE_get_Name(SampleReference* reference, char** name) {
  if (reference == nullptr) return 3520011;
  *name = SM_string_copy(reference->name.c_str());
  return 0;
}

int JAX_SAMPLE_REFERENCE_Dispose(SampleReference* reference) {
  if (reference == nullptr) return 3520011;
  reference->~SampleReference();
  FreePlaces().push_back(reference);
  --SampleReference::live;
  return 0;
}

Binding g_sample_reference_binding{.class_name = "QVOpen.Test.SampleReference",
                                   .superclass = "QVOpen.TransientObject",
                                   .unit = "ja_test_sample_reference_jam",
                                   .initialise = ja_test_sample_reference_initialise_class,
                                   .object_kind = ObjectKind::Transient,
                                   .short_name = "SampleReference"};

namespace {

const Member kReferenceName = Getter("Name", ResultString("name"));
const Member kReferenceDispose = DisposeMember();
using ReferenceNameMember =
    Wrapped<&JAX_SAMPLE_REFERENCE_get_Name, g_sample_reference_binding, kReferenceName, __LINE__>;
using ReferenceDisposeMember =
    Wrapped<&JAX_SAMPLE_REFERENCE_Dispose, g_sample_reference_binding, kReferenceDispose, __LINE__>;

// A transient object's getters print as method blocks.
void ja_test_sample_reference_print(const void* pointer_address, const char* label, int flag) {
  PrintTransientTestData(g_sample_reference_binding, pointer_address, label, flag, [](const void* pointer) {
    auto* reference = static_cast<SampleReference*>(const_cast<void*>(pointer));
    PrintMethod(g_sample_reference_binding, "GetName", __LINE__, [reference] {
      char* name = nullptr;
      const int status = JAX_SAMPLE_REFERENCE_get_Name(reference, &name);
      if (status == 0) JAM_test_print_param_string(name, "name", 0);
      SM_free(name);
      return status;
    });
  });
}

void ja_test_sample_reference_initialise_class() {
  if (!BeginClassInitialisation(g_sample_reference_binding)) return;
  g_sample_reference_binding.type = JAM_create_class("QVOpen.Test.SampleReference", "QVOpen.TransientObject");
  JAM_test_register_print_fn("QVOpen.Test.SampleReference", ja_test_sample_reference_print);
}

class TestSampleReference_JournalledImpl : public TestSampleReference_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return 0x0A5A3B03; }
  int get_Name(SampleReference* reference, char** name) override {
    return ReferenceNameMember::Forward(reference, name);
  }
  int Dispose(SampleReference* reference) override { return ReferenceDisposeMember::Forward(reference); }
  int (*Disposer())(SampleReference*) override { return ReferenceDisposeMember::DisposerOf<true>(); }
};
class TestSampleReference_UnjournalledImpl : public TestSampleReference_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return 0x0A5A3B03; }
  int get_Name(SampleReference* reference, char** name) override {
    return JAX_SAMPLE_REFERENCE_get_Name(reference, name);
  }
  int Dispose(SampleReference* reference) override { return JAX_SAMPLE_REFERENCE_Dispose(reference); }
  int (*Disposer())(SampleReference*) override { return ReferenceDisposeMember::DisposerOf<false>(); }
};
TestSampleReference_JournalledImpl g_reference_journalled;
TestSampleReference_UnjournalledImpl g_reference_unjournalled;

BindingRegistration g_reference_registration(
    "QVOpen.Test.SampleReference", &g_reference_journalled, &g_reference_unjournalled,
    {{1, "Name", ReferenceNameMember::Replay}, {0, "Dispose", ReferenceDisposeMember::Replay}},
    ja_test_sample_reference_initialise_class,
    [] { JAM_destroy_class("QVOpen.Test.SampleReference", "QVOpen.TransientObject"); });

}  // namespace

}  // namespace sample

// ---- Property owner ------------------------------------------------------------------------------

namespace Kora::JAM {

namespace {

using sample::SampleBuilder;
using sample::TestSampleBuilder_Interface;
using SampleRows = Kora::Automation::Rows<TestSampleBuilder_Interface, SampleBuilder>;

const Kora::Automation::EnumTable& ModesTable() {
  static const Kora::Automation::EnumTable table = Kora::Automation::EnumTable::Make("Narrow,Wide,Full", {0, 1, 2});
  return table;
}

class TestSampleBuilderPropertyOwner
    : public Kora::Automation::TableOwner<TestSampleBuilder_Interface, SampleBuilder> {
 public:
  TestSampleBuilderPropertyOwner()
      : TableOwner("QVOpen.Test.SampleBuilder", "QVOpen.Builder", "TestSampleBuilderPropertyOwner",
                   {SampleRows::Subobject("Objects", "QVOpen.SelectQVObjectList", &TestSampleBuilder_Interface::get_Objects),
                    SampleRows::Text("Name", &TestSampleBuilder_Interface::get_Name, &TestSampleBuilder_Interface::set_Name),
                    SampleRows::Enumeration("DisplayMode", ModesTable, &TestSampleBuilder_Interface::get_DisplayMode,
                                     &TestSampleBuilder_Interface::set_DisplayMode),
                    SampleRows::Integer("Count", &TestSampleBuilder_Interface::get_Count,
                                 &TestSampleBuilder_Interface::set_Count),
                    SampleRows::Double("Scale", &TestSampleBuilder_Interface::get_Scale,
                                &TestSampleBuilder_Interface::set_Scale),
                    SampleRows::Logical("Enabled", &TestSampleBuilder_Interface::get_Enabled,
                                 &TestSampleBuilder_Interface::set_Enabled)}) {}
};

TestSampleBuilderPropertyOwner g_owner;

}  // namespace

}  // namespace Kora::JAM

extern "C" int XJA_SAMPLE_COLLECTION_create_sample_builder(tag_t part, int count, const tag_t* tags, tag_t* builder) {
  return Kora::Automation::Entry(
      [&] { return sample::ja_test_sample_collection_journalled_create_sample_builder(part, count, tags, builder); });
}
extern "C" int XJA_SAMPLE_BUILDER_get_Objects(sample::SampleBuilder* b, Kora::SELECT_OBJECT_list** v) {
  return Kora::Automation::Entry([&] { return sample::ja_test_sample_builder_journalled_get_Objects(b, v); });
}
extern "C" int XJA_SAMPLE_BUILDER_get_Name(sample::SampleBuilder* b, char** v) {
  return Kora::Automation::Entry([&] { return sample::ja_test_sample_builder_journalled_get_Name(b, v); });
}
extern "C" int XJA_SAMPLE_BUILDER_set_Name(sample::SampleBuilder* b, const char* v) {
  return Kora::Automation::Entry([&] { return sample::ja_test_sample_builder_journalled_set_Name(b, v); });
}
extern "C" int XJA_SAMPLE_BUILDER_get_DisplayMode(sample::SampleBuilder* b, sample::JA_SAMPLE_BUILDER_Modes* v) {
  return Kora::Automation::Entry([&] { return sample::ja_test_sample_builder_journalled_get_DisplayMode(b, v); });
}
extern "C" int XJA_SAMPLE_BUILDER_set_DisplayMode(sample::SampleBuilder* b, sample::JA_SAMPLE_BUILDER_Modes v) {
  return Kora::Automation::Entry([&] { return sample::ja_test_sample_builder_journalled_set_DisplayMode(b, v); });
}
extern "C" int XJA_SAMPLE_BUILDER_get_Count(sample::SampleBuilder* b, int* v) {
  return Kora::Automation::Entry([&] { return sample::ja_test_sample_builder_journalled_get_Count(b, v); });
}
extern "C" int XJA_SAMPLE_BUILDER_set_Count(sample::SampleBuilder* b, int v) {
  return Kora::Automation::Entry([&] { return sample::ja_test_sample_builder_journalled_set_Count(b, v); });
}
extern "C" int XJA_SAMPLE_BUILDER_get_Scale(sample::SampleBuilder* b, double* v) {
  return Kora::Automation::Entry([&] { return sample::ja_test_sample_builder_journalled_get_Scale(b, v); });
}
extern "C" int XJA_SAMPLE_BUILDER_set_Scale(sample::SampleBuilder* b, double v) {
  return Kora::Automation::Entry([&] { return sample::ja_test_sample_builder_journalled_set_Scale(b, v); });
}
extern "C" int XJA_SAMPLE_BUILDER_get_Enabled(sample::SampleBuilder* b, bool* v) {
  return Kora::Automation::Entry([&] { return sample::ja_test_sample_builder_journalled_get_Enabled(b, v); });
}
extern "C" int XJA_SAMPLE_BUILDER_set_Enabled(sample::SampleBuilder* b, bool v) {
  return Kora::Automation::Entry([&] { return sample::ja_test_sample_builder_journalled_set_Enabled(b, v); });
}
extern "C" int XJA_SAMPLE_BUILDER_Fail(sample::SampleBuilder* b, int code) {
  return Kora::Automation::Entry([&] { return sample::ja_test_sample_builder_journalled_Fail(b, code); });
}
extern "C" int XJA_SAMPLE_COLLECTION_GetSampleReferences(tag_t part, int* count,
                                                         sample::SampleReference*** references) {
  return sample::GetReferencesMember::Entry(part, count, references);
}
extern "C" int XJA_SAMPLE_COLLECTION_ShadeOf(tag_t part, int shade, int* next) {
  return sample::ShadeOfMember::Entry(part, shade, next);
}
extern "C" int XJA_SAMPLE_REFERENCE_get_Name(sample::SampleReference* reference, char** name) {
  return sample::ReferenceNameMember::Entry(reference, name);
}
extern "C" int XJA_SAMPLE_REFERENCE_Dispose(sample::SampleReference* reference) {
  return sample::ReferenceDisposeMember::Entry(reference);
}
