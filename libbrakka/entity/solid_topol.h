// Solid entities (entity type 70): the base Kora::Solid::Topol with its kernel tag, and the
// body, face and edge classes, with the legacy writer of the kernel tag, es7011.
#pragma once

#include <brakka_export.h>
#include <kora/om.h>
#include <kora/rm.h>
#include <kora/xfer.h>

#include <cstdint>
#include <vector>

namespace Kora {
class QGLOAD_latent_qg_body;
}

namespace Kora::Solid {

constexpr int SOLID_ENTITY_TYPE = 70;
constexpr int SOLID_ERR_NOT_GEMKOR_ENTITY = 660011;
constexpr int SOLID_ERR_ES7011_OCCURRENCE = 660019;

// A body, face or edge of a kernel body inside a part. Its kernel tag is the key under which
// the entity stands in the kernel tag table whenever it is not null.
class Topol : public Kora::RM_displayable_entity {
 public:
  Topol(OM::ClassIdentifier class_id, void* argument) : RM_displayable_entity(class_id, argument) {}
  // The kernel tag. A body (or an element of a body) whose exact representation is not loaded
  // loads it first (its lightweight state ends).
  virtual int GetGemkorTag() const { return gemkor_tag; }
  // True while only a lightweight representation of the body is loaded: its exact kernel body is
  // kept in a stored partition of the part and not loaded.
  virtual bool IsInLWState() const { return false; }
  // The host put the entity to sleep or woke it: an element changes sets within its body.
  void sleep_state_changed(bool asleep) override;

  int32_t gemkor_tag = 0;
  int16_t entity_form = 0;
  static OM::AttributeId gemkor_tagAttId;
  static OM::AttributeId entity_formAttId;
};

// A body. Its elements stand in `element_set` while awake and in `sleepy_element_set` while
// asleep; `extra_element_set` holds further objects attached to the body.
class Body : public Topol, private OM::IXferHooks {
 public:
  Body(OM::ClassIdentifier class_id, void* argument) : Topol(class_id, argument) {}
  // A body copied into another part takes a copy of its kernel body and its faces and edges with
  // it (the copying transfer's hooks).
  void* GetInterfaceByName(const char* name) override;
  OM::Oset* ElementSet() const { return static_cast<OM::Oset*>(element_set); }
  OM::Oset* SleepyElementSet() const { return static_cast<OM::Oset*>(sleepy_element_set); }
  OM::Oset* ExtraElementSet() const { return static_cast<OM::Oset*>(extra_element_set); }
  // The cached box (two corners); false when none is cached.
  bool AskCachedBodyBox(double box[6]) const;

  int GetGemkorTag() const override;
  bool IsInLWState() const override;
  // Keeps the body's loaded kernel body as its exact representation in a stored partition of its
  // own in the part (the body stays loaded until let go of).
  void KeepExactRepresentation();
  // Lets go of the exact representation when the part file holds its partition as it is: the body
  // and its elements leave the kernel tag table and hold unloaded kernel tags until the exact
  // representation is loaded again, through the identifier-index table established for the body
  // (made again whenever the elements changed). Answers 2 when it was let go of, 0 when the body
  // stays loaded: no exact representation kept, not loaded, not as the file holds it, a kernel face
  // or edge without exactly one element, or another object holding a kernel tag of the body.
  int TryUnloadingGemkor();
  // Loads the exact representation when it is not loaded and gives the body and its elements
  // their kernel tags: through the identifier-index table established for the body, else through
  // the stored references of the body's id that the part's loading data hold.
  void LoadExactRepresentation();
  // The exact representation kept in a stored partition, or null.
  QGLOAD_latent_qg_body* ExactRepresentation() const;
  // Makes the element sets that are missing and puts each element in the set of its sleep state.
  void ReBuildOSets();
  // A body read back from a part file is just loaded (its sets rebuilt, proxies let go).
  void cascade_post_load() override;
  // The class-wide list of bodies that creation enters bodies in; the live ones, in order entered.
  void InsertIntoBodyList();
  static std::vector<Body*> AskBodyList();
  // The lightweight proxies that stand for elements while the body is lightweight (null: none).
  OM::Oset* LWProxySet() const { return static_cast<OM::Oset*>(lw_proxy_set); }
  // The SHED material the display shows on the body (NULL_TAG: none), and setting it.
  tag_t GetSHEDMaterial() const { return m_shedMaterial != nullptr ? m_shedMaterial->askTag() : NULL_TAG; }
  void SetSHEDMaterial(tag_t shed_material);

