// The shared frame of the mass builders: object lists, the migration guard, the rolled-up
// refresh, property setters, the builders' expressions and class registrations.
#include "mass/builders/mass_builder_frame.h"

#include <ja_frame.h>
#include <kora/error.h>
#include <kora/exp_automation.h>
#include <kora/legacy_commons.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/sm.h>
#include <mass_utils.h>

namespace Kora::MassJA::frame {

using Kora::Mass::Utils;

const char* const kListClass = "Kora::SELECT_OBJECT_list";
const char* const kExpressionClass = "Kora::EXP_expression";

namespace {

SelectObjectList_Interface* ListInterface() {
  return Kora::Automation::UnjournalledInterface<SelectObjectList_Interface>("QVOpen.SelectObjectList");
}

SELECT_OBJECT_list* AsList(OM::Object* list) {
  auto* typed = dynamic_cast<SELECT_OBJECT_list*>(list);
  if (typed == nullptr) ERROR_raise(__FILE__, __LINE__, SELECT_ERR_NOT_LIST, "The builder has no object list");
  return typed;
}

}  // namespace

SELECT_OBJECT_list* NewObjectList(JAX_BASE_BUILDER* builder, const OM::AttributeId& attribute) {
  SELECT_OBJECT_list* list = SELECT_OBJECT_listFactory::Create(builder->ask_owning_part(), false);
  OM_set_pointer(builder, attribute, list);
  return list;
}

void AddToObjectList(OM::Object* list, tag_t tag) {
  if (tag == NULL_TAG) return;
  bool added = false;
  // The list answers a refused object as a code: a builder must not go on with the object left out.
  const int code = ListInterface()->Add(AsList(list), tag, &added);
  if (code != 0) ERROR_raise(__FILE__, __LINE__, code, "Object %u cannot be added to the builder's list", tag);
}

ObjectTags::ObjectTags(OM::Object* list) {
  if (list == nullptr) return;
  ListInterface()->GetObjects(AsList(list), &count_, &tags_);
}

ObjectTags::~ObjectTags() { SM_free(tags_); }

void MigrationGuard() {
  const tag_t root = Part::Context::GetCoreRootPartTag();
  if (root != NULL_TAG && !Utils::IsValueSourceUpToDate(root)) Utils::PartMigrator(root, false);
}

void RolledUpRefresh(int count) {
  const tag_t root = Part::Context::GetCoreRootPartTag();
  if (count < 1 || root == NULL_TAG) return;
  if (Utils::IsInSinglePart()) {
    Utils::RemoveRolledUpAttributes(root, true);
  } else {
    Utils::AssignRolledUpAttributes(root);
  }
}

void SetText(OM::Object* builder, const OM::AttributeId& attribute, const UString& text) {
  // The manager stores a copy and releases the text it held once the new one is in place.
  OM_set_text(builder, attribute, text.utf8_str());
}

UString TextOf(const char* stored) { return UString(stored != nullptr ? stored : ""); }

void SetLogical(OM::Object* builder, bool* member, bool value) {
  Kora::Automation::LogForUndo(builder);
  *member = value;
}

EXP_expression* NewExpression(tag_t part, const Part::Unit::TypeRef& unit) {
  tag_t made = NULL_TAG;
  const int code = EXP_create_sys_exp_with_units_all_errors(part, "0", unit, &made);
  if (code != 0) ERROR_raise(__FILE__, __LINE__, code, "Cannot make an expression of the builder");
  return OM::TagToTypedPointer<EXP_expression>(made, EXP_expressionClassId);
}

double ValueOf(const OM::Object* expression) {
  double value = 0.0;
  if (expression == nullptr) return value;
  const int code = EXP_kf_ask_value_of_exp(expression->askTag(), &value);
  if (code != 0) ERROR_raise(__FILE__, __LINE__, code, "The expression %u has no value", expression->askTag());
  return value;
}

void SetFormula(OM::Object* expression, double value) {
  auto* typed = dynamic_cast<EXP_expression*>(expression);
  if (typed == nullptr) return;
  const std::string text = EXP_format_value(value);
  auto* expressions = Kora::Automation::UnjournalledInterface<Expression_Interface>("QVOpen.Expression");
  const int code = expressions->set_RightHandSide(typed, text.c_str());
  if (code != 0) ERROR_raise(__FILE__, __LINE__, code, "Cannot set the formula of expression %u", typed->askTag());
}

void DeleteExpression(OM::Object* expression) {
  if (expression == nullptr) return;
  if (MACH__checking_level > 0 && OM_ask_object_tag(expression) == NULL_TAG) {
    ERROR_assertion_failed(__FILE__, __LINE__, "OM_ask_object_tag(expression) != NULL_TAG");
  }
  if (!expression->IsOfClass(EXP_expressionClassId)) return;
  EXP_delete_expression(expression->askTag());
}

Part::Unit::TypeRef MassUnit() { return Utils::GetDefaultMassUnit(Part::Context::GetCoreRootPartTag()); }
Part::Unit::TypeRef DensityUnit() { return Utils::GetDefaultDensityUnit(Part::Context::GetCoreRootPartTag()); }
Part::Unit::TypeRef VolumeUnit() { return Utils::GetDefaultVolumeUnit(Part::Context::GetCoreRootPartTag()); }
Part::Unit::TypeRef AreaUnit() { return Utils::GetDefaultAreaUnit(Part::Context::GetCoreRootPartTag()); }
Part::Unit::TypeRef LengthUnit() { return Utils::GetDefaultLengthUnit(Part::Context::GetCoreRootPartTag()); }
Part::Unit::TypeRef InertiaUnit() { return Utils::GetDefaultInertiaUnit(Part::Context::GetCoreRootPartTag()); }

OM::ClassRegistration BuilderRegistration(const char* name, OM::ClassIdentifier* class_id, unsigned version,
                                          int attribute_count, const OM::AttributeDescriptor* attributes,
                                          OM::CreateCallback create, OM::SizeFunction size) {
  OM::ClassRegistration r;
  r.name = name;
  r.class_id = class_id;
  r.class_number = version;
  r.flags = 4096;
  r.attribute_count = attribute_count;
  r.attributes = attributes;
  r.superclass = "Kora::JAX_BUILDER";
  r.schema_module = name;
  r.create = create;
  r.size = size;
  return r;
}

}  // namespace Kora::MassJA::frame
