// Weak defaults of the attribute services publishing reads (the attributes of links and
// expressions, the sources of inter-part expressions). They answer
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

void Fill(int count, const char* const* titles, bool* present, char** values, auto&& value_of) {
  for (int i = 0; i < count; ++i) {
    if (values[i] == nullptr && titles[i] != nullptr) values[i] = value_of(titles[i]);
    if (present != nullptr) present[i] = values[i] != nullptr;
  }
}

}  // namespace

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
