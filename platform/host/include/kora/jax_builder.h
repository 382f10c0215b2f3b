// The host's builder base classes (`Kora::JAX_BASE_BUILDER`, `Kora::JAX_BUILDER`): persistent
// objects of the object manager that a factory creates for an owning part, that scripts fill
// through automation properties and that commit applies; and the host automation class
// "QVOpen.Builder" (Commit, Validate, Destroy) every builder class inherits.
#pragma once

#include <kora/jam.h>
#include <kora/om.h>
#include <kora/tag.h>

#include <utility>

namespace Kora {

class PART_part;

// Observer interfaces of the builder base.
class IGenericObserver {
 public:
  virtual ~IGenericObserver() = default;
  // A change of an observed object; the base ignores it.
  virtual void NotifyGenericChange(int reason, void* data);
};

class IChildOfObservable {
 public:
  virtual ~IChildOfObservable() = default;
  virtual void SetParentHasObservers(bool has);
  bool ParentHasObservers() const { return parent_has_observers_; }

 private:
  bool parent_has_observers_ = false;
};

constexpr int JAX_ERR_NOT_BUILDER = 3610101;  // the object is no builder
constexpr int JAX_ERR_NO_PART = 3610102;      // a builder made for no part where one is needed

class JAX_BASE_BUILDER : public OM::TaggedObject, public IGenericObserver, public IChildOfObservable {
 public:
  JAX_BASE_BUILDER(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}

  // Makes the builder an object of the part (null: a builder of no part, kept in the work part).
  void init_object(PART_part* part);
  // The part the builder was made for (null when none).
  PART_part* ask_owning_part() const;
  tag_t ask_owning_part_tag() const { return m_owningPart; }

  // A new SM copy of the builder's automation class name; the caller frees it with SM_free.
  char* ask_journal_class_name() override;
  // 0 when the builder may be committed, else an error code.
  virtual int validate_nothrow();
  // Raises the code of validate_nothrow (with its decoded message) when it is not 0.
  void validate();
  // Applies the builder; answers the tag of the object it made (NULL_TAG for none).
  virtual unsigned commit();
  // Whether the builder still wants its default values (true until its initialisation with
  // defaults has run).
  virtual bool needs_defaults();
  void MarkDefaultsApplied();
  // The one-byte flag set while the runtime initialises the builder's sub-objects.
  void SetInitialising(bool initialising);
  bool IsInitialising() const { return m_initialising; }
  // A builder made without a part (init_object(nullptr)) carries this one-byte mark, set and
  // undone like any attribute, so that it never takes the work part for its own.
  void MarkNoOwningPart();
  bool HasNoOwningPart() const { return m_noOwningPart; }
  // True when, of the objects referring to `object`, only this builder (the user interface's
  // builder) does.
  bool IsObjectReferencedByUIOnly(const OM::Object* item, const OM::Object* object) const;

  tag_t m_owningPart = NULL_TAG;
  bool m_initialising = false;
  bool m_defaultsApplied = false;
  bool m_noOwningPart = false;
  static OM::AttributeId m_owningPartAttId, m_initialisingAttId, m_defaultsAppliedAttId, m_noOwningPartAttId;
};

class JAX_BUILDER : public JAX_BASE_BUILDER {
 public:
  using JAX_BASE_BUILDER::JAX_BASE_BUILDER;

  // The object the builder works on (an edited object, say): logged for undo, and null again once
  // that object is deleted. Null until set.
  void SetObject(OM::Object* object);
  OM::Object* GetObject() const;

  OM::Object* m_object = nullptr;
  static OM::AttributeId m_objectAttId;
};

extern OM::ClassIdentifier JAX_BASE_BUILDERClassId;
extern OM::ClassIdentifier JAX_BUILDERClassId;

// The generated factory of a builder class: creates an object of the class through the object
// manager (memory type 1, no argument), runs its InitCreate with the arguments and returns it.
// When InitCreate fails the half-made builder is deleted and the failure passes on.
template <class Builder, class... Args>
Builder* JAX_create_builder(OM::ClassIdentifier class_id, Args&&... args) {
  auto* builder = static_cast<Builder*>(OM::ObjectFactory::CreateObject(class_id, 1, nullptr));
  try {
    builder->InitCreate(std::forward<Args>(args)...);
  } catch (...) {
    OM_delete_object(builder);
    throw;
  }
  return builder;
}

// The builder of a tag (JAX_ERR_NOT_BUILDER for an object that is none).
JAX_BASE_BUILDER* JAX_ask_builder_of_tag(tag_t tag);

// The interface of the host automation class "QVOpen.Builder".
class Builder_Interface : public JAM::IJAInterface {
 public:
  virtual int Commit(JAX_BASE_BUILDER* builder, tag_t* object) = 0;
  virtual int Validate(JAX_BASE_BUILDER* builder, bool* valid) = 0;
  virtual int Destroy(JAX_BASE_BUILDER* builder) = 0;
};
constexpr unsigned int BUILDER_INTERFACE_CODE = 0x2B0D1E11;

}  // namespace Kora

// Exported entry points of "QVOpen.Builder". Commit validates first (raising the builder's code)
// and answers the committed object; Validate answers true or raises the code; Destroy deletes
// the builder.
extern "C" int XJA_BUILDER_Commit(Kora::JAX_BASE_BUILDER* builder, tag_t* object);
extern "C" int XJA_BUILDER_Validate(Kora::JAX_BASE_BUILDER* builder, bool* valid);
extern "C" int XJA_BUILDER_Destroy(Kora::JAX_BASE_BUILDER* builder);
