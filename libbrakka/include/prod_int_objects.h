// The persistent product interface classes: the interface objects that publish an object of a part
// (expression, geometric and collection interfaces), their factories and accessors, and the
// interface set of a part. Stored in parts under the schema "Kora::ProdInt::ProdInt".
#pragma once

#include <brakka_export.h>
#include <kora/exp.h>
#include <kora/globalset.h>
#include <kora/om.h>
#include <kora/rm.h>
#include <kora/sketches.h>
#include <kora/tag.h>
#include <kora/ustring.h>
#include <prod_int_types.h>

#include <typeinfo>
#include <vector>

namespace Kora::ProdInt {

class InterfaceObject;
class ExpInterfaceObject;
class GeomInterfaceObject;
class GeomCollectionInterfaceObject;
class InterfaceSet;

// Class identifiers, filled when the classes register (at library load).
BRAKKA_EXPORT extern OM::ClassIdentifier InterfaceObjectClassId;
BRAKKA_EXPORT extern OM::ClassIdentifier InterfaceSetClassId;
BRAKKA_EXPORT extern OM::ClassIdentifier GeomInterfaceObjectClassId;
BRAKKA_EXPORT extern OM::ClassIdentifier ExpInterfaceObjectClassId;
BRAKKA_EXPORT extern OM::ClassIdentifier GeomCollectionInterfaceObjectClassId;

// Entity type of interface objects in the record manager, and their subtypes by what they publish.
constexpr int PROD_INT_ENTITY_TYPE = 8;
constexpr int PROD_INT_SINGLE_OBJECT_SUBTYPE = 1;     // one record-manager object, not a feature or group
constexpr int PROD_INT_FEATURE_OR_GROUP_SUBTYPE = 2;  // a feature (entity type 205) or a group (15)
constexpr int PROD_INT_EXPRESSION_SUBTYPE = 3;        // an object outside the record manager: an expression
// The interface set is a part-stored parameter entity (type 53) of this subtype.
constexpr int PROD_INT_SET_ENTITY_TYPE = 53;
constexpr int PROD_INT_SET_ENTITY_SUBTYPE = 48;

// The abstract base of interface objects. Every setter logs the object for undo first (once per
// undo step); string getters answer "" when the string is unset.
class BRAKKA_EXPORT InterfaceObject : public RM_entity, public Sketch::ISketchContext {
 public:
  InterfaceObject(OM::ClassIdentifier class_id, void* argument) : RM_entity(class_id, argument) {}
  ~InterfaceObject() override;
  static OM::ClassIdentifier& ThisClassId;

  // ---- Host virtuals
  // The host's check, then the status rules' check, whose messages go to the control.
  using RM_entity::check_validity;
  int check_validity(OM_check_control_s* control) override;
  // "Kora::Sketch::ISketchContext" gives the sketch-context part.
  void* GetInterfaceByName(const char* name) override;
  void* GetInterfaceByTypeInfo(const std::type_info& type) override;
  int update() override;
  void notify_on_update(OM::Object* referencer, const OM::AttributeId& attribute, OM::Object* referenced,
                        unsigned changed_flags, bool* propagate) override;
  bool on_logged_to_delete() override;
  // A lost published object or extract: the interface shows the loss (the navigator, its status,
  // its extract) as well as answering.
  void on_reference_deleted(OM::Object* deleted, const OM::AttributeId& attribute,
                            OM_deleted_ref_action_t* action) override;
  void ask_deleted_reference_action(OM::Object* deleted, const OM::AttributeId& attribute,
                                    OM_deleted_ref_action_t* action) const override;
  // New SM copies the caller frees: the translated "Product Interface"; the journal class name.
  char* ask_user_class_name() const override;
  bool is_displayable_in_part_nav() const override { return true; }
  // The naming context ".ProductInterface" of the object's part.
  OM::SidContext ask_sid_context() const override;
  char* ask_journal_class_name() override;
  // The journal identifier: "name(time stamp)" of a geometric interface whose extract feature is a
  // loaded feature record, else the name.
  UString GetSid() const override;
  void remove_from_entity_chain() override {}

