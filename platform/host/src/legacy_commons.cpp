// The legacy common blocks of the host, the parameter-object base class and the small host
// services the parameter objects call.
#include <kora/context.h>
#include <kora/error.h>
#include <kora/legacy_commons.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/reference_entities.h>

#include <cctype>
#include <cstdio>
#include <map>

// Defines the storage of the common blocks and puts it back to its starting state on request. The
// work coordinate system calls pick a part through WCS_ask_part and read or write that part's
// record, and WCS__load_frame_into_acom copies the resulting axes and origin into acom.
// Expressions, last-application texts, the number tolerance and the ca53 counter are kept apart
// from the blocks, so LEGACY_commons_reset leaves them as they are.
LEGACY_common_s<4864> acom = {};
LEGACY_common_s<1168> TOLCOM = {};
LEGACY_common_s<64> srfc1 = {};
LEGACY_common_s<40> cmpute = {};
LEGACY_common_s<32768> lfdcom = {};
CDCOM_common_s cdcom = {};
LEGACY_common_s<8192> cdfcmi = {};
QXSFAC_common_s qxsfac;
QXDENS_common_s qxdens;
SELXIP_common_s selxip;
int patflg = 0;

namespace {
// Runs during static initialisation through g_work_axes_set and again from LEGACY_commons_reset.
// acom has to stay defined above that initialiser, because objects of one file are initialised in
// the order of their definition.
void SetIdentityWorkAxes() {
  // The positions 0, 4 and 8 are the diagonal of the 3x3 axes, so i % 4 == 0 gives the identity
  // matrix.
  for (int i = 0; i < 9; ++i) acom.real(ACOM_WORK_AXES + i) = i % 4 == 0 ? 1.0 : 0.0;
  // Dialog boxes show four decimal places until the user chooses otherwise.
  acom.word(ACOM_DECIMAL_PLACES) = ACOM_DEFAULT_DECIMAL_PLACES;
  // A session measures in millimetres (as qxsfac does) until a part switches it to inches; 0 is
  // no measurement system at all.
  acom.word(ACOM_MEASUREMENT_SWITCH) = ACOM_MEASUREMENT_MILLIMETRES;
}
// The work coordinate system is the absolute one until a part sets it.
const bool g_work_axes_set = (SetIdentityWorkAxes(), true);
}  // namespace

// The attribute promises callers that control does not come back, so ERROR_internal has to leave
// by some other way than returning; a return from here would be undefined behaviour.
[[noreturn]] void LEGACY_common_out_of_range(size_t offset, size_t length, size_t size) {
  ERROR_internal(__FILE__, __LINE__, "Common block position %zu (+%zu) outside a block of %zu bytes", offset, length,
                 size);
}

void LEGACY_commons_reset() {
  acom.Clear();
  TOLCOM.Clear();
  srfc1.Clear();
  cmpute.Clear();
  lfdcom.Clear();
  cdcom.Clear();
  cdfcmi.Clear();
  qxsfac = QXSFAC_common_s{};
  qxdens = QXDENS_common_s{};
  selxip = SELXIP_common_s{};
  patflg = 0;
  // Has to follow acom.Clear(), because the axes, the decimal places and the measurement switch
  // all live in acom and would be lost to a later clearing.
  SetIdentityWorkAxes();
  (void)g_work_axes_set;
}

namespace Kora {
OM::ClassIdentifier ES_base_parameterClassId = 0;
namespace {
OM::ClassRegistration BaseRegistration() {
  OM::ClassRegistration r;
  r.name = "Kora::ES_base_parameter";
  r.class_id = &ES_base_parameterClassId;
  r.class_number = 1000;
  // The class is abstract, so the registration names no create or size function.
  r.flags = OM_CLASS_FLAG_ABSTRACT;
  r.superclass = "Kora::RM_entity";
  r.schema_module = "Kora::ES";
  return r;
}
OM::ClassRegistrant g_base(BaseRegistration());
}  // namespace
}  // namespace Kora

namespace {
double g_tolerance = 1e-10;
int g_ca53_calls = 0;
std::vector<std::pair<tag_t, std::string>>& Expressions() {
  static std::vector<std::pair<tag_t, std::string>> expressions;
  return expressions;
}
std::map<tag_t, std::string>& LastApplications() {
  static std::map<tag_t, std::string> texts;
  return texts;
}
}  // namespace

namespace {
// Clearing needs no part; setting a coordinate system does.
tag_t WcsPart(bool setting, tag_t value) {
  const tag_t part = WCS_ask_part();
  // With no part at hand, clearing (value NULL_TAG) returns NULL_TAG and the setters then do
  // nothing, while setting a real tag such as 57 raises an error.
  if (part == NULL_TAG && setting && value != NULL_TAG) {
    ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "No work part to hold work coordinate system %u", value);
  }
  return part;
}
}  // namespace

