// A sample builder and its automation classes made on the library's call frame, as every
// binding unit is: "QVOpen.Test.SampleCollection" (a creator method on a part's tag) and
// "QVOpen.Test.SampleBuilder" (a builder with a template list, text, enumeration, integer, double
// and logical properties, a failing method and a property owner).
#pragma once

#include <ja_frame.h>
#include <ja_property_owner.h>
#include <kora/jax_builder.h>
#include <kora/part.h>
#include <kora/select_object_list.h>

#include <string>

namespace sample {

enum JA_SAMPLE_BUILDER_Modes { JA_SAMPLE_BUILDER_Narrow = 0, JA_SAMPLE_BUILDER_Wide = 1, JA_SAMPLE_BUILDER_Full = 2 };

// Raised by validate_nothrow while the count is negative; by Fail with its argument.
constexpr int kSampleInvalidCount = 4515099;

class SampleBuilder : public Kora::JAX_BUILDER {
 public:
  using Kora::JAX_BUILDER::JAX_BUILDER;
  void InitCreate(Kora::PART_part* part, int count, const tag_t* tags);
  char* ask_journal_class_name() override;
  int validate_nothrow() override;
  unsigned commit() override;

  Kora::OM::Object* m_objects = nullptr;
  char* m_name = nullptr;
  int32_t m_mode = 0;
  int32_t m_count = 0;
  double m_scale = 1.0;
  bool m_enabled = false;
  int32_t m_commits = 0;
  static Kora::OM::AttributeId m_objectsAttId, m_nameAttId, m_modeAttId, m_countAttId, m_scaleAttId, m_enabledAttId,
      m_commitsAttId;
};
extern Kora::OM::ClassIdentifier SampleBuilderClassId;

// Implementation functions.
int JAX_SAMPLE_COLLECTION_create_sample_builder(tag_t part, int count, const tag_t* tags, tag_t* builder);
int JAX_SAMPLE_BUILDER_get_Objects(SampleBuilder* builder, Kora::SELECT_OBJECT_list** objects);
int JAX_SAMPLE_BUILDER_get_Name(SampleBuilder* builder, char** name);
int JAX_SAMPLE_BUILDER_set_Name(SampleBuilder* builder, const char* name);
int JAX_SAMPLE_BUILDER_get_DisplayMode(SampleBuilder* builder, JA_SAMPLE_BUILDER_Modes* mode);
int JAX_SAMPLE_BUILDER_set_DisplayMode(SampleBuilder* builder, JA_SAMPLE_BUILDER_Modes mode);
int JAX_SAMPLE_BUILDER_get_Count(SampleBuilder* builder, int* count);
int JAX_SAMPLE_BUILDER_set_Count(SampleBuilder* builder, int count);
int JAX_SAMPLE_BUILDER_get_Scale(SampleBuilder* builder, double* scale);
int JAX_SAMPLE_BUILDER_set_Scale(SampleBuilder* builder, double scale);
int JAX_SAMPLE_BUILDER_get_Enabled(SampleBuilder* builder, bool* enabled);
int JAX_SAMPLE_BUILDER_set_Enabled(SampleBuilder* builder, bool enabled);
int JAX_SAMPLE_BUILDER_Fail(SampleBuilder* builder, int code);

// The interface of "QVOpen.Test.SampleBuilder", members in class order.
class TestSampleBuilder_Interface : public Kora::JAM::IJAInterface {
 public:
  virtual int get_Objects(SampleBuilder* builder, Kora::SELECT_OBJECT_list** objects) = 0;
  virtual int get_Name(SampleBuilder* builder, char** name) = 0;
  virtual int set_Name(SampleBuilder* builder, const char* name) = 0;
  virtual int get_DisplayMode(SampleBuilder* builder, JA_SAMPLE_BUILDER_Modes* mode) = 0;
  virtual int set_DisplayMode(SampleBuilder* builder, JA_SAMPLE_BUILDER_Modes mode) = 0;
  virtual int get_Count(SampleBuilder* builder, int* count) = 0;
  virtual int set_Count(SampleBuilder* builder, int count) = 0;
  virtual int get_Scale(SampleBuilder* builder, double* scale) = 0;
  virtual int set_Scale(SampleBuilder* builder, double scale) = 0;
  virtual int get_Enabled(SampleBuilder* builder, bool* enabled) = 0;
  virtual int set_Enabled(SampleBuilder* builder, bool enabled) = 0;
  virtual int Fail(SampleBuilder* builder, int code) = 0;
};
constexpr unsigned int kSampleBuilderInterfaceCode = 0x0A5A3B01;

// A transient object held by pointer ("QVOpen.Test.SampleReference"): no tagged host object, made
// by the collection's GetSampleReferences and disposed of by its Dispose.
struct SampleReference {
  std::string name;
  static int live;  // references made and not yet disposed of
};

class TestSampleCollection_Interface : public Kora::JAM::IJAInterface {
 public:
  virtual int create_sample_builder(tag_t part, int count, const tag_t* tags, tag_t* builder) = 0;
  virtual int GetSampleReferences(tag_t part, int* count, SampleReference*** references) = 0;
  virtual int ShadeOf(tag_t part, int shade, int* next) = 0;
};

class TestSampleReference_Interface : public Kora::JAM::IJAInterface {
 public:
  virtual int get_Name(SampleReference* reference, char** name) = 0;
  virtual int Dispose(SampleReference* reference) = 0;
  virtual int (*Disposer())(SampleReference* reference) = 0;
};

// Implementation functions of the collection's further members and of the reference.
// Two new references, "first" and "second", in a new SM array.
int JAX_SAMPLE_COLLECTION_GetSampleReferences(tag_t part, int* count, SampleReference*** references);
// The shade after the one given (an id-class value of "QVOpen.Test.SampleShade").
int JAX_SAMPLE_COLLECTION_ShadeOf(tag_t part, int shade, int* next);
int JAX_SAMPLE_REFERENCE_get_Name(SampleReference* reference, char** name);
int JAX_SAMPLE_REFERENCE_Dispose(SampleReference* reference);

// The binding units' state (so tests can see the initialised flags).
extern Kora::Automation::Binding g_sample_builder_binding;
extern Kora::Automation::Binding g_sample_collection_binding;
extern Kora::Automation::Binding g_sample_reference_binding;
// How often each class initialisation described its class.
extern int g_sample_builder_descriptions;

}  // namespace sample

