// Inter-part expressions: the cached-expression class and the calls that make, refresh and query
// the expressions that take values from other parts.
#include <kora/callback.h>
#include <kora/error.h>
#include <kora/exp_interpart.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/tag.h>

#include "exp_internal.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace Kora {

OM::ClassIdentifier EXP_cached_expressionClassId = 0;
OM::AttributeId EXP_cached_expression::m_sourceAttId, EXP_cached_expression::m_sourcePartAttId;

namespace {

const OM::AttributeDescriptor kCachedAttributes[] = {
    {&EXP_cached_expressionClassId, &EXP_cached_expression::m_sourceAttId, "source", nullptr, nullptr, 1, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&EXP_cached_expression::m_source>},
    {&EXP_cached_expressionClassId, &EXP_cached_expression::m_sourcePartAttId, "source_part", nullptr, nullptr, 2,
     OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&EXP_cached_expression::m_sourcePart>},
};

OM::ClassRegistrant g_cached(OM::SchemaClassRegistration(
    "Kora::EXP", "Kora::EXP_cached_expression", &EXP_cached_expressionClassId, "Kora::EXP_generic", 0, 2,
    kCachedAttributes, OM::Object::CustomConstructObjectFunction<EXP_cached_expression>,
    OM::Object::SizeOfObjectFunction<EXP_cached_expression>));

EXP_generic* Expression(tag_t tag) { return OM::TagToTypedPointer<EXP_generic>(tag, EXP_genericClassId); }

EXP_cached_expression* Cached(tag_t tag) {
  return OM::TagToTypedPointer<EXP_cached_expression>(tag, EXP_cached_expressionClassId);
}

bool CopySourceValue(EXP_cached_expression* cached) {
  const tag_t source = static_cast<tag_t>(cached->m_source);
  if (!TAG_ask_tag_loaded(source) || !EXP_is_expression(source)) return false;
  double value = 0;
  if (EXP_kf_ask_value_of_exp(source, &value) != 0) return false;
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", value);
  OM_set_text(cached, EXP_generic::m_formulaAttId, text);
  return true;
}

}  // namespace

std::string ForeignNameIn(tag_t part, const std::string& name) {
  return "\"" + std::string(PART_ask_name(part)) + "\"::" + name;
}

unsigned EXP_generic::GetUpToDateState() const { return EXP_kf_ask_up_to_date_state(GetTag()); }

void EXP_generic::ask_interpart_parents(std::vector<tag_t>* parents) const {
  if (parents == nullptr) return;
  for (tag_t source : EXP_kf_ask_interpart_parents(GetTag())) {
    if (std::find(parents->begin(), parents->end(), source) == parents->end()) parents->push_back(source);
  }
}

}  // namespace Kora

using Kora::EXP_cached_expression;