  // ---- Own virtuals
  // A new SM copy of m_typeString ("" when unset), freed by the caller.
  virtual char* AskTypeString() const;
  // Renames the interface after its published object unless the user chose the name.
  virtual void UpdateAttributes();
  // Cuts the link to the published object at the user's request.
  virtual void BreakReference();
  virtual PROD_INT_status_t GetProdIntStatus();
  virtual PROD_INT_status_t DetermineAndSetStatus(bool store);
  // Stores a status by the transition rules.
  virtual void SetProdIntStatus(PROD_INT_status_t status);
  virtual bool IsPublished();
  virtual void DoPreSaveActions() {}
  virtual void DoCmodPostLoadActions();
  virtual bool HasSelectableStatus();
  // Stores the published object and classifies it.
  virtual void SetQvTag(tag_t tag);
  virtual void EditQvTag(tag_t tag, const UString& name, const UString& comments, bool flip,
                         JA_PRODINT_OBJ_interface_usage_type usage);
  // Stores the name and gives it to the extract feature.
  virtual void SetName(const char* name);
  virtual bool IsParentOutOfDate();
  // The status the published object alone gives (suppressed, consumed ...), from the stored one.
  virtual PROD_INT_status_t SourceOfProdInterSuppressedOrConsumedStatus();
  // Abstract: raise 580203 on the base class.
  virtual bool IsGeometricType() const;
  virtual bool IsExpressionType() const;
  virtual UString DetermineTypeString() const;

  // ---- Sketch context
  OM::Object* GetBaseOMObject() override { return this; }
  const OM::Object* GetBaseOMObject() const override { return this; }
  bool IsSketchBrowsable() const override { return false; }

  // ---- Accessors
  const char* GetName() const;
  // Stores the name without renaming the extract feature.
  void SetInternalName(const char* name);
  const char* GetHandle() const;
  void SetHandle(const char* handle);
  const char* GetQJHandle() const;
  void SetQJHandle(const char* handle);
  const char* GetType() const;
  void SetType(const char* type);
  const char* GetUserComments() const;
  void SetUserComments(const char* comments);
  tag_t GetQvTag() const { return m_qvTag; }
  PROD_INT_status_t GetInternalStatus() const { return static_cast<PROD_INT_status_t>(m_status); }
  // Stores the status without any rule.
  void SetInternalStatus(PROD_INT_status_t status);
  PROD_INT_object_type_t GetQvObjectType() const { return static_cast<PROD_INT_object_type_t>(m_qvObjectType); }
  void SetQvObjectType(PROD_INT_object_type_t type);
  tag_t GetExtractFeatureTag() const { return m_extractFeatureTag; }
  int GetVersion() const { return m_version; }
  JA_PRODINT_OBJ_interface_usage_type GetInterfaceUsageType() const {
    return static_cast<JA_PRODINT_OBJ_interface_usage_type>(m_interfaceUsageType);
  }
  void SetInterfaceUsageType(JA_PRODINT_OBJ_interface_usage_type usage);
  int GetIsReferencedStatus() const { return m_isRefStatus; }
  void SetIsReferencedStatus(int status);
  int GetIsModifiedStatus() const { return m_isModStatus; }
  void SetIsModifiedStatus(int status);
  int GetIsPublishedStatus() const { return m_isPubStatus; }
  void SetIsPublishedStatus(int status);
  int GetIsParentOutOfDate() const { return m_isParentOutOfDate; }
  void SetIsParentOutOfDate(int status);
  bool IsFlipped() const { return m_flip; }
  void SetFlip(bool flip);
  bool GetHasNameChangedByUser() const { return m_hasNameChangedByUser; }
  void SetHasNameChangedByUser(bool changed);

  // ---- Initialisation by the factories
  // Legacy form: no name given, no extract feature (version 0).
  void InitFromTag(tag_t tag);
  // Named form (version 1): name (empty: the default name), comments, flip; makes the extract.
  void InitFromTagWithName(tag_t tag, const UString& name, const UString& comments, bool flip);

