// The automation selection list: a small builder object that other host libraries create for a
// command, wrapping one selection object list that a dialog or a script fills. Made for a starting
// object that is no section, it also makes a section of the part and puts it in the list; destroyed,
// it takes with it the sections and collectors that only it kept alive, and its list.
#pragma once

#include <brakka_export.h>
#include <kora/jax_builder.h>
#include <kora/om.h>
#include <kora/select_object_list.h>

namespace Kora {
class PART_part;
}

namespace Kora::ModlUtilsJA {

class BRAKKA_EXPORT SelectionList : public JAX_BASE_BUILDER {
 public:
  static OM::ClassIdentifier& ThisClassId;
  SelectionList(OM::ClassIdentifier class_id, void* argument) : JAX_BASE_BUILDER(class_id, argument) {}

  // The list of the part with `flag`, holding the starting object (none for NULL_TAG) and, unless
  // that is a section, a new section of the part built to the part's modelling tolerances.
  void InitCreate(tag_t start, PART_part* part, bool flag);
  // An empty list of the part.
  void InitEmpty(PART_part* part);

  SELECT_OBJECT_list* GetSelectObjectList() const;
  // A new SM copy of "QVOpen.GeometricUtilities.SelectionList"; the caller frees it.
  char* ask_journal_class_name() override;
  void destroy() override;

  OM::Object* m_selectObjectList = nullptr;
  static OM::AttributeId m_selectObjectListAttId;

 protected:
  void cascade_destroy() override;

 private:
  void SetSelectObjectList(SELECT_OBJECT_list* list);
  void implement_destroy();
};

BRAKKA_EXPORT extern OM::ClassIdentifier SelectionListClassId;

// What the object manager calls to construct a selection list in memory it allocated.
BRAKKA_EXPORT OM::Object* CreateSelectionListCallback(void* memory, OM::ClassIdentifier class_id, void* argument);

class BRAKKA_EXPORT SelectionListFactory {
 public:
  static SelectionList* Create(tag_t start, PART_part* part, bool flag);
  static SelectionList* Empty(PART_part* part);
};

// The optional attribute a section made by a selection list carries (value 1).
constexpr const char* kSelectionListSectionMark = "selection_list_section";

}  // namespace Kora::ModlUtilsJA
