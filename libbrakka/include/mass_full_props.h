// The stored mass data of one object handed to other code in one piece: Kora::Mass::FullMassProps
// fills the data-management mass interface from a part, Kora::Mass::MassPropDataSet holds the
// values of every value type of an object with the exceptions of its computed values.
#pragma once

#include <brakka_export.h>
#include <kora/dm_mass.h>
#include <kora/sm.h>
#include <kora/tag.h>
#include <kora/ustring.h>
#include <massprops.h>

namespace Kora::Mass {

class BRAKKA_EXPORT FullMassProps : public Kora::DataManagement::IMassProps {
 public:
  FullMassProps();
  FullMassProps(const FullMassProps& other);
  ~FullMassProps() override;
  FullMassProps& operator=(const FullMassProps& other);
  // Fills the fields from the part's stored values, limits and settings; true when the part holds
  // mass data (a meaningful state, a limit, or a weight limit). The root and work part are the
  // given part while it runs and are restored on every way out.
  bool RetrieveMassPropsFromPart(unsigned int part) override;

 protected:
  // Null does nothing. The value block also gets the derived properties of the set.
  void SetMassPropSimple(const MASSPR_props_s* props);
  void SetLimitation(const MASSPR_limits_s* limits);
  void SetComponentGroup(const Kora::UString& name);
  void SetReferenceSet(const Kora::UString& name);
  void SetMaxMass(double mass);
  void SetMinMass(double mass);
  // The defined flag becomes false for 0.0 and true for any other value.
  void SetDefinedMaxMass(double defined);
  void SetDefinedMinMass(double defined);
};

class BRAKKA_EXPORT MassPropDataSet {
 public:
  // The six value sets of the object (computed, asserted, user-defined 1 to 4); with `convert`
  // in the part's default units, else in kilograms and metres.
  MassPropDataSet(unsigned int tag, bool convert);
  // Copies the six sets; the copy's exception list starts empty.
  MassPropDataSet(const MassPropDataSet& other);
  MassPropDataSet& operator=(const MassPropDataSet& other);
  ~MassPropDataSet();

  // The set of a value type; null outside 0 to 5 (the legacy set -1 among them).
  MASSPR_props_s* GetMassProp(MASSPR_value_type_s type);
  const MASSPR_props_s* GetMassProp(MASSPR_value_type_s type) const;
  MASSPR_props_s* GetMassProp(int type);
  const MASSPR_props_s* GetMassProp(int type) const;
  MASSPR_props_s* GetComputedMassProp();
  const MASSPR_props_s* GetComputedMassProp() const;
  double GetAccuracy() const;
  const QF_WEIGHT_exceptions_s& GetExceptions() const { return m_exceptions; }

  // A new data set of a loaded part occurrence, part or solid body; empty for any other tag.
  static Kora::Memory::SharedPtr<MassPropDataSet> GetMassPropDataSet(unsigned int tag, bool convert);

 private:
  MASSPR_props_s m_props[MASSPR_N_VALUE_TYPES];
  QF_WEIGHT_exceptions_s m_exceptions;
};

}  // namespace Kora::Mass