// The displayed part is the root the user works in, also while a component of it is at work.
tag_t WCS_ask_part() {
  const tag_t displayed = CONTEXT_ask_display_part();
  // The work part is the fallback both when nothing is displayed and when the displayed tag is no
  // part. It is returned unchecked, so callers must expect NULL_TAG.
  return displayed != NULL_TAG && PART_is_part(displayed) ? displayed : CONTEXT_ask_work_part();
}

tag_t WCS_ask_tag() { return WCS_ask_tag_of_part(WcsPart(false, NULL_TAG)); }
void WCS_set_tag(tag_t wcs) {
  if (const tag_t part = WcsPart(true, wcs); part != NULL_TAG) WCS_set_tag_of_part(part, wcs);
}
tag_t WCS__ask_matrix_tag() { return WCS__ask_matrix_tag_of_part(WcsPart(false, NULL_TAG)); }
void WCS__set_matrix_tag(tag_t matrix) {
  if (const tag_t part = WcsPart(true, matrix); part != NULL_TAG) WCS__set_matrix_tag_of_part(part, matrix);
}

void WCS__load_frame_into_acom() {
  // These defaults stay when there is no work coordinate system or its tag is no coordinate
  // system, so acom still receives a complete frame: identity axes at the origin.
  double axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double origin[3] = {0.0, 0.0, 0.0};
  if (const tag_t wcs = WCS_ask_tag(); wcs != NULL_TAG && CSYS_is_csys(wcs)) {
    ES_ask_matrix_values_of_entity(wcs, axes);
    ES_ask_csys_origin(wcs, origin);
  }
  for (int i = 0; i < 9; ++i) acom.real(ACOM_WORK_AXES + i) = axes[i];
  for (int i = 0; i < 3; ++i) acom.real(ACOM_WORK_ORIGIN + i) = origin[i];
}

// The two readers answer NULL_TAG for a tag that is no part, which is what lets WCS_ask_tag pass
// on a NULL_TAG part. The two setters below raise an error instead.
tag_t WCS_ask_tag_of_part(tag_t part) {
  tag_t wcs = NULL_TAG;
  if (PART_is_part(part)) RM_ask_part_wcs(Kora::RM_part(part), &wcs, nullptr);
  return wcs;
}
tag_t WCS__ask_matrix_tag_of_part(tag_t part) {
  tag_t matrix = NULL_TAG;
  if (PART_is_part(part)) RM_ask_part_wcs(Kora::RM_part(part), nullptr, &matrix);
  return matrix;
}
void WCS_set_tag_of_part(tag_t part, tag_t wcs) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  RM_set_part_wcs(Kora::RM_part(part), wcs);
}
void WCS__set_matrix_tag_of_part(tag_t part, tag_t matrix) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  RM_set_part_wcs_matrix(Kora::RM_part(part), matrix);
}
double EQ_ask_number_tolerance() { return g_tolerance; }
void EQ_set_number_tolerance(double tolerance) { g_tolerance = tolerance; }
void mbtcl(int*, const int*) {}
int ES__check_global_common(tag_t) { return 0; }

// Returns 0 when the text was stored and 1 when it was refused; a refusal leaves the table
// unchanged.
int EXP_create_exp(tag_t part, const char* text, tag_t* expression) {
  if (expression != nullptr) *expression = NULL_TAG;
  if (text == nullptr) return 1;
  const char* eq = std::strchr(text, '=');
  // The text needs a left side that starts with a letter or underscore: "p1=3" passes, "=3" and
  // "1p=3" do not. The remaining characters are stored unchecked.
  if (eq == nullptr || eq == text || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) return 1;
  if (!PART_is_part(part)) return 1;
  // Equal texts are not merged, so creating "p1=3" twice gives two entries, and EXP_ask_exps lists
  // them in order of creation.
  Expressions().emplace_back(part, text);
  return 0;
}

std::vector<std::string> EXP_ask_exps(tag_t part) {
  std::vector<std::string> out;
  for (const auto& [p, text] : Expressions()) {
    if (p == part) out.push_back(text);
  }
  return out;
}

void EXP_reset() { Expressions().clear(); }

std::string EXP_format_value(double value) {
  char buffer[64];
  // Fifteen significant digits print 0.1 as "0.1" rather than with its binary tail, but a value
  // such as 1.0 / 3 need not read back as the identical double.
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return buffer;
}

void ca53() { ++g_ca53_calls; }
int CA53_ask_calls() { return g_ca53_calls; }

void PART_HEAD_set_last_application(tag_t part, const char* text) { LastApplications()[part] = text ? text : ""; }
std::string PART_HEAD_ask_last_application(tag_t part) {
  // Looks up with find, since operator[] would add an empty entry for each part asked about. A
  // part without a text and one set with null both answer "".
  auto it = LastApplications().find(part);
  return it == LastApplications().end() ? "" : it->second;
}
