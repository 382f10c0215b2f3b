// The host's legacy common blocks (acom, TOLCOM, srfc1, cmpute, lfdcom, cdcom, cdfcmi, qxsfac and
// the pattern flag) as plain process-wide data addressed by word, double and byte positions; the
// base class of the part-stored parameter objects that mirror them; and the small host services
// those objects call (work coordinate system tags, number tolerance, expressions, the part's file
// head, the calculator's register processing).
#pragma once

#include <kora/rm.h>
#include <kora/tag.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// A block of `Bytes` bytes: word w is the 32-bit integer at byte 4w, double d the 8-byte value at
// byte 8d, byte b the byte at offset b. Positions outside the block are an internal error.
template <size_t Bytes>
struct LEGACY_common_s {
  alignas(8) unsigned char bytes[Bytes];

  int32_t& word(int w) { return *reinterpret_cast<int32_t*>(At(4 * static_cast<size_t>(w), 4)); }
  double& real(int d) { return *reinterpret_cast<double*>(At(8 * static_cast<size_t>(d), 8)); }
  char* text(int b, size_t length) { return reinterpret_cast<char*>(At(static_cast<size_t>(b), length)); }
  void Clear() { std::memset(bytes, 0, Bytes); }
  static constexpr size_t size() { return Bytes; }

 private:
  unsigned char* At(size_t offset, size_t length);
};
[[noreturn]] void LEGACY_common_out_of_range(size_t offset, size_t length, size_t size);
template <size_t Bytes>
unsigned char* LEGACY_common_s<Bytes>::At(size_t offset, size_t length) {
  if (offset + length > Bytes) LEGACY_common_out_of_range(offset, length, Bytes);
  return bytes + offset;
}

// General modelling settings: words 420-423, 1120-1209; doubles 5, 117-143, 183-186. The work
// coordinate system: its axes X, Y and Z as the rows of doubles 168 to 176 and its origin in its
// part's model units in doubles 177 to 179, a copy of the session's coordinate system that
// WCS__load_frame_into_acom makes before each read (so that the part holds the one model); word
// 1169 is the measurement switch (1 millimetres, 2 inches; 1 at load).
extern LEGACY_common_s<4864> acom;
constexpr int ACOM_WORK_AXES = 168;
constexpr int ACOM_WORK_ORIGIN = 177;
constexpr int ACOM_MEASUREMENT_SWITCH = 1169;
constexpr int ACOM_MEASUREMENT_MILLIMETRES = 1;  // the switch at load and after the reset
constexpr int ACOM_MEASUREMENT_INCHES = 2;
// The decimal places with which dialog boxes show a part's values (word 1210; 4 at load).
constexpr int ACOM_DECIMAL_PLACES = 1210;
constexpr int ACOM_DEFAULT_DECIMAL_PLACES = 4;
// Whether any hatching was ever written in the session (word 1211; 0 at load): set by the writers
// of hatching, read by the displays that draw it.
constexpr int ACOM_EVER_ANY_HATCHING = 1211;
void ACOM_set_ever_any_hatching(bool used);
bool ACOM_ask_ever_any_hatching();
// Tolerances: doubles 0-49, words 101-280, a 40-character text at bytes 1124-1163.
extern LEGACY_common_s<1168> TOLCOM;
// Approximation tolerances: doubles 0 (distance) and 1 (angle).
extern LEGACY_common_s<64> srfc1;
// Calculator register names: twelve names of three characters, bytes 0-35.
extern LEGACY_common_s<40> cmpute;
// User line fonts (bytes 21204-29943).
extern LEGACY_common_s<32768> lfdcom;
// Customer defaults: word 197 and others; cdfcmi holds the default line-font text. The drafting
// text font words (CDCOM_DRAFTING_FONT_WORDS) hold nothing of their own: they read and write the
// four drafting fonts of the work part's drawings root (1 without one; a write without a work part
// is dropped, one to a work part without a root makes it), so the block follows the work part and
// each part files and undoes its own fonts.
constexpr int CDCOM_DRAFTING_FONT_WORDS[4] = {248, 251, 254, 257};
struct CDCOM_common_s : LEGACY_common_s<2048> {
  // One word of the block, read and written as an int32_t.
  class Word {
   public:
    operator int32_t() const;
    Word& operator=(int32_t value);
    Word& operator=(const Word& other) { return *this = static_cast<int32_t>(other); }

   private:
    friend struct CDCOM_common_s;
    Word(CDCOM_common_s* block, int w) : block_(block), w_(w) {}
    CDCOM_common_s* block_;
    int w_;
  };
  Word word(int w) { return Word(this, w); }
  using LEGACY_common_s<2048>::operator=;
};
extern CDCOM_common_s cdcom;
extern LEGACY_common_s<8192> cdfcmi;
// Process-wide kernel scale factors, laid out as the host's record: first the factor that turns
// model lengths into kernel lengths, then the one that turns kernel lengths back into model lengths.
struct QXSFAC_common_s {
  double model_to_kernel = 0.001;
  double kernel_to_model = 1000.0;
};
static_assert(offsetof(QXSFAC_common_s, model_to_kernel) == 0 &&
                  offsetof(QXSFAC_common_s, kernel_to_model) == sizeof(double),
              "the host's scale record holds model-to-kernel first");