  // ---- Persistent attributes (ids 1001-1013) and transient ones (top bit set)
  char* m_name = nullptr;
  char* m_handle = nullptr;
  char* m_qjHandle = nullptr;
  char* m_typeString = nullptr;
  char* m_userComments = nullptr;
  tag_t m_qvTag = NULL_TAG;
  int32_t m_status = PROD_INT_ACTIVE;
  int32_t m_qvObjectType = PROD_INT_UNCLASSIFIED_TYPE;
  tag_t m_extractFeatureTag = NULL_TAG;
  int32_t m_version = 0;
  int32_t m_interfaceUsageType = JA_PRODINT_OBJ_interface_usage_type_Unknown;
  int32_t m_isRefStatus = 0;
  int32_t m_isModStatus = 0;
  int32_t m_isPubStatus = 0;
  int32_t m_isParentOutOfDate = 0;
  bool m_flip = false;
  bool m_hasNameChangedByUser = false;

  static OM::AttributeId m_nameAttId, m_handleAttId, m_qjHandleAttId, m_typeStringAttId, m_userCommentsAttId,
      m_qvTagAttId, m_statusAttId, m_qvObjectTypeAttId, m_extractFeatureTagAttId, m_versionAttId,
      m_interfaceUsageTypeAttId, m_isRefStatusAttId, m_isModStatusAttId, m_isPubStatusAttId, m_isParentOutOfDateAttId,
      m_flipAttId, m_hasNameChangedByUserAttId;

 protected:
  // Makes or re-targets the internal extract feature (or driven expression) after the published
  // object or the flip changed from `previous_tag` / `previous_flip`; answers it and stores it in
  // m_extractFeatureTag.
  virtual tag_t CreateOrEditExtractFeature(tag_t previous_tag, bool previous_flip);
  // The interface is being deleted: lets go of its extract (the driven expression's lock; the
  // extract feature's link back, parameters and sketch context) before the extract is logged to
  // be deleted with it.
  virtual void ReleaseExtractForDeletion(tag_t extract);
  void SetExtractFeatureTag(tag_t extract);
  void SetVersion(int version);

  // ---- The hidden copy's upkeep (defined with the extract work)
  // Marks the smart objects and sections the extract feature holds as owned by a product interface.
  void SetProductInterfaceOwnedObjects();

  // True only while InitFromTagWithName runs: a source the copy cannot be made from then refuses
  // the new interface, where an existing one keeps going without a copy.
  bool IsBeingMade() const { return m_beingMade; }

 private:
  bool m_beingMade = false;
  // Enters the object in the record-manager partition of the part of `tag` with the subtype of
  // what it publishes.
  void InitEntity(tag_t tag);
  // The classification step of SetQvTag.
  void ClassifyQvTag();
};

class BRAKKA_EXPORT ExpInterfaceObject : public InterfaceObject {
 public:
  ExpInterfaceObject(OM::ClassIdentifier class_id, void* argument) : InterfaceObject(class_id, argument) {}
  ~ExpInterfaceObject() override;
  static OM::ClassIdentifier& ThisClassId;
  bool IsGeometricType() const override { return false; }
  bool IsExpressionType() const override { return true; }
  UString DetermineTypeString() const override;

 protected:
  tag_t CreateOrEditExtractFeature(tag_t previous_tag, bool previous_flip) override;
};

class BRAKKA_EXPORT GeomInterfaceObject : public InterfaceObject, public ExpKf::IExpDeleteClient {
 public:
  GeomInterfaceObject(OM::ClassIdentifier class_id, void* argument) : InterfaceObject(class_id, argument) {}
  ~GeomInterfaceObject() override;
  static OM::ClassIdentifier& ThisClassId;
  bool IsGeometricType() const override { return true; }
  bool IsExpressionType() const override { return false; }
  // The type text of the published object; none when there is none.
  UString DetermineTypeString() const override;
  // Also "Kora::ExpKf::IExpDeleteClient" gives the expression-delete-client part.
  void* GetInterfaceByName(const char* name) override;
  void* GetInterfaceByTypeInfo(const std::type_info& type) override;

  // Both interfaces answer the interface object itself.
  OM::Object* GetBaseOMObject() override { return this; }
  const OM::Object* GetBaseOMObject() const override { return this; }

