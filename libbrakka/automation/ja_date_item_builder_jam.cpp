// The binding unit of "QVOpen.DateItemBuilder": the day, month, year and time of one date item.
#include <ja_binding.h>
#include <ja_date_builders.h>
#include <kora/jam.h>

#include <string>

namespace {

using namespace Kora::Automation;

constexpr const char* kClass = Kora::JAM::kDateItemBuilderClass;
constexpr const char* kComponentBuilder = "QVOpen.GeometricUtilities.IComponentBuilder";

JAM_type_enum_s* g_days = nullptr;
JAM_type_enum_s* g_months = nullptr;

void ja_date_item_builder_initialise_class();
void ja_date_item_builder_destroy_class() { JAM_destroy_class(kClass, "QVOpen.TaggedObject"); }

Binding g_binding{.class_name = kClass,
                  .superclass = "QVOpen.TaggedObject",
                  .unit = "ja_date_item_builder_jam",
                  .initialise = ja_date_item_builder_initialise_class,
                  .added_interface = kComponentBuilder};

#define JA_DATE_ITEM_BUILDER_MEMBERS(X, P)                                         \
  X(P, get_Day, 1, "Day", Getter("Day", ResultEnum("day", &g_days)))               \
  X(P, set_Day, 2, "Day", Setter("Day", InEnum("day", &g_days)))                   \
  X(P, get_Month, 1, "Month", Getter("Month", ResultEnum("month", &g_months)))     \
  X(P, set_Month, 2, "Month", Setter("Month", InEnum("month", &g_months)))         \
  X(P, get_Year, 1, "Year", Getter("Year", ResultString("year")))                  \
  X(P, set_Year, 2, "Year", Setter("Year", InString("year")))                      \
  X(P, get_Time, 1, "Time", Getter("Time", ResultString("time")))                  \
  X(P, set_Time, 2, "Time", Setter("Time", InString("time")))

JA_DATE_ITEM_BUILDER_MEMBERS(JA_MEMBER_DEFINITION, DATE_ITEM_BUILDER)

void ja_date_item_builder_print(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, [](tag_t tag) {
    JAM_test_print_enum_prop("GetDay", tag, g_days, JAX_DATE_ITEM_BUILDER_get_Day, "day", "DayOfMonth");
    JAM_test_print_enum_prop("GetMonth", tag, g_months, JAX_DATE_ITEM_BUILDER_get_Month, "month", "MonthOfYear");
    JAM_test_print_string_prop("GetYear", tag, JAX_DATE_ITEM_BUILDER_get_Year, "year");
    JAM_test_print_string_prop("GetTime", tag, JAX_DATE_ITEM_BUILDER_get_Time, "time");
  });
}

void ja_date_item_builder_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  JAM_lookup_or_create_class(kComponentBuilder);
  g_days = JAM_lookup_or_create_enum("QVOpen.DateItemBuilder.DayOfMonth", 4);
  g_months = JAM_lookup_or_create_enum("QVOpen.DateItemBuilder.MonthOfYear", 4);
  g_binding.type = JAM_create_class(kClass, "QVOpen.TaggedObject");
  for (int day = 1; day <= 31; ++day) {
    const std::string name = (day < 10 ? "Day0" : "Day") + std::to_string(day);
    JAM_add_enum_member(g_days, name.c_str(), day - 1);
  }
  JAM_add_enum_member(g_days, "Blank", JA_DATE_ITEM_BUILDER_DayOfMonth_Blank);
  AddEnumMembers(g_months, {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec", "Blank"});
  JAM_test_register_print_fn(kClass, ja_date_item_builder_print);
  JAM_add_interface(g_binding.type, kComponentBuilder);
}

using Kora::JAM::DateItemBuilder_Interface;
JA_INTERFACE_IMPLEMENTATIONS(DateItemBuilder, Kora::JAM::kDateItemBuilderInterfaceCode,
                             JA_DATE_ITEM_BUILDER_OPERATIONS, DATE_ITEM_BUILDER)

BindingRegistration g_registration(kClass, &g_journalled, &g_unjournalled,
                                   {JA_DATE_ITEM_BUILDER_MEMBERS(JA_MEMBER_REPLAY, DATE_ITEM_BUILDER)},
                                   ja_date_item_builder_initialise_class, ja_date_item_builder_destroy_class);

}  // namespace

JA_DATE_ITEM_BUILDER_OPERATIONS(JA_OP_ENTRY, DATE_ITEM_BUILDER)
