// The colour automation classes: "QVOpen.ColorManager" (a part's colours found by name or
// number) and "QVOpen.QVColor" (an id class: a colour object is its colour number), their class
// interfaces, implementation functions, entry points, and the id-class creator that journals a
// colour as the call that finds it again.
#pragma once

#include <brakka_export.h>
#include <kora/jam.h>
#include <kora/tag.h>

namespace Kora::JAM {
// "QVOpen.QVColor.Rgb": the colour's red, green and blue.
struct QVColorRgb {
  double R = 0.0;
  double G = 0.0;
  double B = 0.0;
  using JournalStruct = void;
};
static_assert(sizeof(QVColorRgb) == 24, "the automation structure is 24 bytes");
}  // namespace Kora::JAM

namespace Kora::JAUTL {
// A colour is journalled as "Colors.Find" on the work part's "QVOpen.ColorManager", with the
// colour's name as a string literal of the journal language (or the number for the colour -1).
class QVColorIdClassCreator : public Kora::JAM::IdClassObjectCreator {
 public:
  static QVColorIdClassCreator* Instance();
  const char* GetCreatorMethod() const override;
  char* GetCreatorMethodArgs(int value) const override;
  tag_t GetCreatorOwningObject() const override;
  const char* GetCreatorClassName() const override;
};
}  // namespace Kora::JAUTL

namespace Kora::ColorJA {

constexpr unsigned int kColorManagerInterfaceId = 0x6C0A3E11;
constexpr unsigned int kQVColorInterfaceId = 0x6C0A3E12;

class ColorManager_Interface : public Kora::JAM::IJAInterface {
 public:
  virtual int Find(tag_t part, const char* name, int* color) = 0;
  virtual int Find1(tag_t part, int id, int* color) = 0;
};

class QVColor_Interface : public Kora::JAM::IJAInterface {
 public:
  virtual int get_ID(int color, int* index) = 0;
  virtual int get_label(int color, char** label) = 0;
  virtual int get_rgb(int color, Kora::JAM::QVColorRgb* rgb) = 0;
};

}  // namespace Kora::ColorJA

// Implementation functions.
int JAX_COLOR_find(tag_t part, const char* name, int* color);
int JAX_COLOR_find1(tag_t part, int id, int* color);
int JAX_COLOR_get_ID(int color, int* index);
int JAX_COLOR_get_label(int color, char** label);
int JAX_COLOR_get_rgb(int color, Kora::JAM::QVColorRgb* rgb);

// Entry points.
extern "C" {
BRAKKA_EXPORT int X0JA_COLOR_find(tag_t part, const char* name, int* color);
BRAKKA_EXPORT int X1JA_COLOR_find(tag_t part, int id, int* color);
BRAKKA_EXPORT int XJA_COLOR_get_ID(int color, int* index);
BRAKKA_EXPORT int XJA_COLOR_get_label(int color, char** label);
BRAKKA_EXPORT int XJA_COLOR_get_rgb(int color, Kora::JAM::QVColorRgb* rgb);
}
