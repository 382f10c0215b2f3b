// Selection object lists: persistent lists of the objects a builder works on (each object once,
// in the order added; a deleted object leaves its lists), and the host automation class
// "QVOpen.SelectObjectList" (with its template form "QVOpen.SelectQVObjectList") through which
// scripts and the builders fill and read them.
#pragma once

#include <kora/jam.h>
#include <kora/om.h>
#include <kora/tag.h>

#include <vector>

namespace Kora {

class PART_part;

class SELECT_OBJECT_list : public OM::TaggedObject {
 public:
  SELECT_OBJECT_list(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  void on_reference_deleted(OM::Object* deleted, const OM::AttributeId& attribute,
                            OM_deleted_ref_action_t* action) override;
  // Adds a live object once; false when it is in the list already. A null or dead tag raises
  // SELECT_ERR_BAD_OBJECT.
  bool Add(tag_t object);
  // Adds each of `count` objects as Add does, in order; answers how many were new.
  int AddObjects(int count, const tag_t* objects);
  bool Remove(tag_t object);
  void Clear();
  std::vector<tag_t> GetObjects() const;
  int Size() const;
  bool ask_flag() const { return m_flag; }

  OM::TagVla m_objects;
  bool m_flag = false;
  static OM::AttributeId m_objectsAttId, m_flagAttId;
};

extern OM::ClassIdentifier SELECT_OBJECT_listClassId;

class SELECT_OBJECT_listFactory {
 public:
  // A new empty list of the part (null: of the work part) with the given flag.
  static SELECT_OBJECT_list* Create(PART_part* part, bool flag);
};

constexpr int SELECT_ERR_BAD_OBJECT = 3610201;  // a null tag or a dead object to add
constexpr int SELECT_ERR_NOT_LIST = 3610202;    // the object is no selection list

// The interface of "QVOpen.SelectObjectList"; the list's objects come back as a count and an
// SM array (null for none) that the caller frees with SM_free.
class SelectObjectList_Interface : public JAM::IJAInterface {
 public:
  virtual int Add(SELECT_OBJECT_list* list, tag_t object, bool* added) = 0;
  virtual int Remove(SELECT_OBJECT_list* list, tag_t object, bool* removed) = 0;
  virtual int Clear(SELECT_OBJECT_list* list) = 0;
  virtual int GetObjects(SELECT_OBJECT_list* list, int* count, tag_t** objects) = 0;
  virtual int Size(SELECT_OBJECT_list* list, int* size) = 0;
  // Adds or takes out `count` objects in one call, in order (an object held already, or not held,
  // is passed over): one journal record for the array.
  virtual int AddObjects(SELECT_OBJECT_list* list, int count, const tag_t* objects) = 0;
  virtual int RemoveObjects(SELECT_OBJECT_list* list, int count, const tag_t* objects) = 0;
};
constexpr unsigned int SELECT_OBJECT_LIST_INTERFACE_CODE = 0x5E1EC701;

}  // namespace Kora

extern "C" int XJA_SELECT_OBJECT_LIST_Add(Kora::SELECT_OBJECT_list* list, tag_t object, bool* added);
extern "C" int XJA_SELECT_OBJECT_LIST_Remove(Kora::SELECT_OBJECT_list* list, tag_t object, bool* removed);
extern "C" int XJA_SELECT_OBJECT_LIST_Clear(Kora::SELECT_OBJECT_list* list);
extern "C" int XJA_SELECT_OBJECT_LIST_GetObjects(Kora::SELECT_OBJECT_list* list, int* count, tag_t** objects);
extern "C" int XJA_SELECT_OBJECT_LIST_get_Size(Kora::SELECT_OBJECT_list* list, int* size);
