// The Iray+ material parameter tree: class registrations, linking and naming, the hand-over of a
// component to the renderer, values as text and values copied between attributes.
#include <iray_plus_mat_attribute.h>
#include <kora/error.h>
#include <kora/jam.h>
#include <kora/rdebug.h>
#include <kora/sh_rt_iray_plus.h>
#include <kora/sm.h>
#include <strings.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <string>
#include <type_traits>

#include "attribute_descriptor.h"

namespace Kora::Display {

// The identifiers start at 0 and their addresses go into the registrations below. Factories and
// class checks read them at the time of the call, so they must not be copied into constants during
// static initialization.
OM::ClassIdentifier IrayPlusMatAttributeClassId = 0;
OM::ClassIdentifier IrayPlusMatAttributeContainerClassId = 0;
OM::ClassIdentifier IrayPlusMatAttributeEnumClassId = 0;
OM::ClassIdentifier IrayPlusMatAttributeIntegerClassId = 0;
OM::ClassIdentifier IrayPlusMatAttributeFloatClassId = 0;
OM::ClassIdentifier IrayPlusMatAttributeFloat2ClassId = 0;
OM::ClassIdentifier IrayPlusMatAttributeFloat3ClassId = 0;
OM::ClassIdentifier IrayPlusMatAttributeFloat4ClassId = 0;
OM::ClassIdentifier IrayPlusMatAttributeStringClassId = 0;

// One identifier per persistent field. Its address goes into the descriptor table of its class,
// and the setters below name the field to the object model through it instead of assigning the
// member directly.
OM::AttributeId IrayPlusMatAttribute::m_parameterNameAttId, IrayPlusMatAttribute::m_materialNameAttId,
    IrayPlusMatAttribute::m_matComponentNameAttId, IrayPlusMatAttribute::m_layerUniqueNameAttId,
    IrayPlusMatAttribute::m_uiLabelAttId, IrayPlusMatAttribute::m_parentContainerAttId,
    IrayPlusMatAttribute::m_parameterDescriptionAttId, IrayPlusMatAttribute::m_parameterThumbnailPathAttId,
    IrayPlusMatAttribute::m_irayPlusParameterTypeAttId, IrayPlusMatAttribute::m_userLevelAttId,
    IrayPlusMatAttribute::m_makeUIInsensitiveAttId, IrayPlusMatAttribute::m_makeUIInvisibleAttId,
    IrayPlusMatAttribute::m_modificationChangeParameterSetAttId,
    IrayPlusMatAttribute::m_paramSetChangingParamChangedAttId;
OM::AttributeId IrayPlusMatAttributeContainer::m_attributeObjectsAttId;
OM::AttributeId IrayPlusMatAttributeEnum::m_enumItemAttId, IrayPlusMatAttributeEnum::m_enumValueAttId,
    IrayPlusMatAttributeEnum::m_oldValueAttId;
OM::AttributeId IrayPlusMatAttributeInteger::m_valueAttId, IrayPlusMatAttributeInteger::m_scaleRangeMinAttId,
    IrayPlusMatAttributeInteger::m_scaleRangeMaxAttId, IrayPlusMatAttributeInteger::m_scaleStepAttId,
    IrayPlusMatAttributeInteger::m_useGUIScaleAttId;
OM::AttributeId IrayPlusMatAttributeFloat::m_valueAttId, IrayPlusMatAttributeFloat::m_scaleRangeMinAttId,
    IrayPlusMatAttributeFloat::m_scaleRangeMaxAttId, IrayPlusMatAttributeFloat::m_scaleStepAttId,
    IrayPlusMatAttributeFloat::m_useGUIScaleAttId;
OM::AttributeId IrayPlusMatAttributeFloat2::m_valueAttId;
OM::AttributeId IrayPlusMatAttributeFloat3::m_valueAttId, IrayPlusMatAttributeFloat3::m_useColorGUIAttId;
OM::AttributeId IrayPlusMatAttributeFloat4::m_valueAttId, IrayPlusMatAttributeFloat4::m_useColorGUIAttId;
OM::AttributeId IrayPlusMatAttributeString::m_valueAttId;

namespace {

using A = IrayPlusMatAttribute;
using Container = IrayPlusMatAttributeContainer;
using Enum = IrayPlusMatAttributeEnum;
using Integer = IrayPlusMatAttributeInteger;
using Float = IrayPlusMatAttributeFloat;
using Float2 = IrayPlusMatAttributeFloat2;
using Float3 = IrayPlusMatAttributeFloat3;
using Float4 = IrayPlusMatAttributeFloat4;
using String = IrayPlusMatAttributeString;

// The source name severe errors of this module are stamped with.
const char* const kSourceFile = "Display_IrayPlusMatAttribute";
// The array holds a single name, and Registration states a module_name_count of 1; the two have to
// change together.
const char* const kModule = "Kora::Display::IrayPlusMatAttribute";
const char* const kModuleNames[] = {kModule};
const char* const kContainerClassName = "Kora::Display::IrayPlusMatAttributeContainer";
const char* const kAttributeClassName = "Kora::Display::IrayPlusMatAttribute";

const char* const kTraceToken = "SH_RTS_IrayPlus";
// Asked anew at each use, so switching the flag while the program runs takes effect at the next
// message.
bool Tracing() { return RDEBUG_ask_flag(kTraceToken, 1) != 0; }
// The token is known to the host's debug settings from the start, as every module's is.
struct TraceToken {
  TraceToken() { RDEBUG_register_token(kTraceToken); }
} g_trace_token;

// The descriptors take these by address, which is why they are constants at namespace scope and 64
// bits wide even for int fields. The steps are repeated as literals in the integer and float
// factories, so a change here has to be made there too.
const int64_t kMinusOne = -1;
const int64_t kOne = 1;
const int64_t kIntStep = 2147483647;
const double kRealOne = 1.0;
const double kRealStep = 1e19;

using materials::Att;

// Fills in what the classes of this module have in common. The transient flag is added to whatever
// flags the caller passes, so no class registered through here can leave it out.
OM::ClassRegistration Registration(const char* name, OM::ClassIdentifier* id, unsigned number, const char* super,
                                   unsigned flags, int count, const OM::AttributeDescriptor* attributes,
                                   OM::CreateCallback create, OM::SizeFunction size) {
  OM::ClassRegistration r;
  r.name = name;
  r.class_id = id;
  r.class_number = number;
  r.flags = flags | OM_CLASS_FLAG_TRANSIENT;
  r.attribute_count = count;
  r.attributes = attributes;
  r.superclass = super;
  r.schema_module = kModule;
  r.module_name_count = 1;
  r.module_names = kModuleNames;
  r.module_version = 0;
  r.create = create;
  r.size = size;
  return r;
}

// The registration of a class that can be created. It names the base attribute as its superclass
// and takes the create and size functions from the type, so the type argument has to agree with
// the name and identifier passed beside it.
template <class T>
OM::ClassRegistration Concrete(const char* name, OM::ClassIdentifier* id, unsigned number, int count,
                               const OM::AttributeDescriptor* attributes) {
  return Registration(name, id, number, kAttributeClassName, 0, count, attributes,
                      OM::Object::CustomConstructObjectFunction<T>, OM::Object::SizeOfObjectFunction<T>);
}

OM::ClassIdentifier* const kBase = &IrayPlusMatAttributeClassId;
// The numbers follow the class number: class 1000 has fields 1001 to 1014, the container class
// 2000 has 2001, and so on. A new field takes the next free number of its class. Name, member and
// identifier in a row must belong to the same field, since the setters reach the field through
// that identifier.
const OM::AttributeDescriptor kBaseAttributes[] = {
    Att<&A::m_parameterName>(kBase, &A::m_parameterNameAttId, "m_parameterName", 1001, OM_ATT_STRING),
    Att<&A::m_materialName>(kBase, &A::m_materialNameAttId, "m_materialName", 1002, OM_ATT_TEXT),
    Att<&A::m_matComponentName>(kBase, &A::m_matComponentNameAttId, "m_matComponentName", 1003, OM_ATT_STRING),
    Att<&A::m_layerUniqueName>(kBase, &A::m_layerUniqueNameAttId, "m_layerUniqueName", 1004, OM_ATT_STRING),
    Att<&A::m_uiLabel>(kBase, &A::m_uiLabelAttId, "m_uiLabel", 1005, OM_ATT_STRING),
    Att<&A::m_parentContainer>(kBase, &A::m_parentContainerAttId, "m_parentContainer", 1006, OM_ATT_REFERENCE,
                               OM_ELEMENTS_ONE, nullptr, &kContainerClassName),
    Att<&A::m_parameterDescription>(kBase, &A::m_parameterDescriptionAttId, "m_parameterDescription", 1007,
                                    OM_ATT_TEXT),
    Att<&A::m_parameterThumbnailPath>(kBase, &A::m_parameterThumbnailPathAttId, "m_parameterThumbnailPath", 1008,
                                      OM_ATT_TEXT),
    Att<&A::m_irayPlusParameterType>(kBase, &A::m_irayPlusParameterTypeAttId, "m_irayPlusParameterType", 1009,
                                     OM_ATT_INT, OM_ELEMENTS_ONE, &kMinusOne),
    Att<&A::m_userLevel>(kBase, &A::m_userLevelAttId, "m_userLevel", 1010, OM_ATT_INT, OM_ELEMENTS_ONE, &kOne),
    Att<&A::m_makeUIInsensitive>(kBase, &A::m_makeUIInsensitiveAttId, "m_makeUIInsensitive", 1011, OM_ATT_LOGICAL),
    Att<&A::m_makeUIInvisible>(kBase, &A::m_makeUIInvisibleAttId, "m_makeUIInvisible", 1012, OM_ATT_LOGICAL),
    Att<&A::m_modificationChangeParameterSet>(kBase, &A::m_modificationChangeParameterSetAttId,
                                              "m_modificationChangeParameterSet", 1013, OM_ATT_LOGICAL),
    Att<&A::m_paramSetChangingParamChanged>(kBase, &A::m_paramSetChangingParamChangedAttId,
                                            "m_paramSetChangingParamChanged", 1014, OM_ATT_LOGICAL),
};
const OM::AttributeDescriptor kContainerAttributes[] = {
    Att<&Container::m_attributeObjects>(&IrayPlusMatAttributeContainerClassId, &Container::m_attributeObjectsAttId,
                                        "m_attributeObjects", 2001, OM_ATT_REFERENCE, OM_ELEMENTS_VARIABLE, nullptr,
                                        &kAttributeClassName),
};
OM::ClassIdentifier* const kEnum = &IrayPlusMatAttributeEnumClassId;
// Both positions start at -1, which stands for nothing chosen yet. SetEnumValue and
// GetValueToString rely on that value, so it cannot be changed here alone.
const OM::AttributeDescriptor kEnumAttributes[] = {
    Att<&Enum::m_enumItem>(kEnum, &Enum::m_enumItemAttId, "m_enumItem", 3001, OM_ATT_TEXT, OM_ELEMENTS_VARIABLE),
    Att<&Enum::m_enumValue>(kEnum, &Enum::m_enumValueAttId, "m_enumValue", 3002, OM_ATT_INT, OM_ELEMENTS_ONE,
                            &kMinusOne),
    Att<&Enum::m_oldValue>(kEnum, &Enum::m_oldValueAttId, "m_oldValue", 3003, OM_ATT_INT, OM_ELEMENTS_ONE, &kMinusOne),
};
OM::ClassIdentifier* const kInteger = &IrayPlusMatAttributeIntegerClassId;
const OM::AttributeDescriptor kIntegerAttributes[] = {
    Att<&Integer::m_value>(kInteger, &Integer::m_valueAttId, "m_value", 4001, OM_ATT_INT),
    Att<&Integer::m_scaleRangeMin>(kInteger, &Integer::m_scaleRangeMinAttId, "m_scaleRangeMin", 4002, OM_ATT_INT),
    Att<&Integer::m_scaleRangeMax>(kInteger, &Integer::m_scaleRangeMaxAttId, "m_scaleRangeMax", 4003, OM_ATT_INT,
                                   OM_ELEMENTS_ONE, &kOne),
    Att<&Integer::m_scaleStep>(kInteger, &Integer::m_scaleStepAttId, "m_scaleStep", 4004, OM_ATT_INT, OM_ELEMENTS_ONE,
                               &kIntStep),
    Att<&Integer::m_useGUIScale>(kInteger, &Integer::m_useGUIScaleAttId, "m_useGUIScale", 4005, OM_ATT_LOGICAL),
};
OM::ClassIdentifier* const kFloat = &IrayPlusMatAttributeFloatClassId;
const OM::AttributeDescriptor kFloatAttributes[] = {
    Att<&Float::m_value>(kFloat, &Float::m_valueAttId, "m_value", 5001, OM_ATT_REAL),
    Att<&Float::m_scaleRangeMin>(kFloat, &Float::m_scaleRangeMinAttId, "m_scaleRangeMin", 5002, OM_ATT_REAL),
    Att<&Float::m_scaleRangeMax>(kFloat, &Float::m_scaleRangeMaxAttId, "m_scaleRangeMax", 5003, OM_ATT_REAL,
                                 OM_ELEMENTS_ONE, &kRealOne),
    Att<&Float::m_scaleStep>(kFloat, &Float::m_scaleStepAttId, "m_scaleStep", 5004, OM_ATT_REAL, OM_ELEMENTS_ONE,
                             &kRealStep),
    Att<&Float::m_useGUIScale>(kFloat, &Float::m_useGUIScaleAttId, "m_useGUIScale", 5005, OM_ATT_LOGICAL),
};
// The trailing 2 is the number of reals in the field. It has to match the size that
// IrayPlusMatAttributeReals is instantiated with, because SetValues writes that many from index 0.
const OM::AttributeDescriptor kFloat2Attributes[] = {
    Att<&Float2::m_value>(&IrayPlusMatAttributeFloat2ClassId, &Float2::m_valueAttId, "m_value", 6001, OM_ATT_REAL, 2),
};
const OM::AttributeDescriptor kFloat3Attributes[] = {
    Att<&Float3::m_value>(&IrayPlusMatAttributeFloat3ClassId, &Float3::m_valueAttId, "m_value", 7001, OM_ATT_REAL, 3),
    Att<&Float3::m_useColorGUI>(&IrayPlusMatAttributeFloat3ClassId, &Float3::m_useColorGUIAttId, "m_useColorGUI", 7002,
                                OM_ATT_LOGICAL),
};
const OM::AttributeDescriptor kFloat4Attributes[] = {
    Att<&Float4::m_value>(&IrayPlusMatAttributeFloat4ClassId, &Float4::m_valueAttId, "m_value", 8001, OM_ATT_REAL, 4),
    Att<&Float4::m_useColorGUI>(&IrayPlusMatAttributeFloat4ClassId, &Float4::m_useColorGUIAttId, "m_useColorGUI", 8002,
                                OM_ATT_LOGICAL),
};
const OM::AttributeDescriptor kStringAttributes[] = {
    Att<&String::m_value>(&IrayPlusMatAttributeStringClassId, &String::m_valueAttId, "m_value", 9001, OM_ATT_STRING),
};

// Takes the array by reference, so the count follows the table, and passing a mere pointer does
// not compile.
template <size_t N>
constexpr int Count(const OM::AttributeDescriptor (&)[N]) {
  return static_cast<int>(N);
}

// Objects at namespace scope in one source file are initialized in the order they are written. The
// tables therefore have to stay above the registrants, and the base comes before the classes that
// name it as their superclass. Being abstract, it has no create or size function.
OM::ClassRegistrant g_base(Registration(kAttributeClassName, &IrayPlusMatAttributeClassId, 1000,
                                        "Kora::OM::TaggedObject", OM_CLASS_FLAG_ABSTRACT, Count(kBaseAttributes),
                                        kBaseAttributes, nullptr, nullptr));
OM::ClassRegistrant g_integer(Concrete<Integer>("Kora::Display::IrayPlusMatAttributeInteger", kInteger, 4000,
                                                Count(kIntegerAttributes), kIntegerAttributes));
OM::ClassRegistrant g_float(Concrete<Float>("Kora::Display::IrayPlusMatAttributeFloat", kFloat, 5000,
                                            Count(kFloatAttributes), kFloatAttributes));
OM::ClassRegistrant g_float2(Concrete<Float2>("Kora::Display::IrayPlusMatAttributeFloat2",
                                              &IrayPlusMatAttributeFloat2ClassId, 6000, Count(kFloat2Attributes),
                                              kFloat2Attributes));
OM::ClassRegistrant g_float3(Concrete<Float3>("Kora::Display::IrayPlusMatAttributeFloat3",
                                              &IrayPlusMatAttributeFloat3ClassId, 7000, Count(kFloat3Attributes),
                                              kFloat3Attributes));
OM::ClassRegistrant g_float4(Concrete<Float4>("Kora::Display::IrayPlusMatAttributeFloat4",
                                              &IrayPlusMatAttributeFloat4ClassId, 8000, Count(kFloat4Attributes),
                                              kFloat4Attributes));
OM::ClassRegistrant g_string(Concrete<String>("Kora::Display::IrayPlusMatAttributeString",
                                              &IrayPlusMatAttributeStringClassId, 9000, Count(kStringAttributes),
                                              kStringAttributes));
OM::ClassRegistrant g_container(Concrete<Container>(kContainerClassName, &IrayPlusMatAttributeContainerClassId, 2000,
                                                    Count(kContainerAttributes), kContainerAttributes));
OM::ClassRegistrant g_enum(Concrete<Enum>("Kora::Display::IrayPlusMatAttributeEnum", kEnum, 3000,
                                          Count(kEnumAttributes), kEnumAttributes));

// Turns null into an empty string, since building a std::string from a null pointer is undefined.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

// The text of a printf format with its arguments, however long it comes out.
template <class... Args>
UString FormatWhole(const char* format, Args... args) {
  // The first call writes nothing and only measures; the second fills a string of exactly that
  // size. A format error (negative) or an empty result gives an empty string.
  const int length = std::snprintf(nullptr, 0, format, args...);
  if (length <= 0) return UString();
  std::string text(static_cast<size_t>(length), '\0');
  // The extra 1 is room for the terminating null, which falls on the string's own terminator.
  // Without it the last character would be lost.
  std::snprintf(text.data(), text.size() + 1, format, args...);
  return UString(std::move(text));
}

// A standard exception inside a conversion becomes the host's severe error, which is written to the
// system log; the caller answers that the text did not read.
template <class F>
int GuardedConversion(int line, F&& convert) {
  try {
    return convert();
  } catch (const Error::Exception&) {
    // The host's own exceptions go on to the caller unchanged. Handlers are tried in the order
    // they are written, so this one has to stay ahead of the general one.
    throw;
  } catch (const std::exception& e) {
    Error::Severe severe = Error::Severe::Convert(e);
    severe.AddSourcePlace(kSourceFile, line);
    severe.Report();
    return IRAY_PLUS_ERR_BAD_TEXT;
  }
}

// The answer of a value class to another attribute: 0 when it may be copied from.
int CheckOther(IrayPlusMatAttribute* self, const IrayPlusMatAttribute* other, OM::ClassIdentifier class_id,
               const char* class_name) {
  // The call is qualified so that the null check of the base runs. An unqualified call would reach
  // the value class's own version, which calls this function again.
  const int base = self->IrayPlusMatAttribute::SetValueFromOtherAttribute(other);
  if (base != IRAY_PLUS_OK) return base;
  // Callers cast the other attribute to their own class right after this check, so it has to come
  // before the cast.
  if (!other->IsOfClass(class_id)) {
    if (Tracing()) ERROR_lprintf("SetValueFromOtherAttribute. Other attribute is not %s.\n", class_name);
    return IRAY_PLUS_ERR_OTHER_CLASS;
  }
  return IRAY_PLUS_OK;
}

// The length is compared first, so a text shorter than the start does not match. "COAT_2" starts
// with "coat", but "coat" does not start with "coat_2".
bool StartsWithIgnoringCase(const std::string& text, const std::string& start) {
  return text.size() >= start.size() && strncasecmp(text.c_str(), start.c_str(), start.size()) == 0;
}

// The object model returns a plain object that is cast without a check, so the identifier has to
// be that of the type asked for. The owner is set before the factories write any value.
template <class T>
T* CreateIn(OM::ClassIdentifier class_id, OM::Object* owner) {
  auto* made = static_cast<T*>(OM::ObjectFactory::CreateObject(class_id));
  made->InitBaseObject(owner);
  return made;
}

}  // namespace

// ---- The base attribute -------------------------------------------------------------------------

OM::SidContext IrayPlusMatAttribute::ask_sid_context() const {
  return JAM_create_naming_context(OM_ask_owning_part(this), UString(".IrayPlusMatAttrs"));
}

char* IrayPlusMatAttribute::ask_journal_class_name() {
  return SM_string_copy("QVOpen.Display.IrayPlusMaterialAttribute");
}

// The tree is rebuilt from the renderer's description whenever the host shows it: its objects
// are never looked for again by a journal.
UString IrayPlusMatAttribute::GetSid() const { return UString("temp_sid"); }

void IrayPlusMatAttribute::cascade_destroy() {
  // Traced before the base destroys the object, while its names can still be read.
  if (m_irayPlusParameterType == 0 && Tracing()) {
    ERROR_lprintf("Deleting IrayPlusMatAttribute: %s , %s. \n", GetMatComponentName(), GetLayerUniqueName());
  }
  OM::TaggedObject::cascade_destroy();
}

const char* IrayPlusMatAttribute::GetParameterName() const { return OM_ask_text(this, m_parameterNameAttId); }
// The label follows the name. A label of its own therefore has to be set after the name, or this
// call overwrites it.
void IrayPlusMatAttribute::SetParameterName(const char* name) {
  OM_set_text(this, m_parameterNameAttId, name);
  OM_set_text(this, m_uiLabelAttId, name);
}
UString IrayPlusMatAttribute::GetMaterialName() const { return UString(OM_ask_text(this, m_materialNameAttId)); }
void IrayPlusMatAttribute::SetMaterialName(const UString& name) {
  OM_set_text(this, m_materialNameAttId, name.utf8_str());
}
const char* IrayPlusMatAttribute::GetMatComponentName() const { return OM_ask_text(this, m_matComponentNameAttId); }
void IrayPlusMatAttribute::SetMatComponentName(const char* name) { OM_set_text(this, m_matComponentNameAttId, name); }
const char* IrayPlusMatAttribute::GetLayerUniqueName() const { return OM_ask_text(this, m_layerUniqueNameAttId); }
void IrayPlusMatAttribute::SetLayerUniqueName(const char* name) { OM_set_text(this, m_layerUniqueNameAttId, name); }
const char* IrayPlusMatAttribute::GetUILabel() const { return OM_ask_text(this, m_uiLabelAttId); }
void IrayPlusMatAttribute::SetUILabel(const char* label) { OM_set_text(this, m_uiLabelAttId, label); }
IrayPlusMatAttributeContainer* IrayPlusMatAttribute::GetParentContainer() const {
  return static_cast<IrayPlusMatAttributeContainer*>(m_parentContainer);
}
// Sets the upward link only. AddAttributeToArray sets this link and the container's list together,
// and the walks up the tree depend on the link.
void IrayPlusMatAttribute::SetParentContainer(IrayPlusMatAttributeContainer* container) {
  OM_set_pointer(this, m_parentContainerAttId, container);
}
UString IrayPlusMatAttribute::GetParameterDescription() const {
  return UString(OM_ask_text(this, m_parameterDescriptionAttId));
}
void IrayPlusMatAttribute::SetParameterDescription(const UString& description) {
  OM_set_text(this, m_parameterDescriptionAttId, description.utf8_str());
}
UString IrayPlusMatAttribute::GetParameterThumbnailPath() const {
  return UString(OM_ask_text(this, m_parameterThumbnailPathAttId));
}
void IrayPlusMatAttribute::SetParameterThumbnailPath(const UString& path) {
  OM_set_text(this, m_parameterThumbnailPathAttId, path.utf8_str());
}
void IrayPlusMatAttribute::SetIrayPlusParameterType(int type) { OM_set_int(this, m_irayPlusParameterTypeAttId, type); }
void IrayPlusMatAttribute::SetUserLevel(int level) { OM_set_int(this, m_userLevelAttId, level); }
void IrayPlusMatAttribute::SetMakeUIInsensitive(bool insensitive) {
  OM_set_logical(this, m_makeUIInsensitiveAttId, insensitive);
}
void IrayPlusMatAttribute::SetMakeUIInvisible(bool invisible) {
  OM_set_logical(this, m_makeUIInvisibleAttId, invisible);
}
void IrayPlusMatAttribute::SetModificationChangeParameterSet(bool can_change) {
  OM_set_logical(this, m_modificationChangeParameterSetAttId, can_change);
}
void IrayPlusMatAttribute::SetParamSetChangingParamChanged(bool changed) {
  OM_set_logical(this, m_paramSetChangingParamChangedAttId, changed);
}

// The factories call this once, directly after the object is created.
void IrayPlusMatAttribute::InitBaseObject(OM::Object* owner) { init_object(owner); }

// Builds the name from the attribute upwards, putting each container in front, and stops at one
// named "Material" or at the top. For an attribute "weight" in the container "Coat", which is at
// place 2 of "Layers" below "Material", the prefix becomes "2-", then "Layers-2-", and the result
// is "Layers-2-weight". Were "Coat" the name at places 1 and 3, the layer part would be "3-1-".
UString IrayPlusMatAttribute::GetHierarchicalParamName() const {
  std::string prefix;
  for (const IrayPlusMatAttributeContainer* current = GetParentContainer();
       current != nullptr && Text(current->GetParameterName()) != "Material";) {
    const IrayPlusMatAttributeContainer* above = current->GetParentContainer();
    if (above != nullptr && Text(above->GetParameterName()) == "Layers") {
      // A layer is known by its place among the layers; namesakes each put their place in front.
      const std::string name = Text(current->GetParameterName());
      for (int i = 0; i < above->GetAttributeObjectsCount(); ++i) {
        const IrayPlusMatAttribute* layer = above->GetAttributeObjects(i);
        if (layer != nullptr && Text(layer->GetParameterName()) == name) prefix = std::to_string(i) + "-" + prefix;
      }
    } else {
      prefix = Text(current->GetParameterName()) + "-" + prefix;
    }
    current = above;
  }
  // The attribute's own name comes last and without a dash; an attribute with no container above
  // it gives just its name.
  return UString(prefix + Text(GetParameterName()));
}

// Hands the whole component to the renderer, not the single attribute. With a value below a
// container of type 3, itself below one of type 1, itself below one of type 0, the container of
// type 1 is submitted. The attribute has to be linked into its tree and have its material name
// before this call, because both are read here.
int IrayPlusMatAttribute::SubmitMatComponent() {
  // The component is the topmost run of containers above the attribute whose type is not 0.
  const IrayPlusMatAttribute* root = this;
  for (const IrayPlusMatAttributeContainer* up = GetParentContainer();
       up != nullptr && up->GetIrayPlusParameterType() != 0; up = up->GetParentContainer()) {
    root = up;
  }
  const std::string unique = Text(root->GetLayerUniqueName());
  const std::string material = GetMaterialName().str();
  // One set of lists serves all layers, and names and ids are read side by side: the id at a place
  // belongs to the name at the same place.
  std::vector<std::string> shown, names;
  std::vector<int> ids;
  for (int layer = 0; layer < SH_RT_IRAY_PLUS_LAYER_COUNT; ++layer) {
    const int count = SH_RT_IrayPlus_GetMaterialLayerInfo(material.c_str(), layer, &shown, &names, &ids);
    int found = -1;
    for (int i = 0; i < count; ++i) {
      // The loop runs on after a match, so the last matching name in a layer decides. The names
      // need only begin with the unique name, so a longer renderer name matches as well.
      if (StartsWithIgnoringCase(names[static_cast<size_t>(i)], unique)) found = ids[static_cast<size_t>(i)];
    }
    // An id below 0 means no match in this layer. The search goes on to the next one, and the
    // first layer with a match ends it.
    if (found < 0) continue;
    // The container found above is passed, so the renderer gets the component with everything
    // below it.
    SH_RT_IrayPlus_SetMaterialComponentParameter(material.c_str(), layer, found, root);
    return IRAY_PLUS_OK;
  }
  if (Tracing())
    ERROR_lprintf("SubmitMatComponent didn't find component name [%s] for the attribute.\n", unique.c_str());
  return IRAY_PLUS_ERR_NO_COMPONENT;
}

// Only the check that is common to all values: nothing is copied here. The value classes come
// through it by way of CheckOther and then copy their own fields.
int IrayPlusMatAttribute::SetValueFromOtherAttribute(const IrayPlusMatAttribute* other) {
  if (other != nullptr) return IRAY_PLUS_OK;
  if (Tracing()) ERROR_lprintf("SetValueFromOtherAttribute. Try to get value from NULL pointer.\n");
  return IRAY_PLUS_ERR_NULL_OTHER;
}

// The base holds no value, so any text is accepted and nothing changes.
int IrayPlusMatAttribute::SetValueFromString(const UString&) { return IRAY_PLUS_OK; }

UString IrayPlusMatAttribute::GetValueToString() const { return UString(); }

// ---- Containers ---------------------------------------------------------------------------------

void IrayPlusMatAttributeContainer::cascade_destroy() {
  // The children go first, while the list that names them still exists.
  DeleteAttributeObjects();
  IrayPlusMatAttribute::cascade_destroy();
}

// A container has no value of its own, so copying succeeds without effect, and even a null
// attribute is accepted. The children are not copied.
int IrayPlusMatAttributeContainer::SetValueFromOtherAttribute(const IrayPlusMatAttribute*) { return IRAY_PLUS_OK; }
int IrayPlusMatAttributeContainer::SetValueFromString(const UString&) { return IRAY_PLUS_OK; }
UString IrayPlusMatAttributeContainer::GetValueToString() const { return UString(); }

// Links the child both ways and hands down the names it needs for SubmitMatComponent. They reach
// this child only, not what already hangs below it, so a tree is best built from the top: add a
// container to its parent before filling it. Null is ignored.
void IrayPlusMatAttributeContainer::AddAttributeToArray(IrayPlusMatAttribute* child) {
  if (child == nullptr) return;
  // A container put below itself would make every walk up the tree endless.
  for (const IrayPlusMatAttributeContainer* up = this; up != nullptr; up = up->GetParentContainer()) {
    if (up == child) return;
  }
  child->SetParentContainer(this);
  child->SetMaterialName(GetMaterialName());
  // A container without a component name leaves the child's own name in place.
  if (*GetMatComponentName() != '\0') child->SetMatComponentName(GetMatComponentName());
  const int count = m_attributeObjects.Length();
  // The list is lengthened by one first, so that the place at the old count exists when the child
  // is written to it.
  m_attributeObjects.SetLength(count + 1);
  m_attributeObjects.SetValue(count, child);
}

void IrayPlusMatAttributeContainer::DeleteAttributeObject(int position) {
  // An index outside the list raises an exception here, before anything is read or removed.
  m_attributeObjects.ThrowIndexOutOfRange(position);
  OM::Object* child = m_attributeObjects.Get(position);
  // The child leaves the list before it is deleted, so the list holds no pointer to an object that
  // is being destroyed.
  m_attributeObjects.RemoveElements(position, 1);
  if (OM_is_valid_pointer(child)) OM_delete_object(child);
}

void IrayPlusMatAttributeContainer::DeleteAttributeObjects() {
  // The pointers are copied out first, because the list is emptied before the first child is
  // deleted. Deletion then works through the copy, and what it sets off cannot disturb the loop.
  const std::vector<IrayPlusMatAttribute*> children = GetAttributeObjectsRange();
  if (m_attributeObjects.Length() > 0) m_attributeObjects.SetLength(0);
  for (IrayPlusMatAttribute* child : children) {
    // Tested just before each deletion, since deleting one child may have taken another with it.
    if (OM_is_valid_pointer(child)) OM_delete_object(child);
  }
}

IrayPlusMatAttribute* IrayPlusMatAttributeContainer::GetAttributeObjects(int position) const {
  return static_cast<IrayPlusMatAttribute*>(m_attributeObjects.Get(position));
}

void IrayPlusMatAttributeContainer::SetAttributeObjectsCount(int count) { m_attributeObjects.SetLength(count); }

// Replaces a place in the list, or appends when the position equals the count: with 3 entries, 0
// to 2 replace, 3 appends and 4 raises an exception. Unlike AddAttributeToArray it does not set
// the parent link or the names.
void IrayPlusMatAttributeContainer::SetAttributeObjects(int position, IrayPlusMatAttribute* attribute) {
  const int count = m_attributeObjects.Length();
  if (position == count) m_attributeObjects.SetLength(count + 1);
  m_attributeObjects.ThrowIndexOutOfRange(position);
  m_attributeObjects.SetValue(position, attribute);
}

// Returns a copy of the list, so the container may change while a caller walks through it. The
// objects themselves are not copied.
std::vector<IrayPlusMatAttribute*> IrayPlusMatAttributeContainer::GetAttributeObjectsRange() const {
  std::vector<IrayPlusMatAttribute*> children;
  for (int i = 0; i < m_attributeObjects.Length(); ++i) children.push_back(GetAttributeObjects(i));
  return children;
}

// ---- Enumerations -------------------------------------------------------------------------------

int IrayPlusMatAttributeEnum::SubmitMatComponent() {
  // The comparison has to come before the hand-over, which makes the old value equal to the
  // current one. With an old value of 2 and a current value of 5, the mark is set here and the old
  // value becomes 5 only after a successful hand-over.
  if (m_modificationChangeParameterSet && m_oldValue != m_enumValue) SetParamSetChangingParamChanged(true);
  // The renderer keeps the last value it was given: only then is the value the old one.
  if (IrayPlusMatAttribute::SubmitMatComponent() == IRAY_PLUS_OK) SetOldValue(m_enumValue);
  // The answer is the same when no component was found. That case shows only in the old value,
  // which then stays as it was.
  return IRAY_PLUS_OK;
}

// Copies the position, not the list of items, so the value means the same only if both attributes
// have the same items in the same order.
int IrayPlusMatAttributeEnum::SetValueFromOtherAttribute(const IrayPlusMatAttribute* other) {
  const int checked = CheckOther(this, other, IrayPlusMatAttributeEnumClassId, "IrayPlusMatAttributeEnum");
  if (checked != IRAY_PLUS_OK) return checked;
  SetEnumValue(static_cast<const IrayPlusMatAttributeEnum*>(other)->GetEnumValue());
  return IRAY_PLUS_OK;
}

// Answers the position of the item and not a status as the other value classes do. With the items
// "Off", "On", the text "On" sets and returns 1. The comparison is exact, and the first of two
// equal items wins.
int IrayPlusMatAttributeEnum::SetValueFromString(const UString& text) {
  return GuardedConversion(__LINE__, [&] {
    for (int i = 0; i < m_enumItem.Length(); ++i) {
      if (text.str() == m_enumItem.GetText(i)) {
        SetEnumValue(i);
        return i;
      }
    }
    // No item has this text; the value stays as it was.
    return -1;
  });
}

UString IrayPlusMatAttributeEnum::GetValueToString() const {
  // Covers the -1 of an attribute with nothing chosen and a position past the end of a shortened
  // list; both read as empty text.
  if (m_enumValue < 0 || m_enumValue >= m_enumItem.Length()) return UString();
  return GetEnumItem(m_enumValue);
}

// The list takes the length of the new items, so nothing remains of a longer earlier list. The
// chosen position is left alone.
void IrayPlusMatAttributeEnum::InitEnumItems(const std::vector<UString>& items) {
  m_enumItem.SetLength(static_cast<int>(items.size()));
  for (size_t i = 0; i < items.size(); ++i) m_enumItem.SetValue(static_cast<int>(i), items[i]);
}

UString IrayPlusMatAttributeEnum::GetEnumItem(int position) const {
  // A list that was never filled answers empty text. Beyond that the position is passed on as it
  // is, so callers keep it within the list.
  if (!m_enumItem.IsAllocated()) return UString();
  return UString(m_enumItem.GetText(position));
}

std::vector<UString> IrayPlusMatAttributeEnum::GetEnumItemRange() const {
  std::vector<UString> items;
  for (int i = 0; i < m_enumItem.Length(); ++i) items.emplace_back(m_enumItem.GetText(i));
  return items;
}

// A position equal to the count appends one item; a larger or negative one raises an exception.
void IrayPlusMatAttributeEnum::SetEnumItem(int position, const UString& item) {
  const int count = m_enumItem.Length();
  if (position == count) m_enumItem.SetLength(count + 1);
  m_enumItem.ThrowIndexOutOfRange(position);
  m_enumItem.SetValue(position, item);
}

void IrayPlusMatAttributeEnum::SetEnumItemCount(int count) { m_enumItem.SetLength(count); }

void IrayPlusMatAttributeEnum::SetEnumValue(int position) {
  // -1 means nothing chosen and is ignored, so a choice once made cannot be taken back through
  // this method.
  if (position == -1) return;
  // The first value set also becomes the old value, so that filling in a new attribute does not
  // count as a change.
  if (m_oldValue == -1) SetOldValue(position);
  OM_set_int(this, m_enumValueAttId, position);
  // The mark is worked out anew at each call. If the old value is 2, setting 5 raises it and
  // setting 2 again lowers it. Attributes that cannot change the parameter set do not touch it.
  if (m_modificationChangeParameterSet) SetParamSetChangingParamChanged(m_oldValue != -1 && m_oldValue != position);
}

void IrayPlusMatAttributeEnum::SetOldValue(int value) { OM_set_int(this, m_oldValueAttId, value); }

// ---- Integers and reals -------------------------------------------------------------------------

namespace {

// The value with its slider range and step; whether a slider is shown stays the attribute's own.
template <class T>
int CopyRangedValue(T* self, const IrayPlusMatAttribute* other, OM::ClassIdentifier class_id, const char* name) {
  const int checked = CheckOther(self, other, class_id, name);
  if (checked != IRAY_PLUS_OK) return checked;
  // The class was checked above, which is what makes this cast valid.
  const auto* from = static_cast<const T*>(other);
  self->SetValue(from->GetValue());
  self->SetScaleRangeMin(from->GetScaleRangeMin());
  self->SetScaleRangeMax(from->GetScaleRangeMax());
  self->SetScaleStep(from->GetScaleStep());
  return IRAY_PLUS_OK;
}

// One value read as its type reads it (an integer, or a real); a number its type cannot hold is no
// value of it, and the attribute keeps the one it had.
template <class T>
int ReadOneValue(T* self, const UString& text) {
  // The value type comes from GetValue, so one body serves both integers and reals. Only the start
  // of the text has to be a number: "12abc" reads as 12.
  return GuardedConversion(__LINE__, [&] {
    using Value = decltype(self->GetValue());
    const char* begin = text.utf8_str();
    char* end = nullptr;
    // strtoll and strtod set errno on a range error but do not clear it on success, so an earlier
    // ERANGE would otherwise be taken for one of this call.
    errno = 0;
    Value value{};
    if constexpr (std::is_integral_v<Value>) {
      const long long read = std::strtoll(begin, &end, 10);
      // When no digits were read, end stays at the beginning. The limits of the value type are
      // tested apart from ERANGE: "3000000000" fits long long but not a 32-bit int, and would be
      // changed by the cast below.
      if (end == begin || errno == ERANGE || read < std::numeric_limits<Value>::min() ||
          read > std::numeric_limits<Value>::max()) {
        return IRAY_PLUS_ERR_BAD_TEXT;
      }
      value = static_cast<Value>(read);
    } else {
      const double read = std::strtod(begin, &end);
      // ERANGE is also reported for numbers too small to represent, so only an infinite result is
      // refused: "1e999" is bad text, while "1e-999" is taken as the tiny or zero value strtod
      // returns.
      if (end == begin || (errno == ERANGE && std::isinf(read))) return IRAY_PLUS_ERR_BAD_TEXT;
      value = static_cast<Value>(read);
    }
    self->SetValue(value);
    return IRAY_PLUS_OK;
  });
}

}  // namespace

int IrayPlusMatAttributeInteger::SetValueFromOtherAttribute(const IrayPlusMatAttribute* other) {
  return CopyRangedValue(this, other, IrayPlusMatAttributeIntegerClassId, "IrayPlusMatAttributeInteger");
}

int IrayPlusMatAttributeInteger::SetValueFromString(const UString& text) { return ReadOneValue(this, text); }

UString IrayPlusMatAttributeInteger::GetValueToString() const { return FormatWhole("%d", m_value); }

void IrayPlusMatAttributeInteger::SetValue(int value) { OM_set_int(this, m_valueAttId, value); }
void IrayPlusMatAttributeInteger::SetScaleRangeMin(int value) { OM_set_int(this, m_scaleRangeMinAttId, value); }
void IrayPlusMatAttributeInteger::SetScaleRangeMax(int value) { OM_set_int(this, m_scaleRangeMaxAttId, value); }
void IrayPlusMatAttributeInteger::SetScaleStep(int value) { OM_set_int(this, m_scaleStepAttId, value); }
void IrayPlusMatAttributeInteger::SetUseGUIScale(bool use) { OM_set_logical(this, m_useGUIScaleAttId, use); }

int IrayPlusMatAttributeFloat::SetValueFromOtherAttribute(const IrayPlusMatAttribute* other) {
  return CopyRangedValue(this, other, IrayPlusMatAttributeFloatClassId, "IrayPlusMatAttributeFloat");
}

int IrayPlusMatAttributeFloat::SetValueFromString(const UString& text) { return ReadOneValue(this, text); }

// 17 significant digits are enough for a double to read back as the same value; 0.1 comes out as
// "0.10000000000000001".
UString IrayPlusMatAttributeFloat::GetValueToString() const { return FormatWhole("%.17g", m_value); }

void IrayPlusMatAttributeFloat::SetValue(double value) { OM_set_real(this, m_valueAttId, value); }
void IrayPlusMatAttributeFloat::SetScaleRangeMin(double value) { OM_set_real(this, m_scaleRangeMinAttId, value); }
void IrayPlusMatAttributeFloat::SetScaleRangeMax(double value) { OM_set_real(this, m_scaleRangeMaxAttId, value); }
void IrayPlusMatAttributeFloat::SetScaleStep(double value) { OM_set_real(this, m_scaleStepAttId, value); }
void IrayPlusMatAttributeFloat::SetUseGUIScale(bool use) { OM_set_logical(this, m_useGUIScaleAttId, use); }

// ---- Two to four reals --------------------------------------------------------------------------

namespace {

// Reads up to `count` reals separated by commas, as "%lf,%lf,..." would: answers how many it read.
int ReadReals(const char* text, int count, double* values) {
  int read = 0;
  for (const char* at = text; read < count; ++read) {
    // The comma has to follow the number directly: "1, 2" gives two reals, because the blank after
    // the comma is skipped by the next read, but "1 ,2" gives one. The first value has no comma
    // before it.
    if (read > 0 && *at++ != ',') break;
    int used = 0;
    // %n stores how many characters were used and is not part of the count sscanf returns. A good
    // read therefore gives 1, and an empty rest gives a negative number.
    if (std::sscanf(at, "%lf%n", &values[read], &used) < 1) break;
    at += used;
  }
  return read;
}

// Maps the number of reals to the class that holds them, so the shared template below can find its
// identifier, field and name. The primary template is left undefined, so any other size fails to
// compile. The identifiers come through functions because they have to be read when called, after
// registration.
template <int N>
struct RealsOf;
template <>
struct RealsOf<2> {
  static OM::ClassIdentifier Class() { return IrayPlusMatAttributeFloat2ClassId; }
  static const OM::AttributeId& Value() { return IrayPlusMatAttributeFloat2::m_valueAttId; }
  static constexpr const char* kName = "IrayPlusMatAttributeFloat2";
};
template <>
struct RealsOf<3> {
  static OM::ClassIdentifier Class() { return IrayPlusMatAttributeFloat3ClassId; }
  static const OM::AttributeId& Value() { return IrayPlusMatAttributeFloat3::m_valueAttId; }
  static constexpr const char* kName = "IrayPlusMatAttributeFloat3";
};
template <>
struct RealsOf<4> {
  static OM::ClassIdentifier Class() { return IrayPlusMatAttributeFloat4ClassId; }
  static const OM::AttributeId& Value() { return IrayPlusMatAttributeFloat4::m_valueAttId; }
  static constexpr const char* kName = "IrayPlusMatAttributeFloat4";
};

}  // namespace

template <int N>
int IrayPlusMatAttributeReals<N>::SetValueFromOtherAttribute(const IrayPlusMatAttribute* other) {
  const int checked = CheckOther(this, other, RealsOf<N>::Class(), RealsOf<N>::kName);
  if (checked != IRAY_PLUS_OK) return checked;
  // The values pass through a local array, so copying an attribute to itself works like any other
  // copy.
  double values[N];
  static_cast<const IrayPlusMatAttributeReals<N>*>(other)->AskValues(values);
  SetValues(values);
  return IRAY_PLUS_OK;
}

// All or nothing: the text is read into a local array and stored only when all the reals are
// there. For three reals, "0.5,1" is bad text and leaves the value alone, while "0.5,1,0,9" is
// accepted and the 9 is not read.
template <int N>
int IrayPlusMatAttributeReals<N>::SetValueFromString(const UString& text) {
  return GuardedConversion(__LINE__, [&] {
    double v[N] = {};
    if (ReadReals(text.utf8_str(), N, v) != N) return IRAY_PLUS_ERR_BAD_TEXT;
    SetValues(v);
    return IRAY_PLUS_OK;
  });
}

template <int N>
UString IrayPlusMatAttributeReals<N>::GetValueToString() const {
  // The first real stands alone and the others each bring their comma, giving text such as
  // "0.5,1,0" that SetValueFromString reads back.
  UString text = FormatWhole("%.17g", m_value[0]);
  for (int i = 1; i < N; ++i) text += UString(",") + FormatWhole("%.17g", m_value[i]);
  return text;
}

// The caller has to pass at least as many reals as the class holds; the pointer carries no length.
template <int N>
void IrayPlusMatAttributeReals<N>::SetValues(const double* values) {
  OM_set_reals(this, RealsOf<N>::Value(), 0, N, values);
}

template <int N>
void IrayPlusMatAttributeReals<N>::AskValues(double* values) const {
  for (int i = 0; i < N; ++i) values[i] = m_value[i];
}

// The member definitions are in this source file, so other files can link only to the sizes
// instantiated here. Another size also needs its own RealsOf entry.
template class IrayPlusMatAttributeReals<2>;
template class IrayPlusMatAttributeReals<3>;
template class IrayPlusMatAttributeReals<4>;

void IrayPlusMatAttributeFloat3::SetUseColorGUI(bool use) { OM_set_logical(this, m_useColorGUIAttId, use); }
void IrayPlusMatAttributeFloat4::SetUseColorGUI(bool use) { OM_set_logical(this, m_useColorGUIAttId, use); }

// ---- Strings ------------------------------------------------------------------------------------

int IrayPlusMatAttributeString::SetValueFromOtherAttribute(const IrayPlusMatAttribute* other) {
  const int checked = CheckOther(this, other, IrayPlusMatAttributeStringClassId, "IrayPlusMatAttributeString");
  if (checked != IRAY_PLUS_OK) return checked;
  SetValue(static_cast<const IrayPlusMatAttributeString*>(other)->GetValue());
  return IRAY_PLUS_OK;
}

// Any text is a valid value here, so the answer is bad text only when storing it throws a standard
// exception.
int IrayPlusMatAttributeString::SetValueFromString(const UString& text) {
  return GuardedConversion(__LINE__, [&] {
    SetValue(text.utf8_str());
    return IRAY_PLUS_OK;
  });
}

// Makes a string of its own from the stored text, whereas GetValue hands out the pointer that the
// object model returns.
UString IrayPlusMatAttributeString::GetValueToString() const { return UString(GetValue()); }

const char* IrayPlusMatAttributeString::GetValue() const { return OM_ask_text(this, m_valueAttId); }
void IrayPlusMatAttributeString::SetValue(const char* value) { OM_set_text(this, m_valueAttId, value); }

// ---- Factories ----------------------------------------------------------------------------------

IrayPlusMatAttributeContainer* IrayPlusMatAttributeContainerFactory::Create(OM::Object* owner, void*) {
  return CreateIn<IrayPlusMatAttributeContainer>(IrayPlusMatAttributeContainerClassId, owner);
}

IrayPlusMatAttributeEnum* IrayPlusMatAttributeEnumFactory::Create(OM::Object* owner, void*) {
  return CreateIn<IrayPlusMatAttributeEnum>(IrayPlusMatAttributeEnumClassId, owner);
}

// A null value pointer leaves the value as the class creates it, which lets a caller tell "no
// value" apart from 0. The pointer is only read during the call.
IrayPlusMatAttributeInteger* IrayPlusMatAttributeIntegerFactory::Create(OM::Object* owner, const int* value) {
  auto* made = CreateIn<IrayPlusMatAttributeInteger>(IrayPlusMatAttributeIntegerClassId, owner);
  // The same number as kIntStep, the default in the class registration; keep the two equal.
  made->SetScaleStep(2147483647);
  if (value != nullptr) made->SetValue(*value);
  return made;
}

IrayPlusMatAttributeFloat* IrayPlusMatAttributeFloatFactory::Create(OM::Object* owner, const double* value) {
  auto* made = CreateIn<IrayPlusMatAttributeFloat>(IrayPlusMatAttributeFloatClassId, owner);
  // The same number as kRealStep in the class registration.
  made->SetScaleStep(1e19);
  if (value != nullptr) made->SetValue(*value);
  return made;
}

namespace {
// Shared by the three factories below. The array, when given, has to hold as many reals as the
// type does, since SetValues reads them all.
template <class T>
T* CreateReals(OM::ClassIdentifier class_id, OM::Object* owner, const double* values) {
  T* made = CreateIn<T>(class_id, owner);
  if (values != nullptr) made->SetValues(values);
  return made;
}
}  // namespace

IrayPlusMatAttributeFloat2* IrayPlusMatAttributeFloat2Factory::Create(OM::Object* owner, const double* values) {
  return CreateReals<IrayPlusMatAttributeFloat2>(IrayPlusMatAttributeFloat2ClassId, owner, values);
}
IrayPlusMatAttributeFloat3* IrayPlusMatAttributeFloat3Factory::Create(OM::Object* owner, const double* values) {
  return CreateReals<IrayPlusMatAttributeFloat3>(IrayPlusMatAttributeFloat3ClassId, owner, values);
}
IrayPlusMatAttributeFloat4* IrayPlusMatAttributeFloat4Factory::Create(OM::Object* owner, const double* values) {
  return CreateReals<IrayPlusMatAttributeFloat4>(IrayPlusMatAttributeFloat4ClassId, owner, values);
}

// A null pointer skips the setter, so the new attribute keeps the string its class starts with.
IrayPlusMatAttributeString* IrayPlusMatAttributeStringFactory::Create(OM::Object* owner, const char* value) {
  auto* made = CreateIn<IrayPlusMatAttributeString>(IrayPlusMatAttributeStringClassId, owner);
  if (value != nullptr) made->SetValue(value);
  return made;
}

}  // namespace Kora::Display