  // ---- Related expressions (expressions that belong with the published geometry)
  // Appends each expression tag not yet related, in input order; whether any was appended.
  bool InsertRelatedExpressions(const std::vector<tag_t>& expressions);
  // Appends the tags of the related expressions in order (empty entries skipped).
  void GetRelatedExpressionTags(std::vector<tag_t>& expressions) const;
  // Removes every entry of the tag; whether one was removed.
  bool RemoveRelatedExpression(tag_t expression);
  // Empties the array; answers how many entries it had.
  int RemoveAllRelatedExpressions();
  int GetRelatedExpressionCount() const { return m_relatedExpressions.Length(); }
  EXP_generic* GetNthRelatedExpression(int n) const;
  // The entries in array order (null entries included).
  std::vector<EXP_generic*> GetRelatedExpressionsRange() const;

  // ---- Expression-delete client
  bool AllowExpDelete(EXP_generic* expression) override;
  // The expression is being deleted: its entries go and the interface is logged for update.
  void RemoveExpReference(EXP_generic* expression) override;

  OM::PointerVla m_relatedExpressions;
  static OM::AttributeId m_relatedExpressionsAttId;

 protected:
  bool HasRelatedExpression(tag_t expression) const;
  tag_t CreateOrEditExtractFeature(tag_t previous_tag, bool previous_flip) override;

 private:
  void SetRelatedExpressionCount(int n);
  // n may equal the count (the array grows by one); a larger n is the host's index error.
  void SetNthRelatedExpression(int n, EXP_generic* expression);
};

class BRAKKA_EXPORT GeomCollectionInterfaceObject : public GeomInterfaceObject {
 public:
  GeomCollectionInterfaceObject(OM::ClassIdentifier class_id, void* argument)
      : GeomInterfaceObject(class_id, argument) {}
  ~GeomCollectionInterfaceObject() override;
  static OM::ClassIdentifier& ThisClassId;
  // Recomputes the subentities (the curves, points or bodies the feature or group stands for).
  void DoPreSaveActions() override;
  // Empties the subentities, then the base's after-load actions.
  void DoCmodPostLoadActions() override;
  // Empties the subentities, then the base.
  void SetQvTag(tag_t tag) override;
  // The base, then a deleted subentity leaves the array.
  void on_reference_deleted(OM::Object* deleted, const OM::AttributeId& attribute,
                            OM_deleted_ref_action_t* action) override;
  void ask_deleted_reference_action(OM::Object* deleted, const OM::AttributeId& attribute,
                                    OM_deleted_ref_action_t* action) const override;

  int GetNumSubentityTags() const { return m_subentityTags.Length(); }
  // Out of range: the host's index error.
  tag_t GetNthSubentityTag(int n) const { return m_subentityTags.Get(n); }
  std::vector<tag_t> GetSubentityTagsRange() const;

  OM::TagVla m_subentityTags;
  static OM::AttributeId m_subentityTagsAttId;

 private:
  void SetNumSubentityTags(int n);
  void SetNthSubentityTag(int n, tag_t tag);
};

// Factories: each makes an object of its class through the host object factory and initialises it.
struct BRAKKA_EXPORT ExpInterfaceObjectFactory {
  static ExpInterfaceObject* FromTag(tag_t tag);
  static ExpInterfaceObject* FromTagWithName(tag_t tag, const UString& name, const UString& comments, bool flip);
};
struct BRAKKA_EXPORT GeomInterfaceObjectFactory {
  static GeomInterfaceObject* FromTag(tag_t tag);
  static GeomInterfaceObject* FromTagWithName(tag_t tag, const UString& name, const UString& comments, bool flip);
};
struct BRAKKA_EXPORT GeomCollectionInterfaceObjectFactory {
  static GeomCollectionInterfaceObject* FromTag(tag_t tag);
  static GeomCollectionInterfaceObject* FromTagWithName(tag_t tag, const UString& name, const UString& comments,
                                                        bool flip);
};

// The interface set of a part: its interface objects and its two inter-part selection settings.
// It keeps the part's contains-product-interface flag in step with its members.
class BRAKKA_EXPORT InterfaceSet : public GLOBALSET_object_set {
 public:
  InterfaceSet(OM::ClassIdentifier class_id, void* argument) : GLOBALSET_object_set(class_id, argument) {}
  ~InterfaceSet() override;
  static OM::ClassIdentifier& ThisClassId;

