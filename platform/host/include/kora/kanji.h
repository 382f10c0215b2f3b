// The host's character-set library: the parameter object it keeps in a part (entity type 53,
// subtype 17) and the interface it offers other libraries under its type name "libkanji".
#pragma once

#include <kora/legacy_commons.h>
#include <kora/om.h>

namespace Kora {

// The character set a part's texts were written in ("character_set", 0 for the host's own).
class KANJI_parameter : public ES_base_parameter {
 public:
  KANJI_parameter(OM::ClassIdentifier class_id, void* argument) : ES_base_parameter(class_id, argument) {}
  int32_t character_set = 0;
  static OM::AttributeId character_setAttId;
};
extern OM::ClassIdentifier KANJI_parameterClassId;

}  // namespace Kora

namespace Kora::System {

// Registered under LIBKANJI_INTERFACE_NAME while the character-set library is loaded.
class libkanji {
 public:
  // The class of the character-set parameter object.
  virtual OM::ClassIdentifier AskParameterClass() = 0;

 protected:
  ~libkanji() = default;
};
constexpr const char* LIBKANJI_INTERFACE_NAME = "libkanji";

}  // namespace Kora::System
