// Solid entities (entity type 70): the base Kora::Solid::Topol with its kernel tag, and the
// body, face and edge classes, with the legacy writer of the kernel tag, es7011.
#pragma once

#include <brakka_export.h>
#include <kora/om.h>
#include <kora/rm.h>

#include <cstdint>

namespace Kora::Solid {

constexpr int SOLID_ENTITY_TYPE = 70;
constexpr int SOLID_ERR_NOT_GEMKOR_ENTITY = 660011;
constexpr int SOLID_ERR_ES7011_OCCURRENCE = 660019;

// A body, face or edge of a kernel body inside a part. Its kernel tag is the key under which
// the entity stands in the kernel tag table whenever it is not null.
class Topol : public Kora::RM_displayable_entity {
 public:
  Topol(OM::ClassIdentifier class_id, void* argument) : RM_displayable_entity(class_id, argument) {}
  virtual int GetGemkorTag() const { return gemkor_tag; }
  // True while only a lightweight representation of the body is loaded.
  virtual bool IsLightweight() const { return false; }

  int32_t gemkor_tag = 0;
  int16_t entity_form = 0;
  static OM::AttributeId gemkor_tagAttId;
  static OM::AttributeId entity_formAttId;
};

class Body : public Topol {
 public:
  Body(OM::ClassIdentifier class_id, void* argument) : Topol(class_id, argument) {}
};

// An element of a body (a face or an edge); `parent` names the body (null when none).
class SubBody : public Topol {
 public:
  SubBody(OM::ClassIdentifier class_id, void* argument) : Topol(class_id, argument) {}
  Body* GetParent() const { return static_cast<Body*>(parent); }

  OM::Object* parent = nullptr;
  static OM::AttributeId parentAttId;
};

class Face : public SubBody {
 public:
  Face(OM::ClassIdentifier class_id, void* argument) : SubBody(class_id, argument) {}
};

class Edge : public SubBody {
 public:
  Edge(OM::ClassIdentifier class_id, void* argument) : SubBody(class_id, argument) {}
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
