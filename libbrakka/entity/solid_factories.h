// Solid entities made from a description outside the kernel (a body with its faces and edges and
// their display values and forms, no kernel entities yet): the creation data and the factories
// that pseudo-load each entity into its part.
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>

#include <cstdint>
#include <vector>

namespace Kora::Solid {

class Body;
class SubBody;

// One face (subtype 2) or edge (subtype 3) of the description.
struct ElementCreationData {
  int16_t display = 0;
  int16_t form = 0;
  int subtype = 0;
};

struct BodyCreationData {
  int16_t display = 0;
  int16_t form = 0;
  tag_t owner = NULL_TAG;  // the part the body goes into (NULL_TAG: the work part)
  bool has_box = false;
  double box[6] = {0, 0, 0, 0, 0, 0};  // two corners
  std::vector<ElementCreationData> elements;
};

// Host display-data records: display items 1 on, the first five kind, layer, colour, font, width.
constexpr int SOLID_DISPLAY_RECORD_SIZE = 8;

class BRAKKA_EXPORT BodyFactory {
 public:
  // A body entity of the owner's part with the display items of the record and the form.
  static Body* PseudoLoadObject(tag_t owner, const int16_t display[SOLID_DISPLAY_RECORD_SIZE], int form);
};

class BRAKKA_EXPORT FaceFactory {
 public:
  // A face entity in the body's part with the display items of the record.
  static SubBody* PseudoLoadObject(tag_t body, const int16_t display[SOLID_DISPLAY_RECORD_SIZE]);
};

class BRAKKA_EXPORT EdgeFactory {
 public:
  static SubBody* PseudoLoadObject(tag_t body, const int16_t display[SOLID_DISPLAY_RECORD_SIZE]);
};

}  // namespace Kora::Solid
