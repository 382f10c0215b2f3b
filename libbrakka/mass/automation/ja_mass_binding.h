// What every binding unit of the mass automation classes shares: the member wrapper that gives a
// member its journalling wrapper and its replay function from its implementation function, and
// the macros that declare exported entry points over it.
#pragma once

#include <brakka_export.h>
#include <ja_frame.h>
#include <kora/jam.h>

namespace Kora::MassJA::Automation {

using Kora::Automation::Binding;
using Kora::Automation::Member;

// The toggle every journalled call of a QVOpen.Vuvorov.Mass* class tests, and the state it needs.
inline constexpr const char* kLegacyToggle = "Mass_EnableLegacyAssyWeightMgmt";
inline constexpr const char* kLegacyToggleState = "Off";

using Kora::Automation::Wrapped;

}  // namespace Kora::MassJA::Automation

// A member `name` of a unit `unit` (the ja_<class> prefix): defines the member type and its
// journalling wrapper and replay function under the unit's names.
#define JA_MASS_MEMBER(unit, name, impl, binding, member)                                                  \
  using unit##_member_##name = ::Kora::MassJA::Automation::Wrapped<&impl, binding, member, __LINE__>;     \
  [[maybe_unused]] constexpr auto& unit##_journalled_##name = unit##_member_##name::Journalled;           \
  [[maybe_unused]] constexpr auto& unit##_replay_##name = unit##_member_##name::Replay;

// Exported entry points of one, two or three parameters (object first).
#define JA_MASS_ENTRY1(entry, member_type, T0) \
  extern "C" BRAKKA_EXPORT int entry(T0 a0) { return member_type::Entry(a0); }
#define JA_MASS_ENTRY2(entry, member_type, T0, T1) \
  extern "C" BRAKKA_EXPORT int entry(T0 a0, T1 a1) { return member_type::Entry(a0, a1); }
#define JA_MASS_ENTRY3(entry, member_type, T0, T1, T2) \
  extern "C" BRAKKA_EXPORT int entry(T0 a0, T1 a1, T2 a2) { return member_type::Entry(a0, a1, a2); }
#define JA_MASS_ENTRY4(entry, member_type, T0, T1, T2, T3) \
  extern "C" BRAKKA_EXPORT int entry(T0 a0, T1 a1, T2 a2, T3 a3) { return member_type::Entry(a0, a1, a2, a3); }
