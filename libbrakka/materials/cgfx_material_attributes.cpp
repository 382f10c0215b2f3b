// The attribute objects of a Cg effect material: one per user-adjustable effect parameter, filled
// from the parameter, written back into the effect and exchanged with the renderer's user data.
#include <cgfx_material.h>
#include <cgfx_parameter.h>
#include <cg/cgGL.h>
#include <kora/error.h>
#include <kora/jam.h>
#include <kora/sh_lwa_user_data.h>
#include <kora/sm.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "attribute_descriptor.h"
#include "mattex_internal.h"

namespace Kora::Display {

// Registers one abstract attribute class and five value classes with the object manager at load
// time, then supplies their behaviour. A factory creates an object by class id and runs
// InitCreate, which sets up the base fields and then reads the start value from the Cg parameter.
// From there a value travels two ways: into an effect, where the parameter is looked up again by
// its stored name, and to or from renderer user data under an entry name the caller gives. Classes
// must be registered before an object is made, because creation goes by class id.
OM::ClassIdentifier CgfxAttributeClassId = 0;
OM::ClassIdentifier CgfxAttributeIntegerClassId = 0;
OM::ClassIdentifier CgfxAttributeFloatClassId = 0;
OM::ClassIdentifier CgfxAttributeFloat3ClassId = 0;
OM::ClassIdentifier CgfxAttributeFloat4ClassId = 0;
OM::ClassIdentifier CgfxAttributeStringClassId = 0;

// The ids are static, one set per class and not per object. The tables below hand their addresses
// to the object manager, and the accessors name a field by its id.
OM::AttributeId CgfxAttribute::m_parameterNameAttId, CgfxAttribute::m_semanticNameAttId, CgfxAttribute::m_uiLabelAttId,
    CgfxAttribute::m_makeUIInsensitiveAttId;
OM::AttributeId CgfxAttributeInteger::m_valueAttId;
OM::AttributeId CgfxAttributeFloat::m_valueAttId, CgfxAttributeFloat::m_useGUIScaleAttId,
    CgfxAttributeFloat::m_scaleRangeMinAttId, CgfxAttributeFloat::m_scaleRangeMaxAttId,
    CgfxAttributeFloat::m_scaleStepAttId;
OM::AttributeId CgfxAttributeFloat3::m_valueAttId, CgfxAttributeFloat3::m_useColorGUIAttId;
OM::AttributeId CgfxAttributeFloat4::m_valueAttId, CgfxAttributeFloat4::m_useColorGUIAttId;
OM::AttributeId CgfxAttributeString::m_valueAttId;

namespace {

using A = CgfxAttribute;
using Integer = CgfxAttributeInteger;
using Float = CgfxAttributeFloat;
using Float3 = CgfxAttributeFloat3;
using Float4 = CgfxAttributeFloat4;
using String = CgfxAttributeString;

const char* const kSourceFile = "Display_CgfxAttribute";
const char* const kModuleNames[] = {"Kora::Display::CgfxAttribute"};
const OM::SchemaModule kModule{"Kora::Display::CgfxAttribute", 1, kModuleNames, 2};

// Descriptors hold only the address of a default, so these need static storage and must be
// doubles, as the fields are OM_ATT_REAL. They equal the maximum and step that
// CgfxAttributeFloat::InitCreate starts from.
const double kRealOne = 1.0;
const double kDefaultStep = 0.1;

using materials::Att;

OM::ClassIdentifier* const kBase = &CgfxAttributeClassId;
// Att runs at load time, so the tables are filled in order of definition within this source. They
// must stay above the registrants, which would otherwise be built from tables that are still zero.
// Attribute numbers continue the class number: class 1000 has 1001 to 1004, class 3000 has 3001 to
// 3005.
const OM::AttributeDescriptor kBaseAttributes[] = {
    Att<&A::m_parameterName>(kBase, &A::m_parameterNameAttId, "m_parameterName", 1001, OM_ATT_STRING),
    Att<&A::m_semanticName>(kBase, &A::m_semanticNameAttId, "m_semanticName", 1002, OM_ATT_STRING),
    Att<&A::m_uiLabel>(kBase, &A::m_uiLabelAttId, "m_uiLabel", 1003, OM_ATT_STRING),
    Att<&A::m_makeUIInsensitive>(kBase, &A::m_makeUIInsensitiveAttId, "m_makeUIInsensitive", 1004, OM_ATT_LOGICAL),
};
const OM::AttributeDescriptor kIntegerAttributes[] = {
    Att<&Integer::m_value>(&CgfxAttributeIntegerClassId, &Integer::m_valueAttId, "m_value", 2001, OM_ATT_INT),
};
OM::ClassIdentifier* const kFloat = &CgfxAttributeFloatClassId;
const OM::AttributeDescriptor kFloatAttributes[] = {
    Att<&Float::m_value>(kFloat, &Float::m_valueAttId, "m_value", 3001, OM_ATT_REAL),
    Att<&Float::m_useGUIScale>(kFloat, &Float::m_useGUIScaleAttId, "m_useGUIScale", 3002, OM_ATT_LOGICAL),
    Att<&Float::m_scaleRangeMin>(kFloat, &Float::m_scaleRangeMinAttId, "m_scaleRangeMin", 3003, OM_ATT_REAL),
    Att<&Float::m_scaleRangeMax>(kFloat, &Float::m_scaleRangeMaxAttId, "m_scaleRangeMax", 3004, OM_ATT_REAL,
                                 OM_ELEMENTS_ONE, &kRealOne),
    Att<&Float::m_scaleStep>(kFloat, &Float::m_scaleStepAttId, "m_scaleStep", 3005, OM_ATT_REAL, OM_ELEMENTS_ONE,
                             &kDefaultStep),
};
// The element count 3 has to agree with the N of CgfxAttributeFloats<3>, whose SetValues writes
// that many reals through this id. The same holds for 4 in the next table.
const OM::AttributeDescriptor kFloat3Attributes[] = {
    Att<&Float3::m_value>(&CgfxAttributeFloat3ClassId, &Float3::m_valueAttId, "m_value", 4001, OM_ATT_REAL, 3),
    Att<&Float3::m_useColorGUI>(&CgfxAttributeFloat3ClassId, &Float3::m_useColorGUIAttId, "m_useColorGUI", 4002,
                                OM_ATT_LOGICAL),
};
const OM::AttributeDescriptor kFloat4Attributes[] = {
    Att<&Float4::m_value>(&CgfxAttributeFloat4ClassId, &Float4::m_valueAttId, "m_value", 5001, OM_ATT_REAL, 4),
    Att<&Float4::m_useColorGUI>(&CgfxAttributeFloat4ClassId, &Float4::m_useColorGUIAttId, "m_useColorGUI", 5002,
                                OM_ATT_LOGICAL),
};
const OM::AttributeDescriptor kStringAttributes[] = {
    Att<&String::m_value>(&CgfxAttributeStringClassId, &String::m_valueAttId, "m_value", 6001, OM_ATT_STRING),
};

// One alias per class: the class name without its namespaces.
template <size_t N>
OM::ClassRegistration Registration(const char* const* name_and_alias, OM::ClassIdentifier* id, unsigned number,
                                   const char* super, uint32_t checksum, const OM::AttributeDescriptor (&attributes)[N],
                                   OM::CreateCallback create, OM::SizeFunction size) {
  // The array is taken by reference so that N, the attribute count, follows the table by itself
  // when a row is added. The first name is the full class name and the pointer after it is the
  // alias list.
  OM::ClassRegistration r =
      OM::ModuleClassRegistration(kModule, name_and_alias[0], name_and_alias + 1, id, number, super,
                                  static_cast<int>(N), attributes, create, size);
  r.checksum = checksum;
  // A class without a create callback is marked abstract, which here is the base class alone. The
  // flag is added with |= so that flags set by ModuleClassRegistration survive.
  if (create == nullptr) r.flags |= OM_CLASS_FLAG_ABSTRACT;
  return r;
}

// Fixes what the value classes share: the base class as super, given by name, and a size function
// for T. T must be the class that the create callback constructs, or the size and the object would
// not agree.
template <class T, size_t N>
OM::ClassRegistration Concrete(const char* const* name_and_alias, OM::ClassIdentifier* id, unsigned number,
                               uint32_t checksum, const OM::AttributeDescriptor (&attributes)[N],
                               OM::CreateCallback create) {
  return Registration(name_and_alias, id, number, "Kora::Display::CgfxAttribute", checksum, attributes, create,
                      OM::Object::SizeOfObjectFunction<T>);
}

const char* const kBaseNames[] = {"Kora::Display::CgfxAttribute", "CgfxAttribute"};
const char* const kIntegerNames[] = {"Kora::Display::CgfxAttributeInteger", "CgfxAttributeInteger"};
const char* const kFloatNames[] = {"Kora::Display::CgfxAttributeFloat", "CgfxAttributeFloat"};
const char* const kFloat3Names[] = {"Kora::Display::CgfxAttributeFloat3", "CgfxAttributeFloat3"};
const char* const kFloat4Names[] = {"Kora::Display::CgfxAttributeFloat4", "CgfxAttributeFloat4"};
const char* const kStringNames[] = {"Kora::Display::CgfxAttributeString", "CgfxAttributeString"};

// Registrants are constructed from top to bottom, so the base is handed over before the five
// classes that name it as their super. It passes null for both create and size, as no object of
// the base itself is made.
OM::ClassRegistrant g_base(Registration(kBaseNames, &CgfxAttributeClassId, 1000, "Kora::OM::TaggedObject", 0x3c548932,
                                        kBaseAttributes, nullptr, nullptr));
OM::ClassRegistrant g_integer(Concrete<Integer>(kIntegerNames, &CgfxAttributeIntegerClassId, 2000, 0xd802ae01,
                                                kIntegerAttributes, CreateCgfxAttributeIntegerCallback));
OM::ClassRegistrant g_float(Concrete<Float>(kFloatNames, kFloat, 3000, 0x0a14b7e0, kFloatAttributes,
                                            CreateCgfxAttributeFloatCallback));
OM::ClassRegistrant g_float3(Concrete<Float3>(kFloat3Names, &CgfxAttributeFloat3ClassId, 4000, 0xf1ccd340,
                                              kFloat3Attributes, CreateCgfxAttributeFloat3Callback));
OM::ClassRegistrant g_float4(Concrete<Float4>(kFloat4Names, &CgfxAttributeFloat4ClassId, 5000, 0xac306d68,
                                              kFloat4Attributes, CreateCgfxAttributeFloat4Callback));
OM::ClassRegistrant g_string(Concrete<String>(kStringNames, &CgfxAttributeStringClassId, 6000, 0x1fcfdec9,
                                              kStringAttributes, CreateCgfxAttributeStringCallback));

// Relies on ERROR_raise not coming back, since returning from a noreturn function is undefined.
// The reported line is the one in this helper, so the method text is what tells the callers apart.
// A null class name is replaced because %s must not be given a null pointer.
[[noreturn]] void RaiseAbstract(const char* method, const CgfxAttribute* attribute) {
  const char* class_name = OM_ask_class_name(attribute->askClassId());
  ERROR_raise(kSourceFile, __LINE__, OM_ERR_ABSTRACT_METHOD, "Attempt to invoke abstract method %s on &%p of class %s",
              method, static_cast<const void*>(attribute), class_name != nullptr ? class_name : "");
}

// Values this close to zero are written as zero: directions and colours computed in double precision
// leave such traces where a component should vanish.
float ZeroedNearZero(double value) { return std::fabs(value) <= 1e-15 ? 0.0f : static_cast<float>(value); }

// Tells two cases apart: a null pointer trips the assertion, while a valid pointer to a null
// handle just gives false. The pointer is tested again afterwards so that it is not dereferenced
// if the assertion returns.
bool HasParameter(const CGparameter* parameter) {
  mattex::CheckAssertion(parameter != nullptr, kSourceFile, __LINE__, "cg_parameter_handle != NULL");
  return parameter != nullptr && *parameter != nullptr;
}

// Lets the shared template code reach the id of the right concrete class, as the ids belong to
// Float3 and Float4 and not to the template. Only N = 3 and N = 4 are meaningful; another N would
// get the Float4 id.
template <int N>
const OM::AttributeId& ValueId() {
  return N == 3 ? CgfxAttributeFloat3::m_valueAttId : CgfxAttributeFloat4::m_valueAttId;
}

// The cast is unchecked, so class_id must be the id registered for T. InitCreate runs as a
// separate step because the create callback receives no owner or Cg parameter from here.
template <class T>
T* CreateFrom(OM::ClassIdentifier class_id, OM::Object* owner, const CGparameter* parameter) {
  auto* made = static_cast<T*>(OM::ObjectFactory::CreateObject(class_id));
  made->InitCreate(owner, parameter);
  return made;
}

}  // namespace

// ---- The base attribute -------------------------------------------------------------------------

OM::SidContext CgfxAttribute::ask_sid_context() const {
  return JAM_create_naming_context(OM_ask_owning_part(this), UString(".CgfxAttrs"));
}

char* CgfxAttribute::ask_journal_class_name() { return SM_string_copy("QVOpen.Display.CgfxAttr"); }

// Builds the identifier from the material's own and the parameter name: material "Steel" and
// parameter "shininess" give "Steel:shininess". With no material the part before the colon is
// empty.
UString CgfxAttribute::GetSid() const {
  const CgfxMaterial* material = AskParentCgfxMaterial();
  const std::string prefix = material != nullptr ? material->GetSid().str() : std::string();
  return UString(prefix + ":" + GetParameterName());
}

// This and the next two methods are the hooks that a value class has to override. The base
// versions raise an error, so a new value class that forgets one fails at the first call and not
// silently.
void CgfxAttribute::UpdateParameterValueofType(const CGparameter*) {
  RaiseAbstract("CgfxAttribute::UpdateParameterValueofType", this);
}
void CgfxAttribute::SetWithLWAUserDataValue(const SH_LWA_user_data_s*, const char*) {
  RaiseAbstract("CgfxAttribute::SetWithLWAUserDataValue", this);
}
void CgfxAttribute::OutputAttrToLWAUserData(SH_LWA_user_data_s*, const char*) const {
  RaiseAbstract("CgfxAttribute::OutputAttrToLWAUserData", this);
}

const char* CgfxAttribute::GetParameterName() const { return OM_ask_text(this, m_parameterNameAttId); }
// Setters write through the object manager by attribute id and do not assign the member directly.
// New setters should keep to this.
void CgfxAttribute::SetParameterName(const char* name) { OM_set_text(this, m_parameterNameAttId, name); }
const char* CgfxAttribute::GetSemanticName() const { return OM_ask_text(this, m_semanticNameAttId); }
void CgfxAttribute::SetSemanticName(const char* name) { OM_set_text(this, m_semanticNameAttId, name); }
const char* CgfxAttribute::GetUILabel() const { return OM_ask_text(this, m_uiLabelAttId); }
void CgfxAttribute::SetUILabel(const char* label) { OM_set_text(this, m_uiLabelAttId, label); }
void CgfxAttribute::SetMakeUIInsensitive(bool insensitive) {
  OM_set_logical(this, m_makeUIInsensitiveAttId, insensitive);
}

// No back pointer is stored: the material is found among the objects that refer to this one, and
// the first of the material class wins. The result is null if there is none and the assertion
// returns, so callers have to test it.
CgfxMaterial* CgfxAttribute::AskParentCgfxMaterial() const {
  CgfxMaterial* material = nullptr;
  for (OM::Object* holder : OM_ask_referencing_objects(this)) {
    if (holder->IsOfClass(CgfxMaterialClassId)) {
      material = static_cast<CgfxMaterial*>(holder);
      break;
    }
  }
  mattex::CheckAssertion(material != nullptr, kSourceFile, __LINE__, "material_obj != NULL");
  return material;
}

// Only the name links an attribute to an effect, so one attribute can serve any effect that has a
// parameter of that name. An effect without it is left unchanged. The handle is known to be
// non-null when the typed update is called.
void CgfxAttribute::SetEffectParameterValue(const CGeffect* effect) {
  if (effect == nullptr || *effect == nullptr) return;
  const CGparameter parameter = cgGetNamedEffectParameter(*effect, GetParameterName());
  if (parameter != nullptr) UpdateParameterValueofType(&parameter);
}

// An attribute lives in its material's part and is deleted with the material.
void CgfxAttribute::InitBaseObject(OM::Object* owner) {
  // Initialisation comes before the ownership link. This step stands apart from InitCreate because
  // CopyAttributeObjects needs it for copies, which already have their values and no Cg parameter
  // to read. An owner that is not a material is passed to init_object but gets no ownership link.
  init_object(owner);
  if (owner != nullptr && owner->IsOfClass(CgfxMaterialClassId)) OM_set_object_owner(this, owner);
}

void CgfxAttribute::InitCreate(OM::Object* owner, const CGparameter* parameter) {
  // The check is made first, but its result is used only after InitBaseObject, so that an
  // attribute without a usable parameter is still initialised and owned. It then keeps its name
  // and label unset by this method.
  const bool usable = HasParameter(parameter);
  InitBaseObject(owner);
  if (!usable) return;
  const char* name = cgGetParameterName(*parameter);
  if (name != nullptr) SetParameterName(name);
  const CGannotation label = cgGetNamedParameterAnnotation(*parameter, "UIName");
  // The label falls back to the parameter name only when there is no UIName annotation. If the
  // annotation exists but yields no string, the label is not written at all.
  if (label == nullptr) {
    SetUILabel(name);
  } else if (const char* text = cgGetStringAnnotationValue(label)) {
    SetUILabel(text);
  }
  SetMakeUIInsensitive(SH_CGFX_ask_parameter_UI_insensitive(parameter));
}

// ---- Integers -----------------------------------------------------------------------------------

void CgfxAttributeInteger::SetValue(int value) { OM_set_int(this, m_valueAttId, value); }

// The base part returns no status, so the handle is tested again before the value is read. The
// other value classes follow the same pattern.
void CgfxAttributeInteger::InitCreate(OM::Object* owner, const CGparameter* parameter) {
  CgfxAttribute::InitCreate(owner, parameter);
  if (parameter == nullptr || *parameter == nullptr) return;
  int value = 0;
  // Cg returns the number of values it wrote; anything but 1 means the local was not filled, and
  // the stored value is then left alone.
  if (cgGetParameterValueic(*parameter, 1, &value) == 1) SetValue(value);
}

void CgfxAttributeInteger::UpdateParameterValueofType(const CGparameter* parameter) {
  if (parameter != nullptr) cgSetParameter1i(*parameter, m_value);
}

// An entry that cannot be read as an integer leaves the current value in place, so the local 0
// never reaches the attribute on failure.
void CgfxAttributeInteger::SetWithLWAUserDataValue(const SH_LWA_user_data_s* data, const char* entry_name) {
  int value = 0;
  if (SH_get_LWA_int_user_data_value(data, entry_name, &value)) SetValue(value);
}

void CgfxAttributeInteger::OutputAttrToLWAUserData(SH_LWA_user_data_s* data, const char* entry_name) const {
  SH_copy_int_data_to_LWA_user_data(data, entry_name, m_value);
}

// ---- Floats -------------------------------------------------------------------------------------

void CgfxAttributeFloat::SetValue(float value) { OM_set_real(this, m_valueAttId, value); }
void CgfxAttributeFloat::SetScaleRangeMin(float value) { OM_set_real(this, m_scaleRangeMinAttId, value); }
void CgfxAttributeFloat::SetScaleRangeMax(float value) { OM_set_real(this, m_scaleRangeMaxAttId, value); }
void CgfxAttributeFloat::SetScaleStep(float value) { OM_set_real(this, m_scaleStepAttId, value); }
void CgfxAttributeFloat::SetUseGUIScale(bool use) { OM_set_logical(this, m_useGUIScaleAttId, use); }

void CgfxAttributeFloat::InitCreate(OM::Object* owner, const CGparameter* parameter) {
  CgfxAttribute::InitCreate(owner, parameter);
  if (parameter == nullptr || *parameter == nullptr) return;
  float value = 0.0f;
  if (cgGetParameterValuefc(*parameter, 1, &value) == 1) SetValue(value);
  float minimum = 0.0f, maximum = 1.0f, step = 0.1f;
  // The scale fields are written only for a parameter that has a slider. The locals start as 0 to
  // 1 in steps of 0.1, so a bound that the call does not fill keeps that value.
  if (!SH_CGFX_get_slider_parameter(*parameter, &minimum, &maximum, &step)) return;
  SetUseGUIScale(true);
  SetScaleRangeMin(minimum);
  SetScaleRangeMax(maximum);
  SetScaleStep(step);
}

void CgfxAttributeFloat::UpdateParameterValueofType(const CGparameter* parameter) {
  if (parameter != nullptr) cgSetParameter1f(*parameter, GetValue());
}

// The value is replaced only when the entry was read, as for integers.
void CgfxAttributeFloat::SetWithLWAUserDataValue(const SH_LWA_user_data_s* data, const char* entry_name) {
  float value = 0.0f;
  if (SH_get_LWA_float_user_data_value(data, entry_name, &value)) SetValue(value);
}

void CgfxAttributeFloat::OutputAttrToLWAUserData(SH_LWA_user_data_s* data, const char* entry_name) const {
  SH_copy_float_data_to_LWA_user_data(data, entry_name, GetValue());
}

// ---- Three and four floats ----------------------------------------------------------------------

template <int N>
void CgfxAttributeFloats<N>::SetValues(const float* values) {
  // The object manager stores reals as doubles, so the floats are widened into a local array
  // first. The N components are then set in one call, starting at element 0.
  double reals[N];
  for (int i = 0; i < N; ++i) reals[i] = values[i];
  OM_set_reals(this, ValueId<N>(), 0, N, reals);
}

// The caller supplies room for N floats. Stored doubles are narrowed to the precision that Cg
// works with.
template <int N>
void CgfxAttributeFloats<N>::AskValues(float* values) const {
  for (int i = 0; i < N; ++i) values[i] = static_cast<float>(m_value[i]);
}

template <int N>
void CgfxAttributeFloats<N>::SetUseColorGUI(bool use) {
  OM_set_logical(this, N == 3 ? CgfxAttributeFloat3::m_useColorGUIAttId : CgfxAttributeFloat4::m_useColorGUIAttId, use);
}

template <int N>
void CgfxAttributeFloats<N>::InitCreate(OM::Object* owner, const CGparameter* parameter) {
  CgfxAttribute::InitCreate(owner, parameter);
  if (parameter == nullptr || *parameter == nullptr) return;
  // Zeroed beforehand because the count returned by Cg is not looked at: a component that it does
  // not fill is stored as 0.
  float values[N] = {};
  cgGetParameterValuefc(*parameter, N, values);
  SetValues(values);
}

template <int N>
void CgfxAttributeFloats<N>::UpdateParameterValueofType(const CGparameter* parameter) {
  if (parameter == nullptr) return;
  float values[N];
  AskValues(values);
  // The Cg setters take a bare pointer and read exactly 3 or 4 floats from it, so the call has to
  // match N.
  if constexpr (N == 3) {
    cgSetParameter3fv(*parameter, values);
  } else {
    cgSetParameter4fv(*parameter, values);
  }
}

// Reads the colon-separated text that OutputAttrToLWAUserData writes, and stores it only if it
// holds exactly N numbers; otherwise the old value stays.
template <int N>
void CgfxAttributeFloats<N>::SetWithLWAUserDataValue(const SH_LWA_user_data_s* data, const char* entry_name) {
  char* text = SH_get_LWA_string_user_data_value(data, entry_name);
  if (text == nullptr) return;
  std::vector<double> pieces;
  // The text is copied and released at once, so the early return further down has nothing left to
  // free.
  const std::string whole = text;
  SM_free(text);
  // Empty pieces are skipped: "1:2:3:" gives three numbers, and "1::3" gives two and is refused
  // when N is 3. The step past the end, start = size + 1, is what stops the loop. A piece that
  // does not begin with a number counts as 0, since strtod returns that.
  for (size_t start = 0; start <= whole.size();) {
    size_t end = whole.find(':', start);
    if (end == std::string::npos) end = whole.size();
    if (end > start) pieces.push_back(std::strtod(whole.substr(start, end - start).c_str(), nullptr));
    start = end + 1;
  }
  if (static_cast<int>(pieces.size()) != N) return;
  // The first component is taken as written; the others lose the traces near zero.
  float values[N];
  values[0] = static_cast<float>(pieces[0]);
  // For example "1:6.1e-17:0.5" is stored as 1, 0, 0.5.
  for (int i = 1; i < N; ++i) values[i] = ZeroedNearZero(pieces[static_cast<size_t>(i)]);
  SetValues(values);
}

template <int N>
void CgfxAttributeFloats<N>::OutputAttrToLWAUserData(SH_LWA_user_data_s* data, const char* entry_name) const {
  float v[N];
  AskValues(v);
  // %g prints six significant digits, at most about 13 characters for a float, so four numbers
  // with three colons fit well within 128 bytes. Digits beyond the sixth are lost when the text is
  // read back.
  char text[4 * 32];
  // The branch must be chosen at compile time: with N = 3 there is no v[3], and the discarded
  // branch is not instantiated.
  if constexpr (N == 3) {
    std::snprintf(text, sizeof text, "%g:%g:%g", v[0], v[1], v[2]);
  } else {
    std::snprintf(text, sizeof text, "%g:%g:%g:%g", v[0], v[1], v[2], v[3]);
  }
  SH_copy_string_data_to_LWA_user_data(data, entry_name, text);
}

// The template members are defined in this source only, so other sources, such as the material's
// use of AskValues and SetValues, link against these two instantiations. They must stay below the
// member definitions, because only members already defined here are instantiated.
template class CgfxAttributeFloats<3>;
template class CgfxAttributeFloats<4>;

// ---- File names ---------------------------------------------------------------------------------

const char* CgfxAttributeString::GetValue() const { return OM_ask_text(this, m_valueAttId); }
void CgfxAttributeString::SetValue(const char* value) { OM_set_text(this, m_valueAttId, value); }

// The value comes from a string annotation of the parameter and not from the parameter's own
// value. The pointer received is not freed here.
void CgfxAttributeString::InitCreate(OM::Object* owner, const CGparameter* parameter) {
  CgfxAttribute::InitCreate(owner, parameter);
  if (parameter == nullptr || *parameter == nullptr) return;
  const char* value = "";
  SH_CGFX_get_string_annotation_value(*parameter, &value);
  SetValue(value);
}

void CgfxAttributeString::UpdateParameterValueofType(const CGparameter* parameter) {
  if (parameter != nullptr) SH_CGFX_set_string_annotation_value(*parameter, GetValue());
}

void CgfxAttributeString::SetWithLWAUserDataValue(const SH_LWA_user_data_s* data, const char* entry_name) {
  char* text = SH_get_LWA_string_user_data_value(data, entry_name);
  if (text == nullptr) return;
  // The string is released only after SetValue has read it, and the release is this method's duty.
  SetValue(text);
  SM_free(text);
}

void CgfxAttributeString::OutputAttrToLWAUserData(SH_LWA_user_data_s* data, const char* entry_name) const {
  SH_copy_string_data_to_LWA_user_data(data, entry_name, GetValue());
}

// Binds to the sampler named "ColorSampler", whatever parameter this attribute stands for; an
// effect without that sampler is left alone. The OpenGL context that owns the texture has to be
// current.
void CgfxAttributeString::UpdateTexture(const CGeffect* effect, unsigned int texture) {
  if (effect == nullptr || *effect == nullptr) return;
  const CGparameter sampler = cgGetNamedEffectParameter(*effect, "ColorSampler");
  if (sampler == nullptr) return;
  cgGLSetTextureParameter(sampler, texture);
  // Must follow the texture assignment, because the sampler's states are applied to the texture
  // the parameter holds.
  cgSetSamplerState(sampler);
}

// ---- Factories ----------------------------------------------------------------------------------

CgfxAttributeInteger* CgfxAttributeIntegerFactory::Create(OM::Object* owner, const CGparameter* parameter) {
  // Each factory pairs a C++ type with its class id; the two must match, as CreateFrom casts
  // without a check.
  return CreateFrom<CgfxAttributeInteger>(CgfxAttributeIntegerClassId, owner, parameter);
}
CgfxAttributeFloat* CgfxAttributeFloatFactory::Create(OM::Object* owner, const CGparameter* parameter) {
  return CreateFrom<CgfxAttributeFloat>(CgfxAttributeFloatClassId, owner, parameter);
}
CgfxAttributeFloat3* CgfxAttributeFloat3Factory::Create(OM::Object* owner, const CGparameter* parameter) {
  return CreateFrom<CgfxAttributeFloat3>(CgfxAttributeFloat3ClassId, owner, parameter);
}
CgfxAttributeFloat4* CgfxAttributeFloat4Factory::Create(OM::Object* owner, const CGparameter* parameter) {
  return CreateFrom<CgfxAttributeFloat4>(CgfxAttributeFloat4ClassId, owner, parameter);
}
CgfxAttributeString* CgfxAttributeStringFactory::Create(OM::Object* owner, const CGparameter* parameter) {
  return CreateFrom<CgfxAttributeString>(CgfxAttributeStringClassId, owner, parameter);
}

// The create callbacks only construct the object in memory that the object manager provides. Name,
// label and value come later, from InitCreate.
OM::Object* CreateCgfxAttributeIntegerCallback(void* memory, OM::ClassIdentifier class_id, void* argument) {
  return OM::Object::CustomConstructObjectFunction<CgfxAttributeInteger>(memory, class_id, argument);
}
OM::Object* CreateCgfxAttributeFloatCallback(void* memory, OM::ClassIdentifier class_id, void* argument) {
  return OM::Object::CustomConstructObjectFunction<CgfxAttributeFloat>(memory, class_id, argument);
}
OM::Object* CreateCgfxAttributeFloat3Callback(void* memory, OM::ClassIdentifier class_id, void* argument) {
  return OM::Object::CustomConstructObjectFunction<CgfxAttributeFloat3>(memory, class_id, argument);
}
OM::Object* CreateCgfxAttributeFloat4Callback(void* memory, OM::ClassIdentifier class_id, void* argument) {
  return OM::Object::CustomConstructObjectFunction<CgfxAttributeFloat4>(memory, class_id, argument);
}
OM::Object* CreateCgfxAttributeStringCallback(void* memory, OM::ClassIdentifier class_id, void* argument) {
  return OM::Object::CustomConstructObjectFunction<CgfxAttributeString>(memory, class_id, argument);
}

}  // namespace Kora::Display