tag_t EXP_kf_create_interpart_exp(tag_t part, const char* name, tag_t source) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  if (!EXP_is_exp_valid(source) || EXP_ask_kind(source) != EXP_KIND_NUMBER) {
    ERROR_raise(__FILE__, __LINE__, EXP_ERR_NOT_EXPRESSION, "Tag %u is no Number expression", source);
  }
  const tag_t source_part = PART_ask_part_of_object(source);
  if (source_part == part) {
    ERROR_raise(__FILE__, __LINE__, EXP_ERR_WRONG_KIND, "Expression %u is of the same part", source);
  }
  const std::string lhs = name ? name : "";
  // The reference is named by the foreign name of the source, so formulas name the other part's
  // expression as "<part>"::<name>; links of one part to the same source share it.
  const std::string cached_name = Kora::ForeignNameIn(source_part, Kora::Expression(source)->GetLHS().str());
  if (!EXP__is_foreign_name(cached_name.c_str())) {
    ERROR_raise(__FILE__, __LINE__, EXP_ERR_BAD_NAME, "\"%s\" cannot name an expression of another part",
                cached_name.c_str());
  }
  const tag_t existing = EXP_generic_ask_exp_of_var(part, cached_name.c_str());
  if (existing != NULL_TAG && EXP_kf_ask_source_of_cached_exp(existing) != source) {
    ERROR_raise(__FILE__, __LINE__, EXP_ERR_NAME_IN_USE, "Part %u has an expression \"%s\" already", part,
                cached_name.c_str());
  }
  EXP_cached_expression* cached = Kora::Cached(existing);
  const bool made = cached == nullptr;
  if (made) {
    cached = static_cast<EXP_cached_expression*>(OM_create_object(Kora::EXP_cached_expressionClassId));
    OM_set_owning_part(cached, part);
    OM_set_text(cached, Kora::EXP_generic::m_nameAttId, cached_name.c_str());
    OM_set_int(cached, Kora::EXP_generic::m_kindAttId, EXP_KIND_NUMBER);
    OM_set_int(cached, EXP_cached_expression::m_sourceAttId, static_cast<int>(source));
    OM_set_text(cached, EXP_cached_expression::m_sourcePartAttId, PART_ask_name(source_part));
    OM_set_text(cached, Kora::EXP_generic::m_formulaAttId, "0");
  }
  Kora::CopySourceValue(cached);
  try {
    return EXP_create_expression(part, "Number", (lhs + "=" + cached_name).c_str(), EXP_ask_unit(source));
  } catch (...) {
    if (made) OM_delete_object(cached);
    throw;
  }
}

void EXP_kf_set_source_of_cached_exp(tag_t cached, tag_t source) {
  EXP_cached_expression* c = Kora::Cached(cached);
  if (c == nullptr) ERROR_raise(__FILE__, __LINE__, EXP_ERR_NOT_EXPRESSION, "Tag %u is no cached expression", cached);
  if (!EXP_is_exp_valid(source) || EXP_ask_kind(source) != EXP_KIND_NUMBER) {
    ERROR_raise(__FILE__, __LINE__, EXP_ERR_NOT_EXPRESSION, "Tag %u is no Number expression", source);
  }
  const tag_t part = OM_ask_owning_part(c);
  const tag_t source_part = PART_ask_part_of_object(source);
  if (source_part == part) ERROR_raise(__FILE__, __LINE__, EXP_ERR_WRONG_KIND, "Expression %u is of the same part", source);
  const std::string to = Kora::ForeignNameIn(source_part, Kora::Expression(source)->GetLHS().str());
  if (to != c->GetLHS().str()) {
    if (EXP_generic_ask_exp_of_var(part, to.c_str()) != NULL_TAG) {
      ERROR_raise(__FILE__, __LINE__, EXP_ERR_NAME_IN_USE, "Part %u has an expression \"%s\" already", part, to.c_str());
    }
    Kora::RenameExpression(c, to);
  }
  OM_set_int(c, EXP_cached_expression::m_sourceAttId, static_cast<int>(source));
  OM_set_text(c, EXP_cached_expression::m_sourcePartAttId, PART_ask_name(source_part));
  Kora::CopySourceValue(c);
  PART_note_object_modified(cached);
}

bool EXP_kf_refresh_cached_exp(tag_t cached) {
  EXP_cached_expression* c = Kora::Cached(cached);
  return c != nullptr && Kora::CopySourceValue(c);
}

bool EXP_invokeResolveSourceExpCb(tag_t cached, tag_t part) {
  EXP_cached_expression* c = Kora::Cached(cached);
  if (c == nullptr || PART_ask_part_of_object(cached) != part) return false;
  const bool refreshed = EXP_kf_refresh_cached_exp(cached);
  const EXP_resolve_source_data_s data{c};
  CALLBACK_call_list(EXP_ask_resolve_source_reason(), &data);
  return refreshed;
}

Kora::EXP_generic* EXP_kf_ask_source_exp_object(tag_t cached) {
  const EXP_cached_expression* c = Kora::Cached(cached);
  if (c == nullptr) return nullptr;
  const tag_t source = static_cast<tag_t>(c->m_source);
  if (source == NULL_TAG || !TAG_ask_tag_loaded(source)) return nullptr;
  return Kora::Expression(source);
}