extern "C" int XJA_SAMPLE_COLLECTION_create_sample_builder(tag_t part, int count, const tag_t* tags, tag_t* builder);
extern "C" int XJA_SAMPLE_BUILDER_get_Objects(sample::SampleBuilder* builder, Kora::SELECT_OBJECT_list** objects);
extern "C" int XJA_SAMPLE_BUILDER_get_Name(sample::SampleBuilder* builder, char** name);
extern "C" int XJA_SAMPLE_BUILDER_set_Name(sample::SampleBuilder* builder, const char* name);
extern "C" int XJA_SAMPLE_BUILDER_get_DisplayMode(sample::SampleBuilder* builder, sample::JA_SAMPLE_BUILDER_Modes* mode);
extern "C" int XJA_SAMPLE_BUILDER_set_DisplayMode(sample::SampleBuilder* builder, sample::JA_SAMPLE_BUILDER_Modes mode);
extern "C" int XJA_SAMPLE_BUILDER_get_Count(sample::SampleBuilder* builder, int* count);
extern "C" int XJA_SAMPLE_BUILDER_set_Count(sample::SampleBuilder* builder, int count);
extern "C" int XJA_SAMPLE_BUILDER_get_Scale(sample::SampleBuilder* builder, double* scale);
extern "C" int XJA_SAMPLE_BUILDER_set_Scale(sample::SampleBuilder* builder, double scale);
extern "C" int XJA_SAMPLE_BUILDER_get_Enabled(sample::SampleBuilder* builder, bool* enabled);
extern "C" int XJA_SAMPLE_BUILDER_set_Enabled(sample::SampleBuilder* builder, bool enabled);
extern "C" int XJA_SAMPLE_BUILDER_Fail(sample::SampleBuilder* builder, int code);
extern "C" int XJA_SAMPLE_COLLECTION_GetSampleReferences(tag_t part, int* count, sample::SampleReference*** references);
extern "C" int XJA_SAMPLE_COLLECTION_ShadeOf(tag_t part, int shade, int* next);
extern "C" int XJA_SAMPLE_REFERENCE_get_Name(sample::SampleReference* reference, char** name);
extern "C" int XJA_SAMPLE_REFERENCE_Dispose(sample::SampleReference* reference);
