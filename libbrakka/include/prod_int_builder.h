// The product interface object builder: the model side of the product interface dialog and of its
// automation class. It shows the interfaces of a part as rows of a part-geometry-copy builder it
// owns, turns the rows left there at commit into created, edited and removed interfaces together
// with the part's two selection settings, and puts the part's interfaces back as they were when it
// is deleted without a successful commit.
#pragma once

#include <brakka_export.h>
#include <kora/jax_builder.h>
#include <kora/part_geometry_copy.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <memory>
#include <vector>

#include "prod_int_types.h"

enum JA_PRODINT_OBJBUILDER_builder_version : int32_t {
  JA_PRODINT_OBJBUILDER_builder_version_Original = 0,
  JA_PRODINT_OBJBUILDER_builder_version_One = 1,
  JA_PRODINT_OBJBUILDER_builder_version_Two = 2,
  JA_PRODINT_OBJBUILDER_builder_version_Three = 3
};
enum JA_PRODINT_OBJBUILDER_mate : int32_t {
  JA_PRODINT_OBJBUILDER_mate_NoCheck = 0,
  JA_PRODINT_OBJBUILDER_mate_Warn = 1,
  JA_PRODINT_OBJBUILDER_mate_Prevent = 2
};
enum JA_PRODINT_OBJBUILDER_linkra : int32_t {
  JA_PRODINT_OBJBUILDER_linkra_NoCheck = 0,
  JA_PRODINT_OBJBUILDER_linkra_Warn = 1,
  JA_PRODINT_OBJBUILDER_linkra_Prevent = 2
};

// What a builder records of each interface of its part when it is made, so that a builder deleted
// without commit can put it back in full: the published object, the interface's status and comments
// (SM copies), and its tag, name, name-given flag, flip flag, usage type and related expressions.
struct PROD_INT_object_details_s {
  tag_t object = NULL_TAG;
  int32_t status = 0;
  char* comments = nullptr;
  tag_t interface_object = NULL_TAG;
  char* name = nullptr;
  bool name_given = false;
  bool flip = false;
  int32_t usage = 0;
  std::vector<tag_t> related_expressions;
};

namespace Kora::ProdInt {

class BRAKKA_EXPORT ObjectBuilder : public JAX_BUILDER {
 public:
  using JAX_BUILDER::JAX_BUILDER;
  static OM::ClassIdentifier& ThisClassId;

  // Refuses (host error 690029, after the error dialog) while a sketch, a subdivision body, a
  // design group or a part module is active; then cleans up the part's interface set, makes the
  // copy builder and, when the part has interfaces, fills one row per interface (edit mode).
  void InitCreate(PART_part* part);
  void InitCreate(PART_part* part, JA_PRODINT_OBJBUILDER_builder_version version) {
    InitCreateWithVersion(part, version);
  }
  void InitCreateWithVersion(PART_part* part, JA_PRODINT_OBJBUILDER_builder_version version);

  // ---- Host virtuals
  char* ask_journal_class_name() override;
  // Applies the rows, then stores both selection settings in the builder's part; answers NULL_TAG.
  // A failing row (an error raised or a non-zero code answered) fails the commit after the active
  // feature group is restored and the update has run; the settings are then not stored.
  unsigned commit() override;
  void cascade_destroy() override;

  // ---- Settings (JA values 0 to 2)
  virtual int GetLinkraSetting() const;
  virtual void SetLinkraSetting(int setting);
  virtual int GetMateSetting() const;
  virtual void SetMateSetting(int setting);

  // ---- Operations on interfaces
  virtual void AddTagToAddedList(tag_t object);
  virtual tag_t AddProductInterfaceObject(tag_t object);
  tag_t AddProductInterfaceObjectWithName(tag_t object, const UString& name, const UString& comments, bool flip,
                                          JA_PRODINT_OBJ_interface_usage_type usage);
  int EditProductInterfaceObject(tag_t interface_object, tag_t object, const UString& name, const UString& comments,
                                 bool flip, JA_PRODINT_OBJ_interface_usage_type usage);
  // 1 when the interface object was deleted, 0 when it was only marked removed.
  virtual int RemoveProductInterfaceObject(tag_t interface_object);
  // Every interface of the part (any status and usage): a count and a new SM array.
  virtual void QueryProductInterfaceObjects(tag_t part, int* count, tag_t** interfaces);
  // Puts back the interfaces recorded when the builder was made and deletes those added through it.
  virtual int RestoreInitial();
  virtual bool CheckIfAlreadyProdInt(tag_t object);
  virtual int SetUserComments(tag_t interface_object, const char* comments);
  virtual int UpdateAttributesFromPart(tag_t part);

  // ---- Rows and commit
  void PopulateProductInterfaceObjects(tag_t part, int count, const tag_t* interfaces);
  // Applies the rows: answers the first non-zero code of an operation (the rest is not applied).
  int CreateOrEditProductInterfaceObjects();
  int CreateProductInterfaceObject(tag_t row, ModlUtilsJA::PartGeometryCopyBuilder* copy_builder,
                                   tag_t* interface_object = nullptr);
  int MapProductInterfaceObjectTypeToPartGeometryCopyBuilderInternalType(int type) const;
  int MapProductInterfaceObjectTypeToPartGeometryCopyBuilderJaType(int type) const;

