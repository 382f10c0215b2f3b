// Weak defaults of the attribute services publishing reads (the built-in attributes of interfaces,
// the attributes of links and expressions, the sources of inter-part expressions). They answer
// the few values publishing needs from the objects themselves and are REPLACED by the full
// services when those are built: delete this file then.
#include <kora/exp.h>
#include <kora/feature_duals.h>
#include <kora/features.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/part_unit.h>
#include <kora/sm.h>
#include <links_query_relations.h>
#include <prod_int.h>
#include <prod_int_objects.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "prodint/publishing_internal.h"

namespace {

using Kora::ProdInt::AskInterfaceObject;
using Kora::ProdInt::InterfaceObject;

const Kora::EXP_generic* Expression(tag_t tag) {
  return tag != NULL_TAG ? dynamic_cast<const Kora::EXP_generic*>(TAG_ask_pointer_of_tag(tag)) : nullptr;
}

char* ExpressionValue(tag_t expression, const char* title) {
  const Kora::EXP_generic* object = Expression(expression);
  if (object == nullptr) return nullptr;
  if (std::strcmp(title, "Name") == 0) return SM_string_copy(object->GetLHS().utf8_str());
  if (std::strcmp(title, "Formula") == 0) return SM_string_copy(object->GetRHS().utf8_str());
  if (std::strcmp(title, "Value") == 0) {
    double value = 0.0;
    if (EXP_kf_ask_value_of_exp(expression, &value) != 0) return nullptr;
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value);
    return SM_string_copy(text);
  }
  if (std::strcmp(title, "Unit") == 0) {
    const Kora::Part::Unit::TypeRef unit = EXP_ask_unit(expression);
    return SM_string_copy(unit.IsValid() ? Kora::Part::Unit::GetSymbol(unit).utf8_str() : "");
  }
  return nullptr;
}

char* InterfaceValue(const InterfaceObject* object, const char* title) {
  if (std::strcmp(title, "Name") == 0) return SM_string_copy(object->GetName());
  if (std::strcmp(title, "Type") == 0) return object->AskTypeString();
  if (std::strcmp(title, "Description") == 0) return SM_string_copy(object->GetUserComments());
  if (std::strcmp(title, "Status") == 0) {
    return SM_string_copy(PROD_INT_ask_status_text(PROD_INT_get_prod_int_tag_status(object->askTag())));
  }
  if (object->IsExpressionType()) return ExpressionValue(object->GetQvTag(), title);
  return nullptr;
}

void Fill(int count, const char* const* titles, bool* present, char** values, auto&& value_of) {
  for (int i = 0; i < count; ++i) {
    if (values[i] == nullptr && titles[i] != nullptr) values[i] = value_of(titles[i]);
    if (present != nullptr) present[i] = values[i] != nullptr;
  }
}

}  // namespace

__attribute__((weak)) void PROD_INT_ask_prod_int_attribute_values(tag_t interface_object, int count,
                                                                  const char* const* titles, bool* present,
                                                                  char** values) {
  const InterfaceObject* object = AskInterfaceObject(interface_object);
  if (object == nullptr) return;
  Fill(count, titles, present, values, [&](const char* title) { return InterfaceValue(object, title); });
}

__attribute__((weak)) void PROD_INT_ask_prod_int_out_of_box_attributes(tag_t object, int* count, char*** titles,
                                                                      char*** values, bool) {
  *count = 0;
  *titles = nullptr;
  *values = nullptr;
  const InterfaceObject* interface_object = AskInterfaceObject(object);
  if (interface_object == nullptr) {
    const tag_t found = PROD_INT_get_product_interface_of_tag(object, true, nullptr, nullptr);
    interface_object = AskInterfaceObject(found);
  }
  if (interface_object == nullptr) return;
  static constexpr const char* kGeometric[] = {"Name", "Type", "Description", "Status"};
  static constexpr const char* kExpression[] = {"Name", "Type", "Description", "Status", "Value", "Unit"};
  const bool expression = interface_object->IsExpressionType();
  const int n = expression ? 6 : 4;
  *count = n;
  *titles = static_cast<char**>(SM_calloc(static_cast<size_t>(n), sizeof(char*)));
  *values = static_cast<char**>(SM_calloc(static_cast<size_t>(n), sizeof(char*)));
  for (int i = 0; i < n; ++i) {
    (*titles)[i] = SM_string_copy(expression ? kExpression[i] : kGeometric[i]);
    char* value = InterfaceValue(interface_object, (*titles)[i]);
    (*values)[i] = value != nullptr ? value : SM_string_copy("");
  }
}

__attribute__((weak)) Kora::UString PROD_INT_ask_full_source_name(tag_t object, bool use_interface_name) {
  const Kora::OM::Object* pointer = object != NULL_TAG ? TAG_ask_pointer_of_tag(object) : nullptr;
  if (pointer == nullptr) return Kora::UString("");
  char* part_name = PART_name_for_display(1, OM_ask_owning_part(pointer));
  std::string name;
  const InterfaceObject* interface_object = AskInterfaceObject(object);
  if (interface_object != nullptr) {
    name = use_interface_name ? interface_object->GetName() : "";
    if (name.empty()) {
      char* published = nullptr;
      if (FREC_is_frec(interface_object->GetQvTag())) published = Kora::ProdInt::Publishing::DisplayedName(interface_object->GetQvTag());
      if (published != nullptr) name = published;
      SM_free(published);
    }
  } else if (FREC_is_frec(object)) {
    char* displayed = Kora::ProdInt::Publishing::DisplayedName(object);
    if (displayed != nullptr) name = displayed;
    SM_free(displayed);
  } else if (const Kora::EXP_generic* expression = Expression(object)) {
    name = expression->GetLHS().utf8_str();
  }
  std::string full = std::string(part_name != nullptr ? part_name : "") + "::" + name;
  SM_free(part_name);
  return Kora::UString(full);
}

__attribute__((weak)) void PROD_INT_ask_linked_feature_attributes(tag_t feature, int count, const char* const* titles,
                                                                  bool* present, char** values, bool,
                                                                  unsigned int*) {
  Fill(count, titles, present, values, [&](const char* title) -> char* {
    if (std::strcmp(title, "Name") == 0) return Kora::ProdInt::Publishing::DisplayedName(feature);
    return nullptr;
  });
}

__attribute__((weak)) void PROD_INT_fill_expression_attribute_values(tag_t expression, int count,
                                                                     const char* const* titles, bool* present,
                                                                     char** values, bool) {
  Fill(count, titles, present, values, [&](const char* title) { return ExpressionValue(expression, title); });
}

__attribute__((weak)) void PROD_INT_get_inter_part_exp_sources(tag_t expression, Kora::OM::Set* sources, bool*, bool*,
                                                               unsigned int*) {
  if (sources == nullptr) return;
  Kora::OM::Set* collected = OM_create_tag_set();
  Kora::Assy::Linkra::QueryRelations::CollectSources(TAG_ask_pointer_of_tag(expression), *collected);
  for (tag_t source : collected->Members()) sources->Insert(source);
  OM_delete_object(collected);
}
