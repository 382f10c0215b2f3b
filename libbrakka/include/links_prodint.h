// What the inter-part link information asks of product interfaces: the published objects of a
// part, the interface that publishes an object, interface status and attributes, and the sources of
// linked features. The product-interface subsystem registers its implementation at start-up; until
// then every question answers as for a session without product interfaces.
#pragma once

#include <kora/tag.h>

#include <cstdint>
#include <set>

#include "brakka_export.h"
#include "prod_int_types.h"

namespace Kora::Assy::Linkra {

// Arrays and texts handed out are SM_alloc blocks the caller frees with SM_free unless a method says
// otherwise. The defaults answer: no interface set, no interface, nothing published; the sources the
// feature model and the expressions record; and for a linked feature and an expression what the
// session itself knows (a feature's state from its link status and the update, its name and type
// from the feature record, any other title from the attributes cached on it; an expression's name,
// formula and value).
class BRAKKA_EXPORT ProductInterfaceServices {
 public:
  virtual ~ProductInterfaceServices();

  // ---- Interface sets and objects
  // Whether the part has a product interface set (a part whose set entities are loaded).
  virtual bool PartHasInterfaceSet(tag_t part) const;
  // Whether the object is a member of the interface set of the part.
  virtual bool InterfaceSetContains(tag_t part, tag_t object) const;
  // Whether the tag names a product interface object (of any interface class).
  virtual bool IsInterfaceObject(tag_t tag) const;
  // Whether the tag names an expression interface object.
  virtual bool IsExpressionInterfaceObject(tag_t tag) const;
  // The interface that publishes the object, searching its part's set (0 when none).
  virtual tag_t GetProductInterfaceOfTag(tag_t object, bool search_further) const;
  // The objects directly containing the object that may themselves be interfaces.
  virtual int AskDirectContainersOfObject(tag_t object, tag_t** containers) const;
  // The live, non-stub interfaces of the part passing both filters (8 and 0 accept all).
  virtual void AskProductInterfaceTags(tag_t part, int type_filter, int second_filter, int* count,
                                       tag_t** interfaces) const;
  virtual bool CanBeProductInterface(tag_t object) const;
  // The object an interface publishes; its internal extract feature (0 when none).
  virtual tag_t AskQvTag(tag_t interface_object) const;
  virtual tag_t AskExtractFeatureTag(tag_t interface_object, bool of_expression) const;
  // Owned by the product interfaces (not freed by the caller).
  virtual const char* AskTagName(tag_t interface_object) const;
  virtual int GetStatus(tag_t interface_object) const;
  // The text of the interface's status ("Active" ... "Out of Date", "Unknown" for any other), owned by the
  // product interfaces.
  virtual const char* GetStatusString(tag_t interface_object) const;
  // Recomputes the status; with `store` a changed status is written (logged for undo).
  virtual int DetermineAndSetStatus(tag_t interface_object, bool store) const;
  // Recomputes and stores the parent-out-of-date mark and answers it.
  virtual bool IsParentOutOfDate(tag_t interface_object) const;
  // The stored parent-out-of-date mark as it is now.
  virtual bool AskParentOutOfDateMark(tag_t interface_object) const;
  // Name (owned by the interface, "" when none) and a new copy of the type text.
  virtual const char* GetName(tag_t interface_object) const;
  virtual char* AskTypeString(tag_t interface_object) const;
  virtual bool IsPublished(tag_t interface_object) const;
  // A new text, or null.
  virtual char* GetDefiningFeatureName(tag_t interface_object) const;
  virtual bool IsInternalExtractSuppressedOrConsumed(tag_t interface_object) const;
  // 1 warn, 2 prevent, any other value no check.
  virtual int GetLinkraSetting(tag_t part) const;
  virtual void CleanUpProductInterfaceSet(tag_t part) const;
  // Empties the set and inserts every part of the session that is not partially loaded.
  virtual int CollectFullyLoadedParts(std::set<tag_t>& parts) const;

  // ---- Link sources
  virtual void GetLinkedSource(tag_t linked_object, std::set<tag_t>& sources) const;
  virtual void GetInterPartExpSources(tag_t expression, std::set<tag_t>& sources) const;
  virtual void ReduceLinkedSourcesSet(std::set<tag_t>* sources) const;

  // ---- Attribute titles and values (arrays and texts freed by the caller)
  virtual uint32_t AskLinkedFeatureAttributes(tag_t feature, int count, const char* const* titles,
                                              char*** values) const;
  virtual uint32_t AskLinkedFeatureOutOfBoxAttributes(tag_t feature, int* count, char*** titles, char*** values) const;
  virtual void AskExpressionOutOfBoxAttributes(tag_t expression, int* count, char*** titles, char*** values) const;
  virtual void FillExpressionAttributeValues(tag_t expression, int count, const char* const* titles,
                                             char*** values) const;
  virtual void AskProdIntOutOfBoxAttributes(tag_t object, int* count, char*** titles, char*** values) const;
  // The same for an object kept with a feature record (the record may be 0); the defaults ask the
  // object alone.
  virtual void AskProdIntOutOfBoxAttributesOfFeature(tag_t frec, tag_t object, int* count, char*** titles,
                                                     char*** values) const;
  virtual void AskProdIntAttributeValues(tag_t interface_object, int count, const char* const* titles,
                                         char*** values) const;
};

// The services in use: the registered ones, else the defaults. Registration does not take
// ownership; null goes back to the defaults.
BRAKKA_EXPORT const ProductInterfaceServices& GetProductInterfaceServices();
BRAKKA_EXPORT void RegisterProductInterfaceServices(const ProductInterfaceServices* services);

}  // namespace Kora::Assy::Linkra