  // ---- Plain accessors
  bool GetIsEdit() const { return m_isEdit; }
  void SetIsEdit(bool edit);
  JA_PRODINT_OBJBUILDER_builder_version GetVersion() const {
    return static_cast<JA_PRODINT_OBJBUILDER_builder_version>(m_version);
  }
  void SetVersion(JA_PRODINT_OBJBUILDER_builder_version version);
  JA_PRODINT_OBJ_interface_usage_type GetInterfaceUsageType() const {
    return static_cast<JA_PRODINT_OBJ_interface_usage_type>(m_interfaceUsageType);
  }
  void SetInterfaceUsageType(JA_PRODINT_OBJ_interface_usage_type usage);
  ModlUtilsJA::PartGeometryCopyBuilder* GetPartGeometryCopy() const;
  void SetPartGeometryCopy(ModlUtilsJA::PartGeometryCopyBuilder* copy_builder);
  void GetProductInterfaceObjects(std::vector<tag_t>& interfaces) const;
  void SetProductInterfaceObjects(const std::vector<tag_t>& interfaces);
  void GetPartGeometryCopySelectBuilders(std::vector<tag_t>& rows) const;
  void SetPartGeometryCopySelectBuilders(const std::vector<tag_t>& rows);
  std::vector<tag_t> GetAddedItems() const;
  const std::vector<PROD_INT_object_details_s>& GetOriginalItems() const;
  bool IsCommitted() const { return m_allOK; }

  OM::Object* m_partGeometryCopy = nullptr;
  OM::PointerVla m_oldProductInterfaceObjects;
  OM::TagVla m_oldPartGeometryCopySelectBuilders;
  // The records (a plain pointer, never filed or rewound by undo: what the builder must put back
  // stays as it was recorded).
  void* m_originalItems = nullptr;
  OM::TagVla m_addedItems;
  int32_t m_version = 0;
  int32_t m_linkraSetting = 0;
  int32_t m_mateSetting = 0;
  int32_t m_interfaceUsageType = JA_PRODINT_OBJ_interface_usage_type_Output;
  bool m_isEdit = false;
  bool m_allOK = false;
  static OM::AttributeId m_partGeometryCopyAttId, m_oldProductInterfaceObjectsAttId,
      m_oldPartGeometryCopySelectBuildersAttId, m_originalItemsAttId, m_addedItemsAttId, m_versionAttId,
      m_linkraSettingAttId, m_mateSettingAttId, m_interfaceUsageTypeAttId, m_isEditAttId, m_allOKAttId;

 protected:
  // The first record whose published object is `object`; null when none.
  const PROD_INT_object_details_s* ReturnOriginalProdInt(tag_t object) const;

 private:
  void RecordOriginalItems(const std::vector<tag_t>& interfaces, std::vector<tag_t>* kept_expressions);
  // Puts back one record; answers the interface put back (NULL_TAG when it could not be).
  tag_t RestoreRecord(const PROD_INT_object_details_s& record);
  void implement_destroy();
  std::vector<PROD_INT_object_details_s>& Records();
  std::unique_ptr<std::vector<PROD_INT_object_details_s>> records_;
  // The builder version, read as the automation class reads it.
  JA_PRODINT_OBJBUILDER_builder_version AskVersion() const;
};
BRAKKA_EXPORT extern OM::ClassIdentifier ObjectBuilderClassId;

struct BRAKKA_EXPORT ObjectBuilderFactory {
  static ObjectBuilder* Create(PART_part* part);
  static ObjectBuilder* CreateWithVersion(PART_part* part, JA_PRODINT_OBJBUILDER_builder_version version);
};

// The settings between the builder's and the interface set's form (0, 1, 2 both ways); any other
// value reports a host assertion and maps to 0.
BRAKKA_EXPORT InterpartSelectionOptions MapJAMateSettingToProdInt(int setting);
BRAKKA_EXPORT InterpartSelectionOptions MapJALinkraSettingToProdInt(int setting);
BRAKKA_EXPORT JA_PRODINT_OBJBUILDER_mate MapProdIntMateSettingToJA(int setting);
BRAKKA_EXPORT JA_PRODINT_OBJBUILDER_linkra MapProdIntLinkraSettingToJA(int setting);

}  // namespace Kora::ProdInt

// The implementation functions of the builder's automation class that the builder calls itself (the
// rest are declared with the class, prod_int_automation.h): each takes the builder's tag, answers 0,
// 3520001 for a tag that names no object builder, or 1 from AddProductInterfaceObject when no
// interface was made; errors the builder raises pass on. Texts are UTF-8 (null as empty).
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_AddProductInterfaceObject(tag_t builder,
                                                                                            tag_t object,
                                                                                            tag_t* interface_object);
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_AddProductInterfaceObject1(
    tag_t builder, tag_t object, const char* name, const char* description, bool flip, tag_t* interface_object);
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_AddProductInterfaceObject2(
    tag_t builder, tag_t object, const char* name, const char* description, bool flip,
    JA_PRODINT_OBJ_interface_usage_type usage, tag_t* interface_object);
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_EditProductInterfaceObject(
    tag_t builder, tag_t interface_object, tag_t object, const char* name, const char* description, bool flip);
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_EditProductInterfaceObject1(
    tag_t builder, tag_t interface_object, tag_t object, const char* name, const char* description, bool flip,
    JA_PRODINT_OBJ_interface_usage_type usage);
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_RemoveProductInterfaceObject(tag_t builder,
                                                                                               tag_t interface_object);
BRAKKA_EXPORT int JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_GetBuilderVersion(
    tag_t builder, JA_PRODINT_OBJBUILDER_builder_version* version);