extern QXSFAC_common_s qxsfac;
// The legacy density block: the density unit code, the density in that unit and, as its third
// value, the accuracy of the legacy mass evaluations.
struct QXDENS_common_s {
  int32_t unit = 1;
  double density = 7.83e-6;
  double accuracy = 0.99;
};
extern QXDENS_common_s qxdens;
// The display's selection path: a start point, up to kMaxElements straight elements (each its
// length, unit direction and end point), the sample counts of the last element (K1) and of every
// other element (K2), and the index of the path's first sample.
struct SELXIP_element_s {
  double length = 0.0;
  double direction[3] = {0.0, 0.0, 0.0};
  double end[3] = {0.0, 0.0, 0.0};
};
struct SELXIP_common_s {
  static constexpr int kMaxElements = 100;
  double start[3] = {0.0, 0.0, 0.0};
  int32_t n_elements = 0;
  SELXIP_element_s elements[kMaxElements];
  int32_t last_samples = 0;  // K1
  int32_t samples = 0;       // K2
  int32_t index_offset = 0;
  int32_t ray_flag = 0;   // non-zero while the path's rays wait to be shown again
  int32_t file_unit = 0;  // legacy file unit of the path's samples (0: none)
  // The specification of that file and its position after each of its three records.
  char file_spec[256] = {};
  int32_t record_ends[3] = {0, 0, 0};
};
extern SELXIP_common_s selxip;
// Non-zero in pattern mode.
extern int patflg;
// Resets every block to its state at load (zeros; qxsfac millimetres; the identity work axes of
// acom; qxdens and selxip as declared).
void LEGACY_commons_reset();

// ---- Parameter objects -----------------------------------------------------------------------
namespace Kora {
// A part-stored parameter object (entity type 53): copies between its records and a common block.
class ES_base_parameter : public RM_entity {
 public:
  ES_base_parameter(OM::ClassIdentifier class_id, void* argument) : RM_entity(class_id, argument) {}
  // Part to block, when the part becomes current.
  virtual void UpdateCommonFromEntity() {}
  // Block to part, before the part is saved.
  virtual void UpdateEntityFromCommon() {}
};
extern OM::ClassIdentifier ES_base_parameterClassId;
}  // namespace Kora

// ---- Host services the parameter objects use -----------------------------------------------------
// The work coordinate system and its matrix (NULL_TAG when none). Each part has its own, kept and
// filed with the part (undoable); these calls mean the displayed part's (CONTEXT_ask_display_part),
// also while a component of it is at work, and the work part's when no part is displayed. Without
// either the answers are NULL_TAG, clearing does nothing and setting a tag raises
// PART_ERR_NOT_A_PART.
tag_t WCS_ask_tag();
void WCS_set_tag(tag_t wcs);
// The part those calls mean (NULL_TAG when none), whose units acom's work origin is in.
tag_t WCS_ask_part();
tag_t WCS__ask_matrix_tag();
void WCS__set_matrix_tag(tag_t matrix);
// Copies the session's work coordinate system into acom's work axes and origin (the identity and
// 0 without one). Every reader of those doubles calls it first.
void WCS__load_frame_into_acom();
// The same of a given part (the answers NULL_TAG for a tag that is no loaded part, which setting
// raises as PART_ERR_NOT_A_PART).
tag_t WCS_ask_tag_of_part(tag_t part);
void WCS_set_tag_of_part(tag_t part, tag_t wcs);
tag_t WCS__ask_matrix_tag_of_part(tag_t part);
void WCS__set_matrix_tag_of_part(tag_t part, tag_t matrix);
// The host's number tolerance (1e-10 unless set).
double EQ_ask_number_tolerance();
void EQ_set_number_tolerance(double tolerance);
// The character conversion of a packed word (mode 3 packs for writing; any other mode unpacks).
// This host keeps words as they are.
void mbtcl(int* word, const int* mode);
// The check of the global common block behind a parameter object: 0 when sound.
int ES__check_global_common(tag_t parameter);

// Expressions: `EXP_create_exp` creates "name=value" texts in a part (0, or 1 for a text that is no
// assignment of a name); `EXP_ask_exps` answers a part's texts in creation order.
int EXP_create_exp(tag_t part, const char* text, tag_t* expression);
std::vector<std::string> EXP_ask_exps(tag_t part);
void EXP_reset();
// A value as the expression library writes numbers ("%.15g").
std::string EXP_format_value(double value);
// The calculator's processing of register names read into cmpute (counted).
void ca53();
int CA53_ask_calls();
// The last-application text of a part's file head ("" when unset).
void PART_HEAD_set_last_application(tag_t part, const char* text);
std::string PART_HEAD_ask_last_application(tag_t part);