  // ---- Host virtuals
  void destroy() override;
  // Clears the part's flag, then the host's cascade.
  void cascade_destroy() override;
  // The host removal; a removed member leaves the navigator; an empty set clears the part's flag.
  bool remove(tag_t member) override;
  // A member deleted through the host: the host drops it from the set; its navigator node goes and
  // the part's flag is cleared when it was the last.
  void on_reference_deleted(OM::Object* deleted, const OM::AttributeId& attribute,
                            OM_deleted_ref_action_t* action) override;
  void ask_deleted_reference_action(OM::Object* deleted, const OM::AttributeId& attribute,
                                    OM_deleted_ref_action_t* action) const override;
  bool should_load_contents() const override { return true; }

  // ---- Own virtuals
  // The first member, in content order, that publishes the object; null when none or for a null tag.
  virtual InterfaceObject* GetInterfaceObject(tag_t object);
  virtual InterfaceObject* AddQvTagWithName(tag_t object, const UString& name, const UString& comments, bool flip);
  virtual InterfaceObject* AddQvTag(tag_t object);
  // False when no member publishes the object (or for a null tag); else whether removing its
  // interface deleted it.
  virtual bool RemoveQvTag(tag_t object);
  virtual void UpdateInterfaceObjectAttributes();
  virtual void DoPreSaveActions();
  virtual void DoCmodPostLoadActions();

  // ---- Accessors (setters log for undo first)
  int GetProperty() const { return m_property; }
  void SetProperty(int property);
  InterpartSelectionOptions GetLINKRASetting() const { return static_cast<InterpartSelectionOptions>(m_linkraSetting); }
  // The same, as the link information asks it.
  InterpartSelectionOptions GetLinkraSetting() const { return GetLINKRASetting(); }
  void SetLINKRASetting(InterpartSelectionOptions setting);
  InterpartSelectionOptions GetMateSetting() const { return static_cast<InterpartSelectionOptions>(m_mateSetting); }
  void SetMateSetting(InterpartSelectionOptions setting);

  // Enters the set in the part.
  void InitFromPartTag(tag_t part);

  int32_t m_property = 0;
  int32_t m_linkraSetting = 0;
  int32_t m_mateSetting = 0;
  static OM::AttributeId m_propertyAttId, m_linkraSettingAttId, m_mateSettingAttId;

 private:
  // Adds a new interface object and sets the part's flag.
  InterfaceObject* Add(InterfaceObject* object);
};

struct BRAKKA_EXPORT InterfaceSetFactory {
  static InterfaceSet* FromPartTag(tag_t part);
};

// The interface object of a tag (any interface class); null for the null tag and other objects.
BRAKKA_EXPORT InterfaceObject* AskInterfaceObject(tag_t tag);

}  // namespace Kora::ProdInt

// ---- Operations of the product-interface function interface that the classes call. Each module
// that owns one defines it; the classes' own module gives a plain answer until then.
// The interface object of the right class for the object (null when none can publish it).
BRAKKA_EXPORT Kora::ProdInt::InterfaceObject* PROD_INT_create_interface_object(tag_t object);
BRAKKA_EXPORT Kora::ProdInt::InterfaceObject* PROD_INT_create_interface_object(tag_t object, const Kora::UString& name,
                                                                               const Kora::UString& comments,
                                                                               bool flip);
// The user name under which the object is published (the object is given one when it has none).
BRAKKA_EXPORT void PROD_INT_ask_default_interface_name(Kora::UString& name, tag_t object, bool localise);
// The type text of a publishable object ("Face", "Edge" ...).
BRAKKA_EXPORT Kora::UString PROD_INT_ask_object_type_string(tag_t object);
// True when the interface object was deleted, false when it was only marked removed.
BRAKKA_EXPORT bool PROD_INT_remove_product_interface(tag_t interface_object, bool force);
BRAKKA_EXPORT void PROD_INT_set_prod_int_tag_status(tag_t interface_object, PROD_INT_status_t status);
BRAKKA_EXPORT void PROD_INT_set_user_comments(Kora::ProdInt::InterfaceObject* interface_object, const char* comments);
BRAKKA_EXPORT void PROD_INT_SetInterfaceUsageType(Kora::ProdInt::InterfaceObject* interface_object,
                                                  JA_PRODINT_OBJ_interface_usage_type usage);
// Breaks the links other loaded parts hold to the interface when its usage becomes an input.
BRAKKA_EXPORT void PROD_INT_BreakPIReferencingLinks(tag_t interface_object, int usage);