bool EXP_kf_is_cached_exp_up_to_date(tag_t source, tag_t cached) {
  const EXP_cached_expression* c = Kora::Cached(cached);
  if (c == nullptr || static_cast<tag_t>(c->m_source) != source || !EXP_is_exp_valid(source)) return false;
  double value = 0;
  double held = 0;
  if (EXP_kf_ask_value_of_exp(source, &value) != 0) return false;
  if (EXP_kf_ask_value_of_exp(cached, &held) != 0) return false;
  return value == held;
}

tag_t EXP_kf_ask_source_of_cached_exp(tag_t cached) {
  EXP_cached_expression* c = Kora::Cached(cached);
  return c == nullptr ? NULL_TAG : static_cast<tag_t>(c->m_source);
}

tag_t EXP_kf_ask_source_part_of_cached_exp(tag_t cached) {
  const EXP_cached_expression* c = Kora::Cached(cached);
  if (c == nullptr) return NULL_TAG;
  const tag_t source = static_cast<tag_t>(c->m_source);
  if (TAG_ask_tag_loaded(source)) return PART_ask_part_of_object(source);
  return c->m_sourcePart == nullptr ? NULL_TAG : PART_find_part(c->m_sourcePart);
}

std::vector<tag_t> EXP_kf_ask_cached_exps_of_exp(tag_t expression) {
  std::vector<tag_t> out;
  if (!EXP_is_exp_valid(expression)) return out;
  for (tag_t referenced : EXP_ask_referenced_exps(expression)) {
    if (Kora::Cached(referenced) != nullptr) out.push_back(referenced);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<tag_t> EXP_kf_ask_interpart_parents(tag_t expression) {
  std::vector<tag_t> out;
  for (tag_t cached : EXP_kf_ask_cached_exps_of_exp(expression)) {
    const tag_t source = EXP_kf_ask_source_of_cached_exp(cached);
    if (TAG_ask_tag_loaded(source) && EXP_is_expression(source)) out.push_back(source);
  }
  return out;
}

bool EXP_kf_has_unloaded_ipe_parents(tag_t expression) {
  for (tag_t cached : EXP_kf_ask_cached_exps_of_exp(expression)) {
    const EXP_cached_expression* c = Kora::Cached(cached);
    if (TAG_ask_tag_loaded(static_cast<tag_t>(c->m_source))) continue;
    if (c->m_sourcePart != nullptr && PART_find_part(c->m_sourcePart) == NULL_TAG) return true;
  }
  return false;
}

bool EXP_kf_is_rhs_interpart_exp(tag_t expression) { return !EXP_kf_ask_cached_exps_of_exp(expression).empty(); }

bool EXP_kf_is_lhs_interpart_exp(tag_t expression) { return Kora::Cached(expression) != nullptr; }

unsigned EXP_kf_ask_up_to_date_state(tag_t expression) {
  unsigned state = 0;
  if (!EXP_is_exp_valid(expression)) return state;
  if (EXP_kf_is_exp_out_of_date(expression)) state |= EXP_UP_TO_DATE_OUT_OF_DATE;
  for (tag_t cached : EXP_kf_ask_cached_exps_of_exp(expression)) {
    const EXP_cached_expression* c = Kora::Cached(cached);
    const tag_t source = static_cast<tag_t>(c->m_source);
    if (TAG_ask_tag_loaded(source)) continue;
    // A source gone while its part is still loaded was deleted: the link is broken.
    if (c->m_sourcePart == nullptr || PART_find_part(c->m_sourcePart) != NULL_TAG) state |= EXP_UP_TO_DATE_IPE_BROKEN;
  }
  return state;
}

bool EXP_kf_uses_own_up_to_date_state(tag_t expression) { return !EXP_kf_is_rhs_interpart_exp(expression); }
