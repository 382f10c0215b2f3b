// Selection objects: a persistent holder of the one object a builder works on (cleared when that
// object is deleted), and the host automation class "QVOpen.SelectObject" through which scripts
// and the builders set and read it. Its template forms (a selection of one class of object, such
// as "QVOpen.SelectGroup") answer to the same interface.
#pragma once

#include <kora/jam.h>
#include <kora/om.h>
#include <kora/tag.h>

namespace Kora {

class PART_part;

class SELECT_OBJECT : public OM::TaggedObject {
 public:
  SELECT_OBJECT(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  // A null tag clears the selection; a tag that names no live object raises SELECT_ERR_BAD_OBJECT.
  void SetValue(tag_t object);
  // The selected object, NULL_TAG when none.
  tag_t GetValue() const { return m_value; }

  tag_t m_value = NULL_TAG;
  static OM::AttributeId m_valueAttId;
};

extern OM::ClassIdentifier SELECT_OBJECTClassId;

class SELECT_OBJECTFactory {
 public:
  // A new empty selection of the part (null: of the work part).
  static SELECT_OBJECT* Create(PART_part* part);
};

constexpr int SELECT_ERR_NOT_SELECTION = 3610203;  // the object is no selection object

// The interface of "QVOpen.SelectObject".
class SelectObject_Interface : public JAM::IJAInterface {
 public:
  virtual int SetValue(SELECT_OBJECT* selection, tag_t object) = 0;
  virtual int GetValue(SELECT_OBJECT* selection, tag_t* object) = 0;
};
constexpr unsigned int SELECT_OBJECT_INTERFACE_CODE = 0x5E1EC702;

}  // namespace Kora

extern "C" int XJA_SELECT_OBJECT_set_Value(Kora::SELECT_OBJECT* selection, tag_t object);
extern "C" int XJA_SELECT_OBJECT_get_Value(Kora::SELECT_OBJECT* selection, tag_t* object);