  OM::Object* element_set = nullptr;
  OM::Object* sleepy_element_set = nullptr;
  OM::Object* extra_element_set = nullptr;
  // The id of the body in stored kernel data; 0 when none is stored.
  int32_t gemkor_body_id = 0;
  bool m_mayCreateOccurrences = true;
  bool m_hasCachedBodyBox = false;
  double m_cachedBodyBox[6] = {0, 0, 0, 0, 0, 0};
  // The exact representation while it is kept in a stored partition (owned).
  OM::Object* m_exactRepresentation = nullptr;
  OM::Object* lw_proxy_set = nullptr;
  OM::Object* m_shedMaterial = nullptr;
  static OM::AttributeId element_setAttId;
  static OM::AttributeId sleepy_element_setAttId;
  static OM::AttributeId extra_element_setAttId;
  static OM::AttributeId gemkor_body_idAttId;
  static OM::AttributeId m_mayCreateOccurrencesAttId;
  static OM::AttributeId m_hasCachedBodyBoxAttId;
  static OM::AttributeId m_cachedBodyBoxAttId;
  static OM::AttributeId m_exactRepresentationAttId;
  static OM::AttributeId lw_proxy_setAttId;
  static OM::AttributeId m_shedMaterialAttId;

 private:
  void prepare_for_xfer(OM_traverse_data_s* traversal, OM_xfer_data_s* xfer) override;
  void traverse_on_xfer(const OM::AttributeId&, OM::Object*, int, OM_traverse_data_s*, OM_xfer_data_s*,
                        bool*) override {}
  void fixup_xfered_object(OM::Object* original, OM_xfer_data_s* xfer) override;
};

// An element of a body (a face or an edge); `parent` names the body (null when none).
class SubBody : public Topol {
 public:
  SubBody(OM::ClassIdentifier class_id, void* argument) : Topol(class_id, argument) {}
  Body* GetParent() const { return static_cast<Body*>(parent); }
  // An element is in its body's lightweight state, and asking its kernel tag loads the body.
  int GetGemkorTag() const override;
  bool IsInLWState() const override;
  tag_t ask_body_of_element() const override { return parent != nullptr ? parent->askTag() : NULL_TAG; }
  // An element goes with its body: left behind it would name a kernel body that is gone.
  void on_reference_deleted(OM::Object* deleted, const OM::AttributeId& attribute,
                            OM_deleted_ref_action_t* action) override;

  OM::Object* parent = nullptr;
  static OM::AttributeId parentAttId;
};

class Face : public SubBody {
 public:
  Face(OM::ClassIdentifier class_id, void* argument) : SubBody(class_id, argument) {}
  // The face's display word: translucency (bits 0-7), face analysis (12-13), partial shading
  // (14-15), each of which may be inherited from the body.
  int16_t transl_shaded = 0;
  static OM::AttributeId transl_shadedAttId;
  // The SHED material the display shows on the face (NULL_TAG: none), and setting it.
  tag_t GetSHEDMaterial() const { return m_shedMaterial != nullptr ? m_shedMaterial->askTag() : NULL_TAG; }
  void SetSHEDMaterial(tag_t shed_material);
  OM::Object* m_shedMaterial = nullptr;
  static OM::AttributeId m_shedMaterialAttId;
};

class Edge : public SubBody {
 public:
  Edge(OM::ClassIdentifier class_id, void* argument) : SubBody(class_id, argument) {}
  // An edge of a class that the kernel tag table does not know it by (its kernel edge stands in
  // the table for another entity) is exempt from the check that the table leads back to it.
  virtual bool IsExemptFromGemkorLookupCheck() const { return false; }
};

extern OM::ClassIdentifier TopolClassId;
extern OM::ClassIdentifier BodyClassId;
extern OM::ClassIdentifier SubBodyClassId;
extern OM::ClassIdentifier FaceClassId;
extern OM::ClassIdentifier EdgeClassId;

}  // namespace Kora::Solid

// Writes the kernel tag of a solid entity (not the kernel tag table). An occurrence is refused
// with 660019; an object that is not a solid entity is a failed assertion while checking.
BRAKKA_EXTERN_C void es7011(const unsigned int* entity, const int* kernel_tag);
